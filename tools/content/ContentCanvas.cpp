// The content generator's canvas, shapes and file writers.
#include "tools/content/ContentCanvas.h"

#include <stb/stb_image_write.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <string>

namespace Content {

namespace {
// Set by WritePng and WriteFile and not cleared again, so one failed write marks the whole run.
// EncodePng reports failure by an empty result instead.
bool g_Failed = false;

// Coverage of a pixel whose centre lies `distance` inside an edge (negative: outside).
float EdgeCoverage(float distance) { return std::max(0.0f, std::min(1.0f, distance + 0.5f)); }

// Scales the colour's own opacity by the coverage: alpha 200 at coverage 0.5 blends as 100.
// Coverage must not exceed 1, or the product may not fit the byte.
void BlendCovered(Canvas& canvas, int x, int y, Rgba colour, float coverage) {
    if (coverage <= 0.0f) return;
    canvas.Blend(x, y, WithAlpha(colour, static_cast<std::uint8_t>(std::lround(colour.a * coverage))));
}
} // namespace

bool Failed() { return g_Failed; }

void Canvas::Blend(int x, int y, Rgba colour) {
    if (x < 0 || y < 0 || x >= width || y >= height || colour.a == 0) return;
    // Rows are stored top first while y counts upwards, so in a canvas 48 high y 0 is stored row
    // 47.
    Rgba& pixel = pixels[static_cast<std::size_t>(height - 1 - y) * width + x];
    const float a = colour.a / 255.0f;
    const float below = pixel.a / 255.0f;
    const float out = a + below * (1.0f - a);
    if (out <= 0.0f) return;
    auto channel = [&](std::uint8_t top, std::uint8_t under) {
        // Channels are not premultiplied, so the weighted sum is divided by the resulting opacity.
        // Over an empty pixel `below` is 0 and the top colour comes through unchanged, not
        // darkened by the empty pixel's black.
        return static_cast<std::uint8_t>(std::lround((top * a + under * below * (1.0f - a)) / out));
    };
    pixel = Rgba{channel(colour.r, pixel.r), channel(colour.g, pixel.g), channel(colour.b, pixel.b),
                 static_cast<std::uint8_t>(std::lround(out * 255.0f))};
}

void Canvas::Paste(const Canvas& cell, int x0, int y0) {
    // Blend skips transparent pixels and those off the canvas, so a cell may have clear margins or
    // hang over an edge.
    for (int y = 0; y < cell.height; ++y)
        for (int x = 0; x < cell.width; ++x) Blend(x0 + x, y0 + y, cell.Get(x, y));
}

void WritePng(const fs::path& path, const Canvas& canvas) {
    fs::create_directories(path.parent_path());
    // Rgba is four bytes in r, g, b, a order and the rows are already top first, so the pixels go
    // to stb as they are, with a stride of width * 4.
    if (stbi_write_png(path.string().c_str(), canvas.width, canvas.height, 4, canvas.pixels.data(), canvas.width * 4) == 0) {
        std::fprintf(stderr, "content: cannot write %s\n", path.string().c_str());
        g_Failed = true;
    }
}

fs::path AnimationsFolder(const fs::path& resources) { return resources / "Animations"; }

fs::path BackgroundFolder(const fs::path& animations, const char* levelName) {
    // Steps from Resources/Animations up to Resources. `animations` must not end in a separator,
    // or parent_path would only strip that and stay in the Animations folder.
    return animations.parent_path() / "Viewports Backgrounds" / levelName;
}

std::vector<std::uint8_t> EncodePng(const Canvas& canvas) {
    std::vector<std::uint8_t> bytes;
    // stb takes a plain function pointer, so the lambda captures nothing and reaches the vector
    // through `context`.
    const auto append = [](void* context, void* data, int size) {
        auto* out = static_cast<std::vector<std::uint8_t>*>(context);
        const auto* first = static_cast<const std::uint8_t*>(data);
        out->insert(out->end(), first, first + size);
    };
    if (stbi_write_png_to_func(append, &bytes, canvas.width, canvas.height, 4, canvas.pixels.data(), canvas.width * 4) == 0)
        bytes.clear();
    return bytes;
}

void WriteFile(const fs::path& path, const Core::MemoryFile& file) {
    fs::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(file.GetData()), static_cast<std::streamsize>(file.GetSize()));
    // A file that did not open leaves the stream failed through the write, so this test catches
    // that too.
    if (!out) {
        std::fprintf(stderr, "content: cannot write %s\n", path.string().c_str());
        g_Failed = true;
    }
}

