// Image files (PNG, BMP, JPEG) decoded for a texture, then what the texture loader does
// on the CPU before anything reaches the graphics driver (rescaling to the level sizes,
// the flip into a surface).
#include "fuzz/FuzzSupport.h"
#include "platform/ImageDecoding.h"
#include "renderer/ImageDecoder.h"
#include "renderer/Surface.h"
#include "renderer/TextureOGL.h"

#include <cstddef>
#include <cstdint>
#include <utility>

namespace {

// A small driver limit keeps the rescaled levels small while still rescaling.
constexpr int kMaxTextureSize = 64;
// A few hundred bytes of run-length BMP decode to millions of pixels; rescaling those takes
// the optimised loader a second or two but the instrumented fuzzer minutes, so only images
// up to this many pixels go on to the rescale (the decoder sees every size).
constexpr std::int64_t kMaxRescaledPixels = 512 * 512;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    int announcedWidth = 0;
    int announcedHeight = 0;
    const bool known = PAL::ReadImageSize(data, size, announcedWidth, announcedHeight);

    Renderer::Bitmap image;
    if (!Renderer::DecodeImage(data, size, image)) return 0;
    // What decodes is what the header announced (a top-down BMP announces its height negative).
    FUZZ_CHECK(known);
    FUZZ_CHECK(image.width == announcedWidth);
    FUZZ_CHECK(image.height == (announcedHeight < 0 ? -static_cast<std::int64_t>(announcedHeight) : announcedHeight));
    FUZZ_CHECK(image.width > 0 && image.height > 0);
    FUZZ_CHECK(image.width <= Renderer::kMaxImageSide && image.height <= Renderer::kMaxImageSide);
    FUZZ_CHECK(image.pixels.size() == static_cast<std::size_t>(image.width) * image.height * 4);

    if (static_cast<std::int64_t>(image.width) * image.height > kMaxRescaledPixels) return 0;
    const std::pair<int, int> target =
        Renderer::ComputeTargetSize(image.width, image.height, image.width % 2 == 0, kMaxTextureSize);
    // As a texture builds its chain: each level from the one above it.
    Renderer::Bitmap previous = image;
    for (const std::pair<int, int>& level : Renderer::ComputeLevelSizes(target.first, target.second, true)) {
        FUZZ_CHECK(level.first >= 1 && level.second >= 1);
        FUZZ_CHECK(level.first <= kMaxTextureSize && level.second <= kMaxTextureSize);
        Renderer::Bitmap scaled;
        Renderer::ResizeBitmap(previous, level.first, level.second, scaled);
        Core::SmartPointer<Renderer::Surface> surface = Renderer::CopyBitmapToSurface(scaled);
        FUZZ_CHECK(surface->GetWidth() == level.first && surface->GetHeight() == level.second);
        previous = std::move(scaled);
    }
    return 0;
}
