// Image fixtures the renderer tests write for themselves into a temporary directory.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace RendererTest {

// RGBA pixels, rows top row first.
struct Pixels {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;

    Pixels(int w, int h) : width(w), height(h), rgba(static_cast<std::size_t>(w) * h * 4, 0) {}
    std::uint8_t* At(int x, int y) { return rgba.data() + (static_cast<std::size_t>(y) * width + x) * 4; }
    void Set(int x, int y, std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a) {
        std::uint8_t* p = At(x, y);
        p[0] = r;
        p[1] = g;
        p[2] = b;
        p[3] = a;
    }
};

// A fresh directory under the system's temporary directory, removed with its files.
class TempDirectory {
public:
    TempDirectory();
    ~TempDirectory();
    std::string Path(const std::string& name) const { return m_Path + "/" + name; }

private:
    std::string m_Path;
};

void WritePng(const std::string& path, const Pixels& pixels);
void WriteBmp(const std::string& path, const Pixels& pixels);
// Baseline JPEG at full quality (lossy: colours come back close, not exact).
void WriteJpg(const std::string& path, const Pixels& pixels);
void WriteBytes(const std::string& path, const std::vector<std::uint8_t>& bytes);
// The raw surface file: format, width, height, pitch, then the given pixel bytes.
void WriteRawSurface(const std::string& path, std::int32_t width, std::int32_t height,
                     const std::vector<std::uint8_t>& pixels);

} // namespace RendererTest
