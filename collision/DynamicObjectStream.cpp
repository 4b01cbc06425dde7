// A moving object's record in the saved game.
#include "collision/DynamicObject.h"
#include "collision/InterpolationLimit.h"
#include "core/CountedList.h"
#include "core/File.h"
#include "core/RecordCheck.h"
#include "math/Point2D.h"
#include "math/SavedValueBounds.h"
#include "math/Vector2D.h"

namespace Collision2D {

namespace {

// Writes a moving object's state to a saved game and reads it back. Save and Load go through the
// fields in one fixed order, and ValuesAreSound holds both to the same bounds. Load fills a
// separate object first and copies it over this one once the checks have passed, so a bad record
// leaves this object as it was. Pointers to the frame's shapes are not in the record; just the
// lengths of their lists are.
constexpr const char* kRecord = "a moving collision object";

void WritePair(Core::File& file, float x, float y) {
    file.WriteFloat(x);
    file.WriteFloat(y);
}

// A list length that only makes room: bounded by the bytes left like any count.
bool ReadLength(Core::File& file, std::int32_t& length) {
    // Without the bound a damaged length could make Load ask for a huge pointer list. No items
    // follow in the record, so the test uses the smallest item size, 1.
    if (!file.ReadInt32(length)) return false;
    return length >= 0 && Core::CountFits(file, static_cast<std::uint64_t>(length), 1);
}

} // namespace

// The places, turns and moves a sweep starts from: one that is no number, or whose square
// overflows, makes every test of the object and of what it meets no number. Checked by the
// writer and the reader alike.
bool DynamicObject::ValuesAreSound(Core::File& file, const DynamicObject& read) {
    const float largest = Math::kLargestSavedValue;
    // Single numbers are given both ends of the range because turns and thickness may be negative;
    // points and vectors take one bound.
    return Core::RecordCheck(file, kRecord)
        .Within("old position", read.m_OldPosition, largest)
        .Within("position", read.m_Position, largest)
        .Within("position at the contact", read.m_PositionAtT, largest)
        .Within("old orientation", read.m_OldOrientation, -largest, largest)
        .Within("orientation", read.m_Orientation, -largest, largest)
        .Within("reserved point", read.m_ReservedPoint, largest)
        .Within("displacement", read.m_Displacement, largest)
        .Within("angular displacement", read.m_AngularDisplacement, -largest, largest)
        .Within("step displacement", read.m_StepDisplacement, largest)
        .Within("step angle", read.m_StepAngle, -largest, largest)
        .Within("thickness", read.m_Thickness, -largest, largest)
        .Within("centre", read.m_Center, largest)
        .Passed();
}

void DynamicObject::Save(Core::File& file) const {
    // The same rule for the writer: the pose follows a body or a sweep, and one past the
    // bound would make a save that every load refuses.
    if (!ValuesAreSound(file, *this)) return;
    // From here the order of the writes is the record's format. Load must read the same fields in
    // the same widths, or the values after a mismatch come from the wrong bytes.
    SaveKind(file);
    file.WriteInt32(m_AnimationIndex);
    file.WriteInt32(m_FrameIndex);
    // The limit is a shared setting, not a field of this object; Load hands it back through
    // maximumInterpolation.
    file.WriteInt32(GetMaximumInterpolationValue());
    file.WriteInt32(m_Slot);
    file.WriteByte(m_Z);
    WritePair(file, m_OldPosition.x, m_OldPosition.y);
    WritePair(file, m_Position.x, m_Position.y);
    WritePair(file, m_PositionAtT.x, m_PositionAtT.y);
    file.WriteFloat(m_OldOrientation);
    file.WriteFloat(m_Orientation);
    WritePair(file, m_ReservedPoint.x, m_ReservedPoint.y);
    file.WriteUInt32(m_ReservedValue);
    WritePair(file, m_Displacement.x, m_Displacement.y);
    file.WriteFloat(m_AngularDisplacement);
    WritePair(file, m_StepDisplacement.x, m_StepDisplacement.y);
    file.WriteFloat(m_StepAngle);
    file.WriteBool(m_UpdateOnIdle);
    // The local lists point at the frame's shapes, and pointers mean nothing in a later run, so
    // just the lengths are stored.
    file.WriteInt32(static_cast<std::int32_t>(m_LocalSegments.size()));
    file.WriteInt32(static_cast<std::int32_t>(m_LocalCircles.size()));
    file.WriteInt32(static_cast<std::int32_t>(m_LocalHotSpots.size()));
    m_FrameRect.Save(file);
    file.WriteBool(m_HorizontalFlip);
    file.WriteBool(m_VerticalFlip);
    file.WriteBool(m_Moved);
    file.WriteInt32(m_SubSteps);
    // One byte for each level from 0 to 254; Load refuses an object whose own level is 255.
    file.Write(m_CanCollide, 255);
    file.WriteInt32(m_FirstColumn);
    file.WriteInt32(m_LastColumn);
    file.WriteInt32(m_FirstCell);
    file.WriteInt32(m_LastCell);
    file.WriteInt32(m_CandidateCapacity);
    file.WriteInt32(m_CandidateCount);
    for (std::int32_t i = 0; i < m_CandidateCount; ++i) file.WriteInt32(m_Candidates[static_cast<std::size_t>(i)]);
    file.WriteByte(m_CollisionType);
    file.WriteFloat(m_Thickness);
    m_Results.Save(file);
    file.WriteBool(m_CheckingTileMap);
    // The centre closes the record, so Load can leave it unread for a record version without one
    // and no other field of the object shifts.
    WritePair(file, m_Center.x, m_Center.y);
}

// Returns false with the file marked as failed when a read or check fails; neither this object nor
// maximumInterpolation is then changed.
bool DynamicObject::Load(Core::File& file, RecordBudget& budget, std::int32_t& maximumInterpolation) {
    DynamicObject read;
    std::int32_t maximum = 0;
    std::int32_t segments = 0, circles = 0, hotSpots = 0;
    std::uint8_t canCollide[255];
    bool ok = read.LoadKind(file) && file.ReadInt32(read.m_AnimationIndex) && file.ReadInt32(read.m_FrameIndex) &&
              file.ReadInt32(maximum) && file.ReadInt32(read.m_Slot) && file.ReadByte(read.m_Z) &&
              Math::ReadPoint(file, read.m_OldPosition) && Math::ReadPoint(file, read.m_Position) &&
              Math::ReadPoint(file, read.m_PositionAtT) && file.ReadFloat(read.m_OldOrientation) &&
              file.ReadFloat(read.m_Orientation) && Math::ReadPoint(file, read.m_ReservedPoint) &&
              file.ReadUInt32(read.m_ReservedValue) && Math::ReadVector(file, read.m_Displacement) &&
              file.ReadFloat(read.m_AngularDisplacement) && Math::ReadVector(file, read.m_StepDisplacement) &&
              file.ReadFloat(read.m_StepAngle) && Core::ReadFlag(file, kRecord, "update-on-idle", read.m_UpdateOnIdle) &&
              ReadLength(file, segments) && ReadLength(file, circles) && ReadLength(file, hotSpots) &&
              read.m_FrameRect.Load(file) && Core::ReadFlag(file, kRecord, "horizontal flip", read.m_HorizontalFlip) &&
              Core::ReadFlag(file, kRecord, "vertical flip", read.m_VerticalFlip) &&
              Core::ReadFlag(file, kRecord, "moved", read.m_Moved) &&
              file.ReadInt32(read.m_SubSteps);
    // The size is tested first because the result of Read is not used: a short file could leave
    // part of canCollide uninitialised.
    if (ok && file.GetBytesLeft() >= sizeof canCollide) {
        file.Read(canCollide, sizeof canCollide);
    } else {
        ok = false;
    }
    ok = ok && file.ReadInt32(read.m_FirstColumn) && file.ReadInt32(read.m_LastColumn) &&
         file.ReadInt32(read.m_FirstCell) && file.ReadInt32(read.m_LastCell) &&
         file.ReadInt32(read.m_CandidateCapacity) && file.ReadInt32(read.m_CandidateCount);
    // The count is listed in the record; the capacity is only room, made when used.
    ok = ok && read.m_Kind == KindDynamicObject && read.m_Z != 255 && read.m_SubSteps >= 1 &&
         maximum >= 1 && maximum <= kLargestMaximumInterpolationValue && read.m_CandidateCount >= 0 &&
         read.m_CandidateCapacity > read.m_CandidateCount &&
         Core::CountFits(file, static_cast<std::uint64_t>(read.m_CandidateCount), 4);
    // Past the checks above the object has at least one sub-step, which the pair tests divide by,
    // and a capacity above its count: with a capacity of 16, a count of 15 passes and 16 does not.
    if (ok) {
        // Sized only after the count has been held against the bytes left, so a damaged count
        // cannot demand a huge list.
        read.m_Candidates.assign(static_cast<std::size_t>(read.m_CandidateCount), 0);
        for (std::int32_t& slot : read.m_Candidates) ok = ok && file.ReadInt32(slot);
    }
    ok = ok && file.ReadByte(read.m_CollisionType) && file.ReadFloat(read.m_Thickness) &&
         read.m_Results.Load(file, budget) && Core::ReadFlag(file, kRecord, "tile-map checking", read.m_CheckingTileMap);
    // Before its version the record held no centre: the object turned about its place.
    if (ok && file.GetRecordVersion() >= Core::File::kCollisionCenterRecordVersion)
        ok = Math::ReadPoint(file, read.m_Center);
    // Runs after the version test, since the centre is among the checked values; an older record
    // is checked with the centre of a newly made object.
    ok = ok && ValuesAreSound(file, read);
    if (!ok) {
        file.SetFailed();
        return false;
    }
    // Copy the read values over this object field by field (the object is not assignable
    // as a whole: its placed shapes and actor stay as they are, empty after construction).
    m_Kind = read.m_Kind;
    // The record names no owner, so the pointer is cleared and must be set again before contacts
    // can name this object's owner.
    m_Owner = nullptr;
    m_AnimationIndex = read.m_AnimationIndex;
    m_FrameIndex = read.m_FrameIndex;
    m_Slot = read.m_Slot;
    m_Z = read.m_Z;
    m_OldPosition = read.m_OldPosition;
    m_Position = read.m_Position;
    m_Center = read.m_Center;
    m_PositionAtT = read.m_PositionAtT;
    m_OldOrientation = read.m_OldOrientation;
    m_Orientation = read.m_Orientation;
    m_ReservedPoint = read.m_ReservedPoint;
    m_ReservedValue = read.m_ReservedValue;
    m_Displacement = read.m_Displacement;
    m_AngularDisplacement = read.m_AngularDisplacement;
    m_StepDisplacement = read.m_StepDisplacement;
    m_StepAngle = read.m_StepAngle;
    m_UpdateOnIdle = read.m_UpdateOnIdle;
    // The entries stay null until PrepareFrame fetches the shapes; PlaceShapes skips null ones.
    m_LocalSegments.assign(static_cast<std::size_t>(segments), nullptr);
    m_LocalCircles.assign(static_cast<std::size_t>(circles), nullptr);
    m_LocalHotSpots.assign(static_cast<std::size_t>(hotSpots), nullptr);
    m_FrameRect = read.m_FrameRect;
    m_HorizontalFlip = read.m_HorizontalFlip;
    m_VerticalFlip = read.m_VerticalFlip;
    m_Moved = read.m_Moved;
    m_SubSteps = read.m_SubSteps;
    for (int z = 0; z < 255; ++z) m_CanCollide[z] = canCollide[z];
    m_FirstColumn = read.m_FirstColumn;
    m_LastColumn = read.m_LastColumn;
    m_FirstCell = read.m_FirstCell;
    m_LastCell = read.m_LastCell;
    // Swapping hands the list over without a copy; the old list goes when `read` is destroyed.
    m_Candidates.swap(read.m_Candidates);
    m_CandidateCapacity = read.m_CandidateCapacity;
    m_CandidateCount = read.m_CandidateCount;
    m_CollisionType = read.m_CollisionType;
    m_Thickness = read.m_Thickness;
    m_Results = std::move(read.m_Results);
    m_CheckingTileMap = read.m_CheckingTileMap;
    // Handed to the caller, not applied here.
    maximumInterpolation = maximum;
    return true;
}

} // namespace Collision2D
