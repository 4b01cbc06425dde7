// The collision tile-map text file. Whatever the text, the reader stops without writing
// outside the map, and the map it leaves is whole: every used cell's tile is the tile of
// its index, and the map saves, animates and answers queries.
#include "collision/TileMap.h"
#include "core/File.h"
#include "fuzz/FuzzSupport.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Collision2D::TileMap map;
    map.ReadInformationFromText(data, size);
    FUZZ_CHECK(map.GetColumns() >= 0 && map.GetRows() >= 0);
    FUZZ_CHECK(static_cast<std::int64_t>(map.GetColumns()) * map.GetRows() <= Collision2D::TileMap::kMaximumCells);
    FUZZ_CHECK(map.GetWidth() == map.GetColumns() * map.GetDimension());
    for (std::int32_t c = 0; c < map.GetColumns(); ++c) {
        for (std::int32_t r = 0; r < map.GetRows(); ++r) {
            const Collision2D::Cell* cell = map.GetCell(c, r);
            FUZZ_CHECK(cell != nullptr && cell->tile == map.GetTile(cell->myTileIndex));
            cell->GetCurrentId();
        }
    }
    for (int frame = 0; frame < 3; ++frame) map.UpdateAnimation(0.5f);
    Core::MemoryFile saved;
    map.Save(saved);
    Collision2D::TileMap again;
    Core::MemoryFile in(saved.GetData(), saved.GetSize());
    std::int32_t counter = 0;
    FUZZ_CHECK(again.Load(in, counter));
    Collision2D::TileMap::ResetIdCounter();
    return 0;
}
