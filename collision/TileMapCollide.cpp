// Moving objects against a tile map, by whole cells: the used cells an object's rectangle
// or hot spots touch or have just entered, each with the side it was met through and the
// position at which the object would rest against it; and the cell queries of scripts.
#include "collision/TileMap.h"

#include "collision/CollisionFrame.h"
#include "collision/DynamicObject.h"
#include "collision/Truncate.h"

#include <algorithm>

namespace Collision2D {

namespace {

// Collision sides: the object's right, left, top and bottom, and the corners a hot spot
// enters exactly through.
enum Side : std::int32_t { kResting = 0, kRight = 1, kLeft = 2, kTop = 3, kBottom = 6 };

// The normal points out of the cell, against the side of the object that met it: a hit on the
// object's right (1) gives (-1, 0). Corner codes are the sum of a horizontal and a vertical side,
// so right plus top is 1 + 3 = 4 and left plus bottom is 2 + 6 = 8. Corner normals are not of unit
// length. Side 0 takes the default vector.
Math::Vector2D SideNormal(std::int32_t side) {
    switch (side) {
    case 1: return Math::Vector2D(-1, 0);
    case 2: return Math::Vector2D(1, 0);
    case 3: return Math::Vector2D(0, -1);
    case 6: return Math::Vector2D(0, 1);
    case 4: return Math::Vector2D(-1, -1);
    case 5: return Math::Vector2D(1, -1);
    case 7: return Math::Vector2D(-1, 1);
    case 8: return Math::Vector2D(1, 1);
    default: return Math::Vector2D();
    }
}

// A rectangle's edges as cell indices.
struct CellRect {
    // Rows grow upward, so bottom is the smaller row index and top the larger. The indices are not
    // held inside the grid; each scan clips them itself.
    std::int32_t left, right, top, bottom;
};

// Takes the smallest of the frame's count and the lengths of the old and current lists, so one
// index is valid in all of them. An object without a current frame has no hot spots.
std::size_t HotSpotCount(const DynamicObject& o) {
    const CollisionFrame* frame = o.GetCurrentFrame();
    if (frame == nullptr) return 0;
    std::size_t n = frame->GetHotSpotCount();
    n = std::min(n, o.GetOldHotSpots().size());
    return std::min(n, o.GetCurrentHotSpots().size());
}

// With a count of 10, -3 becomes 0 and 12 becomes 9. A count of 0 would give -1 for any v that is
// not negative, so callers first turn away a map without cells.
std::int32_t Clamp(std::int32_t v, std::int32_t count) { return v < 0 ? 0 : (v >= count ? count - 1 : v); }

} // namespace

// Conversion is toward zero, not downward, so index 0 also covers the strip one cell wide before
// the map's origin. With the map at x = 100 and cells of 32, x = 90 gives -0.31 and column 0,
// while x = 60 gives -1.25 and column -1. The result may lie outside the grid, and the cell size
// must not be zero.
void TileMap::FindCell(const Math::Point2D& point, std::int32_t& column, std::int32_t& row) const {
    const float size = static_cast<float>(m_CellSize);
    column = TruncateToInt((point.x - m_Position.x) / size);
    row = TruncateToInt((point.y - m_Position.y) / size);
}

namespace {

// An edge lying exactly on a border belongs to the cell after it: with cells of 32 and the map at
// 0, a right edge at 64 is already in column 2.
CellRect ToCells(const TileMap& map, const KelRect& r) {
    CellRect c;
    map.FindCell(Math::Point2D(r.left, r.bottom), c.left, c.bottom);
    map.FindCell(Math::Point2D(r.right, r.top), c.right, c.top);
    return c;
}

} // namespace

// Records a cell the object has just entered. Unused cells leave no entry, and hit is only ever
// raised, so one flag can gather the outcome of many calls.
void TileMap::AddNew(TMAP_C& record, std::int32_t column, std::int32_t row, std::int32_t side, std::int32_t hotSpot,
                     const Math::Point2D& position, float zAngle, bool& hit) const {
    const Cell* cell = GetCell(column, row);
    if (cell == nullptr || !cell->isUsed) return;
    TMAP_DATA entry;
    entry.id = cell->GetCurrentId();
    entry.cellX = column;
    entry.cellY = row;
    entry.collisionSide = side;
    entry.hotSpotIndex = hotSpot;
    entry.position = position;
    entry.normal = SideNormal(side);
    entry.zAngle = zAngle;
    record.AddNewEntry(entry);
    hit = true;
}

// Fills the object's next tile-map result and adds it only when something was met. The helpers
// fetch that same record again through NextTileMapResult, so AddTileMapResult must come after
// them.
void TileMap::Collide(DynamicObject& object, const std::uint8_t& layer) {
    // A map without cells, or with cells of no size, has nothing to meet.
    if (m_CellSize <= 0 || m_Cells.empty()) return;
    TMAP_C& record = object.GetResults().NextTileMapResult();
    // Both counts start from zero, as the entries below are appended to whatever the record says
    // it holds.
    record.currentNewIdsNumber = 0;
    record.currentStaticIdsNumber = 0;
    record.partner = m_Owner;
    const bool found =
        object.GetBoundingRectangleCheckingTileMap() ? CollideBoundingRectangle(object) : CollideHotSpots(object);
    // A record without a hit is never added.
    if (!found) return;
    record.id = static_cast<std::int32_t>(GetCollisionId(layer));
    object.GetResults().AddTileMapResult();
}

// Records the used cells under one edge of the current rectangle as static entries, which carry a
// side but no rest position. It appends to the pending record and does not reset it, so the caller
// must have done so.
void TileMap::ScanEdge(DynamicObject& object, std::int32_t side, bool& hit) {
    if (m_CellSize <= 0 || m_Cells.empty()) return;
    TMAP_C& record = object.GetResults().NextTileMapResult();
    const CellRect r = ToCells(*this, object.GetCurrentBoundingRectangle());
    auto scan = [&](bool column, std::int32_t line, std::int32_t from, std::int32_t to) {
        // The running index is clipped to the grid here; the fixed line is not, and a line outside
        // is left to the null test on the cell.
        const std::int32_t count = column ? m_Rows : m_Columns;
        for (std::int32_t i = std::max(from, 0); i <= std::min(to, count - 1); ++i) {
            const std::int32_t c = column ? line : i;
            const std::int32_t w = column ? i : line;
            const Cell* cell = GetCell(c, w);
            if (cell == nullptr || !cell->isUsed) continue;
            record.AddStaticEntry(cell->GetCurrentId(), c, w, side, 0);
            hit = true;
        }
    };
    switch (side) {
    case kRight: scan(true, r.right, r.bottom, r.top); break;
    case kLeft: scan(true, r.left, r.bottom, r.top); break;
    case kTop: scan(false, r.top, r.left, r.right); break;
    case kBottom: scan(false, r.bottom, r.left, r.right); break;
    default: break;
    }
}

// Compares the cells under the old and the current rectangle. Cells under a newly crossed edge
// become new entries, and those under the other edges static ones. A move that changes no edge's
// cell in its direction counts as no move, however far the object went inside its cells.
bool TileMap::CollideBoundingRectangle(DynamicObject& object) {
    if (m_CellSize <= 0 || m_Cells.empty()) return false;
    TMAP_C& record = object.GetResults().NextTileMapResult();
    const CellRect p = ToCells(*this, object.GetOldBoundingRectangle());
    const CellRect c = ToCells(*this, object.GetCurrentBoundingRectangle());
    // The codes are chosen so that h + v is different for each of the nine moves and can index the
    // table below. A right edge going from column 3 to 4 gives h = 1; with a top edge that also
    // rises a row, v = 3 and the sum is 4. When both opposite edges move outward, right and top
    // win.
    const std::int32_t h = p.right < c.right ? 1 : (p.left > c.left ? 2 : 0);
    const std::int32_t v = p.top < c.top ? 3 : (p.bottom > c.bottom ? 6 : 0);
    const bool diagonal = h != 0 && v != 0;
    const KelRect& w = object.GetCurrentBoundingRectangle();
    const float x = object.GetPosition().x;
    const float y = object.GetPosition().y;
    const float size = static_cast<float>(m_CellSize);
    bool hit = false;

    // A horizontal move scans the rows of the column it entered, a vertical move the
    // columns of the row: over the current rectangle when the move is straight, over the
    // previous one when it is diagonal.
    auto horizontal = [&](std::int32_t side) {
        const std::int32_t column = side == kRight ? c.right : c.left;
        // Puts the rectangle's edge on the cell's near border and steps back by the edge's
        // distance from the object's position. With the map at 0, cells of 32, column 4 and a
        // right edge 10 beyond the position, x is 128 - 10 = 118. Moving left, the near border is
        // the cell's right one, hence column + 1.
        const float px = side == kRight ? m_Position.x + static_cast<float>(column) * size - (w.right - x)
                                        : m_Position.x + static_cast<float>(column + 1) * size - (w.left - x);
        // In a diagonal move from columns and rows 2..3 to 3..4, this scans column 4 over rows
        // 2..3 and the vertical scan takes row 4 over columns 2..3. The corner cell (4, 4) is in
        // neither.
        const std::int32_t from = std::max(diagonal ? p.bottom : c.bottom, 0);
        const std::int32_t to = std::min(diagonal ? p.top : c.top, m_Rows - 1);
        for (std::int32_t row = from; row <= to; ++row) {
            AddNew(record, column, row, side, 0, Math::Point2D(px, y), 0.0f, hit);
        }
    };
    auto vertical = [&](std::int32_t side) {
        const std::int32_t row = side == kTop ? c.top : c.bottom;
        // Same reckoning as for px, along y: only the crossed axis is moved to the border, and the
        // other coordinate stays current.
        const float py = side == kTop ? m_Position.y + static_cast<float>(row) * size - (w.top - y)
                                      : m_Position.y + static_cast<float>(row + 1) * size - (w.bottom - y);
        const std::int32_t from = std::max(diagonal ? p.left : c.left, 0);
        const std::int32_t to = std::min(diagonal ? p.right : c.right, m_Columns - 1);
        for (std::int32_t column = from; column <= to; ++column) {
            AddNew(record, column, row, side, 0, Math::Point2D(x, py), 0.0f, hit);
        }
    };
    // For each move (h + v): the sides it crossed (kResting for none), then the edges the
    // object may rest against, in the order they are recorded.
    struct Move {
        std::int32_t horizontal, vertical;
        // Shorter lists are filled up with zero, which is kResting and is skipped by the loop
        // below.
        std::int32_t edges[4];
    };
    // The row order must follow h + v, and a side just crossed is left out of the edges, so it is
    // not recorded as static too.
    static const Move kMoves[9] = {
        {kResting, kResting, {kBottom, kTop, kLeft, kRight}},  // no move
        {kRight, kResting, {kTop, kLeft, kBottom}},
        {kLeft, kResting, {kTop, kRight, kBottom}},
        {kResting, kTop, {kRight, kLeft, kBottom}},
        {kRight, kTop, {kLeft, kBottom}},
        {kLeft, kTop, {kRight, kBottom}},
        {kResting, kBottom, {kTop, kLeft, kRight}},
        {kRight, kBottom, {kTop, kLeft}},
        {kLeft, kBottom, {kTop, kRight}},
    };
    const Move& move = kMoves[h + v];
    if (move.horizontal != kResting) horizontal(move.horizontal);
    if (move.vertical != kResting) vertical(move.vertical);
    for (const std::int32_t edge : move.edges) {
        if (edge != kResting) ScanEdge(object, edge, hit);
    }
    return hit;
}

// Records the cell a hot spot stands in when it has not changed cell. A spot outside the map is
// tested against the nearest border cell.
void TileMap::TestStaticHotSpot(DynamicObject& object, std::int32_t hotSpot, bool& hit) {
    if (m_CellSize <= 0 || m_Cells.empty() || hotSpot < 0 || static_cast<std::size_t>(hotSpot) >= HotSpotCount(object)) {
        return;
    }
    std::int32_t column = 0, row = 0;
    FindCell(object.GetCurrentHotSpots()[static_cast<std::size_t>(hotSpot)], column, row);
    column = Clamp(column, m_Columns);
    row = Clamp(row, m_Rows);
    const Cell* cell = GetCell(column, row);
    if (cell == nullptr || !cell->isUsed) return;
    object.GetResults().NextTileMapResult().AddStaticEntry(cell->GetCurrentId(), column, row, kResting, hotSpot);
    hit = true;
}

// Follows each hot spot from its old to its current cell, and records the cells entered with the
// object position, not the spot's, at which the spot touches the border.
bool TileMap::CollideHotSpots(DynamicObject& object) {
    // Without cells there is no border cell to fall back on.
    if (m_CellSize <= 0 || m_Cells.empty()) return false;
    TMAP_C& record = object.GetResults().NextTileMapResult();
    const Math::Point2D& now = object.GetPosition();
    const Math::Point2D& before = object.GetOldPosition();
    const float x0 = before.x, y0 = before.y, x = now.x, y = now.y;
    const float dx = x - x0, dy = y - y0;
    const float size = static_cast<float>(m_CellSize);
    const float zAngle = object.GetOldOrientation();
    bool hit = false;
    const std::size_t count = HotSpotCount(object);
    for (std::size_t i = 0; i < count; ++i) {
        const std::int32_t index = static_cast<std::int32_t>(i);
        const Math::Point2D& from = object.GetOldHotSpots()[i];
        const Math::Point2D& to = object.GetCurrentHotSpots()[i];
        const Math::Vector2D offset = to.Subtract(now);
        std::int32_t oc = 0, orow = 0, nc = 0, nr = 0;
        FindCell(from, oc, orow);
        FindCell(to, nc, nr);
        // Clamping comes before the comparison, so motion wholly beyond the map is no move: with
        // 10 columns, going from column 12 to 14 is 9 to 9.
        oc = Clamp(oc, m_Columns);
        nc = Clamp(nc, m_Columns);
        orow = Clamp(orow, m_Rows);
        nr = Clamp(nr, m_Rows);
        const std::int32_t h = oc < nc ? 1 : (oc > nc ? 2 : 0);
        const std::int32_t v = orow < nr ? 3 : (orow > nr ? 6 : 0);
        if (h + v == 0) {
            TestStaticHotSpot(object, index, hit);
            continue;
        }
        // The borders at which the hot spot touches the new cell, as object positions.
        const float bx = h == 1 ? m_Position.x + static_cast<float>(nc) * size - offset.x
                                : m_Position.x + static_cast<float>(nc + 1) * size - offset.x;
        const float by = v == 3 ? m_Position.y + static_cast<float>(nr) * size - offset.y
                                : m_Position.y + static_cast<float>(nr + 1) * size - offset.y;
        if (v == 0) {
            AddNew(record, nc, nr, h, index, Math::Point2D(bx, y), zAngle, hit);
            continue;
        }
        if (h == 0) {
            AddNew(record, nc, nr, v, index, Math::Point2D(x, by), zAngle, hit);
            continue;
        }
        // A motion with no part along an axis (only the hot spot's offset turned) keeps the
        // current coordinate there.
        const Math::Point2D atColumn(bx, dx != 0.0f ? y0 + (bx - x0) * dy / dx : y);
        const Math::Point2D atRow(dy != 0.0f ? x0 + (by - y0) * dx / dy : x, by);
        // Which border of the new cell's facing corner the hot spot's own path meets first.
        const float cornerX = m_Position.x + static_cast<float>(h == 1 ? nc : nc + 1) * size;
        const float cornerY = m_Position.y + static_cast<float>(v == 3 ? nr : nr + 1) * size;
        const Math::Vector2D path = to.Subtract(from);
        // The sign tells on which side of the path the corner lies. For a path of (10, 5) and a
        // corner at (4, 4) from the start, cross is 4 * 5 - 4 * 10 = -20 with equal signs, so the
        // column border comes first: x = 4 is reached at y = 2. When the signs of the path differ,
        // the meaning of cross turns round, which the comparison with sameSigns allows for.
        const float cross = (cornerX - from.x) * path.y - (cornerY - from.y) * path.x;
        const bool sameSigns = (path.x > 0.0f) == (path.y > 0.0f);
        if (cross == 0.0f) {
            // Exactly through the corner there is a single entry, with the summed side code.
            AddNew(record, nc, nr, h + v, index, Math::Point2D(bx, by), zAngle, hit);
        } else if ((cross < 0.0f) == sameSigns) {
            // The cell beside the corner is entered first, then the final one; entries keep the
            // order in which the path meets them.
            AddNew(record, nc, orow, h, index, atColumn, zAngle, hit);
            AddNew(record, nc, nr, v, index, atRow, zAngle, hit);
        } else {
            AddNew(record, oc, nr, v, index, atRow, zAngle, hit);
            AddNew(record, nc, nr, h, index, atColumn, zAngle, hit);
        }
    }
    return hit;
}

// Looks one cell away from the point: 1 up, 2 down, 3 left, 4 right, then the diagonals 5 to 8.
// These are not the collision side codes. Nothing is clamped, so a neighbour outside the grid
// gives kNoId.
std::uint8_t TileMap::GetCollidedCellId(const Math::Point2D& point, std::int32_t direction) const {
    if (m_CellSize <= 0) return Tile::kNoId;
    std::int32_t column = 0, row = 0;
    FindCell(point, column, row);
    static const std::int32_t kSteps[9][2] = {{0, 0},  {0, 1},  {0, -1}, {-1, 0}, {1, 0},
                                              {1, 1}, {1, -1}, {-1, 1}, {-1, -1}};
    if (direction < 1 || direction > 8) return Tile::kNoId;
    // The sum is taken in 64 bits because a far-away point can give an index at the i32 limit,
    // where one more step would overflow.
    const std::int64_t c = static_cast<std::int64_t>(column) + kSteps[direction][0];
    const std::int64_t r = static_cast<std::int64_t>(row) + kSteps[direction][1];
    if (c < 0 || c >= m_Columns || r < 0 || r >= m_Rows) return Tile::kNoId;
    const Cell* cell = GetCell(static_cast<std::int32_t>(c), static_cast<std::int32_t>(r));
    return cell != nullptr && cell->isUsed ? cell->GetCurrentId() : Tile::kNoId;
}

// Lists the used cells under the rectangle's own edge in that direction, not the neighbours beyond
// it. Ids can repeat, and in a diagonal direction the cell shared by the row and the column is
// listed twice if used.
void TileMap::GetCollidedCellsIDWithBoundingRectangle(const DynamicObject& object, std::int32_t direction,
                                                      std::vector<std::uint8_t>& ids) const {
    ids.clear();
    if (m_CellSize <= 0 || m_Cells.empty()) return;
    const CellRect r = ToCells(*this, object.GetCurrentBoundingRectangle());
    auto row = [&](std::int32_t line) {
        if (line < 0 || line >= m_Rows) return;
        for (std::int32_t c = std::max(r.left, 0); c <= std::min(r.right, m_Columns - 1); ++c) {
            const Cell* cell = GetCell(c, line);
            if (cell->isUsed) ids.push_back(cell->GetCurrentId());
        }
    };
    auto column = [&](std::int32_t line) {
        if (line < 0 || line >= m_Columns) return;
        for (std::int32_t w = std::max(r.bottom, 0); w <= std::min(r.top, m_Rows - 1); ++w) {
            const Cell* cell = GetCell(line, w);
            if (cell->isUsed) ids.push_back(cell->GetCurrentId());
        }
    };
    switch (direction) {
    case 1: row(r.top); break;
    case 2: row(r.bottom); break;
    case 3: column(r.left); break;
    case 4: column(r.right); break;
    case 5: row(r.top), column(r.right); break;
    case 6: row(r.bottom), column(r.right); break;
    case 7: row(r.top), column(r.left); break;
    case 8: row(r.bottom), column(r.left); break;
    default: break;
    }
}

// Asks for each hot spot's neighbour in the given direction. Spots without one are dropped, so a
// place in ids does not tell which hot spot it came from.
void TileMap::GetCollidedCellsIDWithHotSpots(const DynamicObject& object, std::int32_t direction,
                                             std::vector<std::uint8_t>& ids) const {
    ids.clear();
    const std::size_t count = HotSpotCount(object);
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint8_t id = GetCollidedCellId(object.GetCurrentHotSpots()[i], direction);
        if (id != Tile::kNoId) ids.push_back(id);
    }
}

} // namespace Collision2D
