/*
 * Divides a layer's area into square cells and records in each the slots of the objects found
 * there. Build or Load lays the cells, and the static add methods then fill the lists and mark the
 * flat copy as stale. RefreshStaticIndex rebuilds that copy and has to run before GetStaticSlots
 * is used. Save and Load go through the cells in the same order, column by column, and share one
 * set of limits on the cell size.
 */
#include "collision/CollisionGrid.h"

#include "collision/Truncate.h"
#include "core/CountedList.h"
#include "core/File.h"
#include "core/RecordCheck.h"
#include "math/SavedValueBounds.h"

#include <algorithm>

namespace Collision2D {

void SlotList::Append(std::int32_t slot) {
    // A fresh list goes from capacity 0 to 10 here. One loaded with capacity 20 and 3 slots keeps
    // its 20, and the resize below stretches the vector from 3 to 20 entries before index 3 is
    // written.
    if (count == capacity) capacity += kSlotListGrowth;
    // A list read from a stream holds only its listed slots; room is made on use.
    if (static_cast<std::size_t>(count) >= slots.size()) slots.resize(static_cast<std::size_t>(capacity));
    slots[static_cast<std::size_t>(count)] = slot;
    ++count;
}

bool SlotList::Contains(std::int32_t slot) const {
    // Only the first count entries are real; those behind them are zero filler or old slots, and
    // the filler would pass for slot 0.
    for (std::int32_t i = 0; i < count; ++i) {
        if (slots[static_cast<std::size_t>(i)] == slot) return true;
    }
    return false;
}

// The vertical cell count comes before the horizontal one: 4 down and 6 across, 24 cells of 100
// units.
CollisionGrid::CollisionGrid() { Build(Math::Point2D(0.0f, 0.0f), 640, 480, 4, 6, 100); }

// The cell counts keep their old values, so At has nothing valid to index until Build or Load lays
// new cells.
void CollisionGrid::Release() {
    m_Cells.clear();
    m_StaticIndexStale = true;
}

void CollisionGrid::Build(const Math::Point2D& origin, std::int32_t width, std::int32_t height, std::int32_t ny,
                          std::int32_t nx, std::int32_t cellSize) {
    Release();
    m_Origin = origin;
    m_Width = width;
    m_Height = height;
    m_Ny = ny;
    m_Nx = nx;
    m_CellSize = static_cast<float>(cellSize);
    // Cells are stored column after column: with ny 4, cell (2, 1) is at index 2 * 4 + 1 = 9.
    m_Cells.resize(static_cast<std::size_t>(nx) * static_cast<std::size_t>(ny));
    const float s = m_CellSize;
    for (std::int32_t x = 0; x < nx; ++x) {
        for (std::int32_t y = 0; y < ny; ++y) {
            // Edges are measured from the grid's origin, not in world coordinates, so a shape must
            // be shifted by the origin before it is tested against them.
            const float x0 = static_cast<float>(x) * s, x1 = static_cast<float>(x + 1) * s;
            const float y0 = static_cast<float>(y) * s, y1 = static_cast<float>(y + 1) * s;
            CollisionGridCell& cell = At(x, y);
            cell.edges[0] = Math::LineSegment2D(Math::Point2D(x0, y1), Math::Point2D(x1, y1));
            cell.edges[1] = Math::LineSegment2D(Math::Point2D(x0, y0), Math::Point2D(x0, y1));
            cell.edges[2] = Math::LineSegment2D(Math::Point2D(x1, y1), Math::Point2D(x1, y0));
            cell.edges[3] = Math::LineSegment2D(Math::Point2D(x1, y0), Math::Point2D(x0, y0));
        }
    }
}

namespace {
std::int32_t ClampIndex(std::int32_t value, std::int32_t count) {
    // The upper bound is applied first so that a count of 0 gives -1 and then 0, not a negative
    // index.
    if (value >= count) value = count - 1;
    if (value < 0) value = 0;
    return value;
}

} // namespace

void CollisionGrid::FindCell(float x, float y, std::int32_t& column, std::int32_t& cell) const {
    // With origin 0, cells of 100 and 6 columns, x 250 gives column 2 and x 900 gives 9, clamped
    // to 5. The cell size must not be 0.
    column = ClampIndex(TruncateToInt((x - m_Origin.x) / m_CellSize), m_Nx);
    cell = ClampIndex(TruncateToInt((y - m_Origin.y) / m_CellSize), m_Ny);
}

void CollisionGrid::AddStaticCircle(std::int32_t column, std::int32_t cell, std::int32_t slot) {
    SlotList& list = At(ClampIndex(column, m_Nx), ClampIndex(cell, m_Ny)).staticCircles;
    // RegisterStaticCircle can come back to a cell it has left, and the search keeps the slot from
    // being listed twice.
    if (!list.Contains(slot)) {
        list.Append(slot);
        m_StaticIndexStale = true;
    }
}

void CollisionGrid::AddStaticLineSegment(std::int32_t column, std::int32_t cell, std::int32_t slot) {
    SlotList& list = At(ClampIndex(column, m_Nx), ClampIndex(cell, m_Ny)).staticLineSegments;
    if (!list.Contains(slot)) {
        list.Append(slot);
        m_StaticIndexStale = true;
    }
}

void CollisionGrid::RefreshStaticIndex() {
    if (!m_StaticIndexStale) return;
    // Two cells, one holding circles {4, 7} and segment {1}, the next only circle {7}, give slots
    // 4, 7, 1, 7 and starts 0, 2, 3, 4, 4.
    m_StaticStarts.assign(2 * m_Cells.size() + 1, 0);
    m_StaticSlots.clear();
    const auto append = [this](const SlotList& list) {
        m_StaticSlots.insert(m_StaticSlots.end(), list.slots.begin(), list.slots.begin() + list.count);
    };
    for (std::size_t c = 0; c < m_Cells.size(); ++c) {
        m_StaticStarts[2 * c] = static_cast<std::uint32_t>(m_StaticSlots.size());
        append(m_Cells[c].staticCircles);
        m_StaticStarts[2 * c + 1] = static_cast<std::uint32_t>(m_StaticSlots.size());
        append(m_Cells[c].staticLineSegments);
    }
    m_StaticStarts[2 * m_Cells.size()] = static_cast<std::uint32_t>(m_StaticSlots.size());
    m_StaticIndexStale = false;
}

namespace {

void SaveList(Core::File& file, const SlotList& list) {
    file.WriteInt32(list.capacity);
    file.WriteInt32(list.count);
    for (std::int32_t i = 0; i < list.count; ++i) file.WriteInt32(list.slots[static_cast<std::size_t>(i)]);
}

bool LoadList(Core::File& file, SlotList& list) {
    std::int32_t capacity = 0, count = 0;
    if (!file.ReadInt32(capacity) || !file.ReadInt32(count)) return false;
    if (capacity == 0) {
        // Nothing was ever listed: no slot numbers follow.
        if (count != 0) return false;
        list = SlotList();
        return true;
    }
    if (count < 0 || capacity < count || !Core::CountFits(file, static_cast<std::uint64_t>(count), 4)) {
        return false;
    }
    list.capacity = capacity;
    list.count = count;
    // Room is made for the listed slots, whose bytes were just checked, and not for the capacity,
    // which may be far larger.
    list.slots.assign(static_cast<std::size_t>(count), 0);
    for (std::int32_t i = 0; i < count; ++i) {
        if (!file.ReadInt32(list.slots[static_cast<std::size_t>(i)])) return false;
    }
    return true;
}

} // namespace

void CollisionGrid::Save(Core::File& file) const {
    // The reader's rules, for a grid laid over what the layer holds.
    const float origin[2] = {m_Origin.x, m_Origin.y};
    if (!Math::WriteSavedValues(file, "a collision grid", origin, 2)) return;
    file.WriteInt32(m_Width);
    file.WriteInt32(m_Height);
    file.WriteInt32(m_Ny);
    file.WriteInt32(m_Nx);
    if (!Core::RecordCheck(file, "a collision grid").Within("cell size", m_CellSize, 0.0f, Math::kLargestSavedValue).Passed())
        return;
    file.WriteFloat(m_CellSize);
    for (std::int32_t x = 0; x < m_Nx; ++x) {
        for (std::int32_t y = 0; y < m_Ny; ++y) {
            const CollisionGridCell& cell = At(x, y);
            SaveList(file, cell.dynamicObjects);
            SaveList(file, cell.staticCircles);
            SaveList(file, cell.staticLineSegments);
            float edges[16];
            for (int e = 0; e < 4; ++e) {
                const Math::LineSegment2D& edge = cell.edges[e];
                float* v = edges + e * 4;
                v[0] = edge.GetPointA().x;
                v[1] = edge.GetPointA().y;
                v[2] = edge.GetPointB().x;
                v[3] = edge.GetPointB().y;
            }
            if (!Math::WriteSavedValues(file, "a collision grid cell", edges, 16)) return;
        }
    }
}

bool CollisionGrid::Load(Core::File& file) {
    CollisionGrid read;
    float origin[2];
    float size = 0.0f;
    if (!Math::ReadSavedValues(file, "a collision grid", origin, 2) || !file.ReadInt32(read.m_Width) ||
        !file.ReadInt32(read.m_Height) || !file.ReadInt32(read.m_Ny) || !file.ReadInt32(read.m_Nx) ||
        !file.ReadFloat(size)) {
        return false;
    }
    if (!Core::RecordCheck(file, "a collision grid").Within("cell size", size, 0.0f, Math::kLargestSavedValue).Passed())
        return false;
    // The signs are tested before the casts, as a negative count would turn into a huge unsigned
    // one, and a size of 0 is refused because FindCell divides by it.
    const bool shapeOk = read.m_Nx > 0 && read.m_Ny > 0 && size > 0.0f &&
                         Core::CountFits(file, static_cast<std::uint64_t>(read.m_Nx) * static_cast<std::uint64_t>(read.m_Ny),
                                         kMinimumCellRecord);
    if (!shapeOk) {
        file.SetFailed();
        return false;
    }
    read.m_Origin = Math::Point2D(origin[0], origin[1]);
    read.m_CellSize = size;
    // The stale flag needs no setting here: the constructor left it true in read, and it moves
    // over with the cells.
    read.m_Cells.assign(static_cast<std::size_t>(read.m_Nx) * static_cast<std::size_t>(read.m_Ny), CollisionGridCell());
    for (std::int32_t x = 0; x < read.m_Nx; ++x) {
        for (std::int32_t y = 0; y < read.m_Ny; ++y) {
            CollisionGridCell& cell = read.At(x, y);
            float edges[16];
            if (!LoadList(file, cell.dynamicObjects) || !LoadList(file, cell.staticCircles) ||
                !LoadList(file, cell.staticLineSegments) ||
                !Math::ReadSavedValues(file, "a collision grid cell", edges, 16)) {
                // LoadList only returns false when a list breaks its rules, so the stream is
                // failed here.
                file.SetFailed();
                return false;
            }
            for (int e = 0; e < 4; ++e) {
                const float* v = edges + e * 4;
                cell.edges[e] = Math::LineSegment2D(Math::Point2D(v[0], v[1]), Math::Point2D(v[2], v[3]));
            }
        }
    }
    *this = std::move(read);
    return true;
}

} // namespace Collision2D
