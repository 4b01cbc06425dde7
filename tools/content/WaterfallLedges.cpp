// The waterfall stage's rock shelves: grey stone in the colours of its mossy boulders,
// thickest in the middle and wedge-shaped at the ends, ragged underneath, banded and
// cracked, with moss on top that drips over the lip, a few tufts and hanging strands.
#include "tools/content/WaterfallLedges.h"

#include <algorithm>
#include <cmath>

namespace Content {

namespace {

const Rgba kRockOutline{28, 26, 34, 255};
const Rgba kStone{104, 104, 112, 255};
const Rgba kStoneLit{146, 148, 156, 255};
const Rgba kStoneDeep{62, 62, 72, 255};
const Rgba kMoss{70, 140, 80, 255};
const Rgba kMossLit{120, 190, 110, 255};
const Rgba kMossShade{48, 104, 62, 255};

// Room above the top for tufts, and below for the deepest underside and its strands.
constexpr int kAbove = 8;
constexpr int kBelow = 64;
// How far the rock reaches past the line's ends, and the rounding of its top corners.
constexpr float kOverhang = 4.0f;
constexpr float kCornerRadius = 7.0f;

// A fixed grain for pixel (x, y): -6..6.
int Grain(int x, int y, std::uint32_t seed) {
    std::uint32_t h = static_cast<std::uint32_t>(x) * 374761393u + static_cast<std::uint32_t>(y) * 668265263u + seed;
    h = (h ^ (h >> 13)) * 1274126177u;
    return static_cast<int>((h >> 16) % 13u) - 6;
}

Rgba Brighten(Rgba colour, int by) {
    auto channel = [by](std::uint8_t c) { return static_cast<std::uint8_t>(std::clamp(c + by, 0, 255)); };
    return {channel(colour.r), channel(colour.g), channel(colour.b), colour.a};
}

// The shelf's outline at world x: how far below the top its underside lies, and how far
// its top corner is rounded down. Zero depth outside the rock.
struct Column {
    float depth = 0.0f;
    float cut = 0.0f;
    float fromEnd = -1.0f;
};

Column ColumnAt(const StageLine& line, float wx, float phase) {
    Column column;
    column.fromEnd = std::min(wx - (line.x0 - kOverhang), (line.x1 + kOverhang) - wx);
    if (column.fromEnd < 0.0f) return column;
    const float along = std::clamp((wx - line.x0) / (line.x1 - line.x0), 0.02f, 0.98f);
    const float swell = std::sqrt(std::sin(static_cast<float>(kPi) * along));
    const float lumps = 0.45f * std::sin(wx / 29.0f + phase) + 0.3f * std::sin(wx / 12.1f + 2.0f * phase) +
                        0.25f * std::sin(wx / 5.3f + 3.0f * phase);
    // A wedge at each end, so the shelf grows out of nothing rather than stopping square.
    column.depth = std::min(14.0f + swell * (28.0f + 9.0f * lumps), 5.0f + 2.2f * column.fromEnd);
    if (column.fromEnd < kCornerRadius) {
        const float in = kCornerRadius - column.fromEnd;
        column.cut = kCornerRadius - std::sqrt(kCornerRadius * kCornerRadius - in * in);
    }
    return column;
}

} // namespace

PlacedPicture DrawRockLedge(const StageLine& line, std::uint32_t seed) {
    const int width = static_cast<int>(std::ceil(line.x1 - line.x0 + 2.0f * kOverhang)) + 2;
    const int height = kAbove + kBelow;
    const int topRow = height - 1 - kAbove;
    PlacedPicture placed{Canvas(width, height), line.x0 - kOverhang - 1.0f, line.y0 - static_cast<float>(topRow) - 1.0f};
    Canvas& rock = placed.canvas;
    Scatter scatter(seed);
    const float phase = scatter.Range(0.0f, 6.2832f), bands = scatter.Range(0.0f, 6.2832f);
    const float drips = scatter.Range(0.0f, 6.2832f);

    for (int c = 0; c < width; ++c) {
        const float wx = placed.left + static_cast<float>(c) + 0.5f;
        const Column column = ColumnAt(line, wx, phase);
        if (column.depth <= 0.0f) continue;
        // Moss lies thicker in places and hangs over the lip in drips.
        const float moss = 4.0f + std::max(0.0f, 7.0f * std::sin(wx / 13.0f + drips) + 4.0f * std::sin(wx / 5.3f + drips) - 3.0f);
        for (int r = topRow; r > topRow - static_cast<int>(column.depth); --r) {
            const float down = static_cast<float>(topRow - r);
            if (down < column.cut) continue;
            const float under = column.depth - 1.0f - down;
            const int worldX = static_cast<int>(std::floor(wx));
            Rgba colour;
            const bool roundedTop = column.fromEnd < kCornerRadius && down - column.cut < 0.5f;
            if (under < 1.5f || column.fromEnd < 1.5f || roundedTop) {
                colour = kRockOutline;
            } else if (down < moss) {
                colour = down - column.cut < 2.0f ? kMossLit : (down > moss - 2.0f && down > 5.0f ? kMossShade : kMoss);
                colour = Brighten(colour, Grain(worldX, r, seed) / 2);
            } else {
                const float shade = down / column.depth;
                colour = Mix(kStoneLit, kStone, std::min(1.0f, (down - moss) / 10.0f));
                if (shade > 0.45f) colour = Mix(colour, kStoneDeep, std::min(1.0f, (shade - 0.45f) / 0.55f));
                // Bands in the stone, each with a lit edge under it.
                const float band = std::fmod(down + 2.5f * std::sin(wx / 37.0f + bands) + 100.0f, 9.0f);
                if (band < 1.0f)
                    colour = Mix(colour, kStoneDeep, 0.4f);
                else if (band < 2.0f)
                    colour = Mix(colour, kStoneLit, 0.2f);
                colour = Brighten(colour, Grain(worldX, r, seed));
            }
            rock.Set(c, r, colour);
        }
    }

    const float length = line.x1 - line.x0;
    // Cracks running down from under the moss, kept inside the stone.
    for (int i = 0; i < static_cast<int>(length / 45.0f) + 1; ++i) {
        const float wx = scatter.Range(line.x0 + 12.0f, line.x1 - 12.0f);
        const float depth = ColumnAt(line, wx, phase).depth;
        if (depth < 22.0f) continue;
        float x = wx - placed.left, y = static_cast<float>(topRow) - scatter.Range(8.0f, 11.0f);
        const float bottom = static_cast<float>(topRow) - depth + 6.0f;
        for (int step = 0; step < 3 && y - 4.0f > bottom; ++step) {
            const float nx = x + scatter.Range(-4.0f, 4.0f), ny = std::max(bottom, y - scatter.Range(4.0f, 7.0f));
            BlendCapsule(rock, x, y, nx, ny, 0.6f, Rgba{36, 34, 44, 210});
            x = nx;
            y = ny;
        }
    }
    // Lit chips on the upper face.
    for (int i = 0; i < static_cast<int>(length / 30.0f); ++i) {
        const float wx = scatter.Range(line.x0 + 6.0f, line.x1 - 6.0f);
        const float depth = ColumnAt(line, wx, phase).depth;
        const float y = static_cast<float>(topRow) - scatter.Range(10.0f, std::max(11.0f, depth * 0.5f));
        BlendEllipse(rock, wx - placed.left, y, scatter.Range(1.5f, 3.5f), scatter.Range(0.8f, 1.5f), WithAlpha(kStoneLit, 170));
    }
    // Tufts of grass on top, low enough not to hide the hunter's feet.
    for (int i = 0; i < static_cast<int>(length / 28.0f) + 1; ++i) {
        const float x = scatter.Range(line.x0 + 4.0f, line.x1 - 4.0f) - placed.left;
        for (int blade = -1; blade <= 1; ++blade) {
            const float tall = scatter.Range(3.0f, 6.0f);
            BlendCapsule(rock, x + blade * 1.5f, static_cast<float>(topRow), x + blade * 2.5f + scatter.Range(-1.0f, 1.0f),
                         static_cast<float>(topRow) + tall, 0.7f, blade == 0 ? kMossLit : Rgba{86, 160, 80, 255});
        }
    }
    // Moss and roots hanging from the underside.
    for (int i = 0; i < static_cast<int>(length / 55.0f) + 1; ++i) {
        const float wx = scatter.Range(line.x0 + 8.0f, line.x1 - 8.0f);
        const float from = static_cast<float>(topRow) - ColumnAt(line, wx, phase).depth + 2.0f;
        const float hang = scatter.Range(6.0f, 18.0f), sway = scatter.Range(-3.0f, 3.0f);
        const float x = wx - placed.left;
        BlendCapsule(rock, x, from, x + sway * 0.3f, from - hang * 0.5f, 0.7f, kMossShade);
        BlendCapsule(rock, x + sway * 0.3f, from - hang * 0.5f, x + sway, from - hang, 0.7f, kMossShade);
        BlendEllipse(rock, x + sway * 0.3f + 2.0f, from - hang * 0.5f, 2.2f, 1.2f, kMoss);
        BlendEllipse(rock, x + sway, from - hang, 1.8f, 1.5f, kMossLit);
    }
    return placed;
}

} // namespace Content
