/*
 * Holds one object's results between frames: five arrays sized at construction, emptied by count
 * instead of freed, and written to or read from a Core::File. Writers leave marks through Touch
 * and Commit in the header, and Clear uses those marks to skip records that no writer reached.
 * Load reads into a separate container and moves it in once everything has been read and checked;
 * since no marks exist for loaded records, it flags the container as changed throughout.
 */
#include "collision/CollisionResults.h"

#include "core/File.h"

namespace Collision2D {

namespace {
// In ArrayIndex order, so the 20 belongs to TileMaps. The constructor uses each value twice, as
// vector size and as `buffer` entry.
constexpr std::int32_t kInitialBuffers[CollisionResults::ArrayCount] = {5, 5, 5, 5, 20};

// Only the first `current` records are written; the spare ones survive as the `buffer` number.
// With buffer 5 and current 2 the file gets 5, 2 and two records.
template <class Record>
void SaveArray(Core::File& file, const std::vector<Record>& records, std::int32_t buffer, std::int32_t current) {
    file.WriteInt32(buffer);
    file.WriteInt32(current);
    for (std::int32_t i = 0; i < current; ++i) records[static_cast<std::size_t>(i)].Save(file);
}

template <class Record>
bool LoadArray(Core::File& file, RecordBudget& budget, std::vector<Record>& records, std::int32_t& buffer,
               std::int32_t& current, std::size_t recordSize) {
    if (!file.ReadInt32(buffer) || !file.ReadInt32(current)) return false;
    // The container being loaded was just constructed and already holds its initial records; they
    // must go before the saved ones are read.
    records.clear();
    return ReadBufferedRecords(file, budget, records, buffer, current, recordSize);
}
} // namespace

CollisionResults::CollisionResults()
    : rectangles(kInitialBuffers[Rectangles]), geometry(kInitialBuffers[Geometry]), circles(kInitialBuffers[Circles]),
      lineSegments(kInitialBuffers[LineSegments]), tileMaps(kInitialBuffers[TileMaps]) {
    for (int a = 0; a < ArrayCount; ++a) {
        buffer[a] = kInitialBuffers[a];
        current[a] = 0;
    }
}

void CollisionResults::Clear() {
    if (!m_Written) return;
    m_Written = false;
    // The records to visit: those reached since the last reset, within what is held.
    auto reached = [this](ArrayIndex a, std::size_t held) {
        // With current at 2, Touch has marked 3, since a record being filled counts before it is
        // committed. The cap keeps the loops inside the vector.
        const std::size_t count = static_cast<std::size_t>(m_ReachedAll ? buffer[a] : m_Reached[a]);
        m_Reached[a] = 0;
        return count < held ? count : held;
    };
    current[Rectangles] = 0;
    // Called just to zero the mark: rectangle records have nothing to reset here.
    reached(Rectangles, rectangles.size());
    const std::size_t geometryReached = reached(Geometry, geometry.size());
    for (std::size_t g = 0; g < geometryReached; ++g) {
        DGEO_C& result = geometry[g];
        // Runs to the buffer size, not the current number, so slots past the current contacts are
        // emptied too.
        for (std::int32_t i = 0; i < result.buffer_Circles; ++i) {
            result.circles[static_cast<std::size_t>(i)].myCircleUserId[0] = kEmptyUserId;
            result.circles[static_cast<std::size_t>(i)].myLineSegmentUserId[0] = kEmptyUserId;
        }
        for (std::int32_t i = 0; i < result.buffer_LineSegments; ++i) {
            result.lineSegments[static_cast<std::size_t>(i)].myCircleUserId[0] = kEmptyUserId;
            result.lineSegments[static_cast<std::size_t>(i)].myLineSegmentUserId[0] = kEmptyUserId;
        }
        result.currentCirclesNumber = 0;
        result.currentLineSegmentsNumber = 0;
    }
    current[Geometry] = 0;
    const std::size_t circlesReached = reached(Circles, circles.size());
    for (std::size_t i = 0; i < circlesReached; ++i) circles[i].ResetOwnUserIds();
    current[Circles] = 0;
    const std::size_t lineSegmentsReached = reached(LineSegments, lineSegments.size());
    for (std::size_t i = 0; i < lineSegmentsReached; ++i) lineSegments[i].ResetOwnUserIds();
    current[LineSegments] = 0;
    const std::size_t tileMapsReached = m_ReachedAll ? tileMaps.size() : reached(TileMaps, tileMaps.size());
    // After a load the line above does not call `reached`, so the mark is zeroed here.
    m_Reached[TileMaps] = 0;
    for (std::size_t i = 0; i < tileMapsReached; ++i) {
        tileMaps[i].currentNewIdsNumber = 0;
        tileMaps[i].currentStaticIdsNumber = 0;
    }
    current[TileMaps] = 0;
    m_ReachedAll = false;
}

bool CollisionResults::HasAny() const {
    for (std::int32_t count : current) {
        if (count != 0) return true;
    }
    return false;
}

void CollisionResults::Save(Core::File& file) const {
    SaveArray(file, rectangles, buffer[Rectangles], current[Rectangles]);
    SaveArray(file, geometry, buffer[Geometry], current[Geometry]);
    SaveArray(file, circles, buffer[Circles], current[Circles]);
    SaveArray(file, lineSegments, buffer[LineSegments], current[LineSegments]);
    SaveArray(file, tileMaps, buffer[TileMaps], current[TileMaps]);
    file.WriteInt32(delta);
    file.WriteInt32(reserved);
}

bool CollisionResults::Load(Core::File& file, RecordBudget& budget) {
    CollisionResults read;
    const bool ok =
        LoadArray(file, budget, read.rectangles, read.buffer[Rectangles], read.current[Rectangles], BRECT_C::kRecordSize) &&
        LoadArray(file, budget, read.geometry, read.buffer[Geometry], read.current[Geometry], DGEO_C::kMinimumRecordSize) &&
        LoadArray(file, budget, read.circles, read.buffer[Circles], read.current[Circles], CIR_C::kRecordSize) &&
        LoadArray(file, budget, read.lineSegments, read.buffer[LineSegments], read.current[LineSegments],
                  LNS_C::kRecordSize) &&
        LoadArray(file, budget, read.tileMaps, read.buffer[TileMaps], read.current[TileMaps], TMAP_C::kMinimumRecordSize) &&
        file.ReadInt32(read.delta) && file.ReadInt32(read.reserved);
    if (!ok) {
        file.SetFailed();
        return false;
    }
    // delta is the growth step passed to CommitRecord; a value outside 1 to kMaximumGrowthStep
    // rejects the load before the move.
    if (read.delta < 1 || read.delta > kMaximumGrowthStep) {
        file.SetFailed();
        return false;
    }
    *this = std::move(read);
    // Both flags follow the move, which brings in the false values of `read`. Without them the
    // next Clear would return at once and leave the loaded counts standing.
    m_Written = true;
    m_ReachedAll = true;
    return true;
}

bool CollisionResults::Load(Core::File& file) {
    RecordBudget budget;
    return Load(file, budget);
}

} // namespace Collision2D
