// The window icon the content generator draws: one .ico file holding the icon at several
// sizes, each a picture of its own, read back through the engine's icon reader, and the
// game's window showing it.
#include "GameTestSupport.h"

#include "platform/FileSystem.h"
#include "platform/IconFile.h"
#include "platform/ImageDecoding.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

namespace {

// A file that can't be opened gives an empty vector, not an error, so the caller checks the size
// before it indexes.
std::vector<std::uint8_t> ReadIconFile() {
    std::ifstream in(std::string(PAL::GetExecutableDirectory()) + "/Resources/GameIcon/GameIcon.ico", std::ios::binary);
    return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Goes from the highest byte down, shifting eight bits each time: the bytes 01 00 give 0 first,
// then 0 << 8 | 1 = 1. A read past the end throws from at(), and count may be at most 4 for the
// result to fit.
std::uint32_t Little(const std::vector<std::uint8_t>& bytes, std::size_t at, int count) {
    std::uint32_t value = 0;
    for (int i = count - 1; i >= 0; --i) value = value << 8 | bytes.at(at + static_cast<std::size_t>(i));
    return value;
}

} // namespace

TEST(GameIcon, HoldsEverySizeADesktopAsksForEachDrawnAtItsOwnSize) {
    const std::vector<std::uint8_t> bytes = ReadIconFile();
    ASSERT_GE(bytes.size(), 6u) << "Resources/GameIcon/GameIcon.ico";
    EXPECT_EQ(Little(bytes, 2, 2), 1u) << "an icon file";
    const std::uint32_t count = Little(bytes, 4, 2);
    // The whole directory must fit, since the loop indexes entries unchecked: four entries need 6
    // + 16 * 4 = 70 bytes.
    ASSERT_LE(6u + 16u * count, bytes.size());
    std::set<int> sizes;
    for (std::uint32_t i = 0; i < count; ++i) {
        const std::size_t entry = 6 + 16 * static_cast<std::size_t>(i);
        // One byte can't hold 256, so the format stores that side as 0.
        const int side = bytes[entry] == 0 ? 256 : bytes[entry];
        SCOPED_TRACE("entry of " + std::to_string(side));
        const std::uint32_t length = Little(bytes, entry + 8, 4);
        const std::uint32_t offset = Little(bytes, entry + 12, 4);
        // Added in 64 bits, because a 32-bit sum of a large offset and length could wrap round and
        // pass.
        ASSERT_LE(static_cast<std::uint64_t>(offset) + length, bytes.size());
        int width = 0, height = 0;
        std::vector<std::uint8_t> rgba;
        ASSERT_TRUE(PAL::DecodeImageRgba(bytes.data() + offset, length, width, height, rgba));
        EXPECT_EQ(width, side);
        EXPECT_EQ(height, side);
        // Rounded corners see through; the middle is drawn, in more than a couple of colours.
        EXPECT_EQ(rgba[3], 0) << "top left corner";
        // Only fully opaque pixels count, so half-transparent edge pixels can't raise the number
        // of colours.
        std::set<std::uint32_t> colours;
        for (std::size_t p = 0; p + 3 < rgba.size(); p += 4)
            if (rgba[p + 3] == 255) colours.insert(static_cast<std::uint32_t>(rgba[p]) << 16 | static_cast<std::uint32_t>(rgba[p + 1]) << 8 | rgba[p + 2]);
        EXPECT_GE(colours.size(), 4u);
        sizes.insert(side);
    }
    // Other sizes may be present as well; only these four are required.
    for (int wanted : {16, 32, 48, 256}) EXPECT_EQ(sizes.count(wanted), 1u) << wanted;

    PAL::IconImage largest;
    // The reader hands back one picture, which must be the 256 one whatever its place in the
    // directory.
    ASSERT_TRUE(PAL::DecodeIconFile(bytes.data(), bytes.size(), largest)) << "the engine's own reader";
    EXPECT_EQ(largest.width, 256);
    EXPECT_EQ(largest.height, 256);
}

TEST(GameIcon, TheGamesWindowShowsIt) {
    GameTest::GameHarness harness;
    EXPECT_EQ(harness.Game().GetWindow()->GetIconWidth(), 256);
    EXPECT_EQ(harness.Game().GetWindow()->GetIconHeight(), 256);
}
