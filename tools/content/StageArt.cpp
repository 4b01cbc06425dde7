// The first stage's scenery and markers: the night sky behind everything, the terrain
// tiles drawn from the stage's ground lines, the falling trees (drawn in the upper half
// of their picture, so that they turn about the foot of their trunk), the dust they
// raise, the camp fire's logs, the shrine at the goal, the pines and bushes, the spear,
// the arrow over a lying spear and the screen-edge hints.
#include "tools/content/StageContent.h"
#include "tools/content/StageLayout.h"

#include <algorithm>
#include <string>

namespace Content {

namespace {

const Rgba kOutline{20, 16, 24, 255};
const Rgba kEarth{58, 42, 36, 255};
const Rgba kEarthDeep{34, 26, 28, 255};
const Rgba kGrass{52, 104, 70, 255};
const Rgba kGrassLit{108, 160, 118, 255};
const Rgba kRock{86, 88, 104, 255};
const Rgba kRockLit{132, 136, 156, 255};

// ---- Sky -----------------------------------------------------------------------------

void WriteSky(const fs::path& images) {
    Canvas sky(800, 600);
    FillGradient(sky, Rgba{40, 46, 92, 255}, Rgba{8, 10, 30, 255});
    DrawStars(sky, 23u, 220, 180);
    // The moon with its halo, a little cloud over it.
    BlendGlow(sky, 610.0f, 470.0f, 110.0f, Rgba{200, 210, 255, 70});
    FillCircle(sky, 610.0f, 470.0f, 38.0f, Rgba{240, 236, 214, 255});
    BlendEllipse(sky, 598.0f, 478.0f, 8.0f, 6.0f, Rgba{214, 208, 186, 255});
    BlendEllipse(sky, 622.0f, 458.0f, 5.0f, 4.0f, Rgba{214, 208, 186, 255});
    BlendEllipse(sky, 560.0f, 440.0f, 70.0f, 9.0f, Rgba{60, 64, 110, 200});
    // Two ranges of far hills, the nearer darker, with a few pines on the nearer.
    for (int x = 0; x < 800; ++x) {
        const int far = 250 + static_cast<int>(std::lround(40.0 * std::sin(x / 110.0) + 18.0 * std::sin(x / 41.0 + 1.0)));
        const int near = 170 + static_cast<int>(std::lround(30.0 * std::sin(x / 80.0 + 2.0) + 10.0 * std::sin(x / 23.0)));
        for (int y = 0; y < far; ++y) sky.Set(x, y, y < near ? Rgba{16, 28, 34, 255} : Rgba{30, 44, 70, 255});
    }
    Scatter scatter(5u);
    for (int i = 0; i < 26; ++i) {
        const float x = scatter.Range(0, 800);
        const float base = 170.0f + 30.0f * std::sin(x / 80.0f + 2.0f) + 10.0f * std::sin(x / 23.0f) - 4.0f;
        const float h = scatter.Range(30, 60);
        FillPolygon(sky, {{x - h / 4, base}, {x + h / 4, base}, {x, base + h}}, Rgba{14, 24, 30, 255});
    }
    WritePng(BackgroundFolder(images, "Level0") / "stage0_sky.png", sky);
}

// ---- Terrain -------------------------------------------------------------------------

// The highest ground or ledge surface at world x (lines of ids 0, 1 and 3), or nothing.
bool SurfaceAt(float x, float& y) {
    bool found = false;
    for (const StageLine& line : kStage0Lines) {
        if (line.userId == 2 || line.userId == 10) continue;
        const float lo = std::min(line.x0, line.x1), hi = std::max(line.x0, line.x1);
        if (x < lo || x > hi || hi == lo) continue;
        const float t = (x - line.x0) / (line.x1 - line.x0);
        const float sy = line.y0 + t * (line.y1 - line.y0);
        if (!found || sy > y) y = sy;
        found = true;
    }
    return found;
}

bool InChasm(float x) { return x > 3740.0f && x < 4020.0f; }
bool OnLedge(float x) { return x >= 1200.0f && x <= 1460.0f; }

void WriteTerrain(const fs::path& images) {
    for (int tile = 0; tile < kStage0TileCount; ++tile) {
        Canvas canvas(kStage0TileWidth, kStage0TileHeight);
        Scatter scatter(1000u + static_cast<std::uint32_t>(tile));
        for (int px = 0; px < kStage0TileWidth; ++px) {
            const float wx = kStage0TerrainLeft + tile * kStage0TileWidth + px + 0.5f;
            float top = 0.0f;
            if (!SurfaceAt(wx, top)) continue;
            const bool chasm = InChasm(wx);
            const bool ledge = OnLedge(wx);
            for (int py = 0; py < kStage0TileHeight; ++py) {
                const float wy = kStage0TerrainBottom + py + 0.5f;
                if (chasm) {
                    // The pit: dark, darker with depth, and the chasm's walls as rock.
                    const float depth = std::min(1.0f, (-285.0f - wy) / 120.0f);
                    const float edge = std::min(wx - 3740.0f, 4020.0f - wx);
                    const bool wall = edge < 22.0f - (wy + 480.0f) * 0.1f;
                    if (wy < -285.0f) canvas.Set(px, py, wall ? kRock : Mix(Rgba{22, 18, 30, 255}, Rgba{4, 4, 8, 255}, depth));
                    continue;
                }
                if (wy > top) continue;
                const float below = top - wy;
                Rgba colour = Mix(kEarth, kEarthDeep, std::min(1.0f, below / 140.0f));
                if (ledge && below > 10.0f) colour = Mix(kRock, Rgba{50, 52, 66, 255}, std::min(1.0f, below / 160.0f));
                if (below < 10.0f) colour = below < 3.0f ? kGrassLit : kGrass;
                // Strata lines in the earth.
                if (!ledge && below > 20.0f && static_cast<int>(wy + 0.2f * wx) % 37 == 0) colour = Mix(colour, kEarthDeep, 0.5f);
                canvas.Set(px, py, colour);
            }
        }
        // Pebbles in the earth and tufts of grass on it.
        for (int i = 0; i < 160; ++i) {
            const float px = scatter.Range(0, kStage0TileWidth - 1);
            const float wx = kStage0TerrainLeft + tile * kStage0TileWidth + px;
            float top = 0.0f;
            if (!SurfaceAt(wx, top) || InChasm(wx)) continue;
            const float depth = scatter.Range(18, 180);
            const float py = top - depth - kStage0TerrainBottom;
            if (py > 2) BlendEllipse(canvas, px, py, scatter.Range(2, 5), scatter.Range(1.5f, 3), Rgba{84, 70, 66, 255});
        }
        for (int i = 0; i < 90; ++i) {
            const float px = scatter.Range(0, kStage0TileWidth - 1);
            const float wx = kStage0TerrainLeft + tile * kStage0TileWidth + px;
            float top = 0.0f;
            if (!SurfaceAt(wx, top) || InChasm(wx)) continue;
            const float py = top - kStage0TerrainBottom;
            for (int blade = -1; blade <= 1; ++blade)
                BlendCapsule(canvas, px, py - 1, px + 2.5f * blade, py + 5 - std::abs(blade), 0.7f, kGrassLit);
        }
        WritePng(images / ("stage0_ground_" + std::to_string(tile) + ".png"), canvas);
    }
}

// ---- Trees ---------------------------------------------------------------------------

// A tree of `height` whose trunk foot is at the picture's centre; its top half holds the
// tree, the bottom half is empty, so the game turns the tree about its foot.
Canvas DrawTree(int width, int height, bool pine, std::uint32_t seed) {
    Canvas canvas(width, height * 2);
    const float cx = width / 2.0f;
    const float foot = static_cast<float>(height);
    const Rgba bark{78, 56, 46, 255}, barkLit{120, 92, 78, 255};
    const Rgba leaf{30, 72, 56, 255}, leafLit{72, 124, 96, 255}, leafDark{18, 46, 40, 255};
    // The trunk narrows upwards; roots spread at the foot.
    BlendPolygon(canvas, {{cx - 15, foot}, {cx + 15, foot}, {cx + 7, foot + height * 0.8f}, {cx - 7, foot + height * 0.8f}},
                 kOutline);
    BlendPolygon(canvas, {{cx - 13, foot}, {cx + 13, foot}, {cx + 5, foot + height * 0.8f}, {cx - 5, foot + height * 0.8f}}, bark);
    BlendPolygon(canvas, {{cx - 24, foot}, {cx - 10, foot}, {cx - 10, foot + 14}}, bark);
    BlendPolygon(canvas, {{cx + 24, foot}, {cx + 10, foot}, {cx + 10, foot + 14}}, bark);
    BlendCapsule(canvas, cx - 8, foot + 6, cx - 3, foot + height * 0.75f, 2.0f, barkLit);
    Scatter scatter(seed);
    if (pine) {
        const int tiers = 5;
        for (int i = 0; i < tiers; ++i) {
            const float base = foot + height * (0.22f + 0.15f * i);
            const float half = (width / 2.0f - 6) * (1.0f - 0.16f * i);
            const float h = height * 0.26f;
            BlendPolygon(canvas, {{cx - half - 2, base - 2}, {cx + half + 2, base - 2}, {cx, base + h + 2}}, kOutline);
            BlendPolygon(canvas, {{cx - half, base}, {cx + half, base}, {cx, base + h}}, leaf);
            BlendPolygon(canvas, {{cx - half * 0.9f, base + 1}, {cx - half * 0.2f, base + 1}, {cx - 2, base + h * 0.8f}}, leafLit);
        }
    } else {
        // A round crown of overlapping clumps, lit from the moon's side (top right).
        for (int i = 0; i < 22; ++i) {
            const float x = cx + scatter.Range(-width * 0.34f, width * 0.34f);
            const float y = foot + height * scatter.Range(0.55f, 0.88f);
            const float r = scatter.Range(width * 0.14f, width * 0.22f);
            BlendEllipse(canvas, x, y, r + 2, r * 0.85f + 2, kOutline);
            BlendEllipse(canvas, x, y, r, r * 0.85f, i % 3 == 0 ? leafDark : leaf);
            BlendEllipse(canvas, x + r * 0.3f, y + r * 0.3f, r * 0.5f, r * 0.4f, leafLit);
        }
    }
    return canvas;
}

void WriteTrees(const fs::path& images) {
    WritePng(images / "bigtree.png", DrawTree(200, 380, false, 11u));
    WritePng(images / "bulltree.png", DrawTree(140, 260, true, 12u));
    // Background pines and bushes: scenery that nothing touches.
    Canvas pine = DrawTree(120, 300, true, 13u);
    Canvas upper(120, 300);
    for (int y = 0; y < 300; ++y)
        for (int x = 0; x < 120; ++x) upper.Set(x, y, Mix(pine.Get(x, y + 300), Rgba{20, 30, 46, pine.Get(x, y + 300).a}, 0.45f));
    WritePng(images / "pine.png", upper);
    Canvas bush(96, 48);
    Scatter scatter(17u);
    for (int i = 0; i < 9; ++i) {
        const float x = scatter.Range(18, 78), y = scatter.Range(14, 26), r = scatter.Range(10, 16);
        BlendEllipse(bush, x, y, r + 1.5f, r * 0.8f + 1.5f, kOutline);
        BlendEllipse(bush, x, y, r, r * 0.8f, Rgba{36, 82, 60, 255});
        BlendEllipse(bush, x + 3, y + 3, r * 0.5f, r * 0.35f, Rgba{80, 132, 100, 255});
    }
    WritePng(images / "bush.png", bush);
}

// Eight frames of a dust cloud that bursts out and thins away.
void WriteSmoke(const fs::path& images) {
    WriteStrip(images / "smoke.png", 96, 64, 8, [](Canvas& cell, int f) {
        Scatter scatter(41u);
        const float grow = 0.45f + 0.1f * f;
        const std::uint8_t alpha = static_cast<std::uint8_t>(std::max(0, 230 - 28 * f));
        for (int i = 0; i < 9; ++i) {
            const float dx = scatter.Range(-36, 36), dy = scatter.Range(0, 22), r = scatter.Range(9, 15);
            BlendEllipse(cell, 48.0f + dx * grow, 10.0f + dy * grow, r * grow + 2, r * grow * 0.8f + 2,
                         Rgba{150, 136, 124, alpha});
            BlendEllipse(cell, 48.0f + dx * grow + 2, 12.0f + dy * grow, r * grow * 0.6f, r * grow * 0.5f,
                         Rgba{196, 186, 176, alpha});
        }
    });
}

// ---- Camp, shrine, rocks ---------------------------------------------------------------

void WriteProps(const fs::path& images) {
    Canvas logs(80, 32);
    BlendEllipse(logs, 40.0f, 8.0f, 34.0f, 6.0f, Rgba{40, 36, 40, 255});
    for (int i = 0; i < 7; ++i) {
        const float a = static_cast<float>(kPi) * (0.1f + 0.8f * i / 6.0f);
        BlendEllipse(logs, 40.0f + 28.0f * std::cos(a), 8.0f + 3.0f * std::sin(a), 6.0f, 5.0f, kRock);
    }
    BlendCapsule(logs, 18, 8, 58, 20, 4.5f, kOutline);
    BlendCapsule(logs, 18, 8, 58, 20, 3.5f, Rgba{110, 74, 52, 255});
    BlendCapsule(logs, 62, 8, 22, 20, 4.5f, kOutline);
    BlendCapsule(logs, 62, 8, 22, 20, 3.5f, Rgba{126, 86, 60, 255});
    BlendGlow(logs, 40.0f, 16.0f, 16.0f, Rgba{255, 150, 60, 200});
    WritePng(images / "campfire.png", logs);

    // The shrine's gate at the goal: two stone posts, a lintel and a lantern.
    Canvas gate(140, 200);
    for (float x : {22.0f, 118.0f}) {
        BlendCapsule(gate, x, 6, x, 160, 9.0f, kOutline);
        BlendCapsule(gate, x, 6, x, 160, 7.5f, kRock);
        BlendCapsule(gate, x - 3, 10, x - 3, 156, 2.0f, kRockLit);
    }
    BlendPolygon(gate, {{2, 156}, {138, 156}, {130, 178}, {10, 178}}, kOutline);
    BlendPolygon(gate, {{5, 158}, {135, 158}, {128, 175}, {12, 175}}, Rgba{140, 50, 46, 255});
    BlendPolygon(gate, {{0, 178}, {140, 178}, {140, 186}, {0, 186}}, Rgba{90, 40, 40, 255});
    BlendCapsule(gate, 70, 156, 70, 142, 1.0f, kOutline);
    BlendGlow(gate, 70.0f, 132.0f, 24.0f, Rgba{255, 200, 110, 200});
    FillRoundedBox(gate, 62, 122, 16, 20, 5, Rgba{250, 214, 130, 255});
    WritePng(images / "shrine.png", gate);

    Canvas rock(72, 40);
    BlendPolygon(rock, {{4, 2}, {68, 2}, {62, 22}, {44, 36}, {20, 34}, {8, 18}}, kOutline);
    BlendPolygon(rock, {{6, 4}, {66, 4}, {60, 21}, {43, 34}, {21, 32}, {10, 18}}, kRock);
    BlendPolygon(rock, {{24, 30}, {42, 32}, {56, 21}, {40, 22}}, kRockLit);
    WritePng(images / "rock.png", rock);
}

// ---- The spear and its markers ----------------------------------------------------------

// Pointing up: the game turns it by its flight (270 degrees points it right).
void WriteSpear(const fs::path& images) {
    Canvas spear(16, 96);
    BlendCapsule(spear, 8, 4, 8, 74, 2.6f, kOutline);
    BlendCapsule(spear, 8, 4, 8, 74, 1.6f, Rgba{160, 116, 70, 255});
    BlendCapsule(spear, 7, 6, 7, 72, 0.5f, Rgba{210, 170, 120, 255});
    BlendPolygon(spear, {{8, 95}, {14, 78}, {8, 70}, {2, 78}}, kOutline);
    BlendPolygon(spear, {{8, 93}, {12.5f, 78}, {8, 72}, {3.5f, 78}}, Rgba{168, 176, 196, 255});
    BlendPolygon(spear, {{8, 93}, {12.5f, 78}, {8, 78}}, Rgba{220, 226, 240, 255});
    for (int i = 0; i < 3; ++i) BlendCapsule(spear, 5, 66 + 2.5f * i, 11, 67 + 2.5f * i, 0.8f, Rgba{206, 58, 46, 255});
    BlendPolygon(spear, {{8, 10}, {2, 2}, {8, 6}, {14, 2}}, Rgba{230, 230, 240, 255});
    WritePng(images / "spear.png", spear);

    // A bobbing arrow that points down at a spear lying free.
    WriteStrip(images / "spear_marker.png", 24, 32, 6, [](Canvas& cell, int f) {
        const float y = 2.0f + 3.0f * (1.0f + std::sin(2.0f * static_cast<float>(kPi) * f / 6.0f));
        BlendGlow(cell, 12.0f, y + 12.0f, 12.0f, Rgba{255, 220, 120, 110});
        BlendPolygon(cell, {{12, y}, {22, y + 12}, {15, y + 12}, {15, y + 24}, {9, y + 24}, {9, y + 12}, {2, y + 12}}, kOutline);
        BlendPolygon(cell, {{12, y + 2.5f}, {19, y + 11}, {13.5f, y + 11}, {13.5f, y + 22.5f}, {10.5f, y + 22.5f},
                            {10.5f, y + 11}, {5, y + 11}},
                     Rgba{250, 206, 92, 255});
    });

    // The hints at the screen's edges: a badge with the spear and an arrow beside it.
    for (const bool left : {true, false}) {
        Canvas badge(48, 48);
        FillRoundedBox(badge, 0, 0, 48, 48, 12, Rgba{240, 226, 190, 230});
        FillRoundedBox(badge, 3, 3, 42, 42, 10, Rgba{40, 34, 70, 230});
        const float s = left ? -1.0f : 1.0f;
        BlendCapsule(badge, 24 - 14 * s, 10, 24 + 10 * s, 34, 1.8f, Rgba{170, 124, 76, 255});
        BlendPolygon(badge, {{24 + 16 * s, 40}, {24 + 8 * s, 36}, {24 + 13 * s, 31}}, Rgba{220, 226, 240, 255});
        WritePng(images / (left ? "hint_left.png" : "hint_right.png"), badge);
        Canvas arrow(24, 32);
        const float tip = left ? 2.0f : 22.0f, back = left ? 20.0f : 4.0f;
        BlendPolygon(arrow, {{tip, 16}, {back, 30}, {back, 2}}, kOutline);
        BlendPolygon(arrow, {{tip + (left ? 3.0f : -3.0f), 16}, {back - (left ? 1.5f : -1.5f), 26}, {back - (left ? 1.5f : -1.5f), 6}},
                     Rgba{250, 206, 92, 255});
        WritePng(images / (left ? "arrow_left.png" : "arrow_right.png"), arrow);
    }
}

} // namespace

void WriteStageArt(const fs::path& images) {
    WriteSky(images);
    WriteTerrain(images);
    WriteTrees(images);
    WriteSmoke(images);
    WriteProps(images);
    WriteSpear(images);
}

} // namespace Content
