/*
 * Writes and reads the collision result records and appends entries to their growing lists. Each
 * record stores its plain fields, and the list-holding ones also store a used count and a buffer
 * size per list, followed by the used entries alone. Loading passes those counts through
 * ReadBufferedRecords, which checks them before it resizes a list and draws on one RecordBudget
 * shared by nested records. Pointers to owners and partners are not stored and are cleared on
 * load. Save and Load of a record must name the fields in the same order.
 */
#include "collision/ResultRecords.h"

#include "core/CountedList.h"
#include "core/File.h"
#include "math/SavedValueBounds.h"

namespace Collision2D {

namespace {

// A collision result's values: places, normals, angles and depths the next frame reads.
// Sweeps derive them, so the writer holds them to the reader's rule as well.
constexpr const char* kResultRecord = "a collision result";

void WritePoint(Core::File& file, float x, float y) {
    const float v[2] = {x, y};
    Math::WriteSavedValues(file, kResultRecord, v, 2);
}

void WriteOne(Core::File& file, float value) { Math::WriteSavedValues(file, kResultRecord, &value, 1); }

// x and y change only when both values were read; a failure leaves the pair as it was.
bool ReadPair(Core::File& file, float& x, float& y) {
    float v[2];
    if (!Math::ReadSavedValues(file, kResultRecord, v, 2)) return false;
    x = v[0];
    y = v[1];
    return true;
}

bool ReadOne(Core::File& file, float& value) { return Math::ReadSavedValues(file, kResultRecord, &value, 1); }

} // namespace

// Restores a list from its two saved counts. Stored records are measured against the file by
// CountFits, while the slots beyond them, which have no bytes in the file, are charged to the
// budget: buffer 8 with current 3 takes 5. The buffer must exceed the count, so 8 with 8 is
// refused; this leaves a free slot for the next open entry.
template <class Record>
bool ReadBufferedRecords(Core::File& file, RecordBudget& budget, std::vector<Record>& records, std::int32_t buffer,
                         std::int32_t current, std::size_t recordSize) {
    // The order matters: a negative count is rejected before the cast that would turn it into a
    // huge unsigned number, and the subtraction runs only once buffer is known to be larger than
    // current. A refused count never reaches the resize.
    if (current < 0 || buffer <= current || !Core::CountFits(file, static_cast<std::uint64_t>(current), recordSize) ||
        !budget.Take(static_cast<std::uint64_t>(buffer - current))) {
        file.SetFailed();
        return false;
    }
    const std::size_t first = records.size();
    records.resize(first + static_cast<std::size_t>(buffer));
    for (std::int32_t i = 0; i < current; ++i) {
        if (!records[static_cast<std::size_t>(i)].Load(file, budget)) {
            // A record's Load may return false without marking the file, as ContactResult::Load
            // does when LoadCommon fails, so the failure is marked here.
            file.SetFailed();
            return false;
        }
    }
    return true;
}

// --- common part -----------------------------------------------------------------------

void COLLISION_C::SaveCommon(Core::File& file) const {
    file.WriteInt32(id);
    WritePoint(file, contactPosition.x, contactPosition.y);
    WriteOne(file, contactOrientation);
    WriteOne(file, penetrationDistance);
}

// The chain stops at the first failed read, and fields read before it keep their new values. After
// false the record is a mix of old and new and must not be used.
bool COLLISION_C::LoadCommon(Core::File& file) {
    return file.ReadInt32(id) && ReadPair(file, contactPosition.x, contactPosition.y) &&
           ReadOne(file, contactOrientation) && ReadOne(file, penetrationDistance);
}

void COLLISION_C::Save(Core::File& file) const { SaveCommon(file); }
// This record holds no list, so the budget goes unused; the parameter keeps the signature that
// ReadBufferedRecords calls.
bool COLLISION_C::Load(Core::File& file, RecordBudget&) { return LoadCommon(file); }

// --- rectangle result ------------------------------------------------------------------

void BRECT_C::Save(Core::File& file) const {
    // SaveCommon is not used because the rectangle sits between the id and the position, and no
    // penetration distance is stored.
    file.WriteInt32(id);
    rectangleIntersection.Save(file);
    WritePoint(file, contactPosition.x, contactPosition.y);
    WriteOne(file, contactOrientation);
}

bool BRECT_C::Load(Core::File& file, RecordBudget&) {
    // Cleared before the first read, so even a failed load leaves no stale owner.
    owner = nullptr;
    return file.ReadInt32(id) && rectangleIntersection.Load(file) &&
           ReadPair(file, contactPosition.x, contactPosition.y) && ReadOne(file, contactOrientation);
}

// --- contacts with one shape -------------------------------------------------------------

ContactResult::ContactResult() { ResetOwnUserIds(); }

// Contact points and normals keep their old values; the count of 0 is what marks them as unused.
void ContactResult::ResetOwnUserIds() {
    for (int k = 0; k < 4; ++k) {
        myCircleUserId[k] = kEmptyUserId;
        myLineSegmentUserId[k] = kEmptyUserId;
    }
    numberOfIntersectedPoints = 0;
}

void ContactResult::Save(Core::File& file) const {
    SaveCommon(file);
    // All four slots are written whatever numberOfIntersectedPoints says, so the record has a
    // fixed length: 20 bytes of common part, 4 times 24 for the slots and 8 for the two last
    // fields, 124 in all.
    for (int k = 0; k < 4; ++k) {
        WritePoint(file, contactPoint[k].x, contactPoint[k].y);
        WritePoint(file, normal[k].x, normal[k].y);
        file.WriteUInt32(myCircleUserId[k]);
        file.WriteUInt32(myLineSegmentUserId[k]);
    }
    file.WriteInt32(numberOfIntersectedPoints);
    file.WriteUInt32(userId);
}

bool ContactResult::Load(Core::File& file, RecordBudget&) {
    partner = nullptr;
    if (!LoadCommon(file)) return false;
    for (int k = 0; k < 4; ++k) {
        if (!ReadPair(file, contactPoint[k].x, contactPoint[k].y) || !ReadPair(file, normal[k].x, normal[k].y) ||
            !file.ReadUInt32(myCircleUserId[k]) || !file.ReadUInt32(myLineSegmentUserId[k])) {
            return false;
        }
    }
    // Held in a local so that a refused count, such as 5, never reaches the member.
    std::int32_t points = 0;
    if (!file.ReadInt32(points) || !file.ReadUInt32(userId)) return false;
    // Readers index the contact points by this count.
    if (points < 0 || points > 4) {
        file.SetFailed();
        return false;
    }
    numberOfIntersectedPoints = points;
    return true;
}

// --- dynamic-geometry result -----------------------------------------------------------

DGEO_C::DGEO_C() : lineSegments(kResultGrowthStep), circles(kResultGrowthStep) {}

// The caller has already filled the open entry in place through NextLineSegmentEntry; this call
// only counts it in, so the filling must come first.
void DGEO_C::AddLineSegmentEntry() {
    CommitRecord(lineSegments, currentLineSegmentsNumber, buffer_LineSegments, deltaBuffer);
}

void DGEO_C::AddCircleEntry() { CommitRecord(circles, currentCirclesNumber, buffer_Circles, deltaBuffer); }

void DGEO_C::Save(Core::File& file) const {
    SaveCommon(file);
    file.WriteInt32(buffer_LineSegments);
    file.WriteInt32(currentLineSegmentsNumber);
    for (std::int32_t i = 0; i < currentLineSegmentsNumber; ++i) lineSegments[static_cast<std::size_t>(i)].Save(file);
    file.WriteInt32(buffer_Circles);
    file.WriteInt32(currentCirclesNumber);
    for (std::int32_t i = 0; i < currentCirclesNumber; ++i) circles[static_cast<std::size_t>(i)].Save(file);
    file.WriteInt32(deltaBuffer);
}

bool DGEO_C::Load(Core::File& file, RecordBudget& budget) {
    partner = nullptr;
    if (!LoadCommon(file)) return false;
    if (!file.ReadInt32(buffer_LineSegments) || !file.ReadInt32(currentLineSegmentsNumber) ||
        !ReadBufferedRecords(file, budget, lineSegments, buffer_LineSegments, currentLineSegmentsNumber,
                             LNS_C::kRecordSize)) {
        return false;
    }
    if (!file.ReadInt32(buffer_Circles) || !file.ReadInt32(currentCirclesNumber) ||
        !ReadBufferedRecords(file, budget, circles, buffer_Circles, currentCirclesNumber, CIR_C::kRecordSize)) {
        return false;
    }
    // AddLineSegmentEntry and AddCircleEntry hand this step to CommitRecord, so a value below 1 or
    // above kMaximumGrowthStep fails the load. In this record it comes after both lists.
    if (!file.ReadInt32(deltaBuffer)) return false;
    if (deltaBuffer < 1 || deltaBuffer > kMaximumGrowthStep) {
        file.SetFailed();
        return false;
    }
    return true;
}

// --- tile-map entries and result -------------------------------------------------------

void TMAP_DATA_BASE::Save(Core::File& file) const {
    file.WriteByte(id);
    file.WriteInt32(cellX);
    file.WriteInt32(cellY);
    file.WriteInt32(collisionSide);
    file.WriteInt32(hotSpotIndex);
}

bool TMAP_DATA_BASE::Load(Core::File& file, RecordBudget&) {
    return file.ReadByte(id) && file.ReadInt32(cellX) && file.ReadInt32(cellY) && file.ReadInt32(collisionSide) &&
           file.ReadInt32(hotSpotIndex);
}

void TMAP_DATA::Save(Core::File& file) const {
    // The class name in the call is needed: a plain Save(file) would call this method again. The
    // base part is 17 bytes and the fields below add 20.
    TMAP_DATA_BASE::Save(file);
    WritePoint(file, position.x, position.y);
    WritePoint(file, normal.x, normal.y);
    WriteOne(file, zAngle);
}

bool TMAP_DATA::Load(Core::File& file, RecordBudget& budget) {
    return TMAP_DATA_BASE::Load(file, budget) && ReadPair(file, position.x, position.y) &&
           ReadPair(file, normal.x, normal.y) && ReadOne(file, zAngle);
}

TMAP_C::TMAP_C() : newEntries(kInitialEntries), staticEntries(kInitialEntries) {}

// Unlike the entries of DGEO_C, the slot is counted first and filled afterwards: with two entries
// present the count becomes 3 and slot 2 is written. As entry is copied after CommitRecord, it
// must not refer to an element of newEntries.
void TMAP_C::AddNewEntry(const TMAP_DATA& entry) {
    CommitRecord(newEntries, currentNewIdsNumber, buffer_NewIds, deltaBuffer);
    newEntries[static_cast<std::size_t>(currentNewIdsNumber - 1)] = entry;
}

void TMAP_C::AddStaticEntry(std::uint8_t tileId, std::int32_t cellX, std::int32_t cellY, std::int32_t collisionSide,
                            std::int32_t hotSpotIndex) {
    CommitRecord(staticEntries, currentStaticIdsNumber, buffer_StaticIds, deltaBuffer);
    // Taken after CommitRecord, because growth of the vector would invalidate an earlier
    // reference.
    TMAP_DATA_BASE& entry = staticEntries[static_cast<std::size_t>(currentStaticIdsNumber - 1)];
    entry.id = tileId;
    entry.cellX = cellX;
    entry.cellY = cellY;
    entry.collisionSide = collisionSide;
    entry.hotSpotIndex = hotSpotIndex;
}

void TMAP_C::Save(Core::File& file) const {
    SaveCommon(file);
    // Step, counts and buffer sizes of both lists come before any entry, whereas DGEO_C puts each
    // list's counts right in front of its entries.
    file.WriteInt32(deltaBuffer);
    file.WriteInt32(currentNewIdsNumber);
    file.WriteInt32(currentStaticIdsNumber);
    file.WriteInt32(buffer_NewIds);
    file.WriteInt32(buffer_StaticIds);
    for (std::int32_t i = 0; i < currentNewIdsNumber; ++i) newEntries[static_cast<std::size_t>(i)].Save(file);
    for (std::int32_t i = 0; i < currentStaticIdsNumber; ++i) staticEntries[static_cast<std::size_t>(i)].Save(file);
}

bool TMAP_C::Load(Core::File& file, RecordBudget& budget) {
    partner = nullptr;
    if (!LoadCommon(file) || !file.ReadInt32(deltaBuffer) || !file.ReadInt32(currentNewIdsNumber) ||
        !file.ReadInt32(currentStaticIdsNumber) || !file.ReadInt32(buffer_NewIds) ||
        !file.ReadInt32(buffer_StaticIds)) {
        return false;
    }
    if (deltaBuffer < 1 || deltaBuffer > kMaximumGrowthStep) {
        file.SetFailed();
        return false;
    }
    // Both lists draw on the same budget: buffers of 10 and 8 with counts of 4 and 1 take 6 and
    // then 7. The static list is not read when the new list fails.
    return ReadBufferedRecords(file, budget, newEntries, buffer_NewIds, currentNewIdsNumber, TMAP_DATA::kRecordSize) &&
           ReadBufferedRecords(file, budget, staticEntries, buffer_StaticIds, currentStaticIdsNumber,
                               TMAP_DATA_BASE::kRecordSize);
}

// The template's body is in this source file, so other source files can link only to the types
// instantiated here; a further record type used elsewhere needs its own line.
template bool ReadBufferedRecords<BRECT_C>(Core::File&, RecordBudget&, std::vector<BRECT_C>&, std::int32_t,
                                           std::int32_t, std::size_t);
template bool ReadBufferedRecords<DGEO_C>(Core::File&, RecordBudget&, std::vector<DGEO_C>&, std::int32_t,
                                          std::int32_t, std::size_t);
template bool ReadBufferedRecords<CIR_C>(Core::File&, RecordBudget&, std::vector<CIR_C>&, std::int32_t,
                                         std::int32_t, std::size_t);
template bool ReadBufferedRecords<LNS_C>(Core::File&, RecordBudget&, std::vector<LNS_C>&, std::int32_t,
                                         std::int32_t, std::size_t);
template bool ReadBufferedRecords<TMAP_C>(Core::File&, RecordBudget&, std::vector<TMAP_C>&, std::int32_t,
                                          std::int32_t, std::size_t);

} // namespace Collision2D