// Even-odd rule, pixel centres sampled.
bool InsidePolygon(const Polygon& polygon, float x, float y) {
    bool inside = false;
    // j trails i and starts at the last vertex, which closes the outline. An empty polygon never
    // enters the loop and contains nothing.
    for (std::size_t i = 0, j = polygon.size() - 1; i < polygon.size(); j = i++) {
        const auto [xi, yi] = polygon[i];
        const auto [xj, yj] = polygon[j];
        // Counts the edges crossed to the right of the point. The uneven comparison skips
        // horizontal edges, so the division is never by zero, and counts a shared vertex once. In
        // a square from 0 to 4, the point (1, 2) crosses only the side at x 4 and is inside; (-1,
        // 2) crosses both sides and is outside.
        if ((yi > y) != (yj > y) && x < (xj - xi) * (y - yi) / (yj - yi) + xi) inside = !inside;
    }
    return inside;
}

void FillPolygon(Canvas& canvas, const Polygon& polygon, Rgba colour) {
    for (int y = 0; y < canvas.height; ++y) {
        for (int x = 0; x < canvas.width; ++x) {
            if (InsidePolygon(polygon, x + 0.5f, y + 0.5f)) canvas.Set(x, y, colour);
        }
    }
}

void FillGradient(Canvas& canvas, Rgba bottom, Rgba top) {
    for (int y = 0; y < canvas.height; ++y) {
        // The top row gets exactly `top`; the max keeps a one-row canvas from dividing by zero and
        // gives it `bottom`.
        const Rgba row = Mix(bottom, top, static_cast<float>(y) / static_cast<float>(std::max(1, canvas.height - 1)));
        for (int x = 0; x < canvas.width; ++x) canvas.Set(x, y, row);
    }
}

void FillCircle(Canvas& canvas, float cx, float cy, float radius, Rgba colour) {
    // The extra pixel on each side makes up for the casts cutting off fractions; the distance test
    // decides, and Set drops what lies off the canvas.
    for (int y = static_cast<int>(cy - radius) - 1; y <= static_cast<int>(cy + radius) + 1; ++y) {
        for (int x = static_cast<int>(cx - radius) - 1; x <= static_cast<int>(cx + radius) + 1; ++x) {
            const float dx = x + 0.5f - cx;
            const float dy = y + 0.5f - cy;
            if (dx * dx + dy * dy <= radius * radius) canvas.Set(x, y, colour);
        }
    }
}

void FillRoundedBox(Canvas& canvas, int x0, int y0, int w, int h, int radius, Rgba face) {
    for (int y = y0; y < y0 + h; ++y) {
        for (int x = x0; x < x0 + w; ++x) {
            // How far the pixel reaches into a corner zone, 0 between them. With x0 0, w 48 and
            // radius 10, x 0 and x 47 give 10 and x 10 to 37 give 0. A corner pixel has 10 both
            // ways, 200 against 100, and stays unpainted, while the straight sides are filled to
            // the edge.
            const int dx = std::max({x0 + radius - x, 0, x - (x0 + w - 1 - radius)});
            const int dy = std::max({y0 + radius - y, 0, y - (y0 + h - 1 - radius)});
            if (dx * dx + dy * dy <= radius * radius) canvas.Set(x, y, face);
        }
    }
}

void DrawStars(Canvas& canvas, std::uint32_t seed, int count, int fromY) {
    std::uint32_t state = seed;
    auto next = [&state]() {
        // The same step as Scatter::Next. Each star takes three draws in the order x, y, light, so
        // adding or reordering draws changes the whole sky for a given seed.
        state = state * 1664525u + 1013904223u;
        return state >> 8;
    };
    for (int i = 0; i < count; ++i) {
        const int x = static_cast<int>(next() % static_cast<std::uint32_t>(canvas.width));
        // The max keeps the modulus above zero when fromY is at or over the top; such stars land
        // off the canvas and Set drops them.
        const int y = fromY + static_cast<int>(next() % static_cast<std::uint32_t>(std::max(1, canvas.height - fromY)));
        const std::uint8_t light = static_cast<std::uint8_t>(150 + next() % 100);
        // Light runs from 150 to 249 and blue is 30 more, capped because 240 + 30 would not fit
        // the byte.
        canvas.Set(x, y, Rgba{light, light, static_cast<std::uint8_t>(std::min(255, light + 30)), 255});
    }
}

void WriteWav(const fs::path& path, const std::vector<std::int16_t>& samples) {
    Core::MemoryFile file;
    const std::uint32_t bytes = static_cast<std::uint32_t>(samples.size() * 2);
    for (char c : std::string("RIFF")) file.WriteByte(static_cast<std::uint8_t>(c));
    // The size of all that follows this field: 4 bytes of "WAVE", 24 of format chunk, 8 of data
    // header, then the samples. One second, 22050 samples, is 44100 bytes of data and gives 44136.
    file.WriteUInt32(36 + bytes);
    for (char c : std::string("WAVEfmt ")) file.WriteByte(static_cast<std::uint8_t>(c));
    file.WriteUInt32(16);
    file.WriteUInt16(1);  // PCM
    file.WriteUInt16(1);  // mono
    file.WriteUInt32(kSampleRate);
    // Bytes per second, then bytes per sample frame and bits per sample; all three follow from
    // 16-bit mono and must change together.
    file.WriteUInt32(kSampleRate * 2);
    file.WriteUInt16(2);
    file.WriteUInt16(16);
    for (char c : std::string("data")) file.WriteByte(static_cast<std::uint8_t>(c));
    file.WriteUInt32(bytes);
    for (std::int16_t sample : samples) file.WriteUInt16(static_cast<std::uint16_t>(sample));
    WriteFile(path, file);
}

