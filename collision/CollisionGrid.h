// A layer's uniform grid: per cell the slots of the moving objects entered this frame and
// of the static circles and line segments registered in it.
#pragma once

#include "math/LineSegment2D.h"
#include "math/Point2D.h"

#include <cstdint>
#include <vector>

namespace Core {
class File;
}

namespace Collision2D {

constexpr std::int32_t kSlotListGrowth = 10;

// A slot list that keeps its capacity as its stream record carries it.
struct SlotList {
    std::int32_t capacity = 0;
    std::int32_t count = 0;
    std::vector<std::int32_t> slots;

    void Append(std::int32_t slot);
    bool Contains(std::int32_t slot) const;
};

struct CollisionGridCell {
    SlotList dynamicObjects;
    SlotList staticCircles;
    SlotList staticLineSegments;
    Math::LineSegment2D edges[4];
};

class CollisionGrid {
public:
    CollisionGrid();

    void Build(const Math::Point2D& origin, std::int32_t width, std::int32_t height, std::int32_t ny, std::int32_t nx,
               std::int32_t cellSize);
    void Release();

    // Cell of a world point, clamped into the grid.
    void FindCell(float x, float y, std::int32_t& column, std::int32_t& cell) const;
    void ClearDynamicObjects(std::int32_t column, std::int32_t cell) { At(column, cell).dynamicObjects.count = 0; }
    void AddDynamicObject(std::int32_t column, std::int32_t cell, std::int32_t slot) {
        At(column, cell).dynamicObjects.Append(slot);
    }
    // Clamped into the grid; a slot already listed is not listed again.
    void AddStaticCircle(std::int32_t column, std::int32_t cell, std::int32_t slot);
    void AddStaticLineSegment(std::int32_t column, std::int32_t cell, std::int32_t slot);

    // The static lists of a cell change only through AddStaticCircle, AddStaticLineSegment,
    // Build, Release and Load: the flat copy below rests on that.
    CollisionGridCell& At(std::int32_t column, std::int32_t cell) {
        return m_Cells[static_cast<std::size_t>(column) * static_cast<std::size_t>(m_Ny) + static_cast<std::size_t>(cell)];
    }
    const CollisionGridCell& At(std::int32_t column, std::int32_t cell) const {
        return m_Cells[static_cast<std::size_t>(column) * static_cast<std::size_t>(m_Ny) + static_cast<std::size_t>(cell)];
    }

    const Math::Point2D& GetOrigin() const { return m_Origin; }
    std::int32_t GetWidth() const { return m_Width; }
    std::int32_t GetHeight() const { return m_Height; }
    std::int32_t GetNx() const { return m_Nx; }
    std::int32_t GetNy() const { return m_Ny; }
    float GetCellSize() const { return m_CellSize; }

    // Every cell's static circle slots, then its static segment slots, copied in cell
    // order into one flat array, so the statics pass walks a cell's lists without
    // fetching the cell and each list from the heap. Rebuilt by the first refresh after a
    // static list changed.
    void RefreshStaticIndex();
    struct StaticSlots {
        const std::int32_t* circles;
        const std::int32_t* segments;  // also the end of the circles
        const std::int32_t* end;
    };
    // After RefreshStaticIndex, for a cell inside the grid.
    StaticSlots GetStaticSlots(std::int32_t column, std::int32_t cell) const {
        const std::size_t c = static_cast<std::size_t>(column) * static_cast<std::size_t>(m_Ny) + static_cast<std::size_t>(cell);
        const std::int32_t* slots = m_StaticSlots.data();
        return {slots + m_StaticStarts[2 * c], slots + m_StaticStarts[2 * c + 1], slots + m_StaticStarts[2 * c + 2]};
    }

    void Save(Core::File& file) const;
    // Whole or not at all. The cell counts must give at least one cell and fit the bytes
    // left (each cell record is at least 88 bytes); every list needs capacity >= count
    // >= 0 and the cell size must be positive.
    bool Load(Core::File& file);

    static constexpr std::size_t kMinimumCellRecord = 3 * 8 + 4 * 16;

private:
    Math::Point2D m_Origin;
    std::int32_t m_Width = 0;
    std::int32_t m_Height = 0;
    std::int32_t m_Ny = 0;
    std::int32_t m_Nx = 0;
    float m_CellSize = 1.0f;
    std::vector<CollisionGridCell> m_Cells;
    // Per cell its circles' and its segments' first index in m_StaticSlots, then one end.
    std::vector<std::uint32_t> m_StaticStarts;
    std::vector<std::int32_t> m_StaticSlots;
    bool m_StaticIndexStale = true;
};

} // namespace Collision2D
