// What the content generator drew for the game, as copied beside the tests: every picture
// the level scripts use decodes at its size and is not blank, the cursor has its five
// frames, and every click sound opens with silence long enough to outlast a frame.
#include "platform/FileSystem.h"
#include "platform/ImageDecoding.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

namespace {

std::string ResourcePath(const std::string& relative) {
    return std::string(PAL::GetExecutableDirectory()) + "/Resources/" + relative;
}

std::vector<std::uint8_t> ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

struct Picture {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;
};

bool Load(const std::string& name, Picture& picture) {
    const std::vector<std::uint8_t> bytes = ReadAll(ResourcePath("Images/" + name + ".png"));
    return !bytes.empty() && PAL::DecodeImageRgba(bytes.data(), bytes.size(), picture.width, picture.height, picture.rgba);
}

// Distinct opaque-enough colours in the rectangle: a blank or one-colour picture has one.
std::size_t Colours(const Picture& picture, int x0, int y0, int w, int h) {
    std::set<std::uint32_t> seen;
    for (int y = y0; y < y0 + h; ++y) {
        for (int x = x0; x < x0 + w; ++x) {
            const std::uint8_t* p = &picture.rgba[(static_cast<std::size_t>(y) * picture.width + x) * 4];
            if (p[3] < 16) continue;
            seen.insert(static_cast<std::uint32_t>(p[0]) << 16 | static_cast<std::uint32_t>(p[1]) << 8 | p[2]);
        }
    }
    return seen.size();
}

} // namespace

TEST(GameContent, EveryPictureDecodesAtItsSizeAndShowsSomething) {
    struct Expected {
        const char* name;
        int width;
        int height;
        std::size_t minimumColours;  // a plain fill passes 1 or 2 only
    };
    const Expected pictures[] = {
        {"studiologo", 800, 600, 20}, {"kvlogo", 800, 600, 20},   {"menu_bg", 800, 600, 20},
        {"about_bg", 800, 600, 10},   {"play", 220, 64, 10},      {"credit", 220, 64, 10},
        {"exit", 220, 64, 10},        {"backToMain", 220, 64, 10}, {"thanks", 600, 880, 20},
        {"loading", 800, 600, 10},    {"fade", 1600, 600, 2},     {"vol_1", 48, 48, 2},
        {"vol_0", 48, 48, 3},         {"cursor", 160, 32, 4},     {"yesno", 480, 220, 10},
        {"yes", 100, 48, 10},         {"no", 100, 48, 10},        {"barslider", 220, 12, 2},
        {"barhandle", 18, 30, 2},     {"hungerbar", 208, 28, 2},  {"innerbar", 200, 20, 20},
        {"gameover", 1600, 400, 10},  {"stage0_bg", 800, 600, 10}, {"stage1_bg", 800, 600, 10},
        {"stage2_bg", 800, 600, 10},  {"tutorial_bg", 800, 600, 10},
    };
    for (const Expected& expected : pictures) {
        SCOPED_TRACE(expected.name);
        Picture picture;
        ASSERT_TRUE(Load(expected.name, picture));
        EXPECT_EQ(picture.width, expected.width);
        EXPECT_EQ(picture.height, expected.height);
        EXPECT_GE(Colours(picture, 0, 0, picture.width, picture.height), expected.minimumColours);
    }
    // The two volume icons are not the same picture.
    Picture on, off;
    ASSERT_TRUE(Load("vol_1", on));
    ASSERT_TRUE(Load("vol_0", off));
    EXPECT_NE(on.rgba, off.rgba);
}

