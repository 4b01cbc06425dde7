/*
 * Turns PNG, BMP and JPG files into RGBA bitmaps and rescales them. A file name passes the
 * extension test, then the path test; the file is read under a byte limit, and its header is
 * checked before the pixels are decoded. Failures come back as false, without a reason.
 */
#include "renderer/ImageDecoder.h"

#include "core/PathName.h"

#include "platform/ImageDecoding.h"
#include "platform/PathResolver.h"
#include "renderer/ImageResampler.h"

#include <cctype>
#include <cstring>

namespace Renderer {

namespace {

// The largest image file read: a raw 8192 x 8192 BMP with some slack.
constexpr std::uint64_t kMaxImageFileBytes = 300ull * 1024 * 1024;

bool EndsWithNoCase(const Core::String& text, const char* suffix) {
    std::size_t length = std::strlen(suffix);
    // Guards the unsigned subtraction below, which would wrap round for a name shorter than the
    // suffix.
    if (text.size() < length) return false;
    for (std::size_t i = 0; i < length; ++i) {
        // toupper is undefined for negative values other than EOF, so a char is widened through
        // unsigned char first.
        char a = static_cast<char>(std::toupper(static_cast<unsigned char>(text[text.size() - length + i])));
        char b = static_cast<char>(std::toupper(static_cast<unsigned char>(suffix[i])));
        if (a != b) return false;
    }
    return true;
}

} // namespace

bool HasImageExtension(const Core::String& path) {
    return EndsWithNoCase(path, ".PNG") || EndsWithNoCase(path, ".BMP") || EndsWithNoCase(path, ".JPG");
}

bool IsSafeResourcePath(const Core::String& path) { return !Core::HasParentComponent(path); }

bool ReadWholeFile(const Core::String& path, std::vector<std::uint8_t>& bytes, std::uint64_t limit) {
    if (path.empty() || !IsSafeResourcePath(path)) return false;
    return PAL::ReadWholeFile(path.c_str(), bytes, limit);
}

bool DecodeImage(const std::uint8_t* data, std::size_t size, Bitmap& image) {
    int width = 0;
    int height = 0;
    if (!PAL::ReadImageSize(data, size, width, height)) return false;
    // A BMP whose rows are stored top first announces a negative height; the magnitude
    // is taken in 64 bits so that the most negative height is refused, not negated.
    const std::int64_t announcedHeight = height < 0 ? -static_cast<std::int64_t>(height) : height;
    // Refused before the pixels are decoded: an image at the limit already takes 8192 * 8192 * 4
    // bytes, which is 256 MiB.
    if (width <= 0 || announcedHeight == 0 || width > kMaxImageSide || announcedHeight > kMaxImageSide) return false;
    std::vector<std::uint8_t> pixels;
    if (!PAL::DecodeImageRgba(data, size, width, height, pixels)) return false;
    // Checked again because the decoder is handed both sizes and may have changed them.
    if (width > kMaxImageSide || height > kMaxImageSide) return false;
    // The output is written only after the checks have passed, so a failed decode leaves the
    // caller's bitmap as it was.
    image.width = width;
    image.height = height;
    image.pixels.swap(pixels);
    return true;
}

bool ReadImageFile(const Core::String& path, std::vector<std::uint8_t>& bytes) {
    return HasImageExtension(path) && ReadWholeFile(path, bytes, kMaxImageFileBytes);
}

bool DecodeImageFile(const Core::String& path, Bitmap& image) {
    std::vector<std::uint8_t> bytes;
    if (!ReadImageFile(path, bytes)) return false;
    return DecodeImage(bytes.data(), bytes.size(), image);
}

// The source and result must be different bitmaps, as the result's size is overwritten before the
// source is read.
void ResizeBitmap(const Bitmap& source, int width, int height, Bitmap& result) {
    if (width < 1) width = 1;
    if (height < 1) height = 1;
    result.width = width;
    result.height = height;
    if (source.width == width && source.height == height) {
        result.pixels = source.pixels;
        return;
    }
    // The cast makes the product 64-bit on 64-bit builds. The zero fill leaves an empty source as
    // transparent black.
    result.pixels.assign(static_cast<std::size_t>(width) * height * 4, 0);
    if (source.width <= 0 || source.height <= 0) return;
    ResampleRgba(source.pixels.data(), source.width, source.height, result.pixels.data(), width, height);
}

} // namespace Renderer
