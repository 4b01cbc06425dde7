// stb_image behind a bounded allocator.
#include "platform/ImageDecoding.h"

#include <cstdint>
#include <cstdlib>

namespace {

// Largest working buffer the decoder may take for the image being decoded; set per call.
thread_local std::size_t t_DecoderBufferLimit = 0;

void* BoundedAllocate(std::size_t size) {
    return size <= t_DecoderBufferLimit ? std::malloc(size) : nullptr;
}

void* BoundedReallocate(void* block, std::size_t size) {
    return size <= t_DecoderBufferLimit ? std::realloc(block, size) : nullptr;
}

} // namespace

#define STBI_MALLOC(size) BoundedAllocate(size)
#define STBI_REALLOC(block, size) BoundedReallocate(block, size)
#define STBI_FREE(block) std::free(block)
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_ONLY_BMP
#define STBI_ONLY_JPEG
#define STBI_NO_STDIO
#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#endif
#include <stb/stb_image.h>
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

namespace PAL {

namespace {

// Enough for every buffer a genuine image needs: the decoded pixels at up to 16 bits a
// channel with a filter byte per row, and the compressed data gathered from the file.
std::size_t DecoderBufferLimit(std::size_t fileSize, int width, int height) {
    const std::uint64_t pixels = static_cast<std::uint64_t>(width) * static_cast<std::uint64_t>(height);
    const std::uint64_t decoded = pixels * 8 + static_cast<std::uint64_t>(height) * 2;
    const std::uint64_t gathered = static_cast<std::uint64_t>(fileSize) * 2;
    return static_cast<std::size_t>((decoded > gathered ? decoded : gathered) + 64 * 1024);
}

} // namespace

bool ReadImageSize(const std::uint8_t* data, std::size_t size, int& width, int& height) {
    if (data == nullptr || size == 0 || size > static_cast<std::size_t>(INT32_MAX)) return false;
    int channels = 0;
    // Reading a header takes only the decoder's own state (the JPEG reader's, about 18 KB).
    t_DecoderBufferLimit = DecoderBufferLimit(size, 0, 0);
    const bool known = stbi_info_from_memory(data, static_cast<int>(size), &width, &height, &channels) != 0;
    t_DecoderBufferLimit = 0;
    return known;
}

bool DecodeImageRgba(const std::uint8_t* data, std::size_t size, int& width, int& height,
                     std::vector<std::uint8_t>& pixels) {
    int announcedWidth = 0;
    int announcedHeight = 0;
    if (!ReadImageSize(data, size, announcedWidth, announcedHeight)) return false;
    if (announcedWidth <= 0 || announcedHeight == 0 || announcedHeight == INT32_MIN) return false;
    const int rows = announcedHeight < 0 ? -announcedHeight : announcedHeight;

    t_DecoderBufferLimit = DecoderBufferLimit(size, announcedWidth, rows);
    int channels = 0;
    int decodedWidth = 0;
    int decodedHeight = 0;
    stbi_uc* decoded = stbi_load_from_memory(data, static_cast<int>(size), &decodedWidth, &decodedHeight, &channels, 4);
    t_DecoderBufferLimit = 0;
    if (decoded == nullptr) return false;
    if (decodedWidth <= 0 || decodedHeight <= 0) {
        stbi_image_free(decoded);
        return false;
    }
    width = decodedWidth;
    height = decodedHeight;
    pixels.assign(decoded, decoded + static_cast<std::size_t>(decodedWidth) * decodedHeight * 4);
    stbi_image_free(decoded);
    return true;
}

} // namespace PAL
