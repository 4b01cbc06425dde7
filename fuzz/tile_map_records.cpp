// A tile map object's outside input: its saved-game record (the bank record, the size and
// the cells) and the tile-map text file. The first byte picks the reader; the rest is the
// record or the text.
#include "core/File.h"
#include "core/SmartPointer.h"
#include "framework/TileMap.h"
#include "fuzz/FuzzSupport.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes Saved(Kelvane::TileMap& map) {
    Core::MemoryFile file;
    map.Save(file);
    return Bytes(file.GetData(), file.GetData() + file.GetSize());
}

// Whatever a record held, what the object writes afterwards reads back to the same bytes.
void FuzzRecord(const std::uint8_t* data, std::size_t size) {
    Core::SmartPointer<Kelvane::TileMap> map(new Kelvane::TileMap());
    Core::MemoryFile file(data, size);
    map->Load(file);
    if (file.HasFailed()) return;
    if (map->GetEngineMap() != nullptr) {
        // Every cell the map holds came with its five bytes.
        const std::uint64_t cells = static_cast<std::uint64_t>(map->GetColumnsCount()) * map->GetRowsCount();
        FUZZ_CHECK(cells * 5 <= size);
    }
    const Bytes first = Saved(*map);
    Core::SmartPointer<Kelvane::TileMap> again(new Kelvane::TileMap());
    Core::MemoryFile input(first.data(), first.size());
    again->Load(input);
    FUZZ_CHECK(!input.HasFailed());
    FUZZ_CHECK(Saved(*again) == first);
}

void FuzzText(const std::uint8_t* data, std::size_t size) {
    Kelvane::TileBank bank(Core::SmartPointer<Engine::TileBank>(new Engine::TileBank()));
    Kelvane::TileMap map(8, 4, bank.GetEngineBank());
    FUZZ_CHECK(map.GetEngineMap() != nullptr);
    map.ReadTileMapText(data, size, bank);
    FUZZ_CHECK(map.GetColumnsCount() == 8 && map.GetRowsCount() == 4);
    // Every animation the file set names frames it read: at most one per frame of text.
    for (int slot = 0; slot < Engine::TileBank::kSlotCount; ++slot)
        FUZZ_CHECK(bank.GetEngineBank()->GetSlot(slot).size() <= size);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const std::uint8_t reader = data[0];
    ++data;
    --size;
    if (reader % 2 == 0)
        FuzzRecord(data, size);
    else
        FuzzText(data, size);
    return 0;
}
