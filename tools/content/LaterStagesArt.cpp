// The tutorial's pictures: its daylight sky, the terrain tiles drawn from its ground lines
// (LaterStagesLayout.h), the mushrooms (the good brown one and the poisonous pink one) and
// the pineapple hanging in its palm. The hunter, the spear and its markers are the first
// stage's.
#include "tools/content/LaterStagesContent.h"
#include "tools/content/LaterStagesLayout.h"

#include <algorithm>
#include <string>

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
    WritePng(images / "tutorial_sky.png", sky);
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

} // namespace

void WriteLaterStagesArt(const fs::path& images) {
    WriteTutorialSky(images);
    WriteTutorialTerrain(images);
    WriteMushroom(images / "mushroom.png", Rgba{170, 108, 62, 255}, Rgba{236, 214, 176, 255});
    WriteMushroom(images / "mushroom_pink.png", Rgba{236, 110, 176, 255}, Rgba{255, 236, 120, 255});
    WritePineapple(images);
}

void WriteLaterStages(const fs::path& resources) { WriteLaterStagesArt(resources / "Images"); }

} // namespace Content
