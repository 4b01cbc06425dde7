#include "renderer/Surface.h"

#include "core/File.h"
#include "renderer/ImageDecoder.h"

#include <cstring>

namespace Renderer {

namespace {
constexpr int kDefaultPatternSide = 256;
}

namespace {

// Per pixel of one row: red, green and blue summed over the opaque pixels among it and
// its left and right neighbours, and how many those are.
void SumOpaqueAcross(const std::uint8_t* row, int width, std::uint16_t* sums) {
    for (int x = 0; x < width; ++x) {
        std::uint16_t* out = sums + static_cast<std::size_t>(x) * 4;
        out[0] = out[1] = out[2] = out[3] = 0;
        const int first = x > 0 ? x - 1 : 0;
        const int last = x + 1 < width ? x + 1 : width - 1;
        for (int n = first; n <= last; ++n) {
            const std::uint8_t* pixel = row + static_cast<std::size_t>(n) * 4;
            if (pixel[3] == 0) continue;
            out[0] = static_cast<std::uint16_t>(out[0] + pixel[0]);
            out[1] = static_cast<std::uint16_t>(out[1] + pixel[1]);
            out[2] = static_cast<std::uint16_t>(out[2] + pixel[2]);
            out[3] = static_cast<std::uint16_t>(out[3] + 1);
        }
    }
}

} // namespace

// Copies the rows flipped, then recolours the transparent pixels. A transparent pixel
// adds nothing to the opaque sums of its own 3 x 3 block, so the block's sums are its
// eight neighbours' ones; they come from per-row sums across three pixels, made only for
// the rows around transparent pixels and each made once. The results equal
// AverageOpaqueNeighbours at every pixel, at a few additions each.
void CopyBitmapPixels(const Bitmap& bitmap, Surface& surface) {
    const int width = bitmap.width;
    const int height = bitmap.height;
    if (width <= 0 || height <= 0) return;
    const std::size_t stride = static_cast<std::size_t>(width) * 4;
    const std::uint8_t* source = bitmap.pixels.data();
    std::uint8_t* target = surface.m_Pixels.data();
    std::vector<char> rowHasTransparent(static_cast<std::size_t>(height), 0);
    for (int y = 0; y < height; ++y) {
        const std::uint8_t* row = source + static_cast<std::size_t>(y) * stride;
        std::memcpy(target + static_cast<std::size_t>(height - 1 - y) * stride, row, stride);
        for (int x = 0; x < width; ++x) {
            if (row[x * 4 + 3] == 0) {
                rowHasTransparent[static_cast<std::size_t>(y)] = 1;
                break;
            }
        }
    }

    // Three rows' sums in turn: slot y % 3 holds row y's when sumsOfRow[slot] == y.
    std::vector<std::uint16_t> sums[3];
    int sumsOfRow[3] = {-1, -1, -1};
    auto rowSums = [&](int y) -> const std::uint16_t* {
        const int slot = y % 3;
        if (sumsOfRow[slot] != y) {
            sums[slot].resize(stride);
            SumOpaqueAcross(source + static_cast<std::size_t>(y) * stride, width, sums[slot].data());
            sumsOfRow[slot] = y;
        }
        return sums[slot].data();
    };
    for (int y = 0; y < height; ++y) {
        if (!rowHasTransparent[static_cast<std::size_t>(y)]) continue;
        const std::uint16_t* above = y > 0 ? rowSums(y - 1) : nullptr;
        const std::uint16_t* middle = rowSums(y);
        const std::uint16_t* below = y + 1 < height ? rowSums(y + 1) : nullptr;
        const std::uint8_t* row = source + static_cast<std::size_t>(y) * stride;
        std::uint8_t* out = target + static_cast<std::size_t>(height - 1 - y) * stride;
        for (int x = 0; x < width; ++x) {
            if (row[x * 4 + 3] != 0) continue;
            unsigned total[4];
            for (int c = 0; c < 4; ++c) {
                total[c] = middle[x * 4 + c];
                if (above != nullptr) total[c] += above[x * 4 + c];
                if (below != nullptr) total[c] += below[x * 4 + c];
            }
            if (total[3] == 0) continue;  // no opaque neighbour: the pixel keeps its colour
            // Integer division truncates as the float quotient of these exact sums does.
            out[x * 4 + 0] = static_cast<std::uint8_t>(total[0] / total[3]);
            out[x * 4 + 1] = static_cast<std::uint8_t>(total[1] / total[3]);
            out[x * 4 + 2] = static_cast<std::uint8_t>(total[2] / total[3]);
            out[x * 4 + 3] = 0;
        }
    }
}

Core::SmartPointer<Surface> CopyBitmapToSurface(const Bitmap& bitmap) {
    Core::SmartPointer<Surface> surface(ENGINE_NEW Surface(bitmap.width, bitmap.height, 0));
    CopyBitmapPixels(bitmap, *surface);
    return surface;
}

void AverageOpaqueNeighbours(const std::uint8_t* pixels, int width, int height, int stride, int x, int y,
                             std::uint8_t result[4]) {
    float red = 0.0f;
    float green = 0.0f;
    float blue = 0.0f;
    int count = 0;
    for (int ny = y - 1; ny <= y + 1; ++ny) {
        if (ny < 0 || ny >= height) continue;
        for (int nx = x - 1; nx <= x + 1; ++nx) {
            if (nx < 0 || nx >= width || (nx == x && ny == y)) continue;
            const std::uint8_t* neighbour = pixels + static_cast<std::size_t>(ny) * stride + nx * 4;
            if (neighbour[3] == 0) continue;
            red += neighbour[0];
            green += neighbour[1];
            blue += neighbour[2];
            ++count;
        }
    }
    const std::uint8_t* self = pixels + static_cast<std::size_t>(y) * stride + x * 4;
    if (count == 0) {
        result[0] = self[0];
        result[1] = self[1];
        result[2] = self[2];
        result[3] = self[3];
        return;
    }
    result[0] = static_cast<std::uint8_t>(red / count);
    result[1] = static_cast<std::uint8_t>(green / count);
    result[2] = static_cast<std::uint8_t>(blue / count);
    result[3] = 0;
}

Surface::Surface(int width, int height, int format) : m_Format(format) {
    Resize(width, height);
}

Surface::Surface(const Core::String& path) {
    if (LoadImage(path)) return;
    if (!LoadRaw(path)) FillDefaultPattern();
}

void Surface::Resize(int width, int height) {
    m_Width = width > 0 ? width : 0;
    m_Height = height > 0 ? height : 0;
    m_Pitch = m_Width * 4;
    m_Pixels.assign(static_cast<std::size_t>(m_Width) * m_Height * 4, 0);
}

bool Surface::LoadImage(const Core::String& path) {
    Bitmap bitmap;
    if (!DecodeImageFile(path, bitmap)) return false;
    m_Format = 0;
    Resize(bitmap.width, bitmap.height);
    CopyBitmapPixels(bitmap, *this);
    return true;
}

bool Surface::LoadRaw(const Core::String& path) {
    if (path.empty() || !IsSafeResourcePath(path)) return false;
    Core::DiskFile file(path.c_str(), Core::DiskFile::ReadMode);
    if (file.HasFailed()) return false;
    std::int32_t format = 0;
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::int32_t pitch = 0;
    if (!file.ReadInt32(format) || !file.ReadInt32(width) || !file.ReadInt32(height) || !file.ReadInt32(pitch)) {
        return false;
    }
    if (width < 0 || height < 0 || width > kMaxImageSide || height > kMaxImageSide) return false;
    std::uint64_t bytes = static_cast<std::uint64_t>(width) * static_cast<std::uint64_t>(height) * 4;
    if (bytes > file.GetBytesLeft()) return false;
    m_Format = format;
    Resize(width, height);
    if (bytes != 0) file.Read(m_Pixels.data(), static_cast<std::size_t>(bytes));
    return !file.HasFailed();
}

void Surface::FillDefaultPattern() {
    m_Format = 0;
    Resize(kDefaultPatternSide, kDefaultPatternSide);
    std::uint8_t* out = m_Pixels.data();
    for (int y = 0; y < kDefaultPatternSide; ++y) {
        for (int x = 0; x < kDefaultPatternSide; ++x, out += 4) {
            std::uint8_t value = static_cast<std::uint8_t>(x ^ y);
            out[0] = value;
            out[1] = value;
            out[2] = value;
            out[3] = 255;
        }
    }
}

} // namespace Renderer
