// A stage saved and then loaded into a fresh game, and the snapshot a replay starts from,
// draw what the running game drew: a saved picture is found again where a
// load looks for it. And no level names a picture that a load of it would not find.
#include "tests/game/StagePixelSupport.h"

#include "engine/ParticleSystem.h"
#include "engine/Sprite.h"
#include "engine/SpriteAnimation.h"
#include "engine/Viewport.h"
#include "framework/Layer.h"
#include "framework/Level.h"
#include "framework/ParticleSystemBase.h"
#include "framework/SaveDirectory.h"
#include "framework/SavedGame.h"
#include "framework/Sprite.h"
#include "framework/Viewport.h"
#include "game/app/MyLevelFactory.h"
#include "platform/FileSystem.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace SavedStagePixelTestFile {

using namespace StagePixels;

namespace {

namespace fs = std::filesystem;

constexpr std::uint32_t kMeadowStage = 0;
// The camera comes to rest over the hunter first.
constexpr int kSettleFrames = 30;
// The frames are drawn from the state itself, with no frame of logic after the load, so
// little more than a blend's rounding may differ; this margin is generous. A picture not
// found changes far more: the sky alone fills the window.
constexpr std::size_t kToleratedPixels = kWidth * kHeight / 50;
// The levels of the game's level-factory script.
constexpr std::uint32_t kLevelsCount = 7;
constexpr std::uint32_t kTutorial = 5;

class SavedStagePixels : public StageWithOwnSaves {
protected:
    // The meadow stage, settled, on a full-size window.
    void StartOnTheMeadow() {
        ASSERT_NO_FATAL_FAILURE(StartOn(kMeadowStage));
        UseFullSizeWindow();
        m_Harness->Step(kSettleFrames);
    }

    // A new game, as a new process starts it: on its logo level.
    void StartFreshGame() {
        m_Harness.reset();
        m_Harness = std::make_unique<GameTest::GameHarness>();
        ASSERT_TRUE(m_Harness->Step());
        UseFullSizeWindow();
    }

    static std::size_t DifferingPixels(const Frame& a, const Frame& b) {
        std::size_t count = 0;
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x) count += Differs(a, b, x, y) ? 1 : 0;
        return count;
    }

};

TEST_F(SavedStagePixels, AStageLoadedInAFreshGameDrawsWhatItDrewWhenSaved) {
    ASSERT_NO_FATAL_FAILURE(StartOnTheMeadow());
    const Frame saved = DrawAsItStands();
    ASSERT_TRUE(Kelvane::SaveGameToFile(Game(), Kelvane::GetSavePath("meadow")));

    ASSERT_NO_FATAL_FAILURE(StartFreshGame());
    const Frame logo = DrawAsItStands();
    ASSERT_TRUE(Load("meadow"));
    const Frame loaded = DrawAsItStands();
    // The comparison can tell two screens apart.
    ASSERT_GT(DifferingPixels(logo, saved), kToleratedPixels);
    EXPECT_LE(DifferingPixels(saved, loaded), kToleratedPixels);
}

// A replay starts from the snapshot its recording wrote: that snapshot, loaded in a fresh
// game, draws the frame the recording started on.
TEST_F(SavedStagePixels, AReplaysSnapshotLoadedInAFreshGameDrawsTheFrameItsRecordingStartedOn) {
    ASSERT_NO_FATAL_FAILURE(StartOnTheMeadow());
    const Frame recorded = DrawAsItStands();
    ASSERT_TRUE(Game().StartReplayRecording("meadow-run"));
    // The snapshot is written at the start of the next frame, before anything moves.
    m_Harness->Step(3);
    Game().StopReplayRecording();
    m_Harness->Step();

    ASSERT_NO_FATAL_FAILURE(StartFreshGame());
    const Frame logo = DrawAsItStands();
    ASSERT_TRUE(Load(std::string("meadow-run") + Kelvane::kSnapshotSuffix));
    const Frame played = DrawAsItStands();
    ASSERT_GT(DifferingPixels(logo, recorded), kToleratedPixels);
    EXPECT_LE(DifferingPixels(recorded, played), kToleratedPixels);
}