std::int16_t ToSample(double value) {
    // Clamped first, so loud sums flatten at the limit and do not wrap round: 1.5 becomes 32767
    // and -1.5 becomes -32767.
    return static_cast<std::int16_t>(std::lround(std::max(-1.0, std::min(1.0, value)) * 32767.0));
}

void BlendEllipse(Canvas& canvas, float cx, float cy, float rx, float ry, Rgba colour) {
    if (rx <= 0.0f || ry <= 0.0f) return;
    for (int y = static_cast<int>(cy - ry) - 2; y <= static_cast<int>(cy + ry) + 2; ++y) {
        for (int x = static_cast<int>(cx - rx) - 2; x <= static_cast<int>(cx + rx) + 2; ++x) {
            const float dx = (x + 0.5f - cx) / rx;
            const float dy = (y + 0.5f - cy) / ry;
            // 1 on the outline and less inside. With radii 10 and 5, d 0.9 counts as half a pixel
            // inside and is fully covered; d 1 is half covered.
            const float d = std::sqrt(dx * dx + dy * dy);
            // Distance inside the edge, in pixels along the smaller radius.
            BlendCovered(canvas, x, y, colour, EdgeCoverage((1.0f - d) * std::min(rx, ry)));
        }
    }
}

void BlendCapsule(Canvas& canvas, float x0, float y0, float x1, float y1, float radius, Rgba colour) {
    const float minX = std::min(x0, x1) - radius - 2, maxX = std::max(x0, x1) + radius + 2;
    const float minY = std::min(y0, y1) - radius - 2, maxY = std::max(y0, y1) + radius + 2;
    const float dx = x1 - x0, dy = y1 - y0;
    const float length2 = dx * dx + dy * dy;
    // floor rounds down below zero too, where a bare cast would round towards zero.
    for (int y = static_cast<int>(std::floor(minY)); y <= static_cast<int>(maxY); ++y) {
        for (int x = static_cast<int>(std::floor(minX)); x <= static_cast<int>(maxX); ++x) {
            const float px = x + 0.5f - x0, py = y + 0.5f - y0;
            // The nearest point of the segment, held between its ends, which rounds them; a
            // segment of no length becomes a disc. From (0, 0) to (10, 0) with radius 3, pixel
            // (12, 0) has t 1, lies about 2.55 from the end and gets coverage 0.95.
            const float t = length2 > 0.0f ? std::max(0.0f, std::min(1.0f, (px * dx + py * dy) / length2)) : 0.0f;
            const float ex = px - t * dx, ey = py - t * dy;
            BlendCovered(canvas, x, y, colour, EdgeCoverage(radius - std::sqrt(ex * ex + ey * ey)));
        }
    }
}

void BlendPolygon(Canvas& canvas, const Polygon& polygon, Rgba colour) {
    // Fewer than three points enclose nothing, and the bounds below need a first point.
    if (polygon.size() < 3) return;
    float minX = polygon[0].first, maxX = minX, minY = polygon[0].second, maxY = minY;
    for (const auto& [x, y] : polygon) {
        minX = std::min(minX, x), maxX = std::max(maxX, x), minY = std::min(minY, y), maxY = std::max(maxY, y);
    }
    // Four samples a pixel smooth the edges.
    for (int y = static_cast<int>(std::floor(minY)); y <= static_cast<int>(maxY); ++y) {
        for (int x = static_cast<int>(std::floor(minX)); x <= static_cast<int>(maxX); ++x) {
            int inside = 0;
            for (float sy : {0.25f, 0.75f})
                for (float sx : {0.25f, 0.75f}) inside += InsidePolygon(polygon, x + sx, y + sy) ? 1 : 0;
            // Coverage comes in quarters: two samples of four inside turn an opaque colour into
            // alpha 128.
            BlendCovered(canvas, x, y, colour, inside / 4.0f);
        }
    }
}

void BlendGlow(Canvas& canvas, float cx, float cy, float radius, Rgba colour) {
    for (int y = static_cast<int>(cy - radius) - 1; y <= static_cast<int>(cy + radius) + 1; ++y) {
        for (int x = static_cast<int>(cx - radius) - 1; x <= static_cast<int>(cx + radius) + 1; ++x) {
            const float dx = x + 0.5f - cx, dy = y + 0.5f - cy;
            // Falls in a straight line from 1 to 0 at the radius; squaring it below fades faster,
            // so halfway out an opaque colour has a quarter of its strength, alpha 64.
            const float fall = std::max(0.0f, 1.0f - std::sqrt(dx * dx + dy * dy) / radius);
            BlendCovered(canvas, x, y, colour, fall * fall);
        }
    }
}

} // namespace Content
