// Preparing a moving object for the frame: its current frame, its motion divided into
// sub-steps, its rectangles and its shapes placed at the old and the current pose.
#include "collision/CollisionActor.h"
#include "collision/DynamicObject.h"
#include "collision/InterpolationLimit.h"
#include "collision/Truncate.h"
#include "math/Matrix3x3.h"

namespace Collision2D {

namespace {

// Readies a moving object for one frame's collision tests. PrepareFrame looks up the current
// frame, measures the motion from the old pose to the current one, divides it into sub-steps, and
// takes the shapes and rectangle in the variant that fits the two flip flags. PlaceShapes then
// uses Placement to carry those shapes to both poses. It reads m_Frame, the local shape lists and
// the displacement, so PrepareFrame calls it after setting them.
FlipVariant ChooseVariant(bool horizontal, bool vertical) {
    if (horizontal && vertical) return HVFlip;
    if (horizontal) return HFlip;
    if (vertical) return VFlip;
    return NoFlip;
}


// R(θ)·(q − c) + pos + c
struct Placement {
    Math::Matrix3x3 rotation;
    Math::Point2D position;
    Math::Point2D center;
    Placement(const Math::Point2D& pos, float degrees, const Math::Point2D& c)
        : rotation(Math::Matrix3x3::Rotation(degrees)), position(pos), center(c) {}
    Math::Point2D operator()(const Math::Point2D& q) const {
        // The offset from the center is turned, then moved back by the center and on by the
        // position, so the center itself lands at position + center for every angle. With center
        // (5, 0), position (100, 0) and 180 degrees, q (7, 0) gives the offset (2, 0), which turns
        // to (-2, 0) and ends at (103, 0).
        const Math::Point2D turned =
            Math::Matrix3x3::TransformPoint(rotation, Math::Point2D(q.x - center.x, q.y - center.y));
        return Math::Point2D(turned.x + position.x + center.x, turned.y + position.y + center.y);
    }
};

} // namespace

void DynamicObject::PrepareFrame() {
    if (m_Actor == nullptr) return;
    m_Frame = m_Actor->FindFrame(m_AnimationIndex, m_FrameIndex);
    if (m_Frame == nullptr) return;

    m_Results.Clear();
    m_Moved = m_Position.x != m_OldPosition.x || m_Position.y != m_OldPosition.y || m_Orientation != m_OldOrientation;
    m_Displacement = m_Position.Subtract(m_OldPosition);
    // Plain difference, not wrapped at a full circle: from 350 to 10 is a turn of -340.
    m_AngularDisplacement = m_Orientation - m_OldOrientation;

    const float moved = m_Displacement.GetLength() + 0.5f;
    const float turned = (m_AngularDisplacement < 0.0f ? -m_AngularDisplacement : m_AngularDisplacement) + 0.5f;
    // Adding 0.5 before cutting to an int rounds to the nearest whole, and the larger of distance
    // and degrees decides. A move of (3, 4) has length 5, so with a turn of 8 degrees 5.5 meets
    // 8.5 and n is 8, each step covering (0.375, 0.5) and 1 degree.
    std::int32_t n = TruncateToInt(moved > turned ? moved : turned);
    // A resting object still gets one sub-step, which keeps the division below and those in the
    // pair tests off zero.
    if (n < 1) n = 1;
    const std::int32_t limit = GetMaximumInterpolationValue();
    if (n > limit) n = limit;
    m_SubSteps = n;
    const float inverse = 1.0f / static_cast<float>(n);
    m_StepDisplacement = m_Displacement.Scale(inverse);
    m_StepAngle = m_AngularDisplacement * inverse;

    const CollisionFrame& frame = *m_Frame;
    // The lists only grow here, so entries past this frame's counts may be left from a larger
    // frame; loops must stop at the frame's counts, not at the list sizes.
    if (m_LocalSegments.size() < frame.GetLineSegmentCount()) m_LocalSegments.resize(frame.GetLineSegmentCount());
    if (m_LocalCircles.size() < frame.GetCircleCount()) m_LocalCircles.resize(frame.GetCircleCount());
    if (m_LocalHotSpots.size() < frame.GetHotSpotCount()) m_LocalHotSpots.resize(frame.GetHotSpotCount());
    const FlipVariant variant = ChooseVariant(m_HorizontalFlip, m_VerticalFlip);
    for (std::size_t i = 0; i < frame.GetLineSegmentCount(); ++i) {
        m_LocalSegments[i] = frame.GetLineSegment(i)->GetLineSegment(variant);
    }
    for (std::size_t i = 0; i < frame.GetCircleCount(); ++i) m_LocalCircles[i] = frame.GetCircle(i)->GetCircle(variant);
    for (std::size_t i = 0; i < frame.GetHotSpotCount(); ++i) {
        m_LocalHotSpots[i] = frame.GetHotSpot(i)->GetHotSpot(variant);
    }
    m_FrameRect = frame.GetBoundingRectangle(variant);

    TransformRectangle(m_FrameRect, m_OldRect, m_OldPosition.x, m_OldPosition.y, m_OldOrientation);
    TransformRectangle(m_FrameRect, m_CurrentRect, m_Position.x, m_Position.y, m_Orientation);
    UniteRectangles(m_OldRect, m_CurrentRect, m_SweptRect);

    PlaceShapes();
    m_CandidateCount = 0;
}

void DynamicObject::PlaceShapes() {
    const Placement atOld(m_OldPosition, m_OldOrientation, m_Center);
    const Placement atNow(m_Position, m_Orientation, m_Center);
    // The end pose is rebuilt as old pose plus motion, which is the current pose again up to float
    // rounding.
    const Placement hotSpotNow(m_OldPosition.Add(m_Displacement), m_OldOrientation + m_AngularDisplacement, m_Center);
    const CollisionFrame& frame = *m_Frame;
    // A frame larger than the placed lists (an actor changed after binding) places what fits.
    const std::size_t segments = frame.GetLineSegmentCount() < m_OldSegments.size() ? frame.GetLineSegmentCount()
                                                                                    : m_OldSegments.size();
    for (std::size_t i = 0; i < segments; ++i) {
        const Math::LineSegment2D* local = m_LocalSegments[i];
        if (local == nullptr) continue;
        m_OldSegments[i] = Math::LineSegment2D(atOld(local->GetPointA()), atOld(local->GetPointB()));
        m_CurrentSegments[i] = Math::LineSegment2D(atNow(local->GetPointA()), atNow(local->GetPointB()));
    }
    const std::size_t circles = frame.GetCircleCount() < m_OldCircles.size() ? frame.GetCircleCount()
                                                                             : m_OldCircles.size();
    for (std::size_t i = 0; i < circles; ++i) {
        const Math::Circle2D* local = m_LocalCircles[i];
        if (local == nullptr) continue;
        m_OldCircles[i] = Math::Circle2D(atOld(local->GetCenter()), local->GetRadius());
        m_CurrentCircles[i] = Math::Circle2D(atNow(local->GetCenter()), local->GetRadius());
    }
    const std::size_t hotSpots = frame.GetHotSpotCount() < m_OldHotSpots.size() ? frame.GetHotSpotCount()
                                                                                : m_OldHotSpots.size();
    for (std::size_t i = 0; i < hotSpots; ++i) {
        const Math::Point2D* local = m_LocalHotSpots[i];
        if (local == nullptr) continue;
        m_OldHotSpots[i] = atOld(*local);
        m_CurrentHotSpots[i] = hotSpotNow(*local);
    }
}

} // namespace Collision2D
