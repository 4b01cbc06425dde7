// The waterfall stage's scenery: the fall from the high ledge into the pool with its
// spray, mossy rocks with ferns along the meadows, and the monkeys' tree in full leaf with
// the branch they drop onto.
// None of it collides; the level script stands it where the ground lines are.
#include "tools/content/LaterStagesContent.h"
#include "tools/content/LaterStagesLayout.h"

#include <algorithm>
#include <cmath>

namespace Content {

namespace {

const Rgba kBark{100, 74, 50, 255};
const Rgba kTreeOutline{20, 16, 24, 255};

// The fall: a sheet of water from the ledge's lip (the picture's top) to the pool's
// surface 100 pixels above its bottom, streaked, and lost in mist at the foot.
void WriteFall(const fs::path& images) {
    constexpr int kWidth = 160, kHeight = 1080, kFoot = 100;
    Canvas fall(kWidth, kHeight);
    Scatter scatter(91u);
    for (int y = kFoot - 20; y < kHeight; ++y) {
        // The sheet widens a little as it falls and its edges waver.
        const float spread = 1.0f - static_cast<float>(y - kFoot) / (kHeight - kFoot);
        const float half = 46.0f + 12.0f * spread + 3.0f * std::sin(y / 23.0f);
        const float centre = kWidth / 2.0f + 2.0f * std::sin(y / 61.0f);
        for (int x = 0; x < kWidth; ++x) {
            const float from = std::fabs(x + 0.5f - centre) / half;
            if (from > 1.0f) continue;
            // Streaks: bands of light and shade that run down the sheet.
            const float streak = 0.5f + 0.5f * std::sin(x * 0.9f + std::sin(y / 40.0f) * 1.5f);
            Rgba colour = Mix(Rgba{110, 170, 210, 235}, Rgba{232, 246, 255, 240}, 0.35f + 0.55f * streak * (1.0f - from * 0.6f));
            if (from > 0.85f) colour = Mix(colour, Rgba{70, 120, 160, 220}, (from - 0.85f) / 0.15f);
            fall.Set(x, y, colour);
        }
    }
    // Long white threads in the sheet.
    for (int i = 0; i < 26; ++i) {
        const float x = scatter.Range(40.0f, 120.0f), top = scatter.Range(kFoot + 60.0f, kHeight - 20.0f);
        BlendCapsule(fall, x, top, x + scatter.Range(-2.0f, 2.0f), top - scatter.Range(80.0f, 260.0f), 1.1f, Rgba{250, 254, 255, 170});
    }
    // The lip where the water pours over the ledge.
    BlendEllipse(fall, kWidth / 2.0f, kHeight - 8.0f, 62.0f, 9.0f, Rgba{240, 250, 255, 230});
    // Mist over the foot.
    for (int i = 0; i < 40; ++i)
        BlendEllipse(fall, scatter.Range(10.0f, kWidth - 10.0f), scatter.Range(kFoot - 10.0f, kFoot + 70.0f),
                     scatter.Range(12.0f, 24.0f), scatter.Range(8.0f, 14.0f), Rgba{240, 248, 255, 150});
    WritePng(images / "waterfall.png", fall);
}

// Four frames of spray rising and falling back over the pool, white on nothing.
void WriteSpray(const fs::path& images) {
    WriteStrip(images / "waterfall_spray.png", 280, 120, 4, [](Canvas& cell, int frame) {
        Scatter scatter(17u);
        for (int i = 0; i < 36; ++i) {
            const float x = scatter.Range(30.0f, 250.0f);
            const float phase = scatter.Range(0.0f, 4.0f);
            const float rise = std::fmod(phase + static_cast<float>(frame), 4.0f) / 4.0f;  // 0..1 through a puff's life
            const float y = 20.0f + 80.0f * std::sin(rise * 3.14159f) * (1.0f - std::fabs(x - 140.0f) / 140.0f);
            const float size = 5.0f + 9.0f * rise;
            BlendEllipse(cell, x, y, size, size * 0.7f,
                         Rgba{240, 248, 255, static_cast<std::uint8_t>(200.0f * (1.0f - 0.6f * rise))});
        }
        // Ripples running out along the surface.
        const float drift = std::fmod(6.0f * static_cast<float>(frame), 28.0f);
        for (int i = 0; i < 8; ++i)
            BlendCapsule(cell, 40.0f + 28.0f * i + drift, 16.0f, 52.0f + 28.0f * i + drift, 16.0f, 2.0f, Rgba{250, 254, 255, 220});
    });
}

// Mossy boulders with ferns growing between them, their foot on the picture's bottom.
void WriteRocksAndFerns(const fs::path& images) {
    Canvas rocks(180, 90);
    const Rgba stone{104, 104, 112, 255}, stoneLit{146, 148, 156, 255}, moss{86, 150, 80, 255};
    BlendEllipse(rocks, 60.0f, 20.0f, 44.0f, 30.0f, kTreeOutline);
    BlendEllipse(rocks, 60.0f, 20.0f, 41.0f, 27.0f, stone);
    BlendEllipse(rocks, 52.0f, 32.0f, 22.0f, 10.0f, stoneLit);
    BlendEllipse(rocks, 62.0f, 44.0f, 26.0f, 5.0f, moss);
    BlendEllipse(rocks, 128.0f, 14.0f, 30.0f, 18.0f, kTreeOutline);
    BlendEllipse(rocks, 128.0f, 14.0f, 27.0f, 15.0f, stone);
    BlendEllipse(rocks, 124.0f, 22.0f, 14.0f, 6.0f, stoneLit);
    // Fern fronds: arching stalks with paired leaflets.
    for (int frond = 0; frond < 7; ++frond) {
        const float baseX = 90.0f + 4.0f * (frond - 3), lean = 0.22f * (frond - 3);
        for (int step = 0; step < 12; ++step) {
            const float t = step / 11.0f;
            const float x = baseX + std::sin(lean) * 70.0f * t + lean * 30.0f * t * t;
            const float y = 4.0f + std::cos(lean) * 70.0f * t - 26.0f * t * t;
            BlendEllipse(rocks, x, y, 1.6f, 1.6f, Rgba{40, 100, 50, 255});
            const float leaf = 9.0f * (1.0f - t) + 2.0f;
            BlendEllipse(rocks, x - leaf * 0.6f, y + 1.0f, leaf * 0.55f, 2.0f, Rgba{70, 150, 70, 255});
            BlendEllipse(rocks, x + leaf * 0.6f, y + 1.0f, leaf * 0.55f, 2.0f, Rgba{96, 176, 84, 255});
        }
    }
    WritePng(images / "rocks_ferns.png", rocks);
}

// The monkeys' branch, in the tree picture whose bottom-left corner is at world (left,
// bottom): a bough whose flat top is the line they stand on, passing behind the trunk,
// thick at the trunk and tapering both ways; the short end broken off, the long one
// thinning to a twig in leaf.
void DrawBranch(Canvas& tree, float left, float bottom) {
    const StageLine& line = kStage1RaisedLines[kStage1BranchLine];
    const float x0 = line.x0 - left, x1 = line.x1 - left, top = line.y0 - bottom;
    const float middle = kMonkeyTreeX - left;
    // Its underside, from the broken end round under the trunk to the far tip.
    auto underside = [&](float x) {
        const float reach = x < middle ? (middle - x) / (middle - x0) : (x - middle) / (x1 - middle);
        const float tip = x < middle ? 13.0f : 8.0f;
        return top - (tip + (24.0f - tip) * std::pow(1.0f - reach, 1.6f));
    };
    Polygon outline = {{x0 - 2.5f, top + 1.5f}, {x1 + 2.5f, top + 1.5f}};
    Polygon wood = {{x0, top}, {x1, top}};
    for (float x = x1; x >= x0; x -= 4.0f) {
        outline.push_back({x + (x == x1 ? 2.5f : 0.0f), underside(x) - 2.5f});
        wood.push_back({x, underside(x)});
    }
    outline.push_back({x0 - 2.5f, underside(x0) - 2.5f});
    wood.push_back({x0, underside(x0)});
    BlendPolygon(tree, outline, kTreeOutline);
    BlendEllipse(tree, x1 + 1.0f, top - 4.0f, 4.0f, 5.5f, kTreeOutline);
    BlendPolygon(tree, wood, kBark);
    BlendEllipse(tree, x1, top - 4.0f, 2.5f, 4.0f, kBark);
    // The lit upper side, the shade under it and the grain along the wood.
    const Rgba grain{78, 56, 38, 255};
    for (float x = x0 + 2; x < x1 - 2; x += 1.0f) {
        const float depth = top - underside(x);
        tree.Blend(static_cast<int>(x), static_cast<int>(top - 1.0f), Rgba{150, 114, 78, 255});
        tree.Blend(static_cast<int>(x), static_cast<int>(top - 2.0f), Rgba{132, 98, 66, 255});
        tree.Blend(static_cast<int>(x), static_cast<int>(underside(x) + 2.0f), Rgba{74, 52, 36, 200});
        for (float share : {0.38f, 0.7f})
            if (std::fmod(x * 0.37f + share * 11.0f, 6.0f) > 1.2f)
                tree.Blend(static_cast<int>(x), static_cast<int>(top - depth * share), grain);
    }
    // The broken end's pale wood, and a knot on the long side.
    BlendEllipse(tree, x0, top - 6.5f, 2.5f, 5.5f, Rgba{196, 160, 112, 255});
    BlendEllipse(tree, x0, top - 6.5f, 1.0f, 2.5f, Rgba{150, 112, 74, 255});
    BlendEllipse(tree, middle + 50, top - 8.0f, 4.0f, 3.0f, kTreeOutline);
    BlendEllipse(tree, middle + 50, top - 8.0f, 2.5f, 1.8f, Rgba{128, 96, 64, 255});
    // A twig up from the far end, in leaf.
    BlendCapsule(tree, x1 - 14, top - 2, x1 - 4, top + 20, 2.0f, kTreeOutline);
    BlendCapsule(tree, x1 - 14, top - 2, x1 - 4, top + 20, 1.1f, kBark);
    const Rgba leaf{60, 130, 62, 255}, leafLit{104, 176, 88, 255};
    BlendEllipse(tree, x1 - 5, top + 21, 7.5f, 5.0f, leaf);
    BlendEllipse(tree, x1 - 12, top + 15, 6.0f, 4.0f, leafLit);
    BlendEllipse(tree, x1 + 1, top + 12, 4.5f, 3.0f, leaf);
    // Leaves hanging under the long side, and moss on the top as on the stage's rocks.
    for (int i = 0; i < 3; ++i) {
        const float x = middle + 60.0f + 16.0f * i;
        BlendCapsule(tree, x, underside(x) + 1.0f, x + 2.0f, underside(x) - 6.0f - 3.0f * (i % 2), 0.8f, Rgba{40, 96, 50, 255});
        BlendEllipse(tree, x + 2.0f, underside(x) - 8.0f - 3.0f * (i % 2), 3.5f, 2.5f, i % 2 ? leafLit : leaf);
    }
    for (float x : {x0 + 12, middle + 40, x1 - 26})
        BlendEllipse(tree, x, top - 1.0f, 7.0f, 2.0f, Rgba{86, 150, 80, 255});
}

// The monkeys' tree: a thick trunk from the ground up past their branch (the picture's
// rows 0 to 400, its sides the level's walls) under a full crown they hide in.
void WriteTreeInLeaf(const fs::path& images) {
    constexpr int kWidth = 220, kHeight = 520;
    Canvas tree(kWidth, kHeight);
    // The branch passes behind the trunk.
    DrawBranch(tree, kMonkeyTreeX - kWidth / 2.0f, kMonkeyTreeY - kHeight / 2.0f);
    BlendPolygon(tree, {{70, 0}, {150, 0}, {140, 400}, {80, 400}}, kTreeOutline);
    BlendPolygon(tree, {{73, 0}, {147, 0}, {137, 398}, {83, 398}}, kBark);
    for (int i = 0; i < 6; ++i) BlendCapsule(tree, 92.0f + 8 * i, 10.0f, 94.0f + 6 * i, 380.0f, 0.8f, Rgba{80, 58, 38, 255});
    // Roots.
    BlendPolygon(tree, {{60, 0}, {74, 30}, {78, 0}}, kBark);
    BlendPolygon(tree, {{160, 0}, {146, 30}, {142, 0}}, kBark);
    Scatter scatter(29u);
    // Leaves in three layers, dark to light, so the crown has depth.
    const Rgba shades[] = {{36, 92, 48, 255}, {60, 130, 62, 255}, {104, 176, 88, 255}};
    const int counts[] = {22, 20, 12};
    for (int layer = 0; layer < 3; ++layer) {
        for (int i = 0; i < counts[layer]; ++i) {
            const float angle = scatter.Range(0.0f, 6.2832f), reach = scatter.Range(0.0f, 1.0f);
            const float x = 110.0f + std::cos(angle) * 92.0f * reach - 6.0f * layer;
            const float y = 440.0f + std::sin(angle) * 58.0f * reach + 6.0f * layer;
            BlendEllipse(tree, x, y, 26.0f - 4.0f * layer, 19.0f - 3.0f * layer, shades[layer]);
        }
    }
    WritePng(images / "monkey_tree.png", tree);
}

} // namespace

void WriteWaterfallScenery(const fs::path& images) {
    WriteFall(images);
    WriteSpray(images);
    WriteRocksAndFerns(images);
    WriteTreeInLeaf(images);
}

} // namespace Content
