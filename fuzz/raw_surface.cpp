// The raw surface file: the fallback a texture reads when its name is no image file.
#include "core/String.h"
#include "fuzz/FuzzSupport.h"
#include "renderer/Surface.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // No image extension, so the surface goes straight to the raw reader.
    const std::string path = Fuzz::WriteScratchFile("surface.raw", data, size);
    Core::SmartPointer<Renderer::Surface> surface(new Renderer::Surface(Core::String(path.c_str())));
    const int width = surface->GetWidth();
    const int height = surface->GetHeight();
    FUZZ_CHECK(width >= 0 && height >= 0);
    FUZZ_CHECK(surface->GetPitch() == width * 4);
    // Whatever was read or refused, the surface holds every pixel it claims.
    const std::size_t bytes = static_cast<std::size_t>(width) * height * 4;
    const std::uint8_t* pixels = surface->GetPixels();
    unsigned sum = 0;
    for (std::size_t i = 0; i < bytes; ++i) sum += pixels[i];
    (void)sum;
    return 0;
}
