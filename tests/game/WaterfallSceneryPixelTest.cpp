// The waterfall stage as a player first sees it, on a full-size window: nothing pale of
// the far scenery shows above the cliff the hunter wakes on.
#include "tests/game/StagePixelSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

using namespace StagePixels;

namespace {

constexpr std::uint32_t kWaterfallStage = 1;
// The camera comes to rest over the sleeping hunter.
constexpr int kCameraRestFrames = 120;
// The terrain picture of the stage's left end, with the cliff.
constexpr const char* kCliffTile = "ground0";
// Rows above the cliff's edge in which something standing up from behind it would show.
constexpr int kRowsAbove = 40;

// The far falls' water, light and blue-white (about 162, 196, 199 over the hills); the
// sky, its hills and the cliff's moss are all darker in at least one channel.
bool Pale(const std::uint8_t* pixel) { return pixel[0] >= 140 && pixel[1] >= 170 && pixel[2] >= 170; }

class WaterfallScenery : public StageOnScreen {};

TEST_F(WaterfallScenery, NothingPaleStandsAboveTheCliffTheHunterWakesOn) {
    ASSERT_NO_FATAL_FAILURE(StartOn(kWaterfallStage));
    m_Harness->Step(kCameraRestFrames);
    Kelvane::Sprite* cliff = GameTest::Find(kCliffTile);
    ASSERT_NE(cliff, nullptr);
    // The cliff alone before the sky: the pixels it draws, and its top in each column.
    ShowOnly({cliff});
    cliff->SetOpacity(0.0f);
    const Frame sky = Capture();
    cliff->SetOpacity(1.0f);
    const Frame seen = Capture();
    std::vector<int> edge(kWidth, -1);
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
            if (Differs(sky, seen, x, y)) edge[x] = y;

    int columns = 0, pale = 0, firstX = -1, firstY = -1;
    for (int x = 0; x < kWidth; ++x) {
        if (edge[x] < 0 || edge[x] + 1 >= kHeight) continue;
        ++columns;
        for (int y = edge[x] + 1; y <= std::min(kHeight - 1, edge[x] + kRowsAbove); ++y) {
            if (!Pale(At(seen, x, y))) continue;
            if (pale++ == 0) {
                firstX = x;
                firstY = y;
            }
        }
    }
    ASSERT_GT(columns, 100) << "the cliff stands in view, its edge below the screen's top";
    EXPECT_EQ(pale, 0) << "pale pixels above the cliff's edge, the first at column " << firstX << ", row " << firstY
                       << " from the bottom";
}

} // namespace
