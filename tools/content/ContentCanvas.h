// The content generator's pictures and sounds: an RGBA canvas addressed with y upwards,
// the shapes everything is drawn from, and the PNG and WAV writers. Every drawing is a
// pure function of its arguments, so the generated data is the same on every run.
#pragma once

#include "core/File.h"

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <utility>
#include <vector>

namespace Content {

namespace fs = std::filesystem;

struct Rgba {
    std::uint8_t r = 0, g = 0, b = 0, a = 0;
};

inline Rgba Mix(Rgba a, Rgba b, float t) {
    auto lerp = [t](std::uint8_t x, std::uint8_t y) {
        return static_cast<std::uint8_t>(std::lround(static_cast<float>(x) + (static_cast<float>(y) - x) * t));
    };
    return {lerp(a.r, b.r), lerp(a.g, b.g), lerp(a.b, b.b), lerp(a.a, b.a)};
}

// The colour with its opacity replaced.
inline Rgba WithAlpha(Rgba colour, std::uint8_t alpha) { return {colour.r, colour.g, colour.b, alpha}; }

// A picture addressed with y upwards from the bottom row, as skin frames are.
struct Canvas {
    Canvas(int w, int h) : width(w), height(h), pixels(static_cast<std::size_t>(w) * h) {}
    void Set(int x, int y, Rgba colour) {
        if (x >= 0 && y >= 0 && x < width && y < height) pixels[static_cast<std::size_t>(height - 1 - y) * width + x] = colour;
    }
    Rgba Get(int x, int y) const {
        if (x < 0 || y < 0 || x >= width || y >= height) return {};
        return pixels[static_cast<std::size_t>(height - 1 - y) * width + x];
    }
    // `colour` laid over what is there by its opacity.
    void Blend(int x, int y, Rgba colour);
    void Fill(int x0, int y0, int w, int h, Rgba colour) {
        for (int y = y0; y < y0 + h; ++y) {
            for (int x = x0; x < x0 + w; ++x) Set(x, y, colour);
        }
    }
    // `cell` copied in with its bottom-left corner at (x0, y0), blended over what is there.
    void Paste(const Canvas& cell, int x0, int y0);
    int width;
    int height;
    std::vector<Rgba> pixels;  // top row first, as the file holds them
};

using Polygon = std::vector<std::pair<float, float>>;

// Set when a file could not be written; the generator's exit status reports it.
bool Failed();
void WritePng(const fs::path& path, const Canvas& canvas);

// Where the game reads its pictures, the folders a loaded game looks in too: every
// sprite animation's picture in Resources/Animations (a saved animation keeps its file
// name only), and a stage's sky in Resources/Viewports Backgrounds/<level name> (a saved
// viewport keeps the file name and its level's name).
fs::path AnimationsFolder(const fs::path& resources);
// The sky folder of the level `levelName`, beside the AnimationsFolder `animations`.
fs::path BackgroundFolder(const fs::path& animations, const char* levelName);
void WriteFile(const fs::path& path, const Core::MemoryFile& file);
// The PNG file of the canvas, in memory; empty when it cannot be encoded.
std::vector<std::uint8_t> EncodePng(const Canvas& canvas);

bool InsidePolygon(const Polygon& polygon, float x, float y);
void FillPolygon(Canvas& canvas, const Polygon& polygon, Rgba colour);
// A vertical gradient from `bottom` to `top`.
void FillGradient(Canvas& canvas, Rgba bottom, Rgba top);
void FillCircle(Canvas& canvas, float cx, float cy, float radius, Rgba colour);
void FillRoundedBox(Canvas& canvas, int x0, int y0, int w, int h, int radius, Rgba face);
// Deterministic scattered stars over the picture from row `fromY` up.
void DrawStars(Canvas& canvas, std::uint32_t seed, int count, int fromY);

// Shapes blended over what is there, their edges softened over one pixel.
void BlendEllipse(Canvas& canvas, float cx, float cy, float rx, float ry, Rgba colour);
// A thick line with round ends: every pixel within `radius` of the segment.
void BlendCapsule(Canvas& canvas, float x0, float y0, float x1, float y1, float radius, Rgba colour);
void BlendPolygon(Canvas& canvas, const Polygon& polygon, Rgba colour);
// A soft round glow: full `colour` at the centre fading to nothing at `radius`.
void BlendGlow(Canvas& canvas, float cx, float cy, float radius, Rgba colour);

// A small deterministic random source for scattered detail.
class Scatter {
public:
    explicit Scatter(std::uint32_t seed) : m_State(seed) {}
    std::uint32_t Next() {
        m_State = m_State * 1664525u + 1013904223u;
        return m_State >> 8;
    }
    // Uniform in [low, high].
    float Range(float low, float high) { return low + (high - low) * static_cast<float>(Next() % 10001u) / 10000.0f; }

private:
    std::uint32_t m_State;
};

// ---- Sounds ------------------------------------------------------------------------

constexpr int kSampleRate = 22050;
constexpr double kPi = 3.14159265358979;

void WriteWav(const fs::path& path, const std::vector<std::int16_t>& samples);
std::int16_t ToSample(double value);

} // namespace Content
