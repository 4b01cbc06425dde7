// The real game from its logo to the summit, each stage before it ended as a finished stage
// ends, for the tests of the summit's play.
#pragma once

#include "tests/game/GameTestSupport.h"

#include <cstdint>

namespace GameTest {

// What did not happen, when the summit was not reached.
inline ::testing::AssertionResult PlayToTheSummit(GameHarness& harness) {
    ::testing::AssertionResult started = harness.PlayFromTheLogo();
    if (!started) return started;
    harness.Step(1);
    // The meadow, the waterfall and the summit follow the tutorial.
    for (std::uint32_t next : {0u, 1u, 2u}) {
        harness.Game().levelComplete = true;
        if (harness.StepUntil([&] { return harness.Level() == next; }, 120) == -1)
            return ::testing::AssertionFailure() << "level " << next << " did not follow";
        harness.Step(3);
    }
    return ::testing::AssertionSuccess();
}

} // namespace GameTest
