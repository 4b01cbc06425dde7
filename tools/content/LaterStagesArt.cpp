// The tutorial's and the waterfall stage's pictures. The tutorial: its daylight sky, the terrain tiles drawn from its ground lines
// (LaterStagesLayout.h), the mushrooms (the good brown one and the poisonous pink one) and
// the pineapple hanging in its palm. The waterfall stage: its sky and terrain, the monkey
// and what it throws, the pieces of a burst, the vine segment, the leaning log and its end
// post, the rock, the pool and the waterfall, the monkeys' tree. The hunter, the spear and
// its markers are the first stage's.
#include "tools/content/LaterStagesContent.h"
#include "tools/content/LaterStagesLayout.h"
#include "tools/content/WaterfallLedges.h"

#include <algorithm>
#include <string>
#include <vector>

namespace Content {

namespace {

const Rgba kOutline{20, 16, 24, 255};

// The highest line of ids 0, 1 or 3 over world x, if any.
bool TopOf(const StageLine* lines, std::size_t count, float x, float& top) {
    bool found = false;
    for (std::size_t i = 0; i < count; ++i) {
        const StageLine& line = lines[i];
        if (line.userId == 2 || line.userId == 10) continue;
        const float lo = std::min(line.x0, line.x1), hi = std::max(line.x0, line.x1);
        if (x < lo || x > hi || hi == lo) continue;
        const float y = line.y0 + (x - line.x0) / (line.x1 - line.x0) * (line.y1 - line.y0);
        if (!found || y > top) top = y;
        found = true;
    }
    return found;
}

bool OnDeadlyFloor(const StageLine* lines, std::size_t count, float x) {
    for (std::size_t i = 0; i < count; ++i)
        if (lines[i].userId == 3 && x > std::min(lines[i].x0, lines[i].x1) && x < std::max(lines[i].x0, lines[i].x1))
            return true;
    return false;
}

void WriteTutorialSky(const fs::path& images) {
    Canvas sky(800, 600);
    FillGradient(sky, Rgba{196, 226, 244, 255}, Rgba{86, 146, 214, 255});
    BlendGlow(sky, 140.0f, 480.0f, 120.0f, Rgba{255, 246, 200, 120});
    FillCircle(sky, 140.0f, 480.0f, 34.0f, Rgba{255, 244, 196, 255});
    Scatter scatter(77u);
    for (int i = 0; i < 7; ++i) {
        const float x = scatter.Range(60, 760), y = scatter.Range(330, 540), w = scatter.Range(40, 90);
        for (int puff = 0; puff < 4; ++puff)
            BlendEllipse(sky, x + (puff - 1.5f) * w * 0.45f, y + (puff % 2) * 8.0f, w * 0.4f, w * 0.22f, Rgba{250, 252, 255, 220});
    }
    for (int x = 0; x < 800; ++x) {
        const int hills = 190 + static_cast<int>(std::lround(36.0 * std::sin(x / 95.0 + 0.5) + 14.0 * std::sin(x / 33.0)));
        for (int y = 0; y < hills; ++y) sky.Set(x, y, Mix(Rgba{96, 150, 110, 255}, Rgba{130, 180, 150, 255}, y / 260.0f));
    }
    WritePng(BackgroundFolder(images, "Tutorial") / "tutorial_sky.png", sky);
}

// Daylit earth under a band of grass; the pit's floor drawn as dark water-logged mud.
void WriteTutorialTerrain(const fs::path& images) {
    const std::size_t count = std::size(kTutorialLines);
    const Rgba grass{92, 168, 76, 255}, grassLit{150, 210, 110, 255}, earth{128, 92, 60, 255}, earthDeep{84, 58, 44, 255};
    for (int tile = 0; tile < kTutorialTileCount; ++tile) {
        Canvas canvas(kTutorialTileWidth, kTutorialTileHeight);
        for (int px = 0; px < kTutorialTileWidth; ++px) {
            const float wx = kTutorialTerrainLeft + tile * kTutorialTileWidth + px + 0.5f;
            float top = 0.0f;
            if (!TopOf(kTutorialLines, count, wx, top)) continue;
            const bool deadly = OnDeadlyFloor(kTutorialLines, count, wx);
            for (int py = 0; py < kTutorialTileHeight; ++py) {
                const float wy = kTutorialTerrainBottom + py + 0.5f;
                if (wy > top) continue;
                const float below = top - wy;
                Rgba colour = Mix(earth, earthDeep, std::min(1.0f, below / 160.0f));
                if (deadly) colour = below < 6.0f ? Rgba{60, 40, 70, 255} : Rgba{36, 26, 40, 255};
                else if (below < 10.0f) colour = below < 3.0f ? grassLit : grass;
                canvas.Set(px, py, colour);
            }
        }
        Scatter scatter(2000u + static_cast<std::uint32_t>(tile));
        for (int i = 0; i < 120; ++i) {
            const float px = scatter.Range(0, kTutorialTileWidth - 1);
            float top = 0.0f;
            if (!TopOf(kTutorialLines, count, kTutorialTerrainLeft + tile * kTutorialTileWidth + px, top)) continue;
            const float py = top - scatter.Range(20, 200) - kTutorialTerrainBottom;
            if (py > 2) BlendEllipse(canvas, px, py, scatter.Range(2, 5), scatter.Range(1.5f, 3), Rgba{160, 130, 100, 255});
        }
        WritePng(images / ("tutorial_ground_" + std::to_string(tile) + ".png"), canvas);
    }
}

// A mushroom standing on the cell's bottom row; two frames of a slight sway.
void WriteMushroom(const fs::path& path, Rgba cap, Rgba spots) {
    WriteStrip(path, 32, 32, 2, [cap, spots](Canvas& cell, int f) {
        const float lean = f == 0 ? -1.0f : 1.0f;
        BlendCapsule(cell, 16, 2, 16 + lean, 14, 5.0f, kOutline);
        BlendCapsule(cell, 16, 2, 16 + lean, 14, 4.0f, Rgba{240, 232, 214, 255});
        BlendEllipse(cell, 16 + lean * 2, 18, 14, 9, kOutline);
        BlendEllipse(cell, 16 + lean * 2, 18.5f, 12.5f, 7.5f, cap);
        BlendEllipse(cell, 11 + lean * 2, 21, 2.5f, 2.0f, spots);
        BlendEllipse(cell, 20 + lean * 2, 22, 2.0f, 1.6f, spots);
        BlendEllipse(cell, 16 + lean * 2, 16, 1.8f, 1.4f, spots);
    });
}

// The pineapple: its body in the lower part, its crown of leaves on top; two frames of a
// slight swing while it hangs.
void WritePineapple(const fs::path& images) {
    WriteStrip(images / "pineapple.png", 32, 48, 2, [](Canvas& cell, int f) {
        const float swing = f == 0 ? -1.5f : 1.5f;
        BlendEllipse(cell, 16, 15, 11, 14, kOutline);
        BlendEllipse(cell, 16, 15, 9.5f, 12.5f, Rgba{222, 168, 52, 255});
        for (int i = -2; i <= 2; ++i) {
            BlendCapsule(cell, 8, 15 + 5.0f * i, 24, 20 + 5.0f * i, 0.6f, Rgba{150, 100, 30, 255});
            BlendCapsule(cell, 8, 20 + 5.0f * i, 24, 15 + 5.0f * i, 0.6f, Rgba{150, 100, 30, 255});
        }
        for (int leaf = -2; leaf <= 2; ++leaf)
            BlendCapsule(cell, 16, 28, 16 + 4.0f * leaf + swing, 44 - std::abs(leaf) * 4.0f, 1.8f, Rgba{60, 140, 60, 255});
    });
    // The palm it hangs in, the trunk's foot at the bottom centre.
    Canvas palm(160, 300);
    for (int i = 0; i < 14; ++i) {
        const float y = 10.0f + i * 18.0f, x = 80.0f + 10.0f * std::sin(i / 4.0f);
        BlendEllipse(palm, x, y, 11, 10, kOutline);
        BlendEllipse(palm, x, y, 9.5f, 8.5f, i % 2 == 0 ? Rgba{140, 100, 66, 255} : Rgba{120, 84, 56, 255});
    }
    for (int frond = 0; frond < 7; ++frond) {
        const float a = static_cast<float>(kPi) * (0.05f + 0.9f * frond / 6.0f);
        const float ex = 80.0f + 78.0f * std::cos(a), ey = 226.0f + 50.0f * std::sin(a);
        BlendCapsule(palm, 80, 266, ex, ey, 6.0f, kOutline);
        BlendCapsule(palm, 80, 266, ex, ey, 4.5f, Rgba{66, 150, 70, 255});
    }
    WritePng(images / "palm.png", palm);
}

// ---- The waterfall stage ------------------------------------------------------------------

void WriteStage1Sky(const fs::path& images) {
    Canvas sky(800, 600);
    FillGradient(sky, Rgba{120, 180, 170, 255}, Rgba{40, 90, 120, 255});
    BlendGlow(sky, 620.0f, 500.0f, 140.0f, Rgba{255, 250, 210, 110});
    for (int x = 0; x < 800; ++x) {
        const int cliffs = 260 + static_cast<int>(std::lround(60.0 * std::sin(x / 70.0) + 25.0 * std::sin(x / 19.0 + 2.0)));
        for (int y = 0; y < cliffs; ++y) sky.Set(x, y, Mix(Rgba{40, 80, 70, 255}, Rgba{70, 120, 100, 255}, y / 320.0f));
    }
    // Far waterfalls down the cliffs, each from a little below the cliff's edge above it,
    // and both right of the screen's left third: there the cliff the hunter wakes on
    // stands in front, its edge lower than theirs.
    for (float x : {430.0f, 690.0f}) {
        const float edge = 260.0f + 60.0f * std::sin(x / 70.0f) + 25.0f * std::sin(x / 19.0f + 2.0f) - 6.0f;
        BlendPolygon(sky, {{x - 10, 0}, {x + 10, 0}, {x + 6, edge}, {x - 6, edge}}, Rgba{210, 236, 250, 170});
        BlendEllipse(sky, x, 6.0f, 20.0f, 8.0f, Rgba{230, 244, 250, 150});
    }
    WritePng(BackgroundFolder(images, "Level1") / "stage1_sky.png", sky);
}

// Mossy earth below the stage's main lines; the raised ledges as shelves of mossy rock
// (the monkeys' branch is their tree's).
void WriteStage1Terrain(const fs::path& images) {
    const std::size_t count = std::size(kStage1Lines);
    const Rgba moss{70, 140, 80, 255}, mossLit{120, 190, 110, 255}, earth{86, 76, 64, 255}, earthDeep{50, 46, 44, 255};
    std::vector<PlacedPicture> ledges;
    for (std::size_t i = 0; i < std::size(kStage1RaisedLines); ++i)
        if (i != kStage1BranchLine) ledges.push_back(DrawRockLedge(kStage1RaisedLines[i], 4100u + static_cast<std::uint32_t>(i)));
    for (int tile = 0; tile < kStage1TileCount; ++tile) {
        Canvas canvas(kStage1TileWidth, kStage1TileHeight);
        const float tileLeft = kStage1TerrainLeft + static_cast<float>(tile * kStage1TileWidth);
        for (int px = 0; px < kStage1TileWidth; ++px) {
            const float wx = tileLeft + px + 0.5f;
            float top = 0.0f;
            if (!TopOf(kStage1Lines, count, wx, top)) continue;
            for (int py = 0; py < kStage1TileHeight; ++py) {
                const float wy = kStage1TerrainBottom + py + 0.5f;
                if (wy > top) continue;
                const float below = top - wy;
                Rgba colour = Mix(earth, earthDeep, std::min(1.0f, below / 200.0f));
                if (below < 10.0f) colour = below < 3.0f ? mossLit : moss;
                canvas.Set(px, py, colour);
            }
        }
        for (const PlacedPicture& ledge : ledges)
            canvas.Paste(ledge.canvas, static_cast<int>(std::lround(ledge.left - tileLeft)),
                         static_cast<int>(std::lround(ledge.bottom - kStage1TerrainBottom)));
        WritePng(images / ("stage1_ground_" + std::to_string(tile) + ".png"), canvas);
    }
}

struct MonkeyPose {
    float arm = -40.0f;   // the throwing arm, degrees from straight down, forward positive
    float turn = 0.0f;    // the whole body turned, degrees
    float squash = 1.0f;  // 1 upright; less, sagging
    bool dazed = false, dead = false;
};

// A brown monkey sitting on its tail's side, 48 x 48, facing right, seat on the bottom row.
void DrawMonkey(Canvas& cell, const MonkeyPose& pose) {
    const float a = pose.turn * static_cast<float>(kPi) / 180.0f;
    auto at = [&](float x, float y) {
        const float dx = x - 24.0f, dy = (y - 2.0f) * pose.squash;
        return std::pair<float, float>{24.0f + dx * std::cos(a) - dy * std::sin(a), 2.0f + dx * std::sin(a) + dy * std::cos(a)};
    };
    const Rgba fur{120, 76, 44, 255}, face{220, 180, 140, 255};
    auto [tx, ty] = at(10, 8);
    auto [tx2, ty2] = at(4, 24);
    BlendCapsule(cell, tx, ty, tx2, ty2, 2.5f, fur);
    auto [bx, by] = at(24, 14);
    BlendEllipse(cell, bx, by, 11, 12 * pose.squash, kOutline);
    BlendEllipse(cell, bx, by, 9.5f, 10.5f * pose.squash, fur);
    auto [hx, hy] = at(27, 32);
    BlendEllipse(cell, hx, hy, 9, 8, kOutline);
    BlendEllipse(cell, hx, hy, 7.8f, 6.8f, fur);
    BlendEllipse(cell, hx + 2, hy - 1, 5, 4, face);
    if (pose.dead || pose.dazed) {
        BlendCapsule(cell, hx + 1, hy, hx + 4, hy + 3, 0.6f, kOutline);
        BlendCapsule(cell, hx + 1, hy + 3, hx + 4, hy, 0.6f, kOutline);
    } else {
        BlendEllipse(cell, hx + 3, hy + 1, 1.2f, 1.4f, kOutline);
    }
    const float r = pose.arm * static_cast<float>(kPi) / 180.0f;
    auto [sx, sy] = at(28, 20);
    BlendCapsule(cell, sx, sy, sx + 12 * std::sin(r), sy - 12 * std::cos(r), 2.2f, fur);
    if (pose.dazed)
        for (int i = 0; i < 3; ++i) BlendEllipse(cell, hx - 6 + 6 * i, hy + 10, 1.6f, 1.6f, Rgba{250, 230, 90, 255});
}

void WriteMonkey(const fs::path& images) {
    // 0 the throw: wind up (0..5), let go at 6, follow through to 10.
    WriteStrip(images / "monkey_throw.png", 48, 48, 11, [](Canvas& cell, int f) {
        MonkeyPose pose;
        pose.arm = f <= 5 ? -40.0f - 25.0f * f : -190.0f + 60.0f * (f - 5);
        DrawMonkey(cell, pose);
    });
    // 1 knocked: it sways dazed, steady again at 9.
    WriteStrip(images / "monkey_knock.png", 48, 48, 10, [](Canvas& cell, int f) {
        MonkeyPose pose;
        pose.dazed = f < 9;
        pose.turn = 12.0f * std::sin(f * 1.3f) * (9 - std::min(f, 9)) / 9.0f;
        DrawMonkey(cell, pose);
    });
    // 2 dying: it slumps over by frame 6.
    WriteStrip(images / "monkey_dying.png", 48, 48, 7, [](Canvas& cell, int f) {
        MonkeyPose pose;
        pose.dazed = true;
        pose.turn = -12.0f * f;
        pose.squash = 1.0f - 0.05f * f;
        DrawMonkey(cell, pose);
    });
    WriteStrip(images / "monkey_dead.png", 48, 48, 1, [](Canvas& cell, int) {
        MonkeyPose pose;
        pose.dead = true;
        pose.turn = -80.0f;
        pose.squash = 0.7f;
        DrawMonkey(cell, pose);
    });
    // What it throws: 0 a fruit to eat, 1 a stone that hurts; four looks of each.
    WriteStrip(images / "rfruit_fruit.png", 24, 24, 4, [](Canvas& cell, int f) {
        const Rgba colours[] = {{230, 200, 60, 255}, {220, 90, 60, 255}, {150, 200, 80, 255}, {240, 150, 60, 255}};
        BlendEllipse(cell, 12, 11, 8, 7 + f % 2, kOutline);
        BlendEllipse(cell, 12, 11, 6.8f, 5.8f + f % 2, colours[f]);
        BlendCapsule(cell, 12, 17, 14, 21, 1.0f, Rgba{70, 120, 50, 255});
    });
    WriteStrip(images / "rfruit_stone.png", 24, 24, 4, [](Canvas& cell, int f) {
        Polygon stone;
        for (int i = 0; i < 7; ++i) {
            const float a = i * 2.0f * static_cast<float>(kPi) / 7.0f + f * 0.4f;
            const float r = 7.0f + ((i + f) % 3) * 1.5f;
            stone.push_back({12 + r * std::cos(a), 12 + r * std::sin(a)});
        }
        BlendPolygon(cell, stone, Rgba{96, 92, 100, 255});
        BlendEllipse(cell, 10, 14, 2.5f, 1.8f, Rgba{150, 146, 156, 255});
    });
    // The pieces of a burst: chips of stone and drops of water, three shapes each.
    WriteStrip(images / "debris.png", 16, 16, 3, [](Canvas& cell, int f) {
        BlendPolygon(cell, {{2, 2}, {14, 4 + 2.0f * f}, {8 + f, 14}}, Rgba{110, 104, 112, 255});
        BlendPolygon(cell, {{5, 5}, {11, 6}, {8, 10}}, Rgba{160, 156, 166, 255});
    });
    WriteStrip(images / "droplets.png", 12, 12, 3, [](Canvas& cell, int f) {
        BlendEllipse(cell, 6, 5, 3.0f + 0.6f * f, 3.5f, Rgba{190, 230, 250, 255});
        BlendEllipse(cell, 5, 6, 1.0f, 1.2f, Rgba{250, 255, 255, 255});
    });
}

void WriteStage1Props(const fs::path& images) {
    // A vine segment, 30 long between its neighbours' centres.
    WriteStrip(images / "vine.png", 16, 32, 1, [](Canvas& cell, int) {
        BlendCapsule(cell, 8, 0, 8, 31, 3.2f, Rgba{40, 80, 36, 255});
        BlendCapsule(cell, 8, 1, 8, 30, 2.2f, Rgba{80, 150, 60, 255});
        BlendEllipse(cell, 12, 18, 3.5f, 2.0f, Rgba{110, 190, 90, 255});
    });
    // The leaning log the hunter walks up from the terrace to the shelf.
    Canvas log(120, 150);
    BlendCapsule(log, 8, 8, 100, 140, 9.0f, kOutline);
    BlendCapsule(log, 8, 8, 100, 140, 7.5f, Rgba{130, 96, 64, 255});
    BlendCapsule(log, 6, 10, 98, 142, 2.0f, Rgba{176, 138, 100, 255});
    WritePng(images / "slope_log.png", log);
    // The slope's end marker: a post whose top is where the log ends.
    WriteStrip(images / "slope_end.png", 8, 200, 1, [](Canvas& cell, int) {
        BlendCapsule(cell, 4, 2, 4, 197, 3.2f, kOutline);
        BlendCapsule(cell, 4, 2, 4, 197, 2.2f, Rgba{100, 74, 52, 255});
        BlendCapsule(cell, 3, 4, 3, 195, 0.6f, Rgba{150, 116, 84, 255});
    });
    // The rock the charging hunter breaks.
    Canvas boulder(96, 140);
    BlendPolygon(boulder, {{4, 2}, {92, 2}, {88, 80}, {70, 132}, {30, 138}, {8, 90}}, kOutline);
    BlendPolygon(boulder, {{7, 5}, {89, 5}, {85, 80}, {68, 129}, {32, 135}, {11, 90}}, Rgba{110, 106, 118, 255});
    BlendPolygon(boulder, {{40, 120}, {66, 124}, {80, 80}, {56, 90}}, Rgba{150, 148, 160, 255});
    WritePng(images / "boulder.png", boulder);
    // The pool under the waterfall (WaterfallScenery.cpp draws the fall).
    Canvas pool(320, 100);
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 320; ++x)
            pool.Set(x, y, Mix(Rgba{30, 70, 120, 220}, Rgba{90, 170, 210, 200}, y / 100.0f));
    for (int i = 0; i < 8; ++i) BlendCapsule(pool, 20.0f + 38 * i, 96, 40.0f + 38 * i, 96, 1.2f, Rgba{230, 245, 255, 220});
    WritePng(images / "water.png", pool);
}

} // namespace

void WriteLaterStagesArt(const fs::path& images) {
    WriteStage1Sky(images);
    WriteStage1Terrain(images);
    WriteMonkey(images);
    WriteStage1Props(images);
    WriteWaterfallScenery(images);
    WriteTutorialSky(images);
    WriteTutorialTerrain(images);
    WriteMushroom(images / "mushroom.png", Rgba{170, 108, 62, 255}, Rgba{236, 214, 176, 255});
    WriteMushroom(images / "mushroom_pink.png", Rgba{236, 110, 176, 255}, Rgba{255, 236, 120, 255});
    WritePineapple(images);
}

void WriteLaterStages(const fs::path& resources) {
    WriteLaterStagesArt(AnimationsFolder(resources));
    WriteWaterfallSounds(resources / "Sounds");
    WriteStage2(resources);
}

} // namespace Content
