// The tile-map text file: a header of labelled numbers, one record per bank tile (its
// bank place and its animation) and the list of shown cells. Labels are skipped by their
// length, not read; every number ends at its delimiter, which is consumed.
#include "framework/TileMap.h"

#include "collision/TileMap.h"
#include "platform/PathResolver.h"

#include <cstdlib>
#include <vector>

namespace Kelvane {

namespace {

// Tile-map texts longer than this are no tile-map file.
constexpr std::uint64_t kMaximumFileSize = 64ull * 1024 * 1024;
// At most this many characters of a number are read, its delimiter included; a number
// whose delimiter does not come within them is not taken.
constexpr std::size_t kNumberLength = 12;
// The fewest characters one tile record, one of its frames and one cell line take.
constexpr std::size_t kMinimumTileText = 4 + 4 + 5 + 2 + 11 + 13 + 4 + 1;
constexpr std::size_t kMinimumFrameText = 6;
constexpr std::size_t kMinimumCellText = 10;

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
        while (m_At < m_Text.size())
            if (m_Text[m_At++] == '\n') return true;
        return false;
    }
    // A number ended by `end` or `alsoEnd`. `taken` is false for one whose delimiter did
    // not come within kNumberLength characters; the reader then stands after them.
    bool Integer(char end, char alsoEnd, std::int64_t& value, bool& taken) {
        char buffer[kNumberLength + 1];
        if (!Field(end, alsoEnd, buffer, taken)) return false;
        if (taken) value = std::strtoll(buffer, nullptr, 10);
        return true;
    }
    bool Float(char end, char alsoEnd, float& value, bool& taken) {
        char buffer[kNumberLength + 1];
        if (!Field(end, alsoEnd, buffer, taken)) return false;
        if (taken) value = std::strtof(buffer, nullptr);
        return true;
    }

private:
    bool Field(char end, char alsoEnd, char* buffer, bool& taken) {
        std::size_t kept = 0;
        for (std::size_t read = 0; read < kNumberLength; ++read) {
            if (m_At >= m_Text.size()) return false;
            const char c = m_Text[m_At++];
            if (c == end || c == alsoEnd) {
                buffer[kept] = '\0';
                taken = true;
                return true;
            }
            buffer[kept++] = c;
        }
        taken = false;
        return true;
    }

    std::vector<char> m_Text;
    std::size_t m_At = 0;
};

// A number whose value is used: read and taken, else 0.
bool Number(TextReader& reader, char end, char alsoEnd, std::int64_t& value) {
    bool taken = false;
    value = 0;
    if (!reader.Integer(end, alsoEnd, value, taken)) return false;
    if (!taken) value = 0;
    return true;
}

std::uint8_t LowByte(std::int64_t value) { return static_cast<std::uint8_t>(value & 0xFF); }

// A script-side cell index: negative values wrap as an unsigned index does and are then
// clamped to the last column or row.
std::uint32_t CellIndex(std::int64_t value) { return static_cast<std::uint32_t>(value); }

} // namespace

void TileMap::ReadTileMapFile(const char* fileName, TileBank& bank) {
    std::vector<std::uint8_t> bytes;
    if (fileName == nullptr || !PAL::ReadWholeFile(fileName, bytes, kMaximumFileSize)) return;
    ReadTileMapText(bytes.data(), bytes.size(), bank);
}

bool TileMap::ReadTileMapText(const std::uint8_t* text, std::size_t size, TileBank& bank) {
    TextReader reader(text, size);
    std::int64_t unused = 0;
    std::int64_t tileCount = 0;
    if (!reader.Skip(3) || !Number(reader, '\n', '\n', unused)) return false;
    if (!reader.Skip(3) || !Number(reader, '\n', '\n', unused)) return false;
    if (!reader.Skip(5) || !Number(reader, '\n', '\n', unused)) return false;
    if (!reader.Skip(12) || !Number(reader, '\n', '\n', tileCount) || !reader.Skip(1)) return false;
    if (tileCount < 0 || static_cast<std::uint64_t>(tileCount) > reader.Left() / kMinimumTileText) return false;

    // The bank place of every tile record read so far; frames name records by number.
    std::vector<TileBankEntry> tiles;
    tiles.reserve(static_cast<std::size_t>(tileCount));
    for (std::int64_t y = 0; y < tileCount; ++y) {
        std::int64_t column = 0;
        std::int64_t row = 0;
        std::int64_t frameCount = 0;
        if (!reader.SkipLine() || !reader.Skip(4) || !Number(reader, ' ', ' ', column) ||
            !Number(reader, '\n', '\n', row))
            return false;
        tiles.emplace_back(LowByte(column), LowByte(row));
        if (!reader.Skip(5) || !Number(reader, '\n', '\n', frameCount)) return false;
        if (frameCount < 0 || static_cast<std::uint64_t>(frameCount) > reader.Left() / kMinimumFrameText) return false;
        const auto frames = static_cast<std::size_t>(frameCount);
        std::vector<float> durations(frames, 0.0f);
        std::vector<std::int64_t> numbers(frames, 0);
        if (!reader.Skip(11)) return false;
        for (float& duration : durations) {
            bool taken = false;
            if (!reader.Float(' ', '\n', duration, taken)) return false;
        }
        if (!reader.Skip(13)) return false;
        for (std::int64_t& number : numbers)
            if (!Number(reader, ' ', '\n', number)) return false;
        if (!reader.Skip(4)) return false;
        for (std::size_t k = 0; k < frames; ++k)
            if (!Number(reader, ' ', '\n', unused)) return false;
        if (!reader.Skip(1)) return false;
        if (frames <= 1) continue;
        // A frame may only name a tile record read already (this one included); an
        // animation naming any other is not set.
        std::vector<TileBankEntry> entries;
        entries.reserve(frames);
        for (std::int64_t number : numbers) {
            if (number < 0 || static_cast<std::uint64_t>(number) >= tiles.size()) break;
            entries.push_back(tiles[static_cast<std::size_t>(number)]);
        }
        if (entries.size() == frames) bank.SetAnimation(tiles.back(), entries, durations);
    }

    std::int64_t cellCount = 0;
    if (!reader.Skip(12) || !Number(reader, '\n', '\n', cellCount)) return false;
    if (cellCount < 0 || static_cast<std::uint64_t>(cellCount) > reader.Left() / kMinimumCellText + 1) return false;
    for (std::int64_t i = 0; i < cellCount; ++i) {
        std::int64_t column = 0;
        std::int64_t row = 0;
        std::int64_t bankColumn = 0;
        std::int64_t bankRow = 0;
        if (!reader.Skip(1) || !Number(reader, ',', ',', column) || !Number(reader, ',', ',', row) ||
            !Number(reader, ',', ',', bankColumn) || !Number(reader, ')', ')', bankRow))
            return false;
        const std::uint32_t c = CellIndex(column);
        const std::uint32_t r = CellIndex(row);
        SetTile(c, r, TileBankEntry(LowByte(bankColumn), LowByte(bankRow)));
        SetVisibleTile(c, r, true);
        // The last line may end without its line feed.
        if (!reader.Skip(1) && i + 1 < cellCount) return false;
    }
    return true;
}

} // namespace Kelvane
