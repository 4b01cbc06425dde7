// The game finished as a player finishes it: a scripted player (PlayerHands, PlayerEyes
// and a plan a stage) presses the keys and moves and clicks the mouse through the game's
// injected input, frame by frame on the test clock, and sets no place, value or state of
// the game. Each stage starts as the game enters it (the tutorial from the menu's "Play",
// the others as the level flow starts them) and is finished when the game itself switches
// to the next level (the ending: back to the menu). The frames, deaths and retries of each
// stage are printed.
#include "tests/game/byplay/StagePlans.h"

#include "tests/game/freshprocess/PlayScript.h"

#include "game/app/GameLevelClass.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

namespace {

using ByPlay::PlayerHands;
using ByPlay::StageRecord;

// The creatures' whims come from a fixed sequence, so a play that fails fails again; the
// environment's BY_PLAY_FIRST_SEED tries another.
constexpr std::uint32_t kFirstSeed = 20261218u;
constexpr std::uint32_t kSeedStep = 2654435761u;
std::uint32_t g_Seed = kFirstSeed;
std::uint32_t g_Starts = 0;
std::uint32_t NextSeed() { return g_Seed + kSeedStep * g_Starts++; }

class SeededWhims {
public:
    SeededWhims() {
        g_Seed = kFirstSeed;
        if (const char* seed = std::getenv("BY_PLAY_FIRST_SEED")) g_Seed = static_cast<std::uint32_t>(std::strtoul(seed, nullptr, 10));
        g_Starts = 0;
        GameLevelClass::SetWhimSeedSource(&NextSeed);
    }
    ~SeededWhims() { GameLevelClass::SetWhimSeedSource(nullptr); }
    SeededWhims(const SeededWhims&) = delete;
    SeededWhims& operator=(const SeededWhims&) = delete;
};

// A stage's frames: a few thousand at the game's pace; the bound ends a play gone wrong.
constexpr int kStageFrames = 12000;

void Report(const StageRecord& record) {
    std::printf("[ by play ] %-9s %6d frames (%.1f s of play), %d deaths, %d retries\n", record.stage.c_str(),
                record.frames, record.frames / 60.0, record.deaths, record.retries);
}

std::unique_ptr<GameTest::GameHarness> StartStage(const char* name) {
    return FreshProcess::StartLevel(*FreshProcess::FindPlayLevel(name));
}

// The stage from its start as the level flow starts it, played by `plan`, its record
// printed; what went wrong, if anything.
template <class Plan>
std::string PlayedStage(const char* stage, Plan plan) {
    SeededWhims whims;
    auto harness = StartStage(stage);
    StageRecord record{stage};
    PlayerHands hands(*harness, record, kStageFrames);
    const std::string failure = plan(hands);
    Report(record);
    return failure;
}

TEST(EveryStageByPlay, TheTutorialFromTheMenusPlayToTheMeadow) {
    SeededWhims whims;
    GameTest::GameHarness harness;
    ASSERT_TRUE(harness.PlayFromTheLogo());
    StageRecord record{"tutorial"};
    PlayerHands hands(harness, record, kStageFrames);
    const std::string failure = ByPlay::PlayTutorial(hands);
    Report(record);
    EXPECT_EQ(failure, "");
}

TEST(EveryStageByPlay, TheMeadowToTheWaterfall) { EXPECT_EQ(PlayedStage("meadow", ByPlay::PlayMeadow), ""); }

// The rock broken by a charge, a monkey knocked off its tree by two charges and eaten for
// the climbing power, the first vine climbed to the terrace, the leaning log climbed to
// the shelf, the jump from the terrace's end onto the second vine and up it to the high
// ledge, and down past the pool to the goal on the far meadow.
TEST(EveryStageByPlay, TheWaterfallToTheSummit) { EXPECT_EQ(PlayedStage("waterfall", ByPlay::PlayWaterfall), ""); }

// The summit from its start, the player lying a while before he wakes (the golden bird is
// elsewhere on its patrol each time), to the leap into the gorge; the first play goes on
// through the ending until the level flow is back on the menu. (The ending's record counts
// a death: the ending goes back to the menu the way hunger does, the food run out under
// the credits.)
TEST(EveryStageByPlay, TheSummitThroughTheEndingToTheMenu) {
    for (const int lingering : {0, 390, 830}) {
        SCOPED_TRACE("lying " + std::to_string(lingering) + " frames before waking");
        SeededWhims whims;
        auto harness = StartStage("summit");
        StageRecord summit{"summit"};
        PlayerHands summitHands(*harness, summit, kStageFrames);
        summitHands.Step(lingering);
        const std::string failure = ByPlay::PlaySummit(summitHands);
        Report(summit);
        EXPECT_EQ(failure, "");
        if (lingering != 0 || failure != "") continue;
        StageRecord ending{"ending"};
        PlayerHands endingHands(*harness, ending, kStageFrames);
        EXPECT_EQ(ByPlay::PlayEnding(endingHands), "");
        Report(ending);
        EXPECT_EQ(harness->Level(), ByPlay::kMenuLevel) << "the level flow is back on the menu";
    }
}

} // namespace
