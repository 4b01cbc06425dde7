// The game's logo phase has two users: the logo counts it from its wait up to the fade out,
// and the waterfall's monkeys number their throws in it. A save holds whatever either left,
// and the load takes every value they can give: the monkeys' running number up to its last
// serial (after which it starts again at 0, so that no fight overflows it), the logo's own
// range on the logo. Anything beyond is refused, naming the value.
#include "GameTestSupport.h"
#include "UnsoundSaveSupport.h"

#include "framework/SaveFileSeal.h"
#include "framework/SavedGame.h"
#include "game/app/MyGameLevelsManagementSM.h"
#include "game/app/MyLevelFactory.h"
#include "game/player/CharacterClass.h"
#include "game/world/MonkeyClass.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

constexpr std::uint32_t kLogoLevel = 6;
constexpr std::uint32_t kWaterfallLevel = 1;
constexpr std::int32_t kLastSerial = MonkeyClass::kLastProjectileSerial;
constexpr std::int32_t kMostInt = std::numeric_limits<std::int32_t>::max();
constexpr std::int32_t kLeastInt = std::numeric_limits<std::int32_t>::min();
// Frames within which the monkeys, shown by a hero past them, throw: a drop of 180 frames
// and an attack every 81 to 141.
constexpr int kThrowFrames = 600;

// The real game on `level` under the levels-management state that runs it, a few frames in.
std::unique_ptr<GameTest::GameHarness> Start(std::uint32_t level, LevelsManagementState state) {
    auto harness = std::make_unique<GameTest::GameHarness>(new MyLevelFactory(), level);
    harness->Step();
    harness->Game().GetLevelsManagementSM()->RequestState(static_cast<std::int32_t>(state));
    harness->StepUntil([&] { return harness->State() == static_cast<std::int32_t>(state); }, 10);
    harness->Step(3);
    return harness;
}

struct Phase {
    std::int32_t value;
    bool loads;
};

// The game's save with the logo phase `phase`, sealed as a saved game's file, as a writer
// without the readers' checks makes it; the checked writer takes the phase exactly when the
// load does, and refuses it in the load's words, which `writerWords` takes.
Bytes SaveWithPhase(MyGame& game, const Phase& phase, std::string& writerWords) {
    const std::int32_t kept = game.logoPhase;
    game.logoPhase = phase.value;
    Bytes checked;
    EXPECT_EQ(Kelvane::SaveGameToBytes(game, checked, &writerWords), phase.loads) << writerWords;
    UnsoundSaveTest::UncheckedWriter file;
    game.Save(file);
    Bytes bytes(file.GetData(), file.GetData() + file.GetSize());
    Kelvane::AppendSeal(bytes, Kelvane::kSavedGameSeal);
    game.logoPhase = kept;
    return bytes;
}

// Each save loaded by another game, as a player's next session loads it (a load replaces
// the whole running game; a refused one leaves it as it was): the phase comes back as it
// was saved, or the save is refused naming it. The saves the game writes in play load in
// a fresh process in the play test (tests/game/freshprocess).
void ExpectLoads(GameTest::GameHarness& saving, const std::vector<Phase>& phases) {
    std::vector<Bytes> saves;
    std::vector<std::string> writerWords(phases.size());
    for (std::size_t i = 0; i < phases.size(); ++i) saves.push_back(SaveWithPhase(saving.Game(), phases[i], writerWords[i]));
    GameTest::GameHarness loading;
    loading.Step();
    for (std::size_t i = 0; i < phases.size(); ++i) {
        SCOPED_TRACE("logo phase " + std::to_string(phases[i].value));
        std::string reason;
        const bool loaded = Kelvane::LoadGameFromFileBytes(loading.Game(), saves[i].data(), saves[i].size(), reason);
        EXPECT_EQ(loaded, phases[i].loads) << reason;
        if (loaded) {
            EXPECT_EQ(loading.Game().logoPhase, phases[i].value);
        } else {
            EXPECT_NE(reason.find("logo phase is " + std::to_string(phases[i].value)), std::string::npos) << reason;
            EXPECT_EQ(writerWords[i], reason);
        }
    }
}

} // namespace

TEST(LogoPhaseSave, AtTheWaterfallEveryThrowNumberLoadsAndNothingBeyond) {
    std::unique_ptr<GameTest::GameHarness> waterfall = Start(kWaterfallLevel, LevelsManagementState::Level1);
    ASSERT_EQ(waterfall->Level(), kWaterfallLevel);
    // The logo's wait where a key skipped it, the first throws, a long fight's, the last
    // serial; then past either end.
    ExpectLoads(*waterfall, {{-120, true},
                             {-1, true},
                             {0, true},
                             {1, true},
                             {2, true},
                             {8, true},
                             {kLastSerial, true},
                             {-121, false},
                             {kLastSerial + 1, false},
                             {kMostInt, false},
                             {kLeastInt, false}});
}

TEST(LogoPhaseSave, OnTheLogoOnlyTheLogosOwnPhasesLoad) {
    std::unique_ptr<GameTest::GameHarness> logo = Start(kLogoLevel, LevelsManagementState::StudioLogo);
    ASSERT_EQ(logo->State(), static_cast<std::int32_t>(LevelsManagementState::StudioLogo));
    // No monkey numbers its throws there: a throw's number would hold the fade in for good.
    ExpectLoads(*logo, {{-120, true}, {-60, true}, {0, true}, {1, true}, {2, false}, {8, false}, {-121, false}});
}

TEST(LogoPhaseSave, AfterTheLastSerialTheMonkeysNumberTheirThrowsFromZeroAgain) {
    std::unique_ptr<GameTest::GameHarness> waterfall = Start(kWaterfallLevel, LevelsManagementState::Level1);
    MyGame& game = waterfall->Game();
    auto* hero = Kelvane::FindObject<CharacterClass>("character");
    ASSERT_NE(hero, nullptr);
    // Past the monkeys' trees, where they show and throw.
    hero->SetOldPositionXY(1010.0f, 210.0f);
    // The running number at its last serial before the monkeys' first volley (the number
    // is reset only when they go idle, before they show).
    game.logoPhase = kLastSerial;
    ASSERT_NE(waterfall->StepUntil([&] { return game.logoPhase != kLastSerial; }, kThrowFrames), -1) << "a throw";
    // Both monkeys throw in the same frame, or one alone.
    EXPECT_GE(game.logoPhase, 0);
    EXPECT_LE(game.logoPhase, 1);
    const std::string last = std::string(MonkeyClass::kProjectilePrefix) + std::to_string(kLastSerial);
    EXPECT_NE(Kelvane::FindObject<Kelvane::GameObject>(last.c_str()), nullptr) << "the throw numbered " << kLastSerial;
    // What the wrap left, saved, loads.
    ExpectLoads(*waterfall, {{game.logoPhase, true}});
}
