/*
 * Keeps what a moving body carries from pass to pass: its pose, its actor and frame, buffers for
 * placed shapes, and the slots of possible partners. Binding an actor sizes the buffers by its
 * fullest frames, so the shapes of any of its frames fit. Binding alone appends to the buffers,
 * which is why replacing an actor goes through SetCollisionActor, which clears them first. Pose
 * setters and frame selection only record values; ResetOldPose then makes the present pose the
 * starting one, with no movement between them.
 */
#include "collision/DynamicObject.h"

#include "collision/CollisionActor.h"

#include <cstring>

namespace Collision2D {

DynamicObject::DynamicObject() : MainCollisionObject(KindDynamicObject) {}

// The actor pointer is shared with the source, while the placed shapes and results are left out of
// the list and start empty. Core::Base is default-built, not copied.
DynamicObject::DynamicObject(const DynamicObject& source)
    : MainCollisionObject(source), Core::Base(), m_Slot(0), m_Z(source.m_Z), m_OldPosition(source.m_OldPosition),
      m_Position(source.m_Position), m_PositionAtT(source.m_PositionAtT), m_Center(source.m_Center),
      m_OldOrientation(source.m_OldOrientation), m_Orientation(source.m_Orientation),
      m_ReservedPoint(source.m_ReservedPoint), m_ReservedValue(source.m_ReservedValue),
      m_Displacement(source.m_Displacement), m_AngularDisplacement(source.m_AngularDisplacement),
      m_StepDisplacement(source.m_StepDisplacement), m_StepAngle(source.m_StepAngle),
      m_UpdateOnIdle(source.m_UpdateOnIdle), m_Moved(source.m_Moved), m_SubSteps(source.m_SubSteps),
      m_FirstColumn(source.m_FirstColumn), m_LastColumn(source.m_LastColumn), m_FirstCell(source.m_FirstCell),
      m_LastCell(source.m_LastCell), m_Candidates(source.m_Candidates),
      m_CandidateCapacity(source.m_CandidateCapacity), m_CandidateCount(source.m_CandidateCount),
      m_CollisionType(source.m_CollisionType), m_Thickness(source.m_Thickness),
      m_CheckingTileMap(source.m_CheckingTileMap) {
    m_Kind = KindDynamicObject;
    std::memcpy(m_CanCollide, source.m_CanCollide, 255);
    // Fills this object's own buffers. The frame and rectangles come from animation 0, frame 0;
    // the binding does not touch the selected indices and flips, which are copied afterwards.
    if (source.m_Actor != nullptr) AddCollisionData(source.m_Actor, 0, 0);
    m_AnimationIndex = source.m_AnimationIndex;
    m_FrameIndex = source.m_FrameIndex;
    m_HorizontalFlip = source.m_HorizontalFlip;
    m_VerticalFlip = source.m_VerticalFlip;
}

void DynamicObject::SetCenter(const Math::Point2D& center) {
    // Must run before m_Center is overwritten, since it needs the old offset. With x stored as 10
    // and a centre of 2, the world x is 12; a new centre of 5 stores 7, and 7 + 5 is still 12.
    m_Position = Math::Point2D(m_Position.x + m_Center.x - center.x, m_Position.y + m_Center.y - center.y);
    m_Center = center;
}

void DynamicObject::ResetOldPose() {
    m_OldPosition = m_Position;
    m_OldOrientation = m_Orientation;
    // Without a frame there is no outline to place, so the current rectangle keeps its last value;
    // the movement is still zeroed below.
    if (m_Frame != nullptr) {
        TransformRectangle(m_Frame->GetBoundingRectangle(NoFlip), m_CurrentRect, m_Position.x, m_Position.y,
                           m_Orientation);
    }
    m_Displacement = Math::Vector2D(0.0f, 0.0f);
    m_AngularDisplacement = 0.0f;
}

// Only notes the selection: m_Frame and the placed shapes stay as they are when this returns.
void DynamicObject::SetCurrentCollisionFrame(std::int32_t animation, std::int32_t frame, bool horizontalFlip,
                                             bool verticalFlip) {
    m_AnimationIndex = animation;
    m_FrameIndex = frame;
    m_HorizontalFlip = horizontalFlip;
    m_VerticalFlip = verticalFlip;
}

namespace {

// The first frame of the actor with the most shapes of one kind; null when no frame has any.
template <class Count>
const CollisionFrame* LargestFrame(const CollisionActor& actor, Count count) {
    const CollisionFrame* best = nullptr;
    std::size_t most = 0;
    for (const CollisionAnimation* animation : actor.GetAnimations()) {
        if (animation == nullptr) continue;
        for (std::size_t f = 0; f < animation->GetFrameCount(); ++f) {
            const CollisionFrame* frame = animation->GetFrame(f);
            // The strict comparison lets the earliest frame win a tie and keeps empty frames out:
            // counts of 0, 3, 5, 5 select the third frame.
            if (frame != nullptr && count(*frame) > most) {
                most = count(*frame);
                best = frame;
            }
        }
    }
    return best;
}

} // namespace

// Each kind of shape may take its size from a different frame: if one frame has 4 segments and 1
// circle and another 2 segments and 3 circles, the buffers get 4 segments and 3 circles. This
// happens even when the requested frame is not found.
void DynamicObject::AddCollisionData(CollisionActor* actor, std::int32_t animation, std::int32_t frame) {
    m_Actor = actor;
    m_Frame = actor != nullptr ? actor->FindFrame(animation, frame) : nullptr;
    if (m_Frame != nullptr) {
        const KelRect& r = m_Frame->GetBoundingRectangle(NoFlip);
        // The rectangles start in the frame's own coordinates, not yet moved to the object's pose.
        m_OldRect = m_CurrentRect = m_SweptRect = m_WorkingRect = r;
    }
    if (actor == nullptr) return;
    if (const CollisionFrame* f = LargestFrame(*actor, [](const CollisionFrame& c) { return c.GetLineSegmentCount(); })) {
        for (std::size_t i = 0; i < f->GetLineSegmentCount(); ++i) {
            const Math::LineSegment2D* s = f->GetLineSegment(i)->GetLineSegment(NoFlip);
            // A shape without an unflipped variant still gets a default entry, so that index i
            // means the same shape in the frame and in all three lists.
            const Math::LineSegment2D value = s != nullptr ? *s : Math::LineSegment2D();
            m_OldSegments.push_back(value);
            m_CurrentSegments.push_back(value);
            m_SegmentsAtT.push_back(value);
        }
    }
    if (const CollisionFrame* f = LargestFrame(*actor, [](const CollisionFrame& c) { return c.GetCircleCount(); })) {
        for (std::size_t i = 0; i < f->GetCircleCount(); ++i) {
            const Math::Circle2D* c = f->GetCircle(i)->GetCircle(NoFlip);
            const Math::Circle2D value = c != nullptr ? *c : Math::Circle2D();
            m_OldCircles.push_back(value);
            m_CurrentCircles.push_back(value);
            m_CirclesAtT.push_back(value);
        }
    }
    if (const CollisionFrame* f = LargestFrame(*actor, [](const CollisionFrame& c) { return c.GetHotSpotCount(); })) {
        for (std::size_t i = 0; i < f->GetHotSpotCount(); ++i) {
            const Math::Point2D* p = f->GetHotSpot(i)->GetHotSpot(NoFlip);
            const Math::Point2D value = p != nullptr ? *p : Math::Point2D();
            m_OldHotSpots.push_back(value);
            m_CurrentHotSpots.push_back(value);
            m_HotSpotsAtT.push_back(value);
        }
    }
}

void DynamicObject::SetCollisionActor(CollisionActor* actor, std::int32_t animation, std::int32_t frame) {
    m_OldSegments.clear();
    m_CurrentSegments.clear();
    m_SegmentsAtT.clear();
    m_OldCircles.clear();
    m_CurrentCircles.clear();
    m_CirclesAtT.clear();
    m_OldHotSpots.clear();
    m_CurrentHotSpots.clear();
    m_HotSpotsAtT.clear();
    AddCollisionData(actor, animation, frame);
}

void DynamicObject::AddCandidatePartner(std::int32_t slot) {
    // Searches only the counted entries; those beyond are zero filler from resize and would
    // wrongly match slot 0.
    for (std::int32_t i = 0; i < m_CandidateCount; ++i) {
        if (m_Candidates[static_cast<std::size_t>(i)] == slot) return;
    }
    // Covers a list that has not been allocated yet: a new object has a capacity of 5 but an empty
    // vector.
    if (static_cast<std::size_t>(m_CandidateCount) >= m_Candidates.size()) {
        m_Candidates.resize(static_cast<std::size_t>(m_CandidateCapacity));
    }
    m_Candidates[static_cast<std::size_t>(m_CandidateCount)] = slot;
    ++m_CandidateCount;
    // Grows as soon as the list is full, so a free entry remains after each call: the fifth
    // partner raises the capacity from 5 to 10.
    if (m_CandidateCount == m_CandidateCapacity) {
        m_CandidateCapacity += kCandidateGrowth;
        m_Candidates.resize(static_cast<std::size_t>(m_CandidateCapacity));
    }
}

} // namespace Collision2D
