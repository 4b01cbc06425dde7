// The summit stage as a player first sees it, on a full-size window: the sun waits
// behind the mountains until the ending raises it above them.
#include "tests/game/StagePixelSupport.h"

#include "framework/FindObject.h"
#include "game/app/Camera0Class_S2.h"
#include "renderer/IRenderer.h"

#include <gtest/gtest.h>

namespace SummitSunPixelTestFile {

using namespace StagePixels;

namespace {

constexpr std::uint32_t kSummitStage = 2;
// The camera comes to rest over the sleeping hunter.
constexpr int kCameraRestFrames = 120;

class SummitSun : public StageOnScreen {};

TEST_F(SummitSun, WaitsBehindTheMountainsAndRisesAboveThem) {
    ASSERT_NO_FATAL_FAILURE(StartOn(kSummitStage));
    m_Harness->Step(kCameraRestFrames);
    Kelvane::Sprite* sun = GameTest::Find("sun");
    auto* camera = Kelvane::FindObject<Camera0Class_S2>("camera0");
    ASSERT_NE(sun, nullptr);
    ASSERT_NE(camera, nullptr);
    // Drawn at full size, with everything of the scene as a player sees it.
    Game().GetWindow()->SetClientSize(kWidth, kHeight);
    Game().GetRenderer()->Present();  // the driver takes the new size at a swap

    // The pixels the sun changes: the frame with it, against the frame without it.
    const auto sunPixels = [&] {
        const Frame seen = Capture();
        sun->SetOpacity(0.0f);
        const Frame withoutSun = Capture();
        sun->SetOpacity(1.0f);
        int pixels = 0;
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x) pixels += Differs(withoutSun, seen, x, y);
        return pixels;
    };
    EXPECT_EQ(sunPixels(), 0) << "the sun shows before it rises";

    // Risen all the way, as after the hunter has lain on the goal: its disc and glow
    // (some 110 across, about 9,000 pixels) whole above the horizon.
    camera->sunOffset = 400.0f;
    EXPECT_GT(sunPixels(), 8000) << "the risen sun shows";
}

} // namespace

} // namespace SummitSunPixelTestFile
