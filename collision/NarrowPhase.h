// Helpers shared by the shape-against-shape tests: shape counts, front normals, guarded
// rays, the mirror of a contact entry and the first-contact bookkeeping of one sub-step.
#pragma once

#include "collision/CollisionFrame.h"
#include "collision/DynamicObject.h"
#include "collision/ResultRecords.h"
#include "math/Circle2D.h"
#include "math/LineSegment2D.h"
#include "math/Point2D.h"
#include "math/Ray2D.h"
#include "math/Vector2D.h"

#include <cmath>
#include <cstddef>
#include <cstdint>

namespace Collision2D {
namespace NarrowPhase {

// Below this length a vector is not made unit length, and a path this short is no sweep.
constexpr float kTolerance = 0.0005f;
// The distance that stands for "no entry distance found".
constexpr float kNoDistance = 2000000.0f;

// The shapes of the current frame that have placed copies (the lists are kept sized to the
// largest frame of the actor, so this is the frame's count).
inline std::size_t SegmentCount(const DynamicObject& o) {
    const CollisionFrame* frame = o.GetCurrentFrame();
    if (frame == nullptr) return 0;
    std::size_t n = frame->GetLineSegmentCount();
    if (o.GetOldLineSegments().size() < n) n = o.GetOldLineSegments().size();
    if (o.GetLocalLineSegments().size() < n) n = o.GetLocalLineSegments().size();
    return n;
}
inline std::size_t CircleCount(const DynamicObject& o) {
    const CollisionFrame* frame = o.GetCurrentFrame();
    if (frame == nullptr) return 0;
    std::size_t n = frame->GetCircleCount();
    if (o.GetOldCircles().size() < n) n = o.GetOldCircles().size();
    if (o.GetLocalCircles().size() < n) n = o.GetLocalCircles().size();
    return n;
}
inline std::uint32_t SegmentUserId(const DynamicObject& o, std::size_t i) {
    return o.GetCurrentFrame()->GetLineSegment(i)->GetUserId();
}
inline std::uint32_t CircleUserId(const DynamicObject& o, std::size_t i) {
    return o.GetCurrentFrame()->GetCircle(i)->GetUserId();
}

// Own circle i over the sub-step [t0, t1]: its centre at both ends (the first sub-step
// starts from the placed old circle) and its radius. The circle at t1 is kept as the
// object's circle at that time.
struct CircleStep {
    Math::Point2D local;  // the centre in object space
    float radius;
    Math::Point2D c0, c1;
};
inline CircleStep StepCircle(DynamicObject& o, std::size_t i, bool firstStep, float t0, float t1) {
    const Math::Point2D& local = o.GetLocalCircles()[i]->GetCenter();
    CircleStep step{local, o.GetLocalCircles()[i]->GetRadius(),
                    firstStep ? o.GetOldCircles()[i].GetCenter() : o.GetPointAtTime(local, t0),
                    o.GetPointAtTime(local, t1)};
    o.GetCirclesAtT()[i] = Math::Circle2D(step.c1, step.radius);
    return step;
}

// Own segment i placed at time t1, kept as the object's segment at that time.
inline Math::LineSegment2D StepSegment(DynamicObject& o, std::size_t i, float t1) {
    const Math::LineSegment2D& local = *o.GetLocalLineSegments()[i];
    const Math::LineSegment2D placed(o.GetPointAtTime(local.GetPointA(), t1), o.GetPointAtTime(local.GetPointB(), t1));
    o.GetLineSegmentsAtT()[i] = placed;
    return placed;
}

inline Math::Vector2D Normalized(Math::Vector2D v) {
    v.Normalize();
    return v;
}
inline Math::Vector2D LeftNormal(const Math::Vector2D& d) { return Math::Vector2D(-d.y, d.x); }
inline Math::Vector2D RightNormal(const Math::Vector2D& d) { return Math::Vector2D(d.y, -d.x); }
// The left normal of the unit direction a -> b: the side a segment is entered from.
inline Math::Vector2D FrontNormal(const Math::LineSegment2D& s) { return LeftNormal(Normalized(s.GetDirection())); }
inline float Dot(const Math::Vector2D& a, const Math::Vector2D& b) { return Math::DotProduct(a, b); }
inline float Distance(const Math::Point2D& a, const Math::Point2D& b) { return a.Subtract(b).GetLength(); }
inline float NonNegative(float v) { return v < 0.0f ? 0.0f : v; }

// True when no point of `s` lies within `reach` of `p`, shown by the box of `s`: `p` lies
// beyond it by more than `reach` along an axis. The reach is widened by a margin far
// beyond the rounding of a ray's hit point and its distance, so a probe from `p` whose
// hit counts only within `reach` cannot hit `s`. False when any value is NaN.
inline bool BeyondReach(const Math::Point2D& p, const Math::LineSegment2D& s, float reach) {
    const float r = reach * 1.01f + 1.0f + 1e-5f * (std::fabs(p.x) + std::fabs(p.y));
    const Math::Point2D& a = s.GetPointA();
    const Math::Point2D& b = s.GetPointB();
    return (p.x + r < a.x && p.x + r < b.x) || (p.x - r > a.x && p.x - r > b.x) ||
           (p.y + r < a.y && p.y + r < b.y) || (p.y - r > a.y && p.y - r > b.y);
}
// The pair tests place up to this many partner shapes once per sub-step, on the stack,
// instead of once per own shape; a frame with more places them per own shape.
constexpr std::size_t kPartnerShapesPlacedAhead = 8;

// How far from its origin a probe's hit may count: the path's length or the running
// thickness (their sum bounds both; a NaN carries through and rules out any skip).
inline float ProbeReach(float length, float thickness) { return length + std::fabs(thickness); }

// A ray without direction meets nothing: no hit point can be measured along it.
inline Math::Relation SegmentAgainstRay(const Math::LineSegment2D& segment, const Math::Point2D& origin,
                                        const Math::Vector2D& direction, Math::Point2D& point,
                                        Math::LineSegment2D& overlap) {
    if (direction.x == 0.0f && direction.y == 0.0f) return Math::RelationNone;
    return segment.ClassifyToRay(Math::Ray2D(origin, direction), point, overlap);
}
inline Math::Relation RayAgainstCircle(const Math::Point2D& origin, const Math::Vector2D& direction,
                                       const Math::Circle2D& circle, Math::Point2D& first) {
    if (direction.x == 0.0f && direction.y == 0.0f) return Math::RelationNone;
    Math::Point2D second;
    return Math::Ray2D(origin, direction).ClassifyToCircle(circle, first, second);
}

// The same contact seen from the partner: points and penetration kept, normals turned,
// the two user ids exchanged. `ownShapeIsCircle` names the source's own-shape slot.
inline void Mirror(const ContactResult& source, bool sourceShapeIsCircle, ContactResult& target,
                   bool targetShapeIsCircle) {
    const std::int32_t count = source.numberOfIntersectedPoints;
    target.numberOfIntersectedPoints = count;
    for (std::int32_t i = 0; i < count && i < 4; ++i) {
        target.contactPoint[i] = source.contactPoint[i];
        target.normal[i] = source.normal[i].GetNegated();
    }
    target.penetrationDistance = source.penetrationDistance;
    const std::uint32_t sourceOwn = sourceShapeIsCircle ? source.myCircleUserId[0] : source.myLineSegmentUserId[0];
    target.userId = sourceOwn;
    if (targetShapeIsCircle) {
        target.myCircleUserId[0] = source.userId;
    } else {
        target.myLineSegmentUserId[0] = source.userId;
    }
}

// The open geometry record of an object: the one the pair driver opened for this partner.
inline DGEO_C& OpenRecord(DynamicObject& o) { return o.GetResults().NextGeometryResult(); }

// The open entry of the given kind in an object's open record, and keeping it there.
inline ContactResult& OpenEntry(DynamicObject& o, bool circleEntry) {
    DGEO_C& record = OpenRecord(o);
    return circleEntry ? static_cast<ContactResult&>(record.NextCircleEntry())
                       : static_cast<ContactResult&>(record.NextLineSegmentEntry());
}
inline void KeepEntry(DynamicObject& o, bool circleEntry) {
    if (circleEntry) {
        OpenRecord(o).AddCircleEntry();
    } else {
        OpenRecord(o).AddLineSegmentEntry();
    }
}
// The partner's open entry (of the kind of the own shape) becomes the mirror of the own
// open entry, and both are kept.
inline void MirrorAndKeep(DynamicObject& own, DynamicObject& partner, bool ownEntryIsCircle, bool ownShapeIsCircle) {
    Mirror(OpenEntry(own, ownEntryIsCircle), ownShapeIsCircle, OpenEntry(partner, ownShapeIsCircle), ownEntryIsCircle);
    KeepEntry(partner, ownShapeIsCircle);
    KeepEntry(own, ownEntryIsCircle);
}

// One object's side of a swept circle test: its earliest fraction, its running thickness
// and the open entries the call wrote (only those are mirrored or kept at the end).
struct SweptSide {
    DynamicObject& object;
    float& fraction;
    float limit;
    bool wroteCircle = false;
    bool wroteSegment = false;
    SweptSide(DynamicObject& o, float& f) : object(o), fraction(f), limit(o.GetCollisionThickness()) {}

