/*
 * Keeps a grid of cells that point into the map's own set of animated tiles. Resize builds both,
 * SetFrames gives a tile its frames, and SetCellTile then links cells to tiles. UpdateAnimation
 * advances the tiles, so cells that share a tile change together, and moves the bounding rectangle
 * to its current place. The cell pointers hold only as long as the tile vector is not replaced or
 * reallocated, which is why resizing and copying renew them.
 */
#include "collision/TileMap.h"

#include "collision/CollisionId.h"

#include <cstdint>

namespace Collision2D {

std::int32_t TileMap::s_IdCounter = 1;

// --- tiles ---------------------------------------------------------------------------------

void Tile::SetFrames(std::int32_t count, const std::int32_t* images, const float* durations,
                     const std::uint8_t* ids) {
    // A negative count is taken as 0. Otherwise each array must hold at least count elements; the
    // three vectors then have equal length, and one frame index fits them all.
    const std::size_t n = count > 0 ? static_cast<std::size_t>(count) : 0;
    m_Images.assign(images, images + n);
    m_Durations.assign(durations, durations + n);
    m_Ids.assign(ids, ids + n);
    m_CurrentFrame = 0;
    m_Elapsed = 0.0f;
    m_Activated = true;
}

void Tile::Animate(float seconds) {
    const std::int32_t count = GetFrameCount();
    if (!m_Activated || count < 2) return;
    m_Elapsed += seconds;
    if (m_Durations[static_cast<std::size_t>(m_CurrentFrame)] <= m_Elapsed) {
        m_Elapsed = 0.0f;
        // The last frame wraps to the first: with three frames, (2 + 1) % 3 is 0.
        m_CurrentFrame = (m_CurrentFrame + 1) % count;
    }
}

std::uint8_t Tile::GetCurrentId() const {
    if (m_CurrentFrame < 0 || m_CurrentFrame >= GetFrameCount()) return kNoId;
    return m_Ids[static_cast<std::size_t>(m_CurrentFrame)];
}

std::int32_t Tile::GetCurrentImage() const {
    // Without frames the current frame 0 is already out of range, which gives image 0, while the
    // id getter gives kNoId.
    if (m_CurrentFrame < 0 || m_CurrentFrame >= GetFrameCount()) return 0;
    return m_Images[static_cast<std::size_t>(m_CurrentFrame)];
}

// --- the map -------------------------------------------------------------------------------

TileMap::TileMap() : MainCollisionObject(KindTileMap), m_Id(s_IdCounter++) {}

// The slot and the current rectangle are not taken over: the copy starts with slot 0 and an empty
// rectangle until SetSlot and UpdateAnimation are called.
TileMap::TileMap(const TileMap& source)
    : MainCollisionObject(source), Core::Base(), m_Tiles(source.m_Tiles), m_Id(s_IdCounter++),
      m_BoundingRectangle(source.m_BoundingRectangle), m_Position(source.m_Position), m_Center(source.m_Center),
      m_Z(source.m_Z), m_CellSize(source.m_CellSize), m_Width(source.m_Width), m_Height(source.m_Height),
      m_Rows(source.m_Rows), m_Columns(source.m_Columns), m_Cells(source.m_Cells) {
    // Every cell refers to the tile of the same index in the copy's own tile set.
    for (Cell& cell : m_Cells) cell.tile = GetTile(cell.myTileIndex);
}

void TileMap::SetPosition(const Math::Point2D& point) {
    // The point names where the centre goes, and the stored position is that point less the
    // centre: (100, 50) with centre (16, 16) stores (84, 34).
    m_Position = Math::Point2D(point.x - m_Center.x, point.y - m_Center.y);
}

void TileMap::SetCenter(const Math::Point2D& offset) {
    // Position plus centre stays the same, so the old centre must be read before it is replaced:
    // (84, 34) with centre (16, 16) and a new offset of (0, 0) becomes (100, 50).
    m_Position = Math::Point2D(m_Position.x + m_Center.x - offset.x, m_Position.y + m_Center.y - offset.y);
    m_Center = offset;
}

bool TileMap::CheckSize(std::int32_t columns, std::int32_t rows, std::int32_t cellSize, std::int32_t tiles,
                        std::int32_t& width, std::int32_t& height) {
    if (columns < 0 || rows < 0 || cellSize < 0 || tiles < 0 || tiles > kMaximumTiles) return false;
    // Each side alone is bounded too, so that walking one row or column stays short.
    if (columns > kMaximumCells || rows > kMaximumCells) return false;
    // The products are formed in 64 bits, where the bounded factors cannot overflow. A cell size
    // of 4096 with 1048576 columns gives 4294967296 and is refused. Width and height are written
    // only on success.
    const std::int64_t cells = static_cast<std::int64_t>(columns) * rows;
    const std::int64_t w = static_cast<std::int64_t>(cellSize) * columns;
    const std::int64_t h = static_cast<std::int64_t>(cellSize) * rows;
    // Sizes are kept as 32-bit values: a product that does not fit is refused.
    if (cells > kMaximumCells || w > INT32_MAX || h > INT32_MAX) return false;
    width = static_cast<std::int32_t>(w);
    height = static_cast<std::int32_t>(h);
    return true;
}

bool TileMap::Resize(std::int32_t columns, std::int32_t rows, std::int32_t cellSize, std::int32_t tiles) {
    std::int32_t width = 0, height = 0;
    if (!CheckSize(columns, rows, cellSize, tiles, width, height)) return false;
    // New tiles make the old cell pointers invalid, so the cells are replaced in the same call and
    // start unused, without a tile.
    m_Tiles.assign(static_cast<std::size_t>(tiles), Tile());
    m_Cells.assign(static_cast<std::size_t>(columns) * static_cast<std::size_t>(rows), Cell());
    m_Columns = columns;
    m_Rows = rows;
    m_CellSize = cellSize;
    m_Width = width;
    m_Height = height;
    return true;
}

Tile* TileMap::GetTile(std::int32_t index) {
    if (index < 0 || index >= GetTileCount()) return nullptr;
    return &m_Tiles[static_cast<std::size_t>(index)];
}

Cell* TileMap::GetCell(std::int32_t column, std::int32_t row) {
    if (!IsCellInside(column, row)) return nullptr;
    // With 10 rows, column 2 and row 3 give index 23. A change of m_Rows without new cells would
    // shift this mapping.
    return &m_Cells[static_cast<std::size_t>(column) * static_cast<std::size_t>(m_Rows) + static_cast<std::size_t>(row)];
}

const Cell* TileMap::GetCell(std::int32_t column, std::int32_t row) const {
    return const_cast<TileMap*>(this)->GetCell(column, row);
}

void TileMap::SetCellUsed(std::int32_t column, std::int32_t row, bool used) {
    // Only the flag changes; the link to the tile stays.
    if (Cell* cell = GetCell(column, row)) cell->isUsed = used;
}

bool TileMap::GetCellUsed(std::int32_t column, std::int32_t row) const {
    const Cell* cell = GetCell(column, row);
    return cell != nullptr && cell->isUsed;
}

bool TileMap::SetCellTile(std::int32_t column, std::int32_t row, std::int32_t tile) {
    Cell* cell = GetCell(column, row);
    if (cell == nullptr || tile < -1 || tile >= GetTileCount()) return false;
    // For -1 GetTile returns null, so the cell is used but reports id 255.
    cell->tile = GetTile(tile);
    cell->myTileIndex = tile;
    cell->isUsed = true;
    return true;
}

void TileMap::UpdateAnimation(float seconds) {
    for (Tile& tile : m_Tiles) tile.Animate(seconds);
    // The centre is not applied here because m_Position already has it subtracted.
    m_CurrentRectangle.top = m_BoundingRectangle.top + m_Position.y;
    m_CurrentRectangle.bottom = m_BoundingRectangle.bottom + m_Position.y;
    m_CurrentRectangle.left = m_BoundingRectangle.left + m_Position.x;
    m_CurrentRectangle.right = m_BoundingRectangle.right + m_Position.x;
}

std::uint32_t TileMap::GetCollisionId(std::uint8_t layer) const {
    // Built from the slot and not from m_Id, so the result changes with SetSlot and SetZCollision.
    return EncodeCollisionId(static_cast<std::uint32_t>(m_Slot) + kTileMapBase, layer, m_Z);
}

} // namespace Collision2D
