// The records a dynamic object's results are made of: the rectangle result, the contacts
// with a circle or a line segment, the dynamic-geometry result that groups the contacts
// with one partner object, and the tile-map result with its entries.
#pragma once

#include "collision/KelRect.h"
#include "math/Point2D.h"
#include "math/Vector2D.h"

#include <cstdint>
#include <vector>

namespace Core {
class File;
}

namespace Collision2D {

// The value of an own-shape user-id slot that holds no user id.
constexpr std::uint32_t kEmptyUserId = 192038273u;
constexpr std::int32_t kResultGrowthStep = 5;

// Records that a load may create without reading them (the spare records of a buffer).
// One budget is shared by a whole load so that counts in a damaged stream cannot make it
// allocate without bound.
struct RecordBudget {
    std::uint64_t remaining = 1u << 16;
    bool Take(std::uint64_t records) {
        if (records > remaining) return false;
        remaining -= records;
        return true;
    }
};

class COLLISION_C {
public:
    virtual ~COLLISION_C() = default;
    virtual void Save(Core::File& file) const;
    virtual bool Load(Core::File& file, RecordBudget& budget);

    std::int32_t id = 0;
    Math::Point2D contactPosition;
    float contactOrientation = 0.0f;
    float penetrationDistance = 0.0f;

protected:
    void SaveCommon(Core::File& file) const;
    bool LoadCommon(Core::File& file);
};

class BRECT_C {
public:
    static constexpr std::size_t kRecordSize = 32;
    void Save(Core::File& file) const;
    bool Load(Core::File& file, RecordBudget& budget);

    void* owner = nullptr;
    std::int32_t id = 0;
    KelRect rectangleIntersection;
    Math::Point2D contactPosition;
    float contactOrientation = 0.0f;
};

// A contact with a circle (CIR_C) or a line segment (LNS_C) of the partner.
class ContactResult : public COLLISION_C {
public:
    static constexpr std::size_t kRecordSize = 124;
    ContactResult();
    void Save(Core::File& file) const override;
    bool Load(Core::File& file, RecordBudget& budget) override;
    // Own-shape user-id slots to the empty value, no valid points.
    void ResetOwnUserIds();

    void* partner = nullptr;
    Math::Point2D contactPoint[4];
    Math::Vector2D normal[4];
    std::int32_t numberOfIntersectedPoints = 0;
    std::uint32_t userId = 0;
    std::uint32_t myCircleUserId[4];
    std::uint32_t myLineSegmentUserId[4];
};

class CIR_C : public ContactResult {};
class LNS_C : public ContactResult {};

class DGEO_C : public COLLISION_C {
public:
    static constexpr std::size_t kMinimumRecordSize = 20 + 4 * 5;
    DGEO_C();
    void Save(Core::File& file) const override;
    // Appends the stored buffers to the entries held and reads the valid ones into the
    // first of them. Counts must keep buffer > current >= 0 and a positive growth step.
    bool Load(Core::File& file, RecordBudget& budget) override;

    LNS_C& NextLineSegmentEntry() { return lineSegments[static_cast<std::size_t>(currentLineSegmentsNumber)]; }
    CIR_C& NextCircleEntry() { return circles[static_cast<std::size_t>(currentCirclesNumber)]; }
    void AddLineSegmentEntry();
    void AddCircleEntry();

    void* partner = nullptr;
    std::vector<LNS_C> lineSegments;
    std::vector<CIR_C> circles;
    std::int32_t currentLineSegmentsNumber = 0;
    std::int32_t currentCirclesNumber = 0;
    std::int32_t deltaBuffer = kResultGrowthStep;
    std::int32_t buffer_LineSegments = kResultGrowthStep;
    std::int32_t buffer_Circles = kResultGrowthStep;
};

struct TMAP_DATA_BASE {
    static constexpr std::size_t kRecordSize = 17;
    void Save(Core::File& file) const;
    bool Load(Core::File& file, RecordBudget& budget);

    std::uint8_t id = 0;
    std::int32_t cellX = 0;
    std::int32_t cellY = 0;
    std::int32_t collisionSide = 0;
    std::int32_t hotSpotIndex = 0;
};

struct TMAP_DATA : TMAP_DATA_BASE {
    static constexpr std::size_t kRecordSize = 37;
    void Save(Core::File& file) const;
    bool Load(Core::File& file, RecordBudget& budget);

    Math::Point2D position;
    Math::Vector2D normal;
    float zAngle = 0.0f;
};

class TMAP_C : public COLLISION_C {
public:
    static constexpr std::size_t kMinimumRecordSize = 20 + 4 * 5;
    static constexpr std::int32_t kInitialEntries = 20;
    TMAP_C();
    void Save(Core::File& file) const override;
    bool Load(Core::File& file, RecordBudget& budget) override;

    void AddNewEntry(const TMAP_DATA& entry);
    void AddStaticEntry(std::uint8_t tileId, std::int32_t cellX, std::int32_t cellY, std::int32_t collisionSide,
                        std::int32_t hotSpotIndex);

    void* partner = nullptr;
    std::int32_t deltaBuffer = kResultGrowthStep;
    std::int32_t currentNewIdsNumber = 0;
    std::int32_t currentStaticIdsNumber = 0;
    std::int32_t buffer_NewIds = kInitialEntries;
    std::int32_t buffer_StaticIds = kInitialEntries;
    std::vector<TMAP_DATA> newEntries;
    std::vector<TMAP_DATA_BASE> staticEntries;
};

// Growth steps read from streams stay below this, so one append cannot be made huge.
constexpr std::int32_t kMaximumGrowthStep = 1024;

// The buffered-array protocol shared by every result array: count one more and, when the
// count reaches the buffer, append `step` new records.
template <class Record>
void CommitRecord(std::vector<Record>& records, std::int32_t& current, std::int32_t& buffer, std::int32_t step) {
    ++current;
    if (current == buffer) {
        buffer += step;
        records.resize(records.size() + static_cast<std::size_t>(step));
    }
}

// Reads a buffered array: i32 buffer, i32 current (or the given order), appends the
// buffer's new records to `records` and reads the valid ones into the first of them.
// The array must keep buffer > current >= 0; the spare records are charged to `budget`.
template <class Record>
bool ReadBufferedRecords(Core::File& file, RecordBudget& budget, std::vector<Record>& records, std::int32_t buffer,
                         std::int32_t current, std::size_t recordSize);

} // namespace Collision2D
