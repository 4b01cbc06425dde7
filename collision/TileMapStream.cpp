// The tile map's record inside its layer's record of the saved game.
#include "collision/TileMap.h"

#include "core/CountedList.h"
#include "core/File.h"
#include "core/RecordCheck.h"
#include "math/SavedValueBounds.h"

namespace Collision2D {

namespace {
// A tile without frames: count, current frame, elapsed, activated.
constexpr std::size_t kMinimumTileRecord = 4 + 4 + 4 + 1;
// Image, duration and id of one frame, 9 bytes. These sizes let the loaders check a count against
// the file before allocating for it, so they must change along with what Save writes.
constexpr std::size_t kFrameRecord = 4 + 4 + 1;
// Tile index and used flag: a grid of 100 by 50 cells needs 25000 bytes.
constexpr std::size_t kCellRecord = 4 + 1;
// A tile's frame durations and the time into its frame, which its animation counts down.
constexpr const char* kTileRecord = "a tile of a tile map";
} // namespace

// The order of the writes is the format: Load reads the same fields in the same order, with the
// frame count first because it tells how many frame records follow.
void Tile::Save(Core::File& file) const {
    const std::int32_t count = GetFrameCount();
    file.WriteInt32(count);
    for (std::size_t f = 0; f < static_cast<std::size_t>(count); ++f) {
        file.WriteInt32(m_Images[f]);
        Math::WriteSavedValues(file, kTileRecord, &m_Durations[f], 1);
        file.WriteByte(m_Ids[f]);
    }
    file.WriteInt32(m_CurrentFrame);
    Math::WriteSavedValues(file, kTileRecord, &m_Elapsed, 1);
    file.WriteByte(m_Activated ? 1 : 0);
}

// Reads everything into locals and swaps them in at the end, so a failed load leaves the tile as
// it was.
bool Tile::Load(Core::File& file) {
    std::int32_t count = 0;
    if (!file.ReadInt32(count) || count < 0 || count > TileMap::kMaximumFrames ||
        !Core::CountFits(file, static_cast<std::uint64_t>(count), kFrameRecord)) {
        return false;
    }
    const std::size_t n = static_cast<std::size_t>(count);
    std::vector<std::int32_t> images(n);
    std::vector<float> durations(n);
    std::vector<std::uint8_t> ids(n);
    for (std::size_t f = 0; f < n; ++f) {
        if (!file.ReadInt32(images[f]) || !Math::ReadSavedValues(file, kTileRecord, &durations[f], 1) ||
            !file.ReadByte(ids[f]))
            return false;
    }
    std::int32_t current = 0;
    float elapsed = 0.0f;
    bool activated = false;
    if (!file.ReadInt32(current) || !Math::ReadSavedValues(file, kTileRecord, &elapsed, 1) ||
        !Core::ReadFlag(file, kTileRecord, "activated", activated))
        return false;
    // The current frame names a frame; a tile without frames stays at 0.
    if (current < 0 || (count > 0 ? current >= count : current != 0)) return false;
    m_Images.swap(images);
    m_Durations.swap(durations);
    m_Ids.swap(ids);
    m_CurrentFrame = current;
    m_Elapsed = elapsed;
    m_Activated = activated;
    return true;
}

// No cell count is written; Load takes rows times columns, so m_Cells must hold exactly that many.
void TileMap::Save(Core::File& file) const {
    SaveKind(file);
    // The id counter is shared by the maps, yet goes into each map's record; Load hands it back to
    // its caller and does not set it.
    file.WriteUInt32(static_cast<std::uint32_t>(s_IdCounter));
    file.WriteInt32(m_Id);
    m_BoundingRectangle.Save(file);
    const float position[2] = {m_Position.x, m_Position.y};
    Math::WriteSavedValues(file, "a tile map", position, 2);
    file.WriteByte(m_Z);
    file.WriteInt32(m_CellSize);
    file.WriteInt32(m_Width);
    file.WriteInt32(m_Height);
    file.WriteInt32(m_Rows);
    file.WriteInt32(m_Columns);
    file.WriteInt32(GetTileCount());
    for (const Tile& tile : m_Tiles) tile.Save(file);
    // The cell's tile pointer is not saved; Load rebuilds it from the index.
    for (const Cell& cell : m_Cells) {
        file.WriteInt32(cell.myTileIndex);
        file.WriteByte(cell.isUsed ? 1 : 0);
    }
    // The centre stands last because older records end before it.
    const float center[2] = {m_Center.x, m_Center.y};
    Math::WriteSavedValues(file, "a tile map", center, 2);
}

// Builds the whole map in locals and changes the members and idCounter only once every read and
// check has passed.
bool TileMap::Load(Core::File& file, std::int32_t& idCounter) {
    std::int32_t kind = 0, id = 0;
    std::uint32_t counter = 0;
    KelRect bounds;
    float position[2];
    std::uint8_t z = 0;
    std::int32_t size = 0, width = 0, height = 0, rows = 0, columns = 0, tiles = 0;
    std::int32_t expectedWidth = 0, expectedHeight = 0;
    // The chain stops at the first failed read, and the kind is compared before anything else is
    // taken from the record.
    bool ok = file.ReadInt32(kind) && kind == KindTileMap && file.ReadUInt32(counter) && file.ReadInt32(id) &&
              bounds.Load(file) && Math::ReadSavedValues(file, "a tile map", position, 2) && file.ReadByte(z) &&
              file.ReadInt32(size) && file.ReadInt32(width) && file.ReadInt32(height) && file.ReadInt32(rows) &&
              file.ReadInt32(columns) && file.ReadInt32(tiles);
    // The counts must describe the records that follow and agree with the sizes.
    ok = ok && counter <= static_cast<std::uint32_t>(INT32_MAX) &&
         CheckSize(columns, rows, size, tiles, expectedWidth, expectedHeight) && expectedWidth == width &&
         expectedHeight == height && Core::CountFits(file, static_cast<std::uint64_t>(tiles), kMinimumTileRecord) &&
         Core::CountFits(file, static_cast<std::uint64_t>(rows) * static_cast<std::uint64_t>(columns), kCellRecord);
    std::vector<Tile> tileSet;
    std::vector<Cell> cells;
    // Memory is taken only after the counts have passed the size checks.
    if (ok) {
        tileSet.resize(static_cast<std::size_t>(tiles));
        cells.resize(static_cast<std::size_t>(rows) * static_cast<std::size_t>(columns));
    }
    for (std::size_t t = 0; ok && t < tileSet.size(); ++t) ok = tileSet[t].Load(file);
    for (std::size_t c = 0; ok && c < cells.size(); ++c) {
        Cell& cell = cells[c];
        // An index of -1 marks a cell without a tile, whose pointer is not set here.
        ok = file.ReadInt32(cell.myTileIndex) && Core::ReadFlag(file, "a cell of a tile map", "used", cell.isUsed) && cell.myTileIndex >= -1 &&
             cell.myTileIndex < tiles;
        // The pointer goes into tileSet's storage, so tileSet must not be resized from here on.
        if (ok && cell.myTileIndex >= 0) cell.tile = &tileSet[static_cast<std::size_t>(cell.myTileIndex)];
    }
    // Before its version the record held no centre: the map stood with its corner at its place.
    float center[2] = {0.0f, 0.0f};
    if (ok && file.GetRecordVersion() >= Core::File::kCollisionCenterRecordVersion)
        ok = Math::ReadSavedValues(file, "a tile map", center, 2);
    // Marks the file as failed too, so the failure is kept there as well as in the return value.
    if (!ok) {
        file.SetFailed();
        return false;
    }
    m_Kind = KindTileMap;
    // The record names no owner. Collide passes m_Owner on as the partner of its results, so the
    // owner has to be set again after loading.
    m_Owner = nullptr;
    // Swapping keeps the tiles where the cells point.
    m_Tiles.swap(tileSet);
    m_Cells.swap(cells);
    m_Id = id;
    m_BoundingRectangle = bounds;
    m_Position = Math::Point2D(position[0], position[1]);
    m_Center = Math::Point2D(center[0], center[1]);
    m_Z = z;
    m_CellSize = size;
    m_Width = width;
    m_Height = height;
    m_Rows = rows;
    m_Columns = columns;
    idCounter = static_cast<std::int32_t>(counter);
    return true;
}

} // namespace Collision2D
