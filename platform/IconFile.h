// Reader of Windows .ico files: the window icon of the game is kept in that format.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace PAL {

// Straight (not premultiplied) RGBA, 8 bits a channel, top row first.
struct IconImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels;
};

// Decodes the largest image of an .ico file held in memory. Entries may be PNG, 32-bit
// DIBs (alpha channel), or 24-, 8-, 4- and 1-bit DIBs with a 1-bit transparency mask;
// other entries, and palette entries whose pixels name colours the table lacks, are
// passed over. Every size and offset is checked against `size` before use. False (and
// `image` unchanged) when no entry decodes.
bool DecodeIconFile(const std::uint8_t* data, std::size_t size, IconImage& image);

// Reads the file (resource path rules apply) and decodes it as above.
bool LoadIconFile(const char* path, IconImage& image);

} // namespace PAL
