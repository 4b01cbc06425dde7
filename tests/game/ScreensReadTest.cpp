// Screens as a player reads them: the credits of the about screen come round again for as
// long as it shows, the menu's title stands clear of the moon, the two logo cards keep
// their captions apart while one fades into the other, and the charge gauge shows only
// while a charge gathers.
#include "GameTestSupport.h"

#include "platform/FileSystem.h"
#include "platform/ImageDecoding.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

namespace ScreensReadTestFile {

using namespace GameTest;

namespace {

struct Picture {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;
    const std::uint8_t* At(int x, int y) const { return &rgba[(static_cast<std::size_t>(y) * width + x) * 4]; }
};

bool Load(const std::string& name, Picture& picture) {
    std::ifstream in(std::string(PAL::GetExecutableDirectory()) + "/Resources/Animations/" + name + ".png", std::ios::binary);
    const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return !bytes.empty() && PAL::DecodeImageRgba(bytes.data(), bytes.size(), picture.width, picture.height, picture.rgba);
}

struct Box {
    int left = 1 << 20, right = -1, top = 1 << 20, bottom = -1;  // rows counted down
    bool Empty() const { return right < left; }
    void Take(int x, int y) {
        left = std::min(left, x);
        right = std::max(right, x);
        top = std::min(top, y);
        bottom = std::max(bottom, y);
    }
};

Box BoxOf(const Picture& picture, const std::function<bool(const std::uint8_t*)>& wanted) {
    Box box;
    for (int y = 0; y < picture.height; ++y)
        for (int x = 0; x < picture.width; ++x)
            if (wanted(picture.At(x, y))) box.Take(x, y);
    return box;
}

bool Bright(const std::uint8_t* p) { return p[0] + p[1] + p[2] > 480; }

} // namespace

TEST(ScreensRead, TheMenusTitleStandsClearOfTheMoon) {
    Picture menu;
    ASSERT_TRUE(Load("menu_bg", menu));
    // The title is gold; the moon a pale cream; both in the upper half.
    const Box title = BoxOf(menu, [](const std::uint8_t* p) { return p[0] > 220 && p[1] > 170 && p[1] < 230 && p[2] < 140; });
    const Box moon = BoxOf(menu, [](const std::uint8_t* p) { return p[0] > 225 && p[1] > 225 && p[2] > 185 && p[2] < 215; });
    ASSERT_FALSE(title.Empty());
    ASSERT_FALSE(moon.Empty());
    const bool apart = moon.left > title.right + 8 || moon.right < title.left - 8 || moon.top > title.bottom + 8 ||
                       moon.bottom < title.top - 8;
    EXPECT_TRUE(apart) << "title x " << title.left << ".." << title.right << ", moon x " << moon.left << ".." << moon.right;
}

TEST(ScreensRead, TheLogoCardsKeepTheirCaptionsApart) {
    Picture studio, engine;
    ASSERT_TRUE(Load("studiologo", studio));
    ASSERT_TRUE(Load("kvlogo", engine));
    ASSERT_EQ(studio.width, engine.width);
    ASSERT_EQ(studio.height, engine.height);
    // The emblems share the middle on purpose (the moth turns into the rings); outside it
    // no pixel is lit on both cards, so the fade never shows one caption over the other.
    int both = 0;
    int lit = 0;
    for (int y = 0; y < studio.height; ++y)
        for (int x = 0; x < studio.width; ++x) {
            if (std::hypot(x - 400.0, y - 245.0) < 110.0) continue;
            const bool first = Bright(studio.At(x, y)), second = Bright(engine.At(x, y));
            lit += first || second;
            both += first && second;
        }
    EXPECT_GT(lit, 500) << "both captions are there";
    EXPECT_EQ(both, 0);
}

// Relative luminance and contrast ratio as readability guidelines for text define them.
double Luminance(const std::uint8_t* p) {
    const auto channel = [](std::uint8_t value) {
        const double c = value / 255.0;
        return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(p[0]) + 0.7152 * channel(p[1]) + 0.0722 * channel(p[2]);
}
double Contrast(double a, double b) { return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05); }

TEST(ScreensRead, GameOverReadsOnTheDyingScreensRed) {
    Picture over, fade;
    ASSERT_TRUE(Load("gameover", over));
    ASSERT_TRUE(Load("fade", fade));
    // The sheet behind the words is the second frame of the fade.
    const double sheet = Luminance(fade.At(fade.width * 3 / 4, fade.height / 2));
    // The fully grown frame is the one with the most opaque pixels.
    constexpr int kFrameW = 320, kFrameH = 80;
    std::vector<double> best;
    for (int y0 = 0; y0 + kFrameH <= over.height; y0 += kFrameH)
        for (int x0 = 0; x0 + kFrameW <= over.width; x0 += kFrameW) {
            std::vector<double> contrasts;
            for (int y = y0; y < y0 + kFrameH; ++y)
                for (int x = x0; x < x0 + kFrameW; ++x)
                    if (over.At(x, y)[3] == 255) contrasts.push_back(Contrast(Luminance(over.At(x, y)), sheet));
            if (contrasts.size() > best.size()) best = contrasts;
        }
    ASSERT_GT(best.size(), 1000u) << "the grown words";
    // The letters' fill: the brightest tenth of the opaque pixels reads at 7:1 or better.
    std::sort(best.begin(), best.end());
    EXPECT_GE(best[best.size() * 9 / 10], 7.0);
}

class ScreensPlayed : public ::testing::Test {
protected:
    // As a player goes: a key past the logos, then the menu's `button` to `level`.
    void GoTo(const char* button, std::uint32_t level) {
        ASSERT_TRUE(m_Harness.Step(3)) << "the logo level";
        m_Harness.PressKey(Input::kKeySpace);
        ASSERT_NE(m_Harness.StepUntil([&] { return m_Harness.Level() == 3u; }, 10), -1) << "the menu";
        m_Harness.Step(5);
        ASSERT_TRUE(m_Harness.Click(button));
        ASSERT_NE(m_Harness.StepUntil([&] { return m_Harness.Level() == level; }, 120), -1);
        m_Harness.Step();
    }
    GameHarness m_Harness;
};

TEST_F(ScreensPlayed, TheCreditsComeRoundAgainForAsLongAsTheAboutScreenShows) {
    GoTo("credit", 4);
    Kelvane::Sprite* thanks = Find("thanks");
    ASSERT_NE(thanks, nullptr);
    const float start = thanks->GetPositionY();
    EXPECT_LT(start, -300.0f) << "below the screen";
    m_Harness.Step(2);
    EXPECT_FLOAT_EQ(thanks->GetPositionY(), start + 2.0f) << "scrolling up";
    // Just before they have passed the top.
    thanks->SetPositionY(849.0f);
    m_Harness.Step(3);
    EXPECT_LE(thanks->GetPositionY(), start + 2.0f) << "back below the screen";
    const float again = thanks->GetPositionY();
    m_Harness.Step(10);
    EXPECT_FLOAT_EQ(thanks->GetPositionY(), again + 10.0f) << "and scrolling up again";
}

TEST_F(ScreensPlayed, TheChargeGaugeShowsOnlyWhileAChargeGathers) {
    GoTo("play", 5);
    Kelvane::Sprite* gauge = Find("charger");
    ASSERT_NE(gauge, nullptr);
    m_Harness.Step();
    EXPECT_FALSE(gauge->GetVisible()) << "at rest";
    gauge->SetScale(0.6f, 1.0f);
    m_Harness.Step();
    EXPECT_TRUE(gauge->GetVisible()) << "stretched by a charge";
    gauge->SetScale(0.3f, 1.0f);
    m_Harness.Step();
    EXPECT_FALSE(gauge->GetVisible()) << "back at rest";
}

} // namespace ScreensReadTestFile
