// The summit stage's pictures: the sky from night to dawn, the terrain tiles drawn from the
// ground lines (Stage2Layout.h) with the sea of clouds in the gorge, the far side's peak,
// the rising sun, the golden bird's wing frames, the badge of five power levels, the
// gorge's walls the credits scroll past, the ten credit pages, and the closing scene: the
// dawn the fade gives way to, the feast, the dancing hunter and the closing words. The
// hunter, the spear, the companions, the glow, the droppings and the roast are the first
// stage's.
#include "tools/content/LaterStagesContent.h"
#include "tools/content/Stage2Font.h"
#include "tools/content/Stage2Layout.h"

#include <algorithm>
#include <string>
#include <vector>

namespace Content {

namespace {

const Rgba kOutline{20, 16, 24, 255};
const Rgba kGold{255, 214, 96, 255};
const Rgba kGoldDeep{214, 140, 40, 255};
const Rgba kGoldLight{255, 246, 190, 255};

float Wave(int frame, int frames, float phase = 0.0f) {
    return std::sin((static_cast<float>(frame) / frames + phase) * 2.0f * static_cast<float>(kPi));
}

// The highest walkable or deadly line over world x; walls and the goal do not count.
bool TopOf(float x, float& top) {
    bool found = false;
    for (const StageLine& line : kStage2Lines) {
        if (line.userId == 2 || line.userId == 10) continue;
        const float lo = std::min(line.x0, line.x1), hi = std::max(line.x0, line.x1);
        if (x < lo || x > hi || hi == lo) continue;
        const float y = line.y0 + (x - line.x0) / (line.x1 - line.x0) * (line.y1 - line.y0);
        if (!found || y > top) top = y;
        found = true;
    }
    return found;
}

void WriteSky(const fs::path& images) {
    Canvas sky(800, 600);
    // Night above, the first light of dawn along the horizon.
    for (int y = 0; y < 600; ++y) {
        const float t = y / 599.0f;
        const Rgba low = Mix(Rgba{236, 150, 120, 255}, Rgba{90, 70, 130, 255}, std::min(1.0f, t * 2.2f));
        const Rgba colour = t < 0.45f ? low : Mix(Rgba{90, 70, 130, 255}, Rgba{14, 16, 44, 255}, (t - 0.45f) / 0.55f);
        for (int x = 0; x < 800; ++x) sky.Set(x, y, colour);
    }
    DrawStars(sky, 4242u, 140, 300);
    BlendEllipse(sky, 640.0f, 500.0f, 26.0f, 26.0f, Rgba{240, 240, 226, 255});
    BlendEllipse(sky, 650.0f, 506.0f, 22.0f, 22.0f, Rgba{60, 58, 110, 255});
    // Far ranges, bluer the farther.
    for (int x = 0; x < 800; ++x) {
        const int far = 150 + static_cast<int>(std::lround(50.0 * std::sin(x / 70.0 + 1.1) + 22.0 * std::sin(x / 23.0)));
        const int near = 90 + static_cast<int>(std::lround(40.0 * std::sin(x / 110.0 + 2.0) + 12.0 * std::sin(x / 31.0)));
        for (int y = 0; y < far; ++y) sky.Set(x, y, Mix(Rgba{70, 60, 110, 255}, Rgba{110, 86, 140, 255}, y / 220.0f));
        for (int y = 0; y < near; ++y) sky.Set(x, y, Mix(Rgba{40, 36, 70, 255}, Rgba{64, 52, 96, 255}, y / 140.0f));
    }
    WritePng(BackgroundFolder(images, "Level2") / "stage2_sky.png", sky);
}

// Moonlit mountain earth under alpine grass, grey rock where the cliffs stand, the sea of
// clouds filling the gorge at the goal's height, and the far side all rock.
void WriteTerrain(const fs::path& images) {
    const Rgba grass{70, 128, 96, 255}, grassLit{120, 178, 130, 255}, earth{92, 76, 80, 255}, rock{70, 66, 84, 255},
        rockDeep{40, 38, 54, 255};
    for (int tile = 0; tile < kStage2TileCount; ++tile) {
        Canvas canvas(kStage2TileWidth, kStage2TileHeight);
        Scatter scatter(5200u + static_cast<std::uint32_t>(tile));
        for (int px = 0; px < kStage2TileWidth; ++px) {
            const float wx = kStage2TerrainLeft + tile * kStage2TileWidth + px + 0.5f;
            const bool farSide = wx >= kStage2FarSideX;
            const bool gorge = wx > kStage2CliffX && !farSide;
            float top = 0.0f;
            if (!farSide && (gorge || !TopOf(wx, top))) continue;
            for (int py = 0; py < kStage2TileHeight; ++py) {
                const float wy = kStage2TerrainBottom + py + 0.5f;
                if (!farSide && wy > top) continue;
                // The far side darkens downwards from the picture's top, where its peak stands on.
                const float below = farSide ? kStage2TerrainBottom + kStage2TileHeight - wy : top - wy;
                // The cliff's face and the far side show bare rock with ledges.
                const float nearFace = farSide ? wx - kStage2FarSideX : kStage2CliffX - wx;
                Rgba colour = Mix(earth, rockDeep, std::min(1.0f, below / 500.0f));
                if (nearFace < 120.0f && wy < -250.0f) colour = Mix(rock, rockDeep, nearFace / 120.0f);
                if (static_cast<int>(wy + 0.3f * wx) % 90 < 3) colour = Mix(colour, kOutline, 0.5f);
                if (!farSide && below < 12.0f) colour = below < 4.0f ? grassLit : grass;
                canvas.Set(px, py, colour);
            }
        }
        // Stones in the earth, tufts on the grass.
        for (int i = 0; i < 40; ++i) {
            const float px = scatter.Range(0, kStage2TileWidth - 1);
            const float wx = kStage2TerrainLeft + tile * kStage2TileWidth + px;
            float top = 0.0f;
            if (wx > kStage2CliffX || !TopOf(wx, top)) continue;
            const float py = top - kStage2TerrainBottom;
            BlendEllipse(canvas, px, py - scatter.Range(40, 300), scatter.Range(5, 14), scatter.Range(3, 8), Rgba{110, 104, 120, 200});
            BlendCapsule(canvas, px, py - 2, px + scatter.Range(-3, 3), py + scatter.Range(3, 6), 1.2f, grassLit);
        }
        // The sea of clouds in the gorge, bright where the dawn touches it.
        const float goal = kStage2GoalY - kStage2TerrainBottom;
        for (int i = 0; i < 60; ++i) {
            const float px = scatter.Range(0, kStage2TileWidth - 1);
            const float wx = kStage2TerrainLeft + tile * kStage2TileWidth + px;
            if (wx < kStage2CliffX + 10 || wx > kStage2FarSideX - 10) continue;
            const float r = scatter.Range(22, 44);
            BlendEllipse(canvas, px, goal - r * 0.4f, r, r * 0.55f, Rgba{200, 176, 200, 230});
            BlendEllipse(canvas, px - r * 0.2f, goal - r * 0.2f, r * 0.8f, r * 0.4f, Rgba{255, 226, 210, 220});
        }
        WritePng(images / ("stage2_ground_" + std::to_string(tile) + ".png"), canvas);
    }
}

// The far side of the gorge rising to its snowy summit, its left face at world x 2400.
void WritePeak(const fs::path& images) {
    Canvas peak(700, 1300);
    const Polygon mass = {{0, 0}, {700, 0}, {700, 1040}, {520, 1180}, {420, 1290}, {300, 1130}, {120, 1010}, {0, 960}};
    FillPolygon(peak, mass, Rgba{64, 60, 80, 255});
    BlendPolygon(peak, {{0, 0}, {60, 0}, {60, 980}, {0, 960}}, Rgba{90, 84, 104, 255});
    BlendPolygon(peak, {{300, 1130}, {420, 1290}, {520, 1180}, {470, 1150}, {420, 1200}, {380, 1140}, {340, 1160}},
                 Rgba{236, 232, 244, 255});
    Scatter scatter(5300u);
    for (int i = 0; i < 30; ++i) {
        const float x = scatter.Range(20, 680), y = scatter.Range(40, 900);
        BlendCapsule(peak, x, y, x + scatter.Range(30, 90), y + scatter.Range(-20, 20), 2.0f, Rgba{40, 38, 54, 200});
    }
    WritePng(images / "stage2_peak.png", peak);
}

void WriteSun(const fs::path& images) {
    Canvas sun(200, 200);
    BlendGlow(sun, 100.0f, 100.0f, 99.0f, Rgba{255, 180, 110, 200});
    FillCircle(sun, 100.0f, 100.0f, 44.0f, Rgba{255, 224, 150, 255});
    BlendEllipse(sun, 92.0f, 108.0f, 30.0f, 30.0f, Rgba{255, 246, 214, 200});
    WritePng(images / "sun.png", sun);
}

// The golden bird: a large golden body, a crest and long tail plumes, the wing raised by
// `wing` degrees (negative: lowered). `struck` shows it tumbling with its eye closed.
void DrawGoldenBird(Canvas& cell, float wing, float squash, bool struck) {
    const float cx = 34.0f, cy = 26.0f;
    for (int i = 0; i < 3; ++i)
        BlendCapsule(cell, cx + 12, cy - 2, cx + 28, cy - 8 + 5.0f * i, 2.2f, i == 1 ? kGoldLight : kGoldDeep);
    BlendEllipse(cell, cx, cy, 17.0f * squash + 1.3f, 11.0f + 1.3f, kOutline);
    BlendEllipse(cell, cx, cy, 17.0f * squash, 11.0f, kGold);
    BlendEllipse(cell, cx - 2, cy - 4, 11.0f * squash, 5.0f, kGoldLight);
    BlendEllipse(cell, cx - 16, cy + 7, 8.5f, 8.5f, kOutline);
    BlendEllipse(cell, cx - 16, cy + 7, 7.2f, 7.2f, kGold);
    BlendPolygon(cell, {{cx - 23, cy + 9}, {cx - 31, cy + 6}, {cx - 23, cy + 4}}, Rgba{230, 120, 50, 255});
    for (int i = 0; i < 3; ++i)
        BlendCapsule(cell, cx - 15, cy + 13, cx - 12 + 3.0f * i, cy + 20 - i, 1.2f, Rgba{255, 120, 70, 255});
    if (struck) {
        BlendCapsule(cell, cx - 20, cy + 6, cx - 16, cy + 10, 0.7f, kOutline);
        BlendCapsule(cell, cx - 20, cy + 10, cx - 16, cy + 6, 0.7f, kOutline);
    } else {
        BlendEllipse(cell, cx - 18, cy + 8, 1.6f, 1.6f, kOutline);
    }
    const float a = wing * static_cast<float>(kPi) / 180.0f;
    const float tipX = cx + 4 + 26.0f * std::cos(a + 1.4f), tipY = cy + 2 + 24.0f * std::sin(a + 0.3f);
    BlendPolygon(cell, {{cx - 6, cy + 2}, {cx + 10, cy + 2}, {tipX + 6, tipY}, {tipX, tipY + 2}}, kOutline);
    BlendPolygon(cell, {{cx - 4, cy + 3}, {cx + 8, cy + 3}, {tipX + 4, tipY}, {tipX, tipY + 1}}, kGoldDeep);
    BlendCapsule(cell, cx, cy + 3, (cx + tipX) / 2.0f, (cy + tipY) / 2.0f, 1.4f, kGoldLight);
}

void WriteGoldenBird(const fs::path& images) {
    WriteStrip(images / "gbird_fly.png", 68, 56, 6, [](Canvas& cell, int f) { DrawGoldenBird(cell, 60.0f * Wave(f, 6, 0.25f), 1.0f, false); });
    WriteStrip(images / "gbird_turn.png", 68, 56, 4, [](Canvas& cell, int f) {
        DrawGoldenBird(cell, 30.0f - 15.0f * f, 1.0f - 0.18f * (f < 2 ? f : 3 - f), false);
    });
    WriteStrip(images / "gbird_fall.png", 68, 56, 3, [](Canvas& cell, int f) {
        DrawGoldenBird(cell, f == 0 ? 70.0f : -30.0f, 1.0f, true);
        Scatter scatter(5400u + static_cast<std::uint32_t>(f));
        for (int i = 0; i < 7; ++i)
            BlendEllipse(cell, scatter.Range(4, 64), scatter.Range(4, 52), 2.6f, 1.3f, WithAlpha(kGoldLight, 220));
    });
}

// The badge beside the hunger bar: a ring of four gems, one lit per level, and at level 4
// the golden feather over them.
void WritePowerBadge(const fs::path& images) {
    WriteStrip(images / "power_s2.png", 40, 40, 5, [](Canvas& cell, int level) {
        BlendEllipse(cell, 20, 20, 18, 18, kOutline);
        BlendEllipse(cell, 20, 20, 16, 16, Rgba{60, 52, 84, 255});
        for (int i = 0; i < 4; ++i) {
            const float a = static_cast<float>(kPi) * (0.75f - 0.5f * i);
            const Rgba gem = i < level ? Rgba{120, 220, 200, 255} : Rgba{90, 84, 110, 255};
            BlendEllipse(cell, 20 + 10 * std::cos(a), 20 + 10 * std::sin(a), 3.6f, 3.6f, gem);
        }
        if (level >= 4) {
            BlendCapsule(cell, 12, 8, 28, 32, 4.5f, kOutline);
            BlendCapsule(cell, 12, 8, 28, 32, 3.2f, kGold);
            BlendCapsule(cell, 13, 9, 27, 31, 1.0f, kGoldLight);
        }
    });
}

// A wall of the gorge, 300 x 600, the same at its top and bottom rows so that the pairs
// scrolled one above the other meet without a seam; `faceRight` puts the face on the right.
void WriteCliffWall(const fs::path& path, bool faceRight) {
    Canvas wall(300, 600);
    for (int y = 0; y < 600; ++y) {
        const float phase = y * 2.0f * static_cast<float>(kPi) / 600.0f;
        const float edge = 40.0f + 18.0f * std::sin(phase) + 9.0f * std::sin(3.0f * phase + 1.0f) + 5.0f * std::sin(7.0f * phase);
        for (int x = 0; x < 300; ++x) {
            const float fromFace = faceRight ? 300.0f - x : static_cast<float>(x);
            if (fromFace < edge) continue;
            const float depth = std::min(1.0f, (fromFace - edge) / 120.0f);
            Rgba colour = Mix(Rgba{104, 98, 122, 255}, Rgba{46, 42, 60, 255}, depth);
            if (static_cast<int>(y + 0.4f * x) % 75 < 3 || static_cast<int>(y - 0.7f * x + 600) % 130 < 2)
                colour = Mix(colour, kOutline, 0.5f);
            if (fromFace - edge < 4.0f) colour = Rgba{150, 140, 170, 255};
            wall.Set(x, y, colour);
        }
    }
    WritePng(path, wall);
}

// Ten pages, 480 x 320 each, five to a row: a plate of dusk with a golden rim, each with
// a heading and a line or two.
void WriteCredits(const fs::path& images) {
    struct Page {
        const char* heading;
        std::vector<const char*> lines;
    };
    const Page pages[] = {
        {"VARDELUNE", {"THE SUMMIT AT DAWN"}},
        {"THE HUNTER", {"WHO WOKE BY THE FIRE", "AND CLIMBED TO THE SKY"}},
        {"THE BULL", {"OF THE MEADOW", "AND ITS FALLEN TREES"}},
        {"THE MONKEYS", {"OF THE WATERFALL"}},
        {"THE GOLDEN BIRD", {"AND ITS FLOCK OF NINE"}},
        {"MADE BY", {"ORROWMERE STUDIO"}},
        {"PICTURES", {"SOUNDS AND MUSIC:", "THE STUDIO"}},
        {"BUILT ON", {"THE KELVANE ENGINE"}},
        {"THANK YOU", {"FOR PLAYING!"}},
        {"THE END", {}},
    };
    constexpr int kW = 480, kH = 320;
    Canvas sheet(kW * 5, kH * 2);
    for (int i = 0; i < 10; ++i) {
        Canvas page(kW, kH);
        FillRoundedBox(page, 10, 10, kW - 20, kH - 20, 26, WithAlpha(kGoldDeep, 200));
        FillRoundedBox(page, 14, 14, kW - 28, kH - 28, 22, Rgba{30, 24, 56, 210});
        const Page& text = pages[i];
        const bool last = text.lines.empty();
        DrawDotText(page, text.heading, kW / 2.0f, last ? 130.0f : 200.0f, last ? 9.0f : 5.0f, kGold);
        float baseline = 130.0f;
        for (const char* line : text.lines) {
            DrawDotText(page, line, kW / 2.0f, baseline, 3.2f, Rgba{236, 232, 250, 255});
            baseline -= 40.0f;
        }
        // Page i is frame i, the first row of frames at the bottom of the sheet.
        sheet.Paste(page, (i % 5) * kW, (i / 5) * kH);
    }
    WritePng(images / "credits.png", sheet);
}

// The dawn the screen fades to: the sun over the sea of clouds.
void WriteDawn(const fs::path& images) {
    Canvas dawn(800, 600);
    FillGradient(dawn, Rgba{255, 196, 140, 255}, Rgba{120, 140, 210, 255});
    BlendGlow(dawn, 400.0f, 240.0f, 300.0f, Rgba{255, 236, 180, 200});
    FillCircle(dawn, 400.0f, 240.0f, 70.0f, Rgba{255, 236, 170, 255});
    Scatter scatter(5500u);
    for (int i = 0; i < 90; ++i) {
        const float x = scatter.Range(-40, 840), y = scatter.Range(0, 200), r = scatter.Range(40, 90);
        BlendEllipse(dawn, x, y, r, r * 0.45f, Mix(Rgba{255, 250, 244, 235}, Rgba{240, 190, 200, 235}, y / 200.0f));
    }
    WritePng(images / "ending_dawn.png", dawn);
}

// The feast: fruit heaped on a broad leaf.
void WriteFeast(const fs::path& images) {
    Canvas feast(220, 140);
    BlendEllipse(feast, 110, 30, 104, 24, Rgba{50, 120, 70, 255});
    BlendEllipse(feast, 110, 34, 96, 16, Rgba{80, 160, 90, 255});
    Scatter scatter(5600u);
    const Rgba fruit[] = {{220, 60, 60, 255}, {250, 170, 50, 255}, {140, 70, 160, 255}, {250, 220, 80, 255}, {120, 190, 70, 255}};
    for (int i = 0; i < 26; ++i) {
        const float x = scatter.Range(40, 180), y = 40.0f + scatter.Range(0, 60) * (1.0f - std::fabs(x - 110.0f) / 90.0f);
        const float r = scatter.Range(10, 17);
        BlendEllipse(feast, x, y, r + 1.3f, r + 1.3f, kOutline);
        BlendEllipse(feast, x, y, r, r, fruit[i % 5]);
        BlendEllipse(feast, x - r * 0.35f, y + r * 0.35f, r * 0.3f, r * 0.25f, Rgba{255, 255, 255, 150});
    }
    WritePng(images / "ending_fruit.png", feast);
}

// The hunter dancing in silhouette against the dawn: eight frames of a hop with the arms
// swinging overhead.
void WriteDancer(const fs::path& images) {
    WriteStrip(images / "ending_dancer.png", 96, 128, 8, [](Canvas& cell, int f) {
        const Rgba body{40, 28, 40, 255};
        const float hop = 6.0f * std::fabs(Wave(f, 8));
        const float sway = 6.0f * Wave(f, 8, 0.25f);
        const float hipX = 48.0f + sway, hipY = 44.0f + hop;
        const float neckX = 48.0f + sway * 0.5f, neckY = 84.0f + hop;
        BlendCapsule(cell, hipX, hipY, neckX, neckY, 8.0f, body);
        BlendEllipse(cell, neckX, neckY + 14.0f, 10.0f, 11.0f, body);
        for (int i = 0; i < 3; ++i)
            BlendCapsule(cell, neckX - 4 + 4 * i, neckY + 22, neckX - 8 + 8 * i, neckY + 34, 2.0f, Rgba{200, 80, 60, 255});
        const float swing = 0.6f * Wave(f, 8);
        for (int side = -1; side <= 1; side += 2) {
            const float a = static_cast<float>(kPi) * (0.5f + side * (0.3f + swing * side));
            const float elbowX = neckX + side * 14.0f, elbowY = neckY + 6.0f;
            BlendCapsule(cell, neckX, neckY - 2, elbowX, elbowY, 3.5f, body);
            BlendCapsule(cell, elbowX, elbowY, elbowX + 16.0f * std::cos(a), elbowY + 16.0f * std::sin(a), 3.0f, body);
            const float kick = side == (f % 2 ? 1 : -1) ? 8.0f : 0.0f;
            BlendCapsule(cell, hipX, hipY, hipX + side * 10.0f, hipY - 20.0f + kick, 4.0f, body);
            BlendCapsule(cell, hipX + side * 10.0f, hipY - 20.0f + kick, hipX + side * 12.0f, 4.0f + hop + kick, 3.5f, body);
        }
    });
}

void WriteClosingWords(const fs::path& images) {
    Canvas words(640, 120);
    // A pale ribbon of morning mist behind the words.
    for (int i = 0; i < 9; ++i)
        BlendEllipse(words, 60.0f + 65.0f * i, 52.0f + 6.0f * std::sin(i * 1.7f), 70.0f, 44.0f, Rgba{255, 244, 236, 70});
    DrawDotText(words, "THE NIGHT IS OVER", 320.0f, 64.0f, 5.0f, Rgba{80, 40, 60, 255});
    DrawDotText(words, "THANK YOU FOR PLAYING", 320.0f, 16.0f, 3.2f, Rgba{110, 60, 80, 255});
    WritePng(images / "ending_message.png", words);
}

} // namespace

void WriteStage2Art(const fs::path& images) {
    WriteSky(images);
    WriteTerrain(images);
    WritePeak(images);
    WriteSun(images);
    WriteGoldenBird(images);
    WritePowerBadge(images);
    WriteCliffWall(images / "cliff_left.png", true);
    WriteCliffWall(images / "cliff_right.png", false);
    WriteCredits(images);
    WriteDawn(images);
    WriteFeast(images);
    WriteDancer(images);
    WriteClosingWords(images);
}

void WriteStage2(const fs::path& resources) {
    WriteStage2Art(AnimationsFolder(resources));
    WriteStage2Sounds(resources / "Sounds");
}

} // namespace Content
