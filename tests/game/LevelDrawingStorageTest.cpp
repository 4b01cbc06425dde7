// The storage a level draws with (the render queue's lists, its sort storage and the render
// batch's arrays) is made when the level loads, from what the level holds: the first frame
// of a freshly built level draws into it, and play, the hero walking, jumping and striking
// through the level, never grows it. The same holds for a level read from a saved game.
#include "tests/game/GameTestSupport.h"

#include "engine/SceneGraph.h"
#include "framework/SavedGame.h"
#include "game/app/MyGameLevelsManagementSM.h"
#include "game/app/MyLevelFactory.h"
#include "game/player/CharacterClass.h"
#include "tests/support/HeroKeys.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

constexpr int kFlowFrames = 600;
constexpr int kPlayFrames = 240;

// The queue's storage as the first draw of each freshly built level finds it.
struct FirstDraw {
    MyGame* game = nullptr;
    std::uint32_t levelsBuilt = 0;
    std::size_t bytes = 0;

    static void Observe(const char* step, void* data) {
        FirstDraw& first = *static_cast<FirstDraw*>(data);
        if (std::strcmp(step, "viewports") != 0 || first.game->GetLevelsBuilt() == first.levelsBuilt) return;
        first.levelsBuilt = first.game->GetLevelsBuilt();
        first.bytes = first.game->GetSceneGraph()->GetRenderQueue().GetStorageBytes();
    }
};

// The queue's storage at the first draw after `armed` is set.
struct NextDraw {
    MyGame* game = nullptr;
    bool armed = false;
    std::size_t bytes = 0;

    static void Observe(const char* step, void* data) {
        NextDraw& next = *static_cast<NextDraw*>(data);
        if (!next.armed || std::strcmp(step, "viewports") != 0) return;
        next.armed = false;
        next.bytes = next.game->GetSceneGraph()->GetRenderQueue().GetStorageBytes();
    }
};

void PlayWithTheHeroMoving(GameTest::GameHarness& harness, int frames) {
    for (int frame = 0; frame < frames; ++frame) {
        for (const HeroKeys::Key& key : HeroKeys::At(frame)) harness.SetKey(key.engineCode, key.down);
        harness.Step();
    }
}

struct PlayLevel {
    const char* name;
    std::uint32_t level;
    LevelsManagementState state;
};

} // namespace

TEST(LevelDrawingStorage, PlayDrawsIntoWhatTheLoadMade) {
    const PlayLevel levels[] = {
        {"tutorial", 5, LevelsManagementState::Tutorial},
        {"meadow", 0, LevelsManagementState::Level0},
        {"waterfall", 1, LevelsManagementState::Level1},
        {"summit", 2, LevelsManagementState::Level2},
    };
    for (const PlayLevel& play : levels) {
        SCOPED_TRACE(play.name);
        GameTest::GameHarness harness(new MyLevelFactory(), play.level);
        FirstDraw first;
        first.game = &harness.Game();
        harness.Game().SetStepObserver(&FirstDraw::Observe, &first);
        // Built under the logo's state first, then again under the level's own (the stages
        // at the frame after the state is entered), as a player reaches it.
        harness.Step();
        harness.Game().GetLevelsManagementSM()->RequestState(static_cast<std::int32_t>(play.state));
        auto inPlay = [&] {
            return harness.State() == static_cast<std::int32_t>(play.state) && harness.Level() == play.level &&
                   Kelvane::FindObject<CharacterClass>("character") != nullptr;
        };
        ASSERT_GE(harness.StepUntil(inPlay, kFlowFrames), 0);
        harness.Step(2);
        ASSERT_TRUE(inPlay());
        const std::uint32_t built = harness.Game().GetLevelsBuilt();
        ASSERT_EQ(first.levelsBuilt, built);
        const std::size_t atLoad = first.bytes;
        EXPECT_GT(atLoad, 0u);
        PlayWithTheHeroMoving(harness, kPlayFrames);
        harness.Game().SetStepObserver(nullptr, nullptr);
        ASSERT_EQ(harness.Game().GetLevelsBuilt(), built) << "the level was built again during play";
        EXPECT_EQ(harness.Game().GetSceneGraph()->GetRenderQueue().GetStorageBytes(), atLoad);
    }
}

// A saved game read into a game that shows the logo: its objects join their layers at the
// frame after the read, and the first draw after it finds the storage made for them all.
TEST(LevelDrawingStorage, PlayAfterALoadDrawsIntoWhatTheLoadMade) {
    std::vector<std::uint8_t> saved;
    {
        GameTest::GameHarness harness(new MyLevelFactory(), 1);
        harness.Step();
        harness.Game().GetLevelsManagementSM()->RequestState(static_cast<std::int32_t>(LevelsManagementState::Level1));
        ASSERT_GE(harness.StepUntil([] { return Kelvane::FindObject<CharacterClass>("character") != nullptr; },
                                    kFlowFrames),
                  0);
        PlayWithTheHeroMoving(harness, kPlayFrames);
        ASSERT_TRUE(Kelvane::SaveGameToBytes(harness.Game(), saved));
    }
    GameTest::GameHarness harness(new MyLevelFactory(), 6);
    harness.Step(2);
    ASSERT_TRUE(Kelvane::LoadGameFromBytes(harness.Game(), saved.data(), saved.size()));
    NextDraw next;
    next.game = &harness.Game();
    next.armed = true;
    harness.Game().SetStepObserver(&NextDraw::Observe, &next);
    harness.Step();
    ASSERT_FALSE(next.armed) << "no frame drew after the load";
    EXPECT_GT(next.bytes, 0u);
    PlayWithTheHeroMoving(harness, kPlayFrames);
    harness.Game().SetStepObserver(nullptr, nullptr);
    EXPECT_EQ(harness.Game().GetSceneGraph()->GetRenderQueue().GetStorageBytes(), next.bytes);
}
