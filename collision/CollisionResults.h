// What one dynamic object touched this frame: rectangle results, geometry results per
// partner object, contacts with static circles and line segments, and tile-map results.
// Arrays keep their records from frame to frame and only grow; each frame's reset zeroes
// the current counts.
#pragma once

#include "collision/ResultRecords.h"

#include <cstdint>
#include <vector>

namespace Core {
class File;
}

namespace Collision2D {

class CollisionResults {
public:
    enum ArrayIndex { Rectangles = 0, Geometry = 1, Circles = 2, LineSegments = 3, TileMaps = 4, ArrayCount = 5 };

    CollisionResults();

    // The record a writer fills before committing it with the matching Add.
    // Writers reach records only through these, so the container knows whether anything
    // changed since its last reset.
    BRECT_C& NextRectangleResult() { return Touch(rectangles, Rectangles); }
    DGEO_C& NextGeometryResult() { return Touch(geometry, Geometry); }
    CIR_C& NextCircleResult() { return Touch(circles, Circles); }
    LNS_C& NextLineSegmentResult() { return Touch(lineSegments, LineSegments); }
    TMAP_C& NextTileMapResult() { return Touch(tileMaps, TileMaps); }

    void AddRectangleResult() { Commit(rectangles, Rectangles); }
    void AddGeometryResult() { Commit(geometry, Geometry); }
    void AddCircleResult() { Commit(circles, Circles); }
    void AddLineSegmentResult() { Commit(lineSegments, LineSegments); }
    void AddTileMapResult() { Commit(tileMaps, TileMaps); }

    // The per-frame reset: current counts to 0 and the own-shape user-id slots that the
    // framework's queries read back to the empty value. Nothing is freed. A container
    // that no writer reached since its last reset is already in that state, so the reset
    // of an object that touched nothing costs nothing, and of the records kept from busier
    // frames it visits only those a writer reached since.
    void Clear();

    // True when any of the five current counts is not 0.
    bool HasAny() const;

    void Save(Core::File& file) const;
    // Whole or not at all: on any failure the stream is failed and the container is
    // unchanged. Counts are bounded by the bytes left and the spare records by `budget`.
    bool Load(Core::File& file, RecordBudget& budget);
    bool Load(Core::File& file);

    std::vector<BRECT_C> rectangles;
    std::vector<DGEO_C> geometry;
    std::vector<CIR_C> circles;
    std::vector<LNS_C> lineSegments;
    std::vector<TMAP_C> tileMaps;
    std::int32_t buffer[ArrayCount];
    std::int32_t current[ArrayCount];
    std::int32_t delta = kResultGrowthStep;
    std::int32_t reserved = 20;

private:
    template <class Record>
    Record& Touch(std::vector<Record>& records, ArrayIndex a) {
        Reach(a, current[a] + 1);
        return records[static_cast<std::size_t>(current[a])];
    }
    template <class Record>
    void Commit(std::vector<Record>& records, ArrayIndex a) {
        CommitRecord(records, current[a], buffer[a], delta);
        Reach(a, current[a]);
    }
    void Reach(ArrayIndex a, std::int32_t count) {
        m_Written = true;
        if (m_Reached[a] < count) m_Reached[a] = count;
    }

    // False only while every record is as the last reset (or construction) left it.
    bool m_Written = false;
    // Per array, the leading records a writer may have changed since the last reset;
    // the ones beyond are as that reset left them. A loaded container counts as
    // changed throughout.
    std::int32_t m_Reached[ArrayCount] = {0, 0, 0, 0, 0};
    bool m_ReachedAll = false;
};

} // namespace Collision2D
