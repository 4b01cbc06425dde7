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
// its left and right neighbours, and how many those are. A running sum over the window,
// moved one pixel at a time.
void SumOpaqueAcross(const std::uint8_t* row, int width, std::uint16_t* sums) {
    int red = 0, green = 0, blue = 0, count = 0;
    if (row[3] != 0) {
        red = row[0];
        green = row[1];
        blue = row[2];
        count = 1;
    }
    const std::uint8_t* entering = row + 4;  // pixel x + 1
    const std::uint8_t* leaving = row;       // pixel x - 2, once x reaches 2
    for (int x = 0; x < width; ++x, sums += 4) {
        if (x + 1 < width) {
            if (entering[3] != 0) {
                red += entering[0];
                green += entering[1];
                blue += entering[2];
                ++count;
            }
            entering += 4;
        }
        if (x >= 2) {
            if (leaving[3] != 0) {
                red -= leaving[0];
                green -= leaving[1];
                blue -= leaving[2];
                --count;
            }
            leaving += 4;
        }
        sums[0] = static_cast<std::uint16_t>(red);
        sums[1] = static_cast<std::uint16_t>(green);
        sums[2] = static_cast<std::uint16_t>(blue);
        sums[3] = static_cast<std::uint16_t>(count);
    }
}

// Multipliers that divide a sum of at most eight bytes (2040) by a count of 1 to 8 with
// a multiplication and a shift; the quotient is truncated as the float quotient of the
// exact sums is.
constexpr unsigned kReciprocalShift = 20;
constexpr unsigned Reciprocal(unsigned count) { return (1u << kReciprocalShift) / count + 1; }
constexpr bool ReciprocalsDivideExactly() {
    for (unsigned count = 1; count <= 8; ++count)
        for (unsigned sum = 0; sum <= 8 * 255; ++sum)
            if (((sum * Reciprocal(count)) >> kReciprocalShift) != sum / count) return false;
    return true;
}
static_assert(ReciprocalsDivideExactly(), "the reciprocals must divide every sum exactly");
constexpr unsigned kReciprocals[9] = {0, Reciprocal(1), Reciprocal(2), Reciprocal(3), Reciprocal(4),
                                      Reciprocal(5), Reciprocal(6), Reciprocal(7), Reciprocal(8)};

constexpr std::uint8_t kHasTransparent = 1;
constexpr std::uint8_t kHasOpaque = 2;

} // namespace

// Copies the rows flipped, then recolours the transparent pixels. A transparent pixel
// adds nothing to the opaque sums of its own 3 x 3 block, so the block's sums are its
// eight neighbours' ones; they come from per-row sums across three pixels, made once
// for each row with opaque pixels next to a row with transparent ones. Rows with no
// opaque pixel about them are left as copied. The results equal AverageOpaqueNeighbours
// at every pixel, at a few additions each.
void CopyBitmapPixels(const Bitmap& bitmap, std::uint8_t* target) {
    const int width = bitmap.width;
    const int height = bitmap.height;
    if (width <= 0 || height <= 0) return;
    const std::size_t stride = static_cast<std::size_t>(width) * 4;
    const std::uint8_t* source = bitmap.pixels.data();
    std::vector<std::uint8_t> rowKinds(static_cast<std::size_t>(height), 0);
    for (int y = 0; y < height; ++y) {
        const std::uint8_t* row = source + static_cast<std::size_t>(y) * stride;
        std::memcpy(target + static_cast<std::size_t>(height - 1 - y) * stride, row, stride);
        std::uint8_t kinds = 0;
        for (const std::uint8_t* alpha = row + 3; alpha < row + stride && kinds != (kHasTransparent | kHasOpaque);
             alpha += 4)
            kinds |= *alpha == 0 ? kHasTransparent : kHasOpaque;
        rowKinds[static_cast<std::size_t>(y)] = kinds;
    }

    // Sums of the three rows about y: slot r % 3 holds row r's when sumsOfRow[slot] == r.
    std::vector<std::uint16_t> sums[3];
    int sumsOfRow[3] = {-1, -1, -1};
    const std::uint16_t* rows[3];
    for (int y = 0; y < height; ++y) {
        if (!(rowKinds[static_cast<std::size_t>(y)] & kHasTransparent)) continue;
        bool anyOpaque = false;
        for (int i = 0; i < 3; ++i) {
            const int r = y - 1 + i;
            rows[i] = nullptr;
            if (r < 0 || r >= height || !(rowKinds[static_cast<std::size_t>(r)] & kHasOpaque)) continue;
            const int slot = r % 3;
            if (sumsOfRow[slot] != r) {
                sums[slot].resize(stride);
                SumOpaqueAcross(source + static_cast<std::size_t>(r) * stride, width, sums[slot].data());
                sumsOfRow[slot] = r;
            }
            rows[i] = sums[slot].data();
            anyOpaque = true;
        }
        if (!anyOpaque) continue;  // nothing to average: every pixel keeps its colour
        const std::uint8_t* in = source + static_cast<std::size_t>(y) * stride;
        std::uint8_t* out = target + static_cast<std::size_t>(height - 1 - y) * stride;
        for (std::size_t at = 0; at < stride; at += 4) {
            if (in[at + 3] != 0) continue;
            unsigned red = 0, green = 0, blue = 0, count = 0;
            for (const std::uint16_t* sum : rows) {
                if (sum == nullptr) continue;
                red += sum[at];
                green += sum[at + 1];
                blue += sum[at + 2];
                count += sum[at + 3];
            }
            if (count == 0) continue;  // no opaque neighbour: the pixel keeps its colour
            const unsigned reciprocal = kReciprocals[count];
            out[at + 0] = static_cast<std::uint8_t>((red * reciprocal) >> kReciprocalShift);
            out[at + 1] = static_cast<std::uint8_t>((green * reciprocal) >> kReciprocalShift);
            out[at + 2] = static_cast<std::uint8_t>((blue * reciprocal) >> kReciprocalShift);
            out[at + 3] = 0;
        }
    }
}

Core::SmartPointer<Surface> CopyBitmapToSurface(const Bitmap& bitmap) {
    Core::SmartPointer<Surface> surface(ENGINE_NEW Surface(bitmap.width, bitmap.height, 0));
    CopyBitmapPixels(bitmap, surface->GetPixels());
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
    CopyBitmapPixels(bitmap, m_Pixels.data());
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
