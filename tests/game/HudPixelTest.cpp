// The tutorial's heads-up display as a player sees it, on a full-size window: at every
// amount of food from full to empty the hunger bar's fill is drawn inside its frame, only
// the food eaten looks empty, and the pause dialog opens centred with its two buttons
// level and evenly apart.
#include "GameTestSupport.h"

#include "framework/Layer.h"
#include "framework/Level.h"
#include "game/app/GameLevelClass.h"
#include "renderer/IRenderer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

using namespace GameTest;

namespace {

constexpr int kWidth = 800;
constexpr int kHeight = 600;
constexpr std::uint32_t kMenuLevel = 3;
constexpr std::uint32_t kTutorialLevel = 5;

struct Box {
    int left = kWidth, right = -1, bottom = kHeight, top = -1;
    bool Empty() const { return right < left; }
    int Width() const { return Empty() ? 0 : right - left + 1; }
    void Take(int x, int y) {
        left = std::min(left, x);
        right = std::max(right, x);
        bottom = std::min(bottom, y);
        top = std::max(top, y);
    }
};

class HudPixels : public ::testing::Test {
protected:
    void SetUp() override {
        // As a player comes: a key past the logos, then "Play" on the menu.
        ASSERT_TRUE(m_Harness.Step(3)) << "the logo level";
        m_Harness.PressKey(Input::kKeySpace);
        ASSERT_NE(m_Harness.StepUntil([&] { return m_Harness.Level() == kMenuLevel; }, 10), -1);
        m_Harness.Step(5);
        ASSERT_TRUE(m_Harness.Click("play"));
        ASSERT_NE(m_Harness.StepUntil([&] { return m_Harness.Level() == kTutorialLevel; }, 120), -1);
        m_Harness.Step();
        m_Bar = Find("innerbar");
        m_Frame = Find("hungerbar");
        ASSERT_NE(m_Bar, nullptr);
        ASSERT_NE(m_Frame, nullptr);
        // Started full, the fill stands where the bar step measures from.
        m_BarX = m_Bar->GetPositionX();
        // The bar alone on a black screen, so that what changes with it is its own.
        Kelvane::Level* level = m_Harness.Game().GetCurrentLevel();
        level->SetClearColor(Math::Color(0, 0, 0, 1));
        for (std::uint32_t i = 0; i < level->GetLayersCount(); ++i) {
            std::vector<Kelvane::GameObject*> objects;
            level->GetLayer(i)->CollectGameObjects(objects);
            for (Kelvane::GameObject* object : objects)
                if (object != m_Bar && object != m_Frame) object->SetVisible(false);
        }
        m_Harness.Game().GetWindow()->SetClientSize(kWidth, kHeight);
        m_Harness.Game().GetRenderer()->Present();
    }

    // The next frame's rows bottom first, RGB.
    std::vector<std::uint8_t> Capture() {
        m_Harness.Step();
        std::vector<std::uint8_t> pixels(static_cast<std::size_t>(kStride) * kHeight);
        m_Harness.Game().GetRenderer()->ReadPixels(pixels.data());
        return pixels;
    }

    std::vector<std::uint8_t> DrawBar(float food, bool fillShown) {
        m_Harness.Game().food = food;
        GameLevelClass::DrawBar(*m_Bar, m_BarX, food);
        m_Bar->SetVisible(fillShown);
        // Low food blinks the bar; drawn just after the blink's top.
        m_Bar->SetOpacity(1.0f);
        m_Frame->SetOpacity(1.0f);
        return Capture();
    }

    // The box of the pixels `after` changed from `before`.
    static Box Changed(const std::vector<std::uint8_t>& before, const std::vector<std::uint8_t>& after) {
        Box box;
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x) {
                const std::uint8_t* a = At(before, x, y);
                const std::uint8_t* b = At(after, x, y);
                if (std::abs(a[0] - b[0]) + std::abs(a[1] - b[1]) + std::abs(a[2] - b[2]) > 40) box.Take(x, y);
            }
        return box;
    }

    static const std::uint8_t* At(const std::vector<std::uint8_t>& pixels, int x, int y) {
        return &pixels[static_cast<std::size_t>(y) * kStride + static_cast<std::size_t>(x) * 3];
    }

    static constexpr int kStride = (kWidth * 3 + 3) & ~3;
    GameHarness m_Harness;
    Kelvane::Sprite* m_Bar = nullptr;
    Kelvane::Sprite* m_Frame = nullptr;
    float m_BarX = 0.0f;
};

TEST_F(HudPixels, TheFillStaysInsideItsFrameFromFullToEmpty) {
    const float foods[] = {100.0f, 50.0f, 10.0f, 1.0f, 0.0f};
    int previousWidth = kWidth;
    for (float food : foods) {
        SCOPED_TRACE("food " + std::to_string(food));
        m_Frame->SetVisible(false);
        const std::vector<std::uint8_t> neither = DrawBar(food, false);
        m_Frame->SetVisible(true);
        const std::vector<std::uint8_t> frameOnly = DrawBar(food, false);
        const Box frame = Changed(neither, frameOnly);
        const Box fill = Changed(frameOnly, DrawBar(food, true));
        ASSERT_FALSE(frame.Empty()) << "the frame is drawn";
        ASSERT_FALSE(fill.Empty()) << "some fill is left to see";
        // The frame's rim is three pixels; the fill keeps clear of it.
        EXPECT_GE(fill.left, frame.left + 3);
        EXPECT_LE(fill.right, frame.right - 3);
        EXPECT_GE(fill.bottom, frame.bottom + 3);
        EXPECT_LE(fill.top, frame.top - 3);
        if (food == 100.0f) {
            EXPECT_GE(fill.Width(), frame.Width() * 2 / 3) << "a full bar reads as full";
        }
        // A pixel either way is the rasteriser's rounding.
        EXPECT_LE(fill.Width(), previousWidth + 1) << "less food never makes a longer bar";
        previousWidth = fill.Width();
    }
}

