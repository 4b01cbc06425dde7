// Circles against circles and the plain tests of segments against circles: the tests
// of two resting objects, and one sub-step of a moving circle against the circles of a
// resting or moving partner.
#include "collision/DynamicObject.h"
#include "collision/NarrowPhase.h"
#include "math/Line2D.h"

#include <cmath>

namespace Collision2D {

using namespace NarrowPhase;

namespace {

// One plain contact: the own entry with the classification's points and one normal, the
// partner's open entry its mirror; both kept.
void RecordAtRest(DynamicObject& own, DynamicObject& partner, bool ownEntryIsCircle, bool ownShapeIsCircle,
                  Math::Relation code, const Math::Point2D& p1, const Math::Point2D& p2, const Math::Vector2D& normal,
                  std::uint32_t partnerShape, std::uint32_t ownShape) {
    ContactResult& entry = OpenEntry(own, ownEntryIsCircle);
    FillOnePoint(entry, p1, normal, 0.0f, partnerShape, ownShape, ownShapeIsCircle);
    // FillOnePoint covers the first point; p2 is used only for RelationTwoPoints, and both points
    // share the one normal.
    if (code == Math::RelationTwoPoints) {
        entry.numberOfIntersectedPoints = 2;
        entry.contactPoint[1] = p2;
        entry.normal[1] = normal;
    }
    // The partner's entry is of the kind of the own shape.
    MirrorAndKeep(own, partner, ownEntryIsCircle, ownShapeIsCircle);
}

} // namespace

// What one sub-step of a circle moving from a0 to a1 does against a circle held at b.
CircleSweep NarrowPhase::SweepCircleAgainstCircle(const Math::Point2D& a0, const Math::Point2D& a1, float r, const Math::Point2D& b,
                                     float rho) {
    // The moving circle is reduced to its centre and the held one grown to radius r + rho, so the
    // first touch is where the centre's path enters the grown circle. Example: a0 (0,0), a1
    // (10,0), r 2, b (8,3) and rho 3 give reach 5, foot (8,0), along 8, lateral 3, h 4 and s 4.
    // The result is a touch at tau 4 / 10 = 0.4 with normal (-0.8,-0.6) and point (5.6,1.2).
    CircleSweep result;
    Math::Vector2D v = b.Subtract(a0);
    const float dist = v.GetLength();
    v.Normalize();
    Math::Vector2D w = a1.Subtract(a0);
    const float len = w.GetLength();
    w.Normalize();
    const float reach = r + rho;
    if (len < kTolerance) {
        // A circle that does not travel has no path: only an overlap already there counts,
        // seen along the line of the two centres.
        result.ran = true;
        if (dist < reach) {
            result.kind = CircleSweep::Overlap;
            result.depth = reach - dist;
            result.normal = Normalized(a0.Subtract(b));
            result.point = b.Add(result.normal.Scale(rho));
        }
        return result;
    }
    // Moving away from b: nothing is reported, even for an overlap already there. Returning before
    // ran is set tells CollideCirclesBothMoving that this case did not apply.
    if (Dot(v, w) < 0.0f) return result;
    result.ran = true;
    Math::Point2D foot;
    // Projecting a0 onto the line through b at right angles to the travel gives the point of the
    // path's line nearest to b.
    a0.ProjectOntoLine2D(Math::Line2D(b, Math::Vector2D(-w.y, w.x)), foot);
    const float along = Distance(a0, foot);
    const float lateral = Distance(b, foot);
    // The path passes b by. This also keeps the square root below from a negative argument; at
    // lateral == reach, h is 0 and the circles graze.
    if (lateral > reach) return result;
    const float h = std::sqrt(reach * reach - lateral * lateral);
    const float s = along - h;
    // s is the distance travelled until the first touch. A negative s puts that touch behind a0;
    // as the circle is not moving away from b, a0 is then already within reach.
    if (s >= 0.0f) {
        // The touch lies beyond a1. One exactly at a1 still counts, with tau 1.
        if (len < s) return result;
        result.kind = CircleSweep::Touch;
        result.tau = s / len;
    } else {
        result.kind = CircleSweep::Overlap;
        // With reach 5, along 2 and lateral 3, h is 4 and s is -2; dist is about 3.61, so the
        // depth is about 1.39.
        result.depth = reach - dist;
    }
    // The centre at first touch, h back from foot. For an overlap this lies behind a0, so normal
    // and point describe where the circle came in, while the depth is measured at a0 itself.
    const Math::Point2D centre = foot.Add(w.Scale(-h));
    result.normal = Normalized(centre.Subtract(b));
    result.point = b.Add(result.normal.Scale(rho));
    return result;
}

bool DynamicObject::CollideCirclesAtRest(DynamicObject& partner, const std::uint8_t&) {
    bool found = false;
    const std::size_t own = CircleCount(*this);
    const std::size_t other = CircleCount(partner);
    for (std::size_t i = 0; i < own; ++i) {
        const Math::Circle2D& a = m_OldCircles[i];
        for (std::size_t j = 0; j < other; ++j) {
            const Math::Circle2D& b = partner.m_OldCircles[j];
            Math::Point2D p1, p2;
            const Math::Relation code = a.ClassifyToCircle(b, p1, p2);
            if (code != Math::RelationTwoPoints && code != Math::RelationTouchInside &&
                code != Math::RelationTouchOutside) {
                continue;
            }
            // Points from the partner's centre to the own one: own (0,0) against partner (4,0)
            // gives (-1,0).
            const Math::Vector2D normal = Normalized(a.GetCenter().Subtract(b.GetCenter()));
            RecordAtRest(*this, partner, true, true, code, p1, p2, normal, CircleUserId(partner, j),
                         CircleUserId(*this, i));
            found = true;
        }
    }
    return found;
}

bool DynamicObject::CollideLineSegmentsToCirclesAtRest(DynamicObject& partner, const std::uint8_t&) {
    bool found = false;
    const std::size_t own = SegmentCount(*this);
    const std::size_t other = CircleCount(partner);
    for (std::size_t i = 0; i < own; ++i) {
        const Math::LineSegment2D& s = m_OldSegments[i];
        // Depends only on the segment, not on the side the circle is on. Right here and left in
        // CollideCirclesToLineSegmentsAtRest follow one convention: with the circle on the
        // segment's left, both point towards the own shape.
        const Math::Vector2D normal = RightNormal(Normalized(s.GetDirection()));
        for (std::size_t j = 0; j < other; ++j) {
            Math::Point2D p1, p2;
            const Math::Relation code = s.ClassifyToCircle(partner.m_OldCircles[j], p1, p2);
            if (code != Math::RelationTwoPoints && code != Math::RelationTangent && code != Math::RelationOnePoint) {
                continue;
            }
            // The own entry is of the kind of the partner's shape, a circle, while the own shape
            // is a segment, hence true and then false.
            RecordAtRest(*this, partner, true, false, code, p1, p2, normal, CircleUserId(partner, j),
                         SegmentUserId(*this, i));
            found = true;
        }
    }
    return found;
}

bool DynamicObject::CollideCirclesToLineSegmentsAtRest(DynamicObject& partner, const std::uint8_t&) {
    bool found = false;
    const std::size_t own = CircleCount(*this);
    const std::size_t other = SegmentCount(partner);
    for (std::size_t i = 0; i < own; ++i) {
        for (std::size_t j = 0; j < other; ++j) {
            const Math::LineSegment2D& s = partner.m_OldSegments[j];
            Math::Point2D p1, p2;
            const Math::Relation code = m_OldCircles[i].ClassifyToLineSegment(s, p1, p2);
            if (code != Math::RelationTwoPoints && code != Math::RelationTangent && code != Math::RelationOnePoint) {
                continue;
            }
            const Math::Vector2D normal = LeftNormal(Normalized(s.GetDirection()));
            RecordAtRest(*this, partner, false, true, code, p1, p2, normal, SegmentUserId(partner, j),
                         CircleUserId(*this, i));
            found = true;
        }
    }
    return found;
}

bool DynamicObject::CollideCirclesOneMoving(DynamicObject& partner, const std::uint8_t&, float step, float k,
                                            float& fraction) {
    // k counts sub-steps from 1: with step 0.25 and k 3 the sub-step runs from 0.5 to 0.75.
    const float t0 = (k - 1.0f) * step;
    const float t1 = k * step;
    SweptSide side(*this, fraction);
    bool hit = false;
    const std::size_t own = CircleCount(*this);
    const std::size_t other = CircleCount(partner);
    for (std::size_t i = 0; i < own; ++i) {
        const auto [local, r, a0, a1] = StepCircle(*this, i, k == 1.0f, t0, t1);
        for (std::size_t j = 0; j < other; ++j) {
            const Math::Circle2D& b = partner.m_OldCircles[j];
            const CircleSweep sweep = SweepCircleAgainstCircle(a0, a1, r, b.GetCenter(), b.GetRadius());
            ContactResult* entry = nullptr;
            Math::Point2D centre;
            if (sweep.kind == CircleSweep::Touch) {
                // A touch is a hit even if Record returns no entry; an overlap is one only if
                // RecordOverlap returns an entry.
                hit = true;
                entry = side.Record(sweep.tau, true);
                // Time 1 is the end of the whole step, not of this sub-step, so the depth below
                // tells how far the circle would sink in if nothing stopped it.
                centre = GetPointAtTime(local, 1.0f);
            } else if (sweep.kind == CircleSweep::Overlap) {
                entry = side.RecordOverlap(sweep.depth, true);
                if (entry != nullptr) hit = true;
                centre = m_OldCircles[i].GetCenter();
            }
            if (entry == nullptr) continue;
            // The centres' distance is measured along the contact normal. With radii adding up to
            // 5, normal (-0.8,-0.6), b at (8,3) and centre (10,0), the dot product is 0.2 and the
            // depth 4.8.
            const float depth = r + b.GetRadius() - Dot(centre.Subtract(b.GetCenter()), sweep.normal);
            FillOnePoint(*entry, sweep.point, sweep.normal, NonNegative(depth), CircleUserId(partner, j),
                         CircleUserId(*this, i), true);
        }
    }
    // Done once, after all pairs have been tried, so the partner gets a mirror of the entry as it
    // finally stands and not one per pair.
    if (side.wroteCircle) {
        MirrorAndKeep(*this, partner, true, true);
    }
    return hit;
}

// Two moving circles are handled as two one-sided sweeps in turn. The hit flags are only set here
// and not cleared, so a flag already set by the caller takes part in the decisions too.
void DynamicObject::CollideCirclesBothMoving(DynamicObject& partner, const std::uint8_t&, float step, float k,
                                             float& ownFraction, float& partnerFraction, std::uint8_t& ownHit,
                                             std::uint8_t& partnerHit) {
    const float t0 = (k - 1.0f) * step;
    const float t1 = k * step;
    SweptSide mine(*this, ownFraction);
    SweptSide theirs(partner, partnerFraction);
    bool ownCaseRan = false;
    bool partnerCaseRan = false;
    const std::size_t own = CircleCount(*this);
    const std::size_t other = CircleCount(partner);
    for (std::size_t i = 0; i < own; ++i) {
        const auto [local, r, a0, a1] = StepCircle(*this, i, k == 1.0f, t0, t1);
        for (std::size_t j = 0; j < other; ++j) {
            const auto [partnerLocal, rho, b0, b1] = StepCircle(partner, j, k == 1.0f, t0, t1);

            // The own circle sweeps against the partner's held at the sub-step's start.
            const CircleSweep first = SweepCircleAgainstCircle(a0, a1, r, b0, rho);
            if (first.ran) ownCaseRan = true;
            bool late = false;
            if (first.kind != CircleSweep::None) {
                ContactResult* entry = nullptr;
                Math::Point2D centre;
                if (first.kind == CircleSweep::Touch) {
                    ownHit = 1;
                    late = first.tau > ownFraction;
                    entry = mine.Record(first.tau, true);
                    centre = GetPointAtTime(local, t0);
                } else {
                    entry = mine.RecordOverlap(first.depth, true);
                    if (entry != nullptr) ownHit = 1;
                    centre = m_OldCircles[i].GetCenter();
                }
                if (entry != nullptr) {
                    const float depth = r + rho - Dot(centre.Subtract(b0), first.normal);
                    FillOnePoint(*entry, first.point, first.normal, NonNegative(depth), CircleUserId(partner, j),
                                 CircleUserId(*this, i), true);
                }
            }
            // ownHit stays set for the rest of the call, so after the first own hit no later pair
            // gets a partner sweep.
            if (late || ownHit != 0) continue;

            // The partner's circle sweeps against the own one held at the sub-step's end.
            const CircleSweep second = SweepCircleAgainstCircle(b0, b1, rho, a1, r);
            if (second.ran) partnerCaseRan = true;
            ContactResult* entry = nullptr;
            Math::Point2D centre;
            if (second.kind == CircleSweep::Touch) {
                partnerHit = 1;
                entry = theirs.Record(second.tau, true);
                centre = partner.GetPointAtTime(partnerLocal, t1);
            } else if (second.kind == CircleSweep::Overlap) {
                entry = theirs.RecordOverlap(second.depth, true);
                if (entry != nullptr) partnerHit = 1;
                centre = partner.m_OldCircles[j].GetCenter();
            }
            if (entry != nullptr) {
                const float depth = r + rho - Dot(centre.Subtract(a1), second.normal);
                // This entry belongs to the partner, so the ids change places: the own circle is
                // now the shape that was met.
                FillOnePoint(*entry, second.point, second.normal, NonNegative(depth), CircleUserId(*this, i),
                             CircleUserId(partner, j), true);
            }
        }
    }
    CloseBothMoving(*this, partner, mine.wroteCircle, theirs.wroteCircle, true, true, ownCaseRan, partnerCaseRan,
                    ownFraction, partnerFraction, ownHit, partnerHit);
}

// The hand-over at the end of a both-moving circle test. `ownEntryIsCircle` is the kind
// of the own entries (the partner's shape), `partnerEntryIsCircle` that of the partner's
// entries (the own shape). Steps that would mirror or keep an entry this call did not
// write are skipped with the flag and fraction they would set.
void NarrowPhase::CloseBothMoving(DynamicObject& own, DynamicObject& partner, bool ownWrote, bool partnerWrote,
                     bool ownEntryIsCircle, bool partnerEntryIsCircle, bool ownCaseRan, bool partnerCaseRan,
                     float& ownFraction, float& partnerFraction, std::uint8_t& ownHit, std::uint8_t& partnerHit) {
    // Looked up anew at each use, so no reference to an open entry is held across KeepEntry.
    auto ownEntry = [&]() -> ContactResult& { return OpenEntry(own, ownEntryIsCircle); };
    auto partnerEntry = [&]() -> ContactResult& { return OpenEntry(partner, partnerEntryIsCircle); };
    // The own entries name partner shapes of the kind `ownEntryIsCircle`; the own shape is
    // of the kind of the partner's entries.
    auto mirrorToPartner = [&]() {
        Mirror(ownEntry(), partnerEntryIsCircle, partnerEntry(), ownEntryIsCircle);
        partnerWrote = true;
    };
    auto mirrorToOwn = [&]() {
        Mirror(partnerEntry(), ownEntryIsCircle, ownEntry(), partnerEntryIsCircle);
        ownWrote = true;
    };
    auto keepOwn = [&]() {
        if (ownWrote) KeepEntry(own, ownEntryIsCircle);
    };
    auto keepPartner = [&]() {
        if (partnerWrote) KeepEntry(partner, partnerEntryIsCircle);
    };
    // Only the own side hit and no partner sweep ran, either skipped or moving away: the partner
    // is given the hit too, at fraction 1, with a mirrored entry. The two blocks below then keep
    // both entries.
    if (ownHit != 0 && !partnerCaseRan && partnerHit == 0 && ownWrote) {
        partnerHit = 1;
        partnerFraction = 1.0f;
        mirrorToPartner();
    }
    if (partnerHit != 0) {
        // The reverse case. Setting ownHit makes the next test fail, so the entry is not mirrored
        // twice; the last block keeps it.
        if (!ownCaseRan && ownHit == 0 && partnerWrote) {
            ownHit = 1;
            ownFraction = 1.0f;
            mirrorToOwn();
        }
        // An own sweep ran but found nothing: the own side gets the entry, but no hit flag and no
        // new fraction. It is kept here because the last block is skipped while ownHit is 0.
        if (ownHit == 0 && partnerWrote) {
            mirrorToOwn();
            keepOwn();
        }
        keepPartner();
    }
    if (ownHit != 0) {
        // A partner sweep ran without a hit: the partner gets the mirrored entry but no hit flag,
        // and it is kept here because the block above was skipped. When both sides hit, nothing is
        // mirrored and each keeps what it wrote.
        if (partnerHit == 0 && ownWrote) {
            mirrorToPartner();
            keepPartner();
        }
        keepOwn();
    }
}

} // namespace Collision2D
