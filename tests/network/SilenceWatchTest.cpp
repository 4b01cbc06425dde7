// The silence watch counts only the time its side was there to listen: a peer is gone
// once that time reaches the limit, whatever the frame steps, and never sooner.
#include "network/SilenceWatch.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

using Kelvane::SilenceWatch;

constexpr std::uint32_t kQuiet = 7;
constexpr std::uint32_t kTalker = 9;

TEST(SilenceWatch, APeerIsGoneWhenItsCountedSilenceReachesTheLimitAtEveryFrameStep) {
    const double limit = SilenceWatch::kDefaultLimitMilliseconds;
    // Frame steps near a game's (60 and 30 a second, in whole milliseconds so that the sums
    // are exact), of a slow machine, one just under the longest step that counts in full,
    // and stalls that count as that longest step.
    const double steps[] = {1.0, 16.0, 33.0, 250.0, 999.0, 1000.0, 1500.0, 30000.0};
    for (const double step : steps) {
        SCOPED_TRACE(step);
        SilenceWatch watch;
        const std::vector<std::uint32_t> present = {kQuiet, kTalker};
        double now = 5000.0;
        EXPECT_TRUE(watch.Advance(now, present).empty());  // both start as just heard
        const double counted = std::min(step, SilenceWatch::kMaxStepMilliseconds);
        const int frames = static_cast<int>(std::ceil(limit / counted));
        for (int frame = 1; frame < frames; ++frame) {
            now += step;
            watch.Heard(kTalker);
            ASSERT_TRUE(watch.Advance(now, present).empty()) << "frame " << frame;
        }
        now += step;
        watch.Heard(kTalker);
        EXPECT_EQ(watch.Advance(now, present), std::vector<std::uint32_t>{kQuiet});
        // Gone means forgotten: once it is present again it starts as just heard.
        EXPECT_EQ(watch.GetSilence(kQuiet), 0.0);
        EXPECT_TRUE(watch.Advance(now + counted, present).empty());
    }
}

TEST(SilenceWatch, HearingSkippedStepsAClockGoingBackAndLeaversCountNothing) {
    SilenceWatch watch;
    watch.SetLimit(3000.0);
    const std::vector<std::uint32_t> present = {kQuiet};
    EXPECT_TRUE(watch.Advance(0.0, present).empty());
    EXPECT_TRUE(watch.Advance(2900.0, present).empty());
    // Heard: the count starts again.
    watch.Heard(kQuiet);
    EXPECT_TRUE(watch.Advance(3000.0, present).empty());
    EXPECT_DOUBLE_EQ(watch.GetSilence(kQuiet), 100.0);
    // Steps after which events still wait to be read count nothing, however long.
    for (int frame = 1; frame <= 100; ++frame) watch.Skip(3000.0 + 500.0 * frame);
    EXPECT_TRUE(watch.Advance(53000.0, present).empty());
    EXPECT_DOUBLE_EQ(watch.GetSilence(kQuiet), 100.0);
    // A clock that goes back counts nothing, and the step after it counts from the latest time.
    EXPECT_TRUE(watch.Advance(1000.0, present).empty());
    EXPECT_TRUE(watch.Advance(53500.0, present).empty());
    EXPECT_DOUBLE_EQ(watch.GetSilence(kQuiet), 600.0);
    // A peer that is no longer present is forgotten; present again, it starts afresh.
    EXPECT_TRUE(watch.Advance(54000.0, {}).empty());
    EXPECT_EQ(watch.GetSilence(kQuiet), 0.0);
    EXPECT_TRUE(watch.Advance(54500.0, present).empty());
    EXPECT_EQ(watch.GetSilence(kQuiet), 0.0);
    // Cleared: the next step starts the clock, so the time since the last one is not counted.
    watch.Clear();
    EXPECT_TRUE(watch.Advance(90000.0, present).empty());
    EXPECT_EQ(watch.GetSilence(kQuiet), 0.0);
    // The last 100 ms before the limit, then the limit itself.
    for (double now = 91000.0; now <= 92000.0; now += 1000.0) EXPECT_TRUE(watch.Advance(now, present).empty());
    EXPECT_TRUE(watch.Advance(92900.0, present).empty());
    EXPECT_EQ(watch.Advance(93000.0, present), std::vector<std::uint32_t>{kQuiet});
}

} // namespace
