// The collision tile-map text file: a header of four labelled numbers, one section per
// tile (frame count, durations, images, ids) and a list of used cells. Labels are skipped
// by their length, not read.
#include "collision/TileMap.h"
#include "math/SavedValueBounds.h"
#include "platform/PathResolver.h"

#include <cstdlib>
#include <vector>

namespace Collision2D {

namespace {

// Texts longer than this are no tile-map file.
constexpr std::uint64_t kMaximumFileSize = 64ull * 1024 * 1024;
// What a number or token keeps of its characters.
constexpr std::size_t kNumberLength = 12;
// The fewest characters a tile section and one of its frames take.
constexpr std::size_t kMinimumTileText = 36;
constexpr std::size_t kMinimumFrameText = 6;
constexpr std::size_t kMinimumCellText = 7;

class TextReader {
public:
    TextReader(const std::uint8_t* text, std::size_t size) {
        // Text mode: a carriage return before a line feed is dropped.
        m_Text.reserve(size);
        for (std::size_t i = 0; i < size; ++i) {
            if (text[i] == '\r' && i + 1 < size && text[i + 1] == '\n') continue;
            m_Text.push_back(static_cast<char>(text[i]));
        }
    }

    std::size_t Left() const { return m_Text.size() - m_At; }

    bool Skip(std::size_t count) {
        if (Left() < count) return false;
        m_At += count;
        return true;
    }
    bool SkipLine() {
        while (m_At < m_Text.size()) {
            if (m_Text[m_At++] == '\n') return true;
        }
        return false;
    }
    // Characters up to an end character (consumed), at most 12 of them kept.
    bool Field(char end, char alsoEnd, char* buffer) {
        std::size_t kept = 0;
        while (m_At < m_Text.size()) {
            const char c = m_Text[m_At++];
            if (c == end || c == alsoEnd) {
                buffer[kept] = '\0';
                return true;
            }
            if (kept < kNumberLength) buffer[kept++] = c;
        }
        return false;
    }
    bool Integer(char end, char alsoEnd, std::int32_t& value) {
        char buffer[kNumberLength + 1];
        if (!Field(end, alsoEnd, buffer)) return false;
        // The C conversion, held inside the i32 range.
        long long v = std::strtoll(buffer, nullptr, 10);
        if (v > INT32_MAX) v = INT32_MAX;
        if (v < INT32_MIN) v = INT32_MIN;
        value = static_cast<std::int32_t>(v);
        return true;
    }
    bool Float(char end, char alsoEnd, float& value) {
        char buffer[kNumberLength + 1];
        if (!Field(end, alsoEnd, buffer)) return false;
        value = std::strtof(buffer, nullptr);
        return true;
    }

private:
    std::vector<char> m_Text;
    std::size_t m_At = 0;
};

} // namespace

void TileMap::ReadInformation(const char* path) {
    if (path == nullptr) return;
    std::vector<std::uint8_t> bytes;
    if (!PAL::ReadWholeFile(path, bytes, kMaximumFileSize)) return;
    ReadInformationFromText(bytes.data(), bytes.size());
}

bool TileMap::ReadInformationFromText(const std::uint8_t* text, std::size_t size) {
    TextReader in(text, size);
    std::int32_t columns = 0, rows = 0, cellSize = 0, tiles = 0;
    if (!(in.Skip(3) && in.Integer('\n', '\n', columns) && in.Skip(3) && in.Integer('\n', '\n', rows) &&
          in.Skip(5) && in.Integer('\n', '\n', cellSize) && in.Skip(12) && in.Integer('\n', '\n', tiles))) {
        return false;
    }
    // Every tile takes a section of the file: a count beyond what is left is no file.
    if (tiles < 0 || static_cast<std::uint64_t>(tiles) > in.Left() / kMinimumTileText) return false;
    if (!Resize(columns, rows, cellSize, tiles)) return false;
    if (!in.Skip(1)) return false;

    std::vector<std::int32_t> images;
    std::vector<float> durations;
    std::vector<std::uint8_t> ids;
    for (std::int32_t t = 0; t < tiles; ++t) {
        std::int32_t frames = 0;
        if (!(in.SkipLine() && in.Skip(5) && in.Integer('\n', '\n', frames))) return false;
        if (frames < 0 || frames > kMaximumFrames ||
            static_cast<std::uint64_t>(frames) > in.Left() / kMinimumFrameText) {
            return false;
        }
        const std::size_t n = static_cast<std::size_t>(frames);
        images.assign(n, 0);
        durations.assign(n, 0.0f);
        ids.assign(n, 0);
        if (!in.Skip(11)) return false;
        // A duration the map's own record could not hold ("inf", "nan", past the saved bound)
        // makes no tile: the map would be one no save of it loads.
        for (std::size_t f = 0; f < n; ++f) {
            if (!in.Float(' ', '\n', durations[f])) return false;
            if (!(durations[f] >= -Math::kLargestSavedValue && durations[f] <= Math::kLargestSavedValue)) return false;
        }
        if (!in.Skip(13)) return false;
        for (std::size_t f = 0; f < n; ++f) {
            if (!in.Integer(' ', '\n', images[f])) return false;
        }
        if (!in.Skip(4)) return false;
        for (std::size_t f = 0; f < n; ++f) {
            std::int32_t id = 0;
            if (!in.Integer(' ', '\n', id)) return false;
            ids[f] = static_cast<std::uint8_t>(id & 0xFF);
        }
        m_Tiles[static_cast<std::size_t>(t)].SetFrames(frames, images.data(), durations.data(), ids.data());
        if (!in.Skip(1)) return false;
    }

    std::int32_t cellLines = 0;
    if (!(in.Skip(12) && in.Integer('\n', '\n', cellLines))) return false;
    if (cellLines < 0 || static_cast<std::uint64_t>(cellLines) > in.Left() / kMinimumCellText + 1) return false;
    for (std::int32_t i = 0; i < cellLines; ++i) {
        std::int32_t column = 0, row = 0, tile = 0;
        if (!(in.Skip(1) && in.Integer(',', ',', column) && in.Integer(',', ',', row) &&
              in.Integer(')', ')', tile))) {
            return false;
        }
        // A line naming a cell outside the grid or a tile outside the tile set ends the file.
        if (!SetCellTile(column, row, tile)) return false;
        // The last line may end without its line feed.
        if (!in.Skip(1)) return i + 1 == cellLines;
    }
    return true;
}

} // namespace Collision2D
