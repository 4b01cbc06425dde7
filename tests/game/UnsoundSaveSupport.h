// The real game on one of its levels, a live object of it given a value, and that value's
// save as the checked writer makes it and as a writer without the checks would have made
// it: the load must refuse the second in the words the first was refused in.
#pragma once

#include "GameTestSupport.h"

#include "core/File.h"
#include "framework/Layer.h"
#include "framework/Level.h"
#include "framework/SaveFileSeal.h"
#include "framework/SavedGame.h"
#include "game/app/MyGameLevelsManagementSM.h"
#include "game/app/MyLevelFactory.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <vector>

namespace UnsoundSaveTest {

using Bytes = std::vector<std::uint8_t>;

// A level of the game and the levels-management state that runs it.
struct Stage {
    std::uint32_t level;
    LevelsManagementState state;
};
constexpr Stage kMeadow{0, LevelsManagementState::Level0};
constexpr Stage kWaterfall{1, LevelsManagementState::Level1};
constexpr Stage kSummit{2, LevelsManagementState::Level2};
constexpr Stage kMenu{3, LevelsManagementState::Menu};
constexpr Stage kTutorial{5, LevelsManagementState::Tutorial};

// What a writer without the readers' rules writes: every value as it is, whatever the
// checks on the way say (a checked writer stops at the first refusal and keeps nothing).
class UncheckedWriter : public Core::MemoryFile {
public:
    bool HasFailed() const override { return false; }
};

// One value given to a live object: how each writer takes it, and what the load of the
// unchecked file says.
struct Outcome {
    bool written = false;      // the checked writer made a save
    std::string writerWords;   // its refusal, when it made none
    bool loaded = false;       // the unchecked file loaded
    std::string readerWords;   // the load's refusal, when it did not
};

class UnsoundSave : public ::testing::Test {
protected:
    // The real game on `stage`, started as the level flow starts it, a few frames in.
    void Start(const Stage& stage) {
        m_Harness.reset();  // one game at a time
        m_Harness = std::make_unique<GameTest::GameHarness>(new MyLevelFactory(), stage.level);
        ASSERT_TRUE(m_Harness->Step());
        Game().GetLevelsManagementSM()->RequestState(static_cast<std::int32_t>(stage.state));
        ASSERT_NE(m_Harness->StepUntil(
                      [&] { return m_Harness->State() == static_cast<std::int32_t>(stage.state); }, 10),
                  -1);
        m_Harness->Step(3);
        ASSERT_EQ(m_Harness->Level(), stage.level);
        ASSERT_TRUE(Kelvane::SaveGameToBytes(Game(), m_Sound));
    }

    MyGame& Game() { return m_Harness->Game(); }

    // The game itself, the running level, or the first object of exactly class T in it;
    // null when there is none.
    template <class T>
    static T* First() {
        Kelvane::Game* game = Kelvane::Game::GetInstance();
        if constexpr (std::is_base_of<Kelvane::Game, T>::value) return dynamic_cast<T*>(game);
        Kelvane::Level* level = game != nullptr ? game->GetCurrentLevel() : nullptr;
        if (level == nullptr) return nullptr;
        if constexpr (std::is_base_of<Kelvane::Level, T>::value) {
            return typeid(*level) == typeid(T) ? dynamic_cast<T*>(level) : nullptr;
        } else {
            for (std::uint32_t i = 0; i < level->GetLayersCount(); ++i) {
                std::vector<Kelvane::GameObject*> objects;
                if (Kelvane::Layer* layer = level->GetLayer(i)) layer->CollectGameObjects(objects);
                for (Kelvane::GameObject* object : objects)
                    if (object != nullptr && typeid(*object) == typeid(T)) return dynamic_cast<T*>(object);
            }
            return nullptr;
        }
    }

    // The running game saved by a writer without the checks, sealed as a saved game's file.
    Bytes UncheckedSave() {
        UncheckedWriter file;
        Game().Save(file);
        Bytes bytes(file.GetData(), file.GetData() + file.GetSize());
        Kelvane::AppendSeal(bytes, Kelvane::kSavedGameSeal);
        return bytes;
    }

