#include "renderer/Surface.h"

#include "core/File.h"
#include "renderer/ImageDecoder.h"

namespace Renderer {

namespace {
constexpr int kDefaultPatternSide = 256;
}

void CopyBitmapPixels(const Bitmap& bitmap, Surface& surface) {
    const int width = bitmap.width;
    const int height = bitmap.height;
    const int stride = width * 4;
    std::uint8_t* out = surface.m_Pixels.data();
    for (int y = height - 1; y >= 0; --y) {
        const std::uint8_t* row = bitmap.pixels.data() + static_cast<std::size_t>(y) * stride;
        for (int x = 0; x < width; ++x, out += 4) {
            const std::uint8_t* pixel = row + x * 4;
            if (pixel[3] == 0) {
                AverageOpaqueNeighbours(bitmap.pixels.data(), width, height, stride, x, y, out);
            } else {
                out[0] = pixel[0];
                out[1] = pixel[1];
                out[2] = pixel[2];
                out[3] = pixel[3];
            }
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
