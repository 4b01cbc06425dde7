// What the content generator drew for the game, as copied beside the tests: every picture
// the level scripts use decodes at its size and is not blank, the cursor has its five
// frames, every click sound opens with silence long enough to outlast a frame; the first
// stage's sprite strips have every frame drawn and moving, stand where the level's
// outlines expect them, and its sounds are of the kind the game plays them as; the
// waterfall stage's ledges are rock and the monkeys' branch wood.
#include "platform/FileSystem.h"
#include "platform/ImageDecoding.h"
#include "tools/content/LaterStagesLayout.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>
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

// Sprite pictures lie in Animations, each stage's sky in its level's backgrounds folder:
// where a loaded game looks for them.
std::string PicturePath(const std::string& name) {
    static const std::map<std::string, std::string> kSkyLevels = {
        {"stage0_sky", "Level0"}, {"tutorial_sky", "Tutorial"}, {"stage1_sky", "Level1"}, {"stage2_sky", "Level2"}};
    const auto sky = kSkyLevels.find(name);
    if (sky != kSkyLevels.end()) return "Viewports Backgrounds/" + sky->second + "/" + name + ".png";
    return "Animations/" + name + ".png";
}

bool Load(const std::string& name, Picture& picture) {
    const std::vector<std::uint8_t> bytes = ReadAll(ResourcePath(PicturePath(name)));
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
        {"exit", 220, 64, 10},        {"backToMain", 220, 64, 10}, {"thanks", 600, 1080, 20},
        {"loading", 800, 600, 10},    {"fade", 1600, 600, 2},     {"vol_1", 48, 48, 2},
        {"vol_0", 48, 48, 3},         {"cursor", 160, 32, 4},     {"yesno", 520, 250, 10},
        {"yes", 136, 48, 10},         {"no", 138, 54, 10},        {"barslider", 220, 12, 2},
        {"barhandle", 18, 30, 2},     {"hungerbar", 234, 28, 2},  {"innerbar", 166, 20, 20},
        {"gameover", 1600, 400, 10},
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

namespace {

// Opaque-enough pixels in the rectangle (rows counted from the decoded picture's top).
std::size_t Inked(const Picture& picture, int x0, int y0, int w, int h) {
    std::size_t count = 0;
    for (int y = y0; y < y0 + h; ++y)
        for (int x = x0; x < x0 + w; ++x) count += picture.rgba[(static_cast<std::size_t>(y) * picture.width + x) * 4 + 3] >= 16;
    return count;
}

// The frame's pixels, to compare frames with each other.
std::vector<std::uint8_t> Frame(const Picture& picture, int index, int w, int h) {
    std::vector<std::uint8_t> bytes;
    for (int y = 0; y < h; ++y) {
        const auto* row = &picture.rgba[(static_cast<std::size_t>(y) * picture.width + index * w) * 4];
        bytes.insert(bytes.end(), row, row + w * 4);
    }
    return bytes;
}

struct Strip {
    const char* name;
    int frameWidth, frameHeight, frames;
};

// Every strip of the first stage, in the frames the level script cuts it into.
const Strip kStage0Strips[] = {
    {"hero_stand", 64, 64, 4},   {"hero_walk", 64, 64, 8},    {"hero_look", 64, 64, 4},    {"hero_squat", 64, 64, 2},
    {"hero_eat", 64, 64, 6},     {"hero_attack", 64, 64, 6},  {"hero_pick", 64, 64, 6},    {"hero_jump", 64, 64, 14},
    {"hero_die", 64, 64, 12},    {"hero_sleep", 64, 64, 22},  {"hero_fear", 64, 64, 8},    {"hero_morph", 64, 64, 9},
    {"hero_cheer", 64, 64, 6},   {"hero_slide", 64, 64, 2},   {"emotion_sleep", 32, 32, 4}, {"emotion_fear", 32, 32, 4},
    {"power", 40, 40, 4},        {"morpher", 48, 32, 4},      {"charger", 200, 12, 1},     {"bull_idle", 160, 96, 6},
    {"bull_run", 160, 96, 6},    {"bull_dead", 160, 96, 17},  {"bull_dying", 160, 96, 10}, {"bull_rage", 160, 96, 14},
    {"bird_fly", 48, 40, 6},     {"bird_turn", 48, 40, 4},    {"bird_fall", 48, 40, 3},    {"bunny_stand", 48, 36, 4},
    {"bunny_hop", 48, 36, 6},    {"bunny_dying", 48, 36, 5},  {"bunny_dead", 48, 36, 1},   {"gbunny_peek", 40, 36, 4},
    {"gbunny_dying", 40, 36, 5}, {"gbunny_dead", 40, 36, 1},  {"hole", 64, 48, 1},         {"glow", 96, 96, 1},
    {"dropping", 16, 16, 2},     {"roast", 48, 40, 4},        {"stage0_sky", 800, 600, 1}, {"bigtree", 200, 760, 1},
    {"bulltree", 140, 520, 1},   {"pine", 120, 300, 1},       {"bush", 96, 48, 1},         {"smoke", 96, 64, 8},
    {"campfire", 80, 32, 1},     {"shrine", 140, 200, 1},     {"rock", 72, 40, 1},         {"spear", 16, 96, 1},
    {"spear_marker", 24, 32, 6}, {"hint_left", 48, 48, 1},    {"hint_right", 48, 48, 1},   {"arrow_left", 24, 32, 1},
    {"arrow_right", 24, 32, 1},
};

// Every strip of the tutorial's own.
const Strip kTutorialStrips[] = {
    {"mushroom", 32, 32, 2}, {"mushroom_pink", 32, 32, 2}, {"pineapple", 32, 48, 2},
    {"palm", 160, 300, 1},   {"tutorial_sky", 800, 600, 1},
};

// Every strip of the waterfall stage's own, and the hunter's climbing.
const Strip kStage1Strips[] = {
    {"hero_climb", 64, 64, 4},    {"hero_climbover", 64, 64, 12}, {"monkey_throw", 48, 48, 11}, {"monkey_knock", 48, 48, 10},
    {"monkey_dying", 48, 48, 7},  {"monkey_dead", 48, 48, 1},     {"rfruit_fruit", 24, 24, 4},  {"rfruit_stone", 24, 24, 4},
    {"debris", 16, 16, 3},        {"droplets", 12, 12, 3},        {"vine", 16, 32, 1},          {"slope_log", 120, 150, 1},
    {"slope_end", 8, 200, 1},     {"boulder", 96, 140, 1},        {"water", 320, 100, 1},       {"waterfall", 160, 1080, 1},
    {"monkey_tree", 220, 520, 1}, {"stage1_sky", 800, 600, 1},    {"waterfall_spray", 280, 120, 4}, {"rocks_ferns", 180, 90, 1},
};

// Every strip of the summit stage's own.
const Strip kStage2Strips[] = {
    {"gbird_fly", 68, 56, 6},       {"gbird_turn", 68, 56, 4},      {"gbird_fall", 68, 56, 3},
    {"power_s2", 40, 40, 5},        {"ending_dancer", 96, 128, 8},  {"sun", 200, 200, 1},
    {"stage2_sky", 800, 600, 1},    {"stage2_peak", 700, 1300, 1},  {"cliff_left", 300, 600, 1},
    {"cliff_right", 300, 600, 1},   {"ending_dawn", 800, 600, 1},   {"ending_fruit", 220, 140, 1},
    {"ending_message", 640, 120, 1},
};

// Each strip at its size, every frame drawn, and most frames different from the one before.
template <std::size_t N>
void ExpectStripsDrawnAndMoving(const Strip (&strips)[N]) {
    for (const Strip& strip : strips) {
        SCOPED_TRACE(strip.name);
        Picture picture;
        ASSERT_TRUE(Load(strip.name, picture));
        EXPECT_EQ(picture.width, strip.frameWidth * strip.frames);
        EXPECT_EQ(picture.height, strip.frameHeight);
        if (picture.width != strip.frameWidth * strip.frames || picture.height != strip.frameHeight) continue;
        std::size_t changes = 0;
        for (int f = 0; f < strip.frames; ++f) {
            // A drawn frame: some ink and more than a flat fill.
            EXPECT_GE(Inked(picture, f * strip.frameWidth, 0, strip.frameWidth, strip.frameHeight), 20u) << "frame " << f;
            EXPECT_GE(Colours(picture, f * strip.frameWidth, 0, strip.frameWidth, strip.frameHeight), 3u) << "frame " << f;
            if (f > 0) changes += Frame(picture, f, strip.frameWidth, strip.frameHeight) !=
                                  Frame(picture, f - 1, strip.frameWidth, strip.frameHeight);
        }
        // An animation whose frames never change is a pose that did not take its frame.
        if (strip.frames > 1) {
            EXPECT_GE(changes, static_cast<std::size_t>(strip.frames) / 2) << "frames that move";
        }
    }
}

void ExpectTerrainTiles(const std::string& prefix, int count, int width, int height) {
    for (int tile = 0; tile < count; ++tile) {
        Picture picture;
        ASSERT_TRUE(Load(prefix + std::to_string(tile), picture)) << tile;
        EXPECT_EQ(picture.width, width);
        EXPECT_EQ(picture.height, height);
        if (picture.width == width && picture.height == height) {
            EXPECT_GE(Colours(picture, 0, 0, width, height), 10u) << tile;
        }
    }
}

} // namespace

TEST(GameContent, EveryStripOfTheFirstStageHasItsFramesDrawnAndMoving) {
    ExpectStripsDrawnAndMoving(kStage0Strips);
    ExpectTerrainTiles("stage0_ground_", 8, 800, 320);
}

TEST(GameContent, EveryStripOfTheTutorialHasItsFramesDrawnAndMoving) {
    ExpectStripsDrawnAndMoving(kTutorialStrips);
    ExpectTerrainTiles("tutorial_ground_", 6, 800, 420);
}

TEST(GameContent, EveryStripOfTheWaterfallStageHasItsFramesDrawnAndMoving) {
    ExpectStripsDrawnAndMoving(kStage1Strips);
    ExpectTerrainTiles("stage1_ground_", 6, 800, 1200);
}

TEST(GameContent, EveryStripOfTheSummitStageHasItsFramesDrawnAndMoving) {
    ExpectStripsDrawnAndMoving(kStage2Strips);
    ExpectTerrainTiles("stage2_ground_", 6, 800, 1600);
}

// The ten credit pages, five to a row with the first row at the picture's bottom, are
// each drawn and each its own; the gorge's walls meet themselves where the ending stacks
// them, their faces on the gorge's side.
TEST(GameContent, TheCreditPagesAreTenAndTheGorgesWallsTileUpward) {
    Picture credits;
    ASSERT_TRUE(Load("credits", credits));
    ASSERT_EQ(credits.width, 480 * 5);
    ASSERT_EQ(credits.height, 320 * 2);
    std::set<std::vector<std::uint8_t>> pages;
    for (int page = 0; page < 10; ++page) {
        SCOPED_TRACE(page);
        const int x0 = (page % 5) * 480, y0 = (1 - page / 5) * 320;  // decoded rows run top first
        EXPECT_GE(Inked(credits, x0, y0, 480, 320), 480u * 320u / 2) << "a plate behind the words";
        EXPECT_GE(Colours(credits, x0, y0, 480, 320), 20u) << "words on the plate";
        std::vector<std::uint8_t> bytes;
        for (int y = y0; y < y0 + 320; ++y) {
            const auto* row = &credits.rgba[(static_cast<std::size_t>(y) * credits.width + x0) * 4];
            bytes.insert(bytes.end(), row, row + 480 * 4);
        }
        pages.insert(bytes);
    }
    EXPECT_EQ(pages.size(), 10u) << "every page says something of its own";

    const struct {
        const char* name;
        bool faceOnTheRight;
    } walls[] = {{"cliff_left", true}, {"cliff_right", false}};
    for (const auto& wall : walls) {
        SCOPED_TRACE(wall.name);
        Picture picture;
        ASSERT_TRUE(Load(wall.name, picture));
        // Where the rock's face is on a row: the first inked column from the gorge's side.
        auto face = [&](int row) {
            for (int i = 0; i < picture.width; ++i) {
                const int x = wall.faceOnTheRight ? picture.width - 1 - i : i;
                if (Inked(picture, x, row, 1, 1) > 0) return i;
            }
            return picture.width;
        };
        EXPECT_LE(std::abs(face(0) - face(picture.height - 1)), 2) << "the top row meets the bottom row of the next";
        EXPECT_LT(face(picture.height / 2), picture.width / 3) << "the face on the gorge's side";
        EXPECT_EQ(Inked(picture, wall.faceOnTheRight ? 0 : picture.width - 1, 0, 1, picture.height),
                  static_cast<std::size_t>(picture.height)) << "rock all along the far edge";
    }
}

namespace {

// The RGBA of the world point (wx, wy) in the waterfall stage's terrain, as its tiles lay out.
const std::uint8_t* Stage1Terrain(const std::vector<Picture>& tiles, float wx, float wy) {
    const int x = static_cast<int>(std::floor(wx - Content::kStage1TerrainLeft));
    const int y = static_cast<int>(std::floor(wy - Content::kStage1TerrainBottom));
    const Picture& tile = tiles[static_cast<std::size_t>(x / Content::kStage1TileWidth)];
    const int row = tile.height - 1 - y;  // decoded rows run top first
    return &tile.rgba[(static_cast<std::size_t>(row) * tile.width + x % Content::kStage1TileWidth) * 4];
}

} // namespace

// Under each raised ledge the terrain shows a shelf of rock, not a plain slab: opaque
// along the whole line, in many shades, green with moss at its top and grey stone below.
// The monkeys' branch is wood in their tree's picture, with no rock drawn behind it.
TEST(GameContent, TheWaterfallsLedgesAreRockAndTheMonkeysBranchIsWood) {
    std::vector<Picture> tiles(Content::kStage1TileCount);
    for (int i = 0; i < Content::kStage1TileCount; ++i) ASSERT_TRUE(Load("stage1_ground_" + std::to_string(i), tiles[i]));
    for (std::size_t i = 0; i < std::size(Content::kStage1RaisedLines); ++i) {
        if (i == Content::kStage1BranchLine) continue;
        const Content::StageLine& line = Content::kStage1RaisedLines[i];
        SCOPED_TRACE("ledge at " + std::to_string(line.x0) + ", " + std::to_string(line.y0));
        std::set<std::uint32_t> shades;
        std::size_t columns = 0, opaque = 0, mossy = 0, stony = 0;
        for (float wx = line.x0 + 0.5f; wx < line.x1; wx += 1.0f) {
            ++columns;
            const std::uint8_t* top = Stage1Terrain(tiles, wx, line.y0 - 1.5f);
            const std::uint8_t* below = Stage1Terrain(tiles, wx, line.y0 - 10.5f);
            opaque += top[3] == 255 && below[3] == 255;
            mossy += top[1] > top[0] + 30 && top[1] > top[2] + 30;
            stony += std::abs(below[0] - below[1]) < 24 && std::abs(below[1] - below[2]) < 24;
            for (float down = 0.5f; down < 16.0f; down += 1.0f) {
                const std::uint8_t* p = Stage1Terrain(tiles, wx, line.y0 - down);
                shades.insert(static_cast<std::uint32_t>(p[0]) << 16 | static_cast<std::uint32_t>(p[1]) << 8 | p[2]);
            }
        }
        EXPECT_EQ(opaque, columns) << "rock under the whole line";
        EXPECT_GE(mossy, columns * 3 / 4) << "moss on top";
        EXPECT_GE(stony, columns / 2) << "stone below the moss";
        EXPECT_GE(shades.size(), 40u) << "shaded, not a plain slab";
    }

    // The branch: bark-brown just under its line from end to end in the tree's picture,
    // and the terrain behind it left clear beside the trunk.
    const Content::StageLine& branch = Content::kStage1RaisedLines[Content::kStage1BranchLine];
    Picture tree;
    ASSERT_TRUE(Load("monkey_tree", tree));
    const float left = Content::kMonkeyTreeX - tree.width / 2.0f, bottom = Content::kMonkeyTreeY - tree.height / 2.0f;
    std::size_t columns = 0, wooden = 0, rockBehind = 0;
    for (float wx = branch.x0 + 0.5f; wx < branch.x1; wx += 1.0f) {
        ++columns;
        const int x = static_cast<int>(wx - left), row = tree.height - 1 - static_cast<int>(branch.y0 - 4.0f - bottom);
        const std::uint8_t* p = &tree.rgba[(static_cast<std::size_t>(row) * tree.width + x) * 4];
        wooden += p[3] == 255 && p[0] > p[1] && p[1] > p[2];
        rockBehind += Stage1Terrain(tiles, wx, branch.y0 - 4.0f)[3] != 0;
    }
    EXPECT_GE(wooden, columns * 9 / 10) << "wood under the branch's line";
    EXPECT_EQ(rockBehind, 0u) << "no slab drawn behind the branch";
}

// The mushrooms and the pineapple stand on their picture's bottom row, as the level puts
// them (centre 16 and 24 above the ground), and the poisonous mushroom looks unlike the good one.
TEST(GameContent, TheTutorialsFoodStandsOnItsPicturesBottom) {
    for (const char* name : {"mushroom", "mushroom_pink", "pineapple"}) {
        SCOPED_TRACE(name);
        Picture picture;
        ASSERT_TRUE(Load(name, picture));
        EXPECT_GT(Inked(picture, 0, picture.height - 3, 32, 3), 0u) << "standing on the bottom rows";
    }
    Picture good, pink;
    ASSERT_TRUE(Load("mushroom", good));
    ASSERT_TRUE(Load("mushroom_pink", pink));
    ASSERT_EQ(good.rgba.size(), pink.rgba.size());
    // The caps' middle pixels differ in colour.
    const std::size_t capMiddle = (static_cast<std::size_t>(good.height - 1 - 18) * good.width + 14) * 4;
    EXPECT_GT(std::abs(good.rgba[capMiddle] - pink.rgba[capMiddle]) + std::abs(good.rgba[capMiddle + 2] - pink.rgba[capMiddle + 2]), 80);
}

// The level's outlines and turning points rest on where the pictures draw things.
TEST(GameContent, StageSpritesStandWhereTheirOutlinesExpectThem) {
    // Lowest inked row, counted from the frame's bottom.
    auto feet = [](const Picture& picture, int x0, int w) {
        for (int y = picture.height - 1; y >= 0; --y)
            if (Inked(picture, x0, y, w, 1) > 0) return picture.height - 1 - y;
        return picture.height;
    };
    const struct {
        const char* name;
        int frameWidth;
        int lowest, highest;  // the feet's row from the bottom: the outline's bottom is 4 up
    } standing[] = {{"hero_stand", 64, 2, 6}, {"hero_walk", 64, 2, 6}, {"bull_idle", 160, 2, 6}, {"bunny_stand", 48, 2, 6}};
    for (const auto& sprite : standing) {
        SCOPED_TRACE(sprite.name);
        Picture picture;
        ASSERT_TRUE(Load(sprite.name, picture));
        const int row = feet(picture, 0, sprite.frameWidth);
        EXPECT_GE(row, sprite.lowest);
        EXPECT_LE(row, sprite.highest);
    }
    // Trees turn about their picture's centre: the tree stands on it, the half below is empty.
    for (const char* name : {"bigtree", "bulltree"}) {
        SCOPED_TRACE(name);
        Picture tree;
        ASSERT_TRUE(Load(name, tree));
        EXPECT_EQ(Inked(tree, 0, tree.height / 2, tree.width, tree.height / 2), 0u) << "the lower half holds nothing";
        EXPECT_GT(Inked(tree, tree.width / 2 - 4, tree.height / 2 - 3, 8, 3), 0u) << "the trunk's foot at the centre";
    }
    // The spear points up: its head in the top rows, its shaft's end at the bottom.
    Picture spear;
    ASSERT_TRUE(Load("spear", spear));
    EXPECT_GT(Inked(spear, 6, 0, 4, 4), 0u);
    EXPECT_EQ(Inked(spear, 0, 0, 2, 4), 0u) << "a point, not a block";
}

TEST(GameContent, StageSoundsAreOfTheKindTheGamePlaysThemAs) {
    const struct {
        const char* name;
        double shortest, longest;  // seconds
        double silence;            // ms before the sound starts: at least this much
        bool loop;                 // played looping: its ends meet quietly
        bool immediate;            // loud within the first 5 ms
    } sounds[] = {
        {"hero_die", 0.3, 2.0, 0, false, false},       {"hero_eat", 0.2, 1.0, 0, false, false},
        {"hero_jump", 0.1, 0.6, 0, false, false},      {"hero_throw", 0.1, 0.6, 0, false, false},
        {"hero_snore", 1.0, 4.0, 0, true, false},      {"hero_morph", 0.5, 2.0, 0, false, false},
        {"spear_landing", 0.1, 0.8, 0, false, false},  {"bird_fly", 0.2, 2.0, 0, true, false},
        {"bird_die", 0.2, 1.0, 0, false, false},       {"bull_disturbed", 0.2, 1.5, 0, false, false},
        {"bull_roar", 0.5, 2.5, 0, false, false},      {"bull_crash", 0.3, 2.0, 0, false, false},
        // Restarted in every frame while the bull charges: it must sound at once.
        {"stomp_fast", 0.05, 0.6, 0, false, true},
        // Restarted in every frame of a step or a touch: silent until the restarting stops.
        {"stomp_walk", 0.1, 0.8, 20, false, false},    {"bigtree_falling", 0.5, 3.0, 20, false, false},
        {"tree_fall", 0.5, 2.5, 0, false, false},      {"tree_crash", 0.3, 2.0, 0, false, false},
        {"campfire", 1.0, 8.0, 0, true, false},
        // The waterfall stage's.
        {"monkey_throw", 0.2, 1.0, 0, false, false},   {"monkey_knock", 0.1, 0.8, 0, false, false},
        {"monkey_fall", 0.3, 1.5, 0, false, false},    {"monkey_die", 0.3, 1.5, 0, false, false},
        {"rock_break", 0.5, 2.0, 0, false, false},     {"waterfall", 1.0, 8.0, 0, true, false},
        // Restarted in every frame the hunter wades: water at once.
        {"water_splash", 0.1, 0.6, 0, false, true},
        // The summit stage's: the golden bird's call loops while it flies.
        {"golden_bird", 1.0, 6.0, 0, true, false},     {"all_flapping", 0.3, 2.0, 0, false, false},
        {"dropping_splash", 0.1, 0.8, 0, false, false},
    };
    for (const auto& sound : sounds) {
        SCOPED_TRACE(sound.name);
        Wave wave;
        ASSERT_TRUE(ReadWave(sound.name, wave));
        const double seconds = static_cast<double>(wave.samples.size()) / wave.rate;
        EXPECT_GE(seconds, sound.shortest);
        EXPECT_LE(seconds, sound.longest);
        std::size_t silent = 0;
        while (silent < wave.samples.size() && wave.samples[silent] == 0) ++silent;
        ASSERT_LT(silent, wave.samples.size()) << "all silence";
        EXPECT_GE(silent * 1000.0 / wave.rate, sound.silence);
        int loudest = 0;
        for (std::int16_t sample : wave.samples) loudest = std::max(loudest, std::abs(static_cast<int>(sample)));
        EXPECT_GT(loudest, 6000) << "audible";
        if (sound.immediate) {
            int early = 0;
            for (std::size_t i = 0; i < wave.rate / 200; ++i) early = std::max(early, std::abs(static_cast<int>(wave.samples[i])));
            EXPECT_GT(early, 6000) << "loud within 5 ms";
        }
        if (sound.loop) {
            EXPECT_LT(std::abs(static_cast<int>(wave.samples.front())), 600);
            EXPECT_LT(std::abs(static_cast<int>(wave.samples.back())), 600) << "the loop's end meets its start";
        }
    }
}
