// The window icon drawn from shapes at every size (so the small ones stay sharp) and
// written as an .ico file whose entries are PNG images.
#include "tools/content/GameIcon.h"

#include "core/File.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace Content {

namespace {

// Drawn on a 64-unit square scaled to `size`.
Canvas DrawGameIcon(int size) {
    const float u = static_cast<float>(size) / 64.0f;
    const Rgba sky{18, 22, 56, 255};
    Canvas icon(size, size);
    const int radius = std::max(2, static_cast<int>(std::lround(12.0f * u)));
    FillRoundedBox(icon, 0, 0, size, size, radius, Rgba{92, 70, 150, 255});
    const int rim = std::max(1, static_cast<int>(std::lround(2.0f * u)));
    FillRoundedBox(icon, rim, rim, size - 2 * rim, size - 2 * rim, std::max(1, radius - rim), sky);
    // A dark hill along the bottom, inside the rim.
    BlendEllipse(icon, 26.0f * u, 2.0f * u, 40.0f * u, 16.0f * u, Rgba{24, 48, 40, 255});
    // The crescent: a full moon with the sky's colour bitten out of its upper left.
    BlendEllipse(icon, 40.0f * u, 40.0f * u, 16.0f * u, 16.0f * u, Rgba{250, 220, 130, 255});
    BlendEllipse(icon, 32.0f * u, 46.0f * u, 13.0f * u, 13.0f * u, sky);
    // The spear across it, head up to the right.
    const float shaft = std::max(0.7f, 1.6f * u);
    BlendCapsule(icon, 12.0f * u, 10.0f * u, 46.0f * u, 44.0f * u, shaft, Rgba{214, 170, 110, 255});
    BlendPolygon(icon, {{42.0f * u, 46.0f * u}, {48.0f * u, 40.0f * u}, {56.0f * u, 56.0f * u}},
                 Rgba{236, 236, 246, 255});
    if (size >= 48) {
        for (const auto& star : {std::make_pair(14.0f, 50.0f), std::make_pair(22.0f, 36.0f), std::make_pair(54.0f, 22.0f)})
            BlendEllipse(icon, star.first * u, star.second * u, 1.2f * u, 1.2f * u, Rgba{230, 230, 255, 255});
    }
    // The hill runs into the corners: cut everything to the rounded square.
    Canvas shape(size, size);
    FillRoundedBox(shape, 0, 0, size, size, radius, Rgba{255, 255, 255, 255});
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
            if (shape.Get(x, y).a == 0) icon.Set(x, y, Rgba{});
    return icon;
}

} // namespace

void WriteGameIcon(const fs::path& resources) {
    std::vector<std::vector<std::uint8_t>> images;
    for (int size : kGameIconSizes) images.push_back(EncodePng(DrawGameIcon(size)));

    // Header, one 16-byte directory entry per image, then the images in the same order.
    constexpr std::uint32_t kHeaderBytes = 6, kEntryBytes = 16;
    const std::uint16_t count = static_cast<std::uint16_t>(images.size());
    Core::MemoryFile file;
    file.WriteUInt16(0);
    file.WriteUInt16(1);  // an icon, not a cursor
    file.WriteUInt16(count);
    std::uint32_t offset = kHeaderBytes + kEntryBytes * count;
    for (std::size_t i = 0; i < images.size(); ++i) {
        const int size = kGameIconSizes[i];
        file.WriteByte(static_cast<std::uint8_t>(size >= 256 ? 0 : size));  // 0 stands for 256
        file.WriteByte(static_cast<std::uint8_t>(size >= 256 ? 0 : size));
        file.WriteByte(0);  // no palette
        file.WriteByte(0);
        file.WriteUInt16(1);   // colour planes
        file.WriteUInt16(32);  // bits a pixel
        file.WriteUInt32(static_cast<std::uint32_t>(images[i].size()));
        file.WriteUInt32(offset);
        offset += static_cast<std::uint32_t>(images[i].size());
    }
    for (const std::vector<std::uint8_t>& image : images) file.Write(image.data(), image.size());
    WriteFile(resources / "GameIcon" / "GameIcon.ico", file);
}

} // namespace Content
