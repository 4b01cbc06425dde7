// Pictures already made ready for upload, kept for the rest of the process by programs that
// start many games in one process: each game has a renderer of its own, and so a texture
// cache of its own, and decoding, resampling and recolouring the same pictures again for
// every game was most of such a program's time. Off unless the program turns it on; the
// game itself never does (it keeps only what its current level holds).
//
// An entry is given back only for the very bytes it was made from (the whole file is read
// and compared on every load) and the same preparation, so it holds what preparing those
// bytes again would make. A file that is missing, unsafe, too large or does not decode is
// never kept, and fails on every load exactly as it did on the first.
#pragma once

#include "core/String.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace Renderer {

// One level as the graphics library takes it: RGBA rows, bottom row first, no padding.
struct PreparedLevel {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels;
};

// How a picture's levels were made: with a mipmap chain or not, for a driver that takes
// any size or only powers of two, and its largest side.
struct Preparation {
    bool mipmaps = false;
    bool nonPowerOfTwo = false;
    int maxSize = 0;

    bool operator==(const Preparation& other) const {
        return mipmaps == other.mipmaps && nonPowerOfTwo == other.nonPowerOfTwo && maxSize == other.maxSize;
    }
};

// A decoded picture's own size (what a texture reports) and the levels made from it.
struct PreparedImage {
    int width = 0;
    int height = 0;
    std::vector<PreparedLevel> levels;
};

namespace PreparedImageCache {

// Turning it off forgets every entry and the count of hits.
void SetEnabled(bool enabled);
bool IsEnabled();

// The picture prepared earlier under `name` from exactly `fileBytes` with `preparation`;
// null when there is none, the file's bytes changed since, or the cache is off.
std::shared_ptr<const PreparedImage> Find(const Core::String& name, const std::vector<std::uint8_t>& fileBytes,
                                          const Preparation& preparation);
// Keeps `image`, made from `fileBytes` with `preparation`, under `name` while the cache is
// on (replacing what that name and preparation held); returns it either way.
std::shared_ptr<const PreparedImage> Keep(const Core::String& name, std::vector<std::uint8_t> fileBytes,
                                          const Preparation& preparation, PreparedImage image);

// For tests: pictures kept, and loads served from them since the cache was last off.
std::size_t GetEntryCount();
std::size_t GetHitCount();

} // namespace PreparedImageCache

} // namespace Renderer