    // `object` spoiled, saved by both writers, the unchecked file loaded; the running game
    // is then the sound save again, or with `restore` false the spoiled one (for the next
    // value of the same field, which overwrites it).
    template <class T>
    Outcome SaveBothWays(const std::function<void(T&)>& spoil, Bytes* unchecked = nullptr, bool restore = true) {
        Outcome outcome;
        T* object = First<T>();
        EXPECT_NE(object, nullptr) << typeid(T).name() << " is not on the level";
        if (object == nullptr) return outcome;
        spoil(*object);
        const std::uint64_t spoiled = Game().ComputeStateHash();
        Bytes checked;
        outcome.written = Kelvane::SaveGameToBytes(Game(), checked, &outcome.writerWords);
        const Bytes file = UncheckedSave();
        if (unchecked != nullptr) *unchecked = file;
        if (outcome.written) {
            // A value the checks take is written as it is, whichever the writer.
            Kelvane::AppendSeal(checked, Kelvane::kSavedGameSeal);
            EXPECT_TRUE(checked == file) << "the checked writer wrote other bytes";
        }
        outcome.loaded = Kelvane::LoadGameFromFileBytes(Game(), file.data(), file.size(), outcome.readerWords);
        // A load gives the game saved; a refused one leaves the running game as it was.
        EXPECT_EQ(Game().ComputeStateHash(), spoiled) << (outcome.loaded ? "the load gave another game"
                                                                         : "a refused load changed the game");
        if (restore) Restore();
        return outcome;
    }

    // The save with `object` spoiled as a writer without the checks makes it.
    template <class T>
    Bytes SpoiledSave(const std::function<void(T&)>& spoil) {
        Bytes unchecked;
        SaveBothWays<T>(spoil, &unchecked);
        return unchecked;
    }

    void Restore() { EXPECT_TRUE(Kelvane::LoadGameFromBytes(Game(), m_Sound.data(), m_Sound.size())); }

    // The load of `file` is refused with `record` and `value` named, and the game goes on
    // as it was.
    void ExpectRefused(const Bytes& file, const std::string& record, const std::string& value) {
        ASSERT_FALSE(file.empty());
        const std::uint64_t before = Game().ComputeStateHash();
        const std::uint32_t level = m_Harness->Level();
        std::string reason;
        EXPECT_FALSE(Kelvane::LoadGameFromFileBytes(Game(), file.data(), file.size(), reason));
        EXPECT_NE(reason.find(record), std::string::npos) << reason;
        EXPECT_NE(reason.find(value), std::string::npos) << reason;
        EXPECT_EQ(reason.find("different build"), std::string::npos) << reason;
        EXPECT_EQ(Game().ComputeStateHash(), before) << "the running game changed";
        EXPECT_TRUE(m_Harness->Step()) << "the game stopped";
        EXPECT_EQ(m_Harness->Level(), level);
    }

    // The checked writer refuses the spoiled object in the words the load of the unchecked
    // file refuses it in, and they name `record` and `value`.
    template <class T>
    void ExpectRefusedAlike(const std::string& record, const std::string& value, const std::function<void(T&)>& spoil) {
        const Outcome outcome = SaveBothWays<T>(spoil);
        EXPECT_FALSE(outcome.written) << "the writer took what the load refuses: " << outcome.readerWords;
        EXPECT_FALSE(outcome.loaded);
        EXPECT_EQ(outcome.writerWords, outcome.readerWords);
        EXPECT_NE(outcome.readerWords.find(record), std::string::npos) << outcome.readerWords;
        EXPECT_NE(outcome.readerWords.find(value), std::string::npos) << outcome.readerWords;
    }

    std::unique_ptr<GameTest::GameHarness> m_Harness;
    Bytes m_Sound;
};

} // namespace UnsoundSaveTest