// Every level, saved and read back: each sprite animation has its picture, each viewport
// that had a background has it again, and each particle system's picture is on disk.
TEST_F(SavedStagePixels, EveryLevelsPicturesAreFoundByALoadOfIt) {
    for (std::uint32_t index = 0; index < kLevelsCount; ++index) {
        SCOPED_TRACE(index);
        m_Harness.reset();
        m_Harness = std::make_unique<GameTest::GameHarness>(new MyLevelFactory(), index);
        ASSERT_TRUE(m_Harness->Step());
        std::vector<std::uint8_t> bytes;
        ASSERT_TRUE(Kelvane::SaveGameToBytes(Game(), bytes));
        // The bound on a save file's size leaves real saves a hundredfold room.
        EXPECT_LT(bytes.size(), Kelvane::kMaximumSaveFileSize / 100);
        ASSERT_TRUE(Kelvane::LoadGameFromBytes(Game(), bytes.data(), bytes.size()));

        Kelvane::Level* level = Game().GetCurrentLevel();
        ASSERT_NE(level, nullptr);
        std::vector<std::string> missing;
        std::size_t pictures = 0;
        for (std::uint32_t v = 0; v < level->GetViewportsCount(); ++v) {
            const Kelvane::Viewport* viewport = level->GetViewport(v);
            if (viewport == nullptr || viewport->GetBackground().empty()) continue;
            ++pictures;
            if (!viewport->GetEngineViewport()->GetBackground()) missing.push_back(viewport->GetBackground().c_str());
        }
        // Objects read from a record enter their layers at the next frame: both kinds count.
        std::vector<Kelvane::GameObject*> objects;
        for (std::uint32_t l = 0; l < level->GetLayersCount(); ++l) {
            const Kelvane::Layer* layer = level->GetLayer(l);
            if (layer == nullptr) continue;
            for (const auto& entry : layer->GetUpdateSet()) objects.push_back(entry.second.Get());
            for (const auto& object : layer->GetPendingAdditions()) objects.push_back(object.Get());
        }
        std::size_t animations = 0;
        for (Kelvane::GameObject* object : objects) {
            // A particle system's picture is looked up in Resources/ParticleSystems.
            if (auto* particles = dynamic_cast<Kelvane::ParticleSystemBase*>(object)) {
                const Engine::ParticleSystem* system = particles->GetEngineSystem();
                if (system == nullptr || !system->GetTexture()) continue;
                ++pictures;
                if (!PAL::IsRegularFile(system->GetTexture()->GetName().c_str()))
                    missing.push_back(system->GetTexture()->GetName().c_str());
                continue;
            }
            auto* sprite = dynamic_cast<Kelvane::Sprite*>(object);
            if (sprite == nullptr || sprite->GetEngineSprite() == nullptr) continue;
            const Engine::Sprite& engine = *sprite->GetEngineSprite();
            for (std::int32_t a = 0; a < engine.GetAnimationsCount(); ++a) {
                const Engine::SpriteAnimation* animation = engine.GetAnimation(a).Get();
                if (animation == nullptr) continue;
                ++animations;
                if (animation->IsPictureMissing() || !animation->GetTexture())
                    missing.push_back(std::string(object->GetName().c_str()) + "/" + animation->GetName().c_str());
            }
        }
        // The play stages and the tutorial are made of sprites; the screens of HUD pictures.
        if (index <= 2 || index == kTutorial) {
            EXPECT_GE(pictures, 1u) << "the sky";
            EXPECT_GT(animations, 10u);
        }
        EXPECT_TRUE(missing.empty()) << missing.size() << " pictures not found, the first " << missing.front();
    }
}

} // namespace

} // namespace SavedStagePixelTestFile
