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
    BRECT_C& NextRectangleResult() { return rectangles[Index(Rectangles)]; }
    DGEO_C& NextGeometryResult() { return geometry[Index(Geometry)]; }
    CIR_C& NextCircleResult() { return circles[Index(Circles)]; }
    LNS_C& NextLineSegmentResult() { return lineSegments[Index(LineSegments)]; }
    TMAP_C& NextTileMapResult() { return tileMaps[Index(TileMaps)]; }

    void AddRectangleResult() { CommitRecord(rectangles, current[Rectangles], buffer[Rectangles], delta); }
    void AddGeometryResult() { CommitRecord(geometry, current[Geometry], buffer[Geometry], delta); }
    void AddCircleResult() { CommitRecord(circles, current[Circles], buffer[Circles], delta); }
    void AddLineSegmentResult() { CommitRecord(lineSegments, current[LineSegments], buffer[LineSegments], delta); }
    void AddTileMapResult() { CommitRecord(tileMaps, current[TileMaps], buffer[TileMaps], delta); }

    // The per-frame reset: current counts to 0 and the own-shape user-id slots that the
    // framework's queries read back to the empty value. Nothing is freed.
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
    std::size_t Index(ArrayIndex a) const { return static_cast<std::size_t>(current[a]); }
};

} // namespace Collision2D