// What the frame shows bare where the fill lies is the empty bar. Across the bar's middle
// row, only the share of the food eaten may look like that: a fed hunter's bar is full
// from end to end, with no dark end beside the fill that reads as food already gone.
TEST_F(HudPixels, OnlyTheFoodEatenLooksEmpty) {
    const float foods[] = {100.0f, 98.0f, 75.0f, 50.0f};
    int fullWidth = 0;
    for (float food : foods) {
        SCOPED_TRACE("food " + std::to_string(food));
        m_Frame->SetVisible(false);
        const std::vector<std::uint8_t> neither = DrawBar(food, false);
        m_Frame->SetVisible(true);
        const std::vector<std::uint8_t> frameOnly = DrawBar(food, false);
        const std::vector<std::uint8_t> both = DrawBar(food, true);
        const Box frame = Changed(neither, frameOnly);
        const Box fill = Changed(frameOnly, both);
        ASSERT_FALSE(frame.Empty());
        ASSERT_FALSE(fill.Empty());
        if (food == 100.0f) fullWidth = fill.Width();
        const int row = (fill.bottom + fill.top) / 2;
        auto brightness = [&](const std::vector<std::uint8_t>& pixels, int x) {
            const std::uint8_t* p = At(pixels, x, row);
            return p[0] + p[1] + p[2];
        };
        const int empty = brightness(frameOnly, (fill.left + fill.right) / 2);
        int emptyLooking = 0;
        for (int x = frame.left + 3; x <= frame.right - 3; ++x)
            if (brightness(both, x) < empty + 90) ++emptyLooking;
        // Three pixels for the blends at the fill's and the well's ends.
        const int eaten = static_cast<int>(std::lround(fullWidth * (100.0f - food) / 100.0f));
        EXPECT_LE(emptyLooking, eaten + 3) << "pixels of the bar that look empty, " << eaten << " eaten";
    }
}

TEST_F(HudPixels, ThePauseDialogOpensCentredWithItsButtonsLevelAndEvenlyApart) {
    m_Bar->SetVisible(false);
    m_Frame->SetVisible(false);
    Kelvane::Sprite* panel = Find("yesno");
    Kelvane::Sprite* yes = Find("yes");
    Kelvane::Sprite* no = Find("no");
    ASSERT_TRUE(panel != nullptr && yes != nullptr && no != nullptr);
    m_Harness.Step(2);
    m_Harness.PressKey(Input::kKeyEscape);
    ASSERT_LT(panel->GetPositionY(), 300.0f) << "Escape opens the dialog";

    // A button lights while the pointer is over it: the pointer well above both, then on each.
    const float yesX = yes->GetPositionX(), yesY = yes->GetPositionY();
    const float noX = no->GetPositionX(), noY = no->GetPositionY();
    // The cursor follows the pointer in a frame; the buttons go by the collisions of the
    // frame before, so they light a frame later.
    m_Harness.PointAt(0.0f, 60.0f);
    m_Harness.Step(2);
    panel->SetVisible(false);
    const std::vector<std::uint8_t> hidden = Capture();
    panel->SetVisible(true);
    const std::vector<std::uint8_t> unlit = Capture();
    const Box shown = Changed(hidden, unlit);
    m_Harness.PointAt(yesX, yesY);
    m_Harness.Step(2);
    const Box yesBox = Changed(unlit, Capture());
    m_Harness.PointAt(noX, noY);
    m_Harness.Step(2);
    const Box noBox = Changed(unlit, Capture());
    ASSERT_FALSE(shown.Empty());
    ASSERT_FALSE(yesBox.Empty()) << "Yes lights under the pointer";
    ASSERT_FALSE(noBox.Empty()) << "No lights under the pointer";

    // Pixel columns 399 and 400 meet at the screen's middle.
    EXPECT_NEAR((shown.left + shown.right) / 2.0, 399.5, 1.0) << "the panel is centred";
    EXPECT_NEAR((shown.bottom + shown.top) / 2.0, 299.5, 12.0);
    EXPECT_EQ(yesBox.bottom, noBox.bottom) << "Yes and No stand level";
    EXPECT_EQ(yesBox.top, noBox.top);
    EXPECT_NEAR((yesBox.left + noBox.right) / 2.0, 399.5, 1.0) << "and evenly either side of the middle";
    EXPECT_NEAR(yesBox.Width(), noBox.Width(), 1);
    for (const Box* button : {&yesBox, &noBox}) {
        EXPECT_GT(button->left, shown.left);
        EXPECT_LT(button->right, shown.right);
        EXPECT_GT(button->bottom, shown.bottom);
        EXPECT_LT(button->top, shown.top);
    }
}

} // namespace