TEST(GameContent, TheCursorHasFiveDrawnFramesAndTheGameOverTwentyFive) {
    Picture cursor;
    ASSERT_TRUE(Load("cursor", cursor));
    for (int frame = 0; frame < 5; ++frame)
        EXPECT_GE(Colours(cursor, frame * 32, 0, 32, 32), 1u) << "frame " << frame << " is empty";
    Picture over;
    ASSERT_TRUE(Load("gameover", over));
    // Frames are counted from the bottom row of the picture; decoded rows run top first.
    for (int frame = 0; frame < 25; ++frame)
        EXPECT_GE(Colours(over, (frame % 5) * 320, (4 - frame / 5) * 80, 320, 80), 1u) << "frame " << frame;
}

namespace {

struct Wave {
    std::uint16_t channels = 0;
    std::uint32_t rate = 0;
    std::uint16_t bits = 0;
    std::vector<std::int16_t> samples;
};

std::uint32_t U32(const std::vector<std::uint8_t>& b, std::size_t at) {
    return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<std::uint32_t>(b[at + 3]) << 24;
}
std::uint16_t U16(const std::vector<std::uint8_t>& b, std::size_t at) {
    return static_cast<std::uint16_t>(b[at] | b[at + 1] << 8);
}

// A 16-bit PCM file's format and samples; false for anything else.
bool ReadWave(const std::string& name, Wave& wave) {
    const std::vector<std::uint8_t> b = ReadAll(ResourcePath("Sounds/" + name + ".wav"));
    if (b.size() < 12 || std::string(b.begin(), b.begin() + 4) != "RIFF" || std::string(b.begin() + 8, b.begin() + 12) != "WAVE")
        return false;
    std::size_t at = 12;
    while (at + 8 <= b.size()) {
        const std::string id(b.begin() + static_cast<long>(at), b.begin() + static_cast<long>(at) + 4);
        const std::uint32_t size = U32(b, at + 4);
        if (size > b.size() - at - 8) return false;
        if (id == "fmt " && size >= 16) {
            if (U16(b, at + 8) != 1) return false;
            wave.channels = U16(b, at + 10);
            wave.rate = U32(b, at + 12);
            wave.bits = U16(b, at + 22);
        } else if (id == "data") {
            for (std::size_t i = 0; i + 1 < size; i += 2)
                wave.samples.push_back(static_cast<std::int16_t>(U16(b, at + 8 + i)));
        }
        at += 8 + size + (size & 1);
    }
    return wave.bits == 16 && wave.channels == 1 && wave.rate > 0 && !wave.samples.empty();
}

} // namespace

TEST(GameContent, ClicksOpenWithAtLeastTwentyMillisecondsOfSilence) {
    for (const char* name : {"click1", "click2", "click3", "click4"}) {
        SCOPED_TRACE(name);
        Wave wave;
        ASSERT_TRUE(ReadWave(name, wave));
        std::size_t silent = 0;
        while (silent < wave.samples.size() && wave.samples[silent] == 0) ++silent;
        ASSERT_LT(silent, wave.samples.size()) << "a click that is all silence";
        EXPECT_GE(silent * 1000.0 / wave.rate, 20.0);
        int loudest = 0;
        for (std::int16_t sample : wave.samples) loudest = std::max(loudest, std::abs(static_cast<int>(sample)));
        EXPECT_GT(loudest, 8000) << "audible once it starts";
    }
}

TEST(GameContent, TheMusicIsALongSeamlessLoop) {
    Wave wave;
    ASSERT_TRUE(ReadWave("QUENTARI2DRONE", wave));
    const double seconds = static_cast<double>(wave.samples.size()) / wave.rate;
    EXPECT_GE(seconds, 8.0);
    // Long enough that the sound engine streams it rather than loading it whole.
    EXPECT_GT(wave.samples.size() * 2, 0x40000u);
    // The end leads into the start without a jump.
    const int last = wave.samples.back();
    const int first = wave.samples.front();
    EXPECT_LT(std::abs(last - first), 600);
    int loudest = 0;
    for (std::int16_t sample : wave.samples) loudest = std::max(loudest, std::abs(static_cast<int>(sample)));
    EXPECT_GT(loudest, 4000);
}