    // The first-contact rule: the entry to fill for a contact at fraction tau, or null when
    // an earlier contact is known.
    ContactResult* Record(float tau, bool circleEntry) {
        DGEO_C& record = OpenRecord(object);
        if (tau > fraction) return nullptr;
        bool& wrote = circleEntry ? wroteCircle : wroteSegment;
        if (tau < fraction) {
            fraction = tau;
            record.currentLineSegmentsNumber = 0;
            record.currentCirclesNumber = 0;
            wroteCircle = wroteSegment = false;
        } else if (wrote) {
            if (circleEntry) {
                record.AddCircleEntry();
            } else {
                record.AddLineSegmentEntry();
            }
        }
        wrote = true;
        if (circleEntry) return &record.NextCircleEntry();
        return &record.NextLineSegmentEntry();
    }
    // The thickness rule for an overlap already present at the start of the sub-step.
    ContactResult* RecordOverlap(float depth, bool circleEntry) {
        if (!(depth < limit)) return nullptr;
        ContactResult* entry = Record(0.0f, circleEntry);
        if (entry != nullptr) limit = depth;
        return entry;
    }
};

inline void FillOnePoint(ContactResult& entry, const Math::Point2D& point, const Math::Vector2D& normal,
                         float penetration, std::uint32_t partnerShape, std::uint32_t ownShape, bool ownIsCircle) {
    entry.numberOfIntersectedPoints = 1;
    entry.contactPoint[0] = point;
    entry.normal[0] = normal;
    entry.penetrationDistance = penetration;
    entry.userId = partnerShape;
    if (ownIsCircle) {
        entry.myCircleUserId[0] = ownShape;
    } else {
        entry.myLineSegmentUserId[0] = ownShape;
    }
}

// One sub-step of a circle moving from a0 to a1 (radius r) against a circle held at b
// (radius rho): a touch at fraction tau, or an overlap of the given depth present at the
// start; the contact point lies on the held circle, the normal points away from it.
struct CircleSweep {
    enum Kind { None, Touch, Overlap };
    bool ran = false;  // the motion was towards the held circle (or there was none)
    Kind kind = None;
    float tau = 0.0f;
    float depth = 0.0f;
    Math::Point2D point;
    Math::Vector2D normal;
};
CircleSweep SweepCircleAgainstCircle(const Math::Point2D& a0, const Math::Point2D& a1, float r, const Math::Point2D& b,
                                     float rho);

// The hand-over at the end of a both-moving test: a side without contact of its own
// takes the mirror of the other's, and the entries written are kept.
void CloseBothMoving(DynamicObject& own, DynamicObject& partner, bool ownWrote, bool partnerWrote,
                     bool ownEntryIsCircle, bool partnerEntryIsCircle, bool ownCaseRan, bool partnerCaseRan,
                     float& ownFraction, float& partnerFraction, std::uint8_t& ownHit, std::uint8_t& partnerHit);

} // namespace NarrowPhase
} // namespace Collision2D
