// .ico files: the window icon is read from the game's data, which players can replace.
#include "fuzz/FuzzSupport.h"
#include "platform/IconFile.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    PAL::IconImage image;
    image.width = -7;  // a refused file must leave it as it was
    if (!PAL::DecodeIconFile(data, size, image)) {
        FUZZ_CHECK(image.width == -7 && image.height == 0 && image.pixels.empty());
        return 0;
    }
    FUZZ_CHECK(image.width > 0 && image.height > 0);
    FUZZ_CHECK(image.pixels.size() == static_cast<std::size_t>(image.width) * image.height * 4);
    // Touch every pixel, so a short buffer shows even where the size claims otherwise.
    unsigned sum = 0;
    for (std::uint8_t byte : image.pixels) sum += byte;
    (void)sum;
    return 0;
}
