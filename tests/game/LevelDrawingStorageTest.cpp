// The storage a level draws with (the render queue's lists, its sort storage and the render
// batch's arrays) is made when the level loads, from what the level holds: the first frame
// of a freshly built level draws into it, and play, the hero walking, jumping and striking
// through the level, never grows it.
#include "tests/game/GameTestSupport.h"

#include "engine/SceneGraph.h"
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
        for (int frame = 0; frame < kPlayFrames; ++frame) {
            for (const HeroKeys::Key& key : HeroKeys::At(frame)) harness.SetKey(key.engineCode, key.down);
            harness.Step();
        }
        harness.Game().SetStepObserver(nullptr, nullptr);
        ASSERT_EQ(harness.Game().GetLevelsBuilt(), built) << "the level was built again during play";
        EXPECT_EQ(harness.Game().GetSceneGraph()->GetRenderQueue().GetStorageBytes(), atLoad);
    }
}
