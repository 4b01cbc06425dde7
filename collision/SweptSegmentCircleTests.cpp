// One sub-step of line segments against circles: a moving segment against a resting
// circle, a moving circle against a resting segment, and both moving. The path of a
// single point of a segment is followed back from its place at the end of the sub-step.
#include "collision/DynamicObject.h"
#include "collision/NarrowPhase.h"

namespace Collision2D {

using namespace NarrowPhase;

namespace {

// What one pair test found. The kind decides which fields count: tau, the fraction of the sub-step
// at contact, belongs to a Touch, depth belongs to an Overlap, and point, normal and penetration
// serve both. The default None gives Apply nothing to do.
struct Outcome {
    CircleSweep::Kind kind = CircleSweep::None;
    float tau = 0.0f;
    float depth = 0.0f;
    Math::Point2D point;
    Math::Vector2D normal;
    float penetration = 0.0f;
};

// Records an outcome for one side by the first-contact and thickness rules; a touch is
// reported whether or not an earlier contact keeps it out of the record.
void Apply(SweptSide& side, const Outcome& o, bool circleEntry, std::uint32_t partnerShape, std::uint32_t ownShape,
           bool ownIsCircle, std::uint8_t& hit) {
    ContactResult* entry = nullptr;
    if (o.kind == CircleSweep::Touch) {
        hit = 1;
        entry = side.Record(o.tau, circleEntry);
    } else if (o.kind == CircleSweep::Overlap) {
        // Unlike a touch, an overlap that gets no entry leaves hit as it was. The flag is raised
        // here but not cleared, so one flag can be carried through a whole loop of pairs.
        entry = side.RecordOverlap(o.depth, circleEntry);
        if (entry != nullptr) hit = 1;
    }
    if (entry != nullptr) FillOnePoint(*entry, o.point, o.normal, o.penetration, partnerShape, ownShape, ownIsCircle);
}

// A segment of `mover` placed at the end of the sub-step against a circle held still.
// `ran` is set once a side check passes (the segment moves towards the circle).
Outcome MovingSegmentAgainstCircle(const DynamicObject& mover, const Math::LineSegment2D& s1,
                                   const Math::Point2D& origin, const Math::Circle2D& circle, float f, float k,
                                   float d, bool& ran) {
    // The distance delta from the centre to the segment's line at the end of the sub-step picks
    // the case. Below the radius, the contact is the foot if it lies between the ends, otherwise
    // an end point. Equal to the radius, the line just touches. A larger distance gives None.
    Outcome out;
    const Math::Point2D& a1 = s1.GetPointA();
    const Math::Point2D& b1 = s1.GetPointB();
    const Math::Vector2D u = Normalized(s1.GetDirection());
    const Math::Vector2D front = LeftNormal(u);
    const Math::Point2D& c = circle.GetCenter();
    const float rho = circle.GetRadius();
    // Time left between the end of this sub-step and the end of the frame: with d = 4 sub-steps of
    // f = 0.25 and k = 1 it is 0.75, and in the last sub-step it is 0.
    const float toEnd = (d - k) * f;
    Math::Point2D foot;
    const float delta = c.ProjectOntoLine(a1, u, foot);
    // Negative when the foot lies strictly between the ends: ends 2 to one side and 3 to the other
    // give -6. It is 0 with the foot on an end and positive beyond, as 1 and 4 on the same side
    // give 4.
    const float inside = Dot(a1.Subtract(foot), b1.Subtract(foot));

    // The backward path over the sub-step of the segment point now at p.
    auto backPath = [&](const Math::Point2D& p, Math::Vector2D& back, float& length) {
        // Offsets are relative to the mover's origin at the end of the sub-step. The carried-back
        // offset minus the present one runs from the point's end place to its start place, so the
        // returned direction is opposite to the motion. The length has to be read before
        // Normalize.
        const Math::Vector2D offset = p.Subtract(origin);
        back = mover.CarryBack(offset, f);
        Math::Vector2D m = back.Add(offset.GetNegated());
        length = m.GetLength();
        m.Normalize();
        return m;
    };
    // Where the point would be at the end of the frame if nothing stopped it; the penetrations are
    // measured from there.
    auto atFrameEnd = [&](const Math::Point2D& p) { return origin.Add(mover.CarryForward(p.Subtract(origin), toEnd)); };

    if (rho > delta && inside < 0.0f) {
        Math::Vector2D back;
        float len = 0.0f;
        const Math::Vector2D m = backPath(foot, back, len);
        // m points backwards, so a positive product means the segment moves away from its front
        // side and cannot hit with it. Motion along the line gives 0 and is still tested.
        if (Dot(front, m) > 0.0f) return out;
        ran = true;
        // A point that did not travel is followed back along the front it moves to.
        const Math::Vector2D direction = len < kTolerance ? front.GetNegated() : m;
        Math::Point2D q;
        if (RayAgainstCircle(foot, direction, circle, q) != Math::RelationOnePoint) return out;
        const float lq = Distance(foot, q);
        out.normal = Normalized(q.Subtract(c));
        // The point entered the circle during this sub-step if its path reaches back at least to
        // q. With a path of 4 and q 1 behind the foot, contact came after 3, so tau = 0.75. A path
        // shorter than lq means the foot point was already in the circle at the start, hence an
        // overlap.
        if (len >= kTolerance && len >= lq) {
            out.kind = CircleSweep::Touch;
            out.tau = (len - lq) / len;
        } else {
            out.kind = CircleSweep::Overlap;
            out.depth = NonNegative(Dot(q.Subtract(foot), out.normal));
        }
        out.point = q;
        out.penetration = NonNegative(Dot(q.Subtract(atFrameEnd(foot)), out.normal));
        return out;
    }
    // The branch above returns on each of its paths, so here the foot lies on or beyond an end,
    // and only an end point can be the contact.
    if (rho > delta) {
        float entryDistance[2] = {kNoDistance, kNoDistance};
        float pathLength[2] = {0.0f, 0.0f};
        Math::Point2D entryPoint[2];
        const Math::Point2D ends[2] = {a1, b1};
        for (int e = 0; e < 2; ++e) {
            const Math::Relation where = ends[e].ClassifyToCircle(circle);
            // An end outside the circle keeps kNoDistance, so it loses to an end that has an
            // entry.
            if (where != Math::RelationInside && where != Math::RelationOn) continue;
            Math::Vector2D back;
            const Math::Vector2D m = backPath(ends[e], back, pathLength[e]);
            if (Dot(front, m) > 0.0f) continue;
            ran = true;
            // An end that stops exactly on the circle has used its whole path, which makes tau 1
            // below.
            if (where == Math::RelationOn) {
                entryDistance[e] = pathLength[e];
                entryPoint[e] = ends[e];
                continue;
            }
            const Math::Vector2D direction = pathLength[e] < kTolerance ? front.GetNegated() : m;
            Math::Point2D q;
            if (RayAgainstCircle(ends[e], direction, circle, q) != Math::RelationOnePoint) continue;
            entryPoint[e] = q;
            // Measured from the end's start place, origin plus back, and not from its present
            // place as lq is for the foot. Tau is then a plain quotient: 3 of a path of 4 gives
            // 0.75.
            entryDistance[e] = Distance(origin.Add(back), q);
        }
        // The smaller distance wins and a tie goes to the second end. Two unset distances are a
        // tie as well; the kNoDistance test below then leaves the outcome at None.
        const int e = entryDistance[1] <= entryDistance[0] ? 1 : 0;
        const Math::Point2D& q = entryPoint[e];
        if (pathLength[e] >= kTolerance && pathLength[e] >= entryDistance[e]) {
            out.kind = CircleSweep::Touch;
            out.tau = entryDistance[e] / pathLength[e];
        } else if (entryDistance[e] == kNoDistance) {
            return out;
        } else {
            out.kind = CircleSweep::Overlap;
            out.depth = Dot(q.Subtract(ends[e]), Normalized(q.Subtract(c)));
        }
        out.point = q;
        out.normal = Normalized(q.Subtract(c));
        out.penetration = NonNegative(Dot(q.Subtract(atFrameEnd(ends[e])), out.normal));
        return out;
    }
    // The line is exactly tangent at the end of the sub-step, with the foot between the ends or on
    // one of them. Contact comes with the last bit of motion, so tau is 1.
    if (rho == delta && inside <= 0.0f) {
        Math::Vector2D back;
        float len = 0.0f;
        const Math::Vector2D m = backPath(foot, back, len);
        if (Dot(front, m) > 0.0f) return out;
        ran = true;
        out.kind = CircleSweep::Touch;
        out.tau = 1.0f;
        out.point = foot;
        out.normal = Normalized(foot.Subtract(c));
        out.penetration = NonNegative(Dot(foot.Subtract(atFrameEnd(foot)), out.normal));
    }
    return out;
}

// A circle of `mover` (radius r) moving from a0 to a1 against a segment held still.
// `end` is the circle's centre at the end of the frame, `origin` the mover's origin at t1.
// An overlap with the face can be followed by a contact of an end point: up to two
// outcomes, in the order found.
struct Outcomes {
    // Two places are enough because MovingCircleAgainstSegment adds at most one face outcome
    // before that of the end points. Add does not check the bound, so a further kind of outcome
    // needs a larger list.
    Outcome list[2];
    int count = 0;
    void Add(const Outcome& o) {
        if (o.kind != CircleSweep::None) list[count++] = o;
    }
};
Outcome CircleEndPoints(const DynamicObject& mover, const Math::Point2D& a0, const Math::Point2D& a1, float r,
                        const Math::Point2D& end, const Math::Point2D& origin, const Math::LineSegment2D& segment,
                        float f, bool& ran);

Outcomes MovingCircleAgainstSegment(const DynamicObject& mover, const Math::Point2D& a0, const Math::Point2D& a1,
                                   float r, const Math::Point2D& end, const Math::Point2D& origin,
                                   const Math::LineSegment2D& segment, float f, bool& ran) {
    // The face is tried first, by following the circle's leading point along the motion. The end
    // points are tried when the circle moves away from the front or the leading point's path
    // misses the face.
    Outcomes all;
    Outcome out;
    const Math::Point2D& sa = segment.GetPointA();
    const Math::Point2D& sb = segment.GetPointB();
    const Math::Vector2D u = Normalized(segment.GetDirection());
    const Math::Vector2D n = LeftNormal(u);
    // The point of the circle that is foremost against the normal: centre (0, 5), radius 2 and n =
    // (0, 1) give (0, 3).
    const Math::Point2D lead = a0.Add(n.Scale(-r));
    Math::Vector2D m = a1.Subtract(a0);
    const float len = m.GetLength();
    m.Normalize();
    const Math::Circle2D start(a0, r);

    // A circle that does not travel has no direction along n to rule it out, and motion parallel
    // to the face counts too, so both get the face test.
    if (Dot(n, m) <= 0.0f) {
        ran = true;
        Math::Point2D x;
        Math::LineSegment2D overlap;
        // A circle that does not travel is only probed for an overlap already there.
        const Math::Relation code = len < kTolerance ? Math::RelationNone
                                                     : SegmentAgainstRay(segment, lead, m, x, overlap);
        if (code == Math::RelationIntersect) {
            const float distance = Distance(x, lead);
            // The face lies on the path but is not reached in this sub-step, so the end points are
            // not tried either. With len = 5, a distance of 2 gives tau = 0.4, while a distance of
            // 7 returns an empty list.
            if (len < distance) return all;
            out.kind = CircleSweep::Touch;
            out.tau = distance / len;
            out.point = x;
            out.normal = n;
            // How far behind the contact point, along n, the leading point would be at the end of
            // the frame; 0 if it ends in front.
            out.penetration = NonNegative(Dot(x.Subtract(end.Add(n.Scale(-r))), n));
            all.Add(out);
            return all;
        }
        // The leading point slides along the segment's own line, so the nearer end gives the
        // distance. Such motion does not go through the face, hence the penetration of 0.
        if (code == Math::RelationCoincident) {
            const float da = Distance(sa, lead);
            const float db = Distance(sb, lead);
            const float distance = da < db ? da : db;
            if (len < distance) return all;
            out.kind = CircleSweep::Touch;
            out.tau = distance / len;
            out.point = lead;
            out.normal = Normalized(a0.Subtract(lead));
            out.penetration = 0.0f;
            all.Add(out);
            return all;
        }
        Math::Point2D y;
        // Looking from the leading point along the normal meets the segment when that point is
        // already behind the face. This needs no motion, so it also works for a circle that does
        // not travel.
        if (SegmentAgainstRay(segment, lead, n, y, overlap) == Math::RelationIntersect) {
            out.kind = CircleSweep::Overlap;
            out.depth = Distance(lead, y);
            out.point = lead;
            out.normal = n;
            Math::Point2D foot;
            out.penetration = end.Add(n.Scale(-r)).ProjectOntoLine(sa, u, foot);
        }
        // Add drops an outcome of None, so no test is needed here. With RelationNone the end
        // points are still tried after a face overlap, which is how two outcomes can arise.
        all.Add(out);
        if (code != Math::RelationNone) return all;
    }
    all.Add(CircleEndPoints(mover, a0, a1, r, end, origin, segment, f, ran));
    return all;
}

Outcome CircleEndPoints(const DynamicObject& mover, const Math::Point2D& a0, const Math::Point2D& a1, float r,
                        const Math::Point2D& end, const Math::Point2D& origin, const Math::LineSegment2D& segment,
                        float f, bool& ran) {
    // The circle is held at its start place and each end of the segment is moved the opposite way
    // instead. CarryBack around the mover's origin at the end of the sub-step supplies that
    // reversed path, including any turn it contains.
    Outcome out;
    const Math::Point2D& sa = segment.GetPointA();
    const Math::Point2D& sb = segment.GetPointB();
    const Math::Vector2D n = LeftNormal(Normalized(segment.GetDirection()));
    const Math::Circle2D start(a0, r);

    float entryDistance[2] = {kNoDistance, kNoDistance};
    float pathLength[2] = {0.0f, 0.0f};
    Math::Vector2D path[2];
    const Math::Point2D ends[2] = {sa, sb};
    for (int e = 0; e < 2; ++e) {
        const Math::Vector2D offset = ends[e].Subtract(origin);
        Math::Vector2D v = mover.CarryBack(offset, f).Add(offset.GetNegated());
        pathLength[e] = v.GetLength();
        v.Normalize();
        path[e] = v;
        // The end's path relative to the circle runs against the front normal, so the circle is
        // leaving the front side there. The path is stored before this test because it is needed
        // again below.
        if (Dot(n, v) < 0.0f) continue;
        ran = true;
        Math::Point2D hit;
        // An end without a usable path keeps kNoDistance and is left to the overlap test further
        // down.
        if (pathLength[e] >= kTolerance && RayAgainstCircle(ends[e], v, start, hit) != Math::RelationNone) {
            entryDistance[e] = Distance(hit, ends[e]);
        }
    }
    // A tie, also between two unset distances, selects the second end, so the one chosen may have
    // been skipped in the loop.
    const int e = entryDistance[1] <= entryDistance[0] ? 1 : 0;
    const Math::Point2D& x = ends[e];
    auto penetration = [&](const Math::Vector2D& normal) {
        return NonNegative(Dot(x.Subtract(end.Add(normal.Scale(-r))), normal));
    };
    if (pathLength[e] >= kTolerance && pathLength[e] >= entryDistance[e]) {
        out.kind = CircleSweep::Touch;
        out.tau = entryDistance[e] / pathLength[e];
        // The centre at the moment of contact, taken on the straight line between its two places:
        // from (0, 0) to (4, 0) with tau = 0.25 it is (1, 0). The normal runs from the end point
        // to it.
        const Math::Point2D centre = a0.Add(a1.Subtract(a0).Scale(out.tau));
        out.point = x;
        out.normal = Normalized(centre.Subtract(x));
        out.penetration = penetration(out.normal);
        return out;
    }
    // Repeats the side check of the loop for the chosen end, since the tie rule can select one
    // that failed it.
    if (Dot(n, path[e].GetNegated()) > 0.0f) return out;
    // Out of the start circle: backwards along the path, or straight out from the centre
    // for an end point that does not travel.
    const Math::Vector2D outward = pathLength[e] < kTolerance ? x.Subtract(a0) : path[e].GetNegated();
    Math::Point2D exit;
    // A ray that starts within a circle leaves it at one point; any other answer means there is no
    // overlap to report.
    if (RayAgainstCircle(x, outward, start, exit) != Math::RelationOnePoint) return out;
    out.kind = CircleSweep::Overlap;
    out.depth = Distance(x, exit);
    out.point = x;
    out.normal = Normalized(a0.Subtract(x));
    out.penetration = penetration(out.normal);
    return out;
}

} // namespace

bool DynamicObject::CollideLineSegmentsToCirclesOneMoving(DynamicObject& partner, const std::uint8_t&, float step,
                                                          float k, float& fraction) {
    const float t1 = k * step;
    // Has to be set before the loops, which pass it on as the origin that offsets are carried back
    // around.
    m_PositionAtT = GetPointAtTime(Math::Point2D(0.0f, 0.0f), t1);
    SweptSide side(*this, fraction);
    std::uint8_t hit = 0;
    bool ran = false;
    const std::size_t own = SegmentCount(*this);
    const std::size_t other = CircleCount(partner);
    for (std::size_t i = 0; i < own; ++i) {
        const Math::LineSegment2D s1 = StepSegment(*this, i, t1);
        for (std::size_t j = 0; j < other; ++j) {
            // The partner rests, so its circles from m_OldCircles hold for each sub-step. The flag
            // ran has no reader here; it matters when both objects move.
            const Outcome o = MovingSegmentAgainstCircle(*this, s1, m_PositionAtT, partner.m_OldCircles[j], step, k,
                                                         static_cast<float>(m_SubSteps), ran);
            Apply(side, o, true, CircleUserId(partner, j), SegmentUserId(*this, i), false, hit);
        }
    }
    // Done once after all pairs, and only if an entry was written. The return value can still be
    // true without that, for a touch that was kept out of the record.
    if (side.wroteCircle) {
        MirrorAndKeep(*this, partner, true, false);
    }
    return hit != 0;
}

bool DynamicObject::CollideCirclesToLineSegmentsOneMoving(DynamicObject& partner, const std::uint8_t&, float step,
                                                          float k, float& fraction) {
    // k counts sub-steps from 1: with step = 0.25 and k = 3 the sub-step runs from 0.5 to 0.75.
    const float t0 = (k - 1.0f) * step;
    const float t1 = k * step;
    const Math::Point2D origin = GetPointAtTime(Math::Point2D(0.0f, 0.0f), t1);
    SweptSide side(*this, fraction);
    std::uint8_t hit = 0;
    bool ran = false;
    const std::size_t own = CircleCount(*this);
    const std::size_t other = SegmentCount(partner);
    for (std::size_t i = 0; i < own; ++i) {
        const auto [local, r, a0, a1] = StepCircle(*this, i, k == 1.0f, t0, t1);
        // Time 1 is the end of the whole frame, not of this sub-step; the centre there is used for
        // penetration alone.
        const Math::Point2D end = GetPointAtTime(local, 1.0f);
        for (std::size_t j = 0; j < other; ++j) {
            const Outcomes found =
                MovingCircleAgainstSegment(*this, a0, a1, r, end, origin, partner.m_OldSegments[j], step, ran);
            for (int o = 0; o < found.count; ++o) {
                Apply(side, found.list[o], false, SegmentUserId(partner, j), CircleUserId(*this, i), true, hit);
            }
        }
    }
    if (side.wroteSegment) {
        MirrorAndKeep(*this, partner, false, true);
    }
    return hit != 0;
}

void DynamicObject::CollideLineSegmentsToCirclesBothMoving(DynamicObject& partner, const std::uint8_t&, float step,
                                                           float k, float& ownFraction, float& partnerFraction,
                                                           std::int32_t& stepCount, std::uint8_t& ownHit,
                                                           std::uint8_t& partnerHit) {
    const float t0 = (k - 1.0f) * step;
    const float t1 = k * step;
    m_PositionAtT = GetPointAtTime(Math::Point2D(0.0f, 0.0f), t1);
    // Both origins are needed: the own one for carrying the segments back, the partner's for the
    // reversed motion around its circles.
    partner.m_PositionAtT = partner.GetPointAtTime(Math::Point2D(0.0f, 0.0f), t1);
    SweptSide mine(*this, ownFraction);
    SweptSide theirs(partner, partnerFraction);
    bool ownCaseRan = false;
    bool partnerCaseRan = false;
    const std::size_t own = SegmentCount(*this);
    const std::size_t other = CircleCount(partner);
    // The partner's circles over the sub-step and their centres at the end of the frame do
    // not depend on the own segment: for up to kPartnerShapesPlacedAhead circles they are
    // placed once per sub-step instead of once per own segment (and only when there is an
    // own segment, as before).
    CircleStep placed[kPartnerShapesPlacedAhead] = {};
    Math::Point2D placedEnd[kPartnerShapesPlacedAhead];
    const bool placedAhead = own > 0 && other <= kPartnerShapesPlacedAhead;
    if (placedAhead) {
        for (std::size_t j = 0; j < other; ++j) {
            placed[j] = StepCircle(partner, j, k == 1.0f, t0, t1);
            placedEnd[j] = partner.GetPointAtTime(placed[j].local, 1.0f);
        }
    }
    for (std::size_t i = 0; i < own; ++i) {
        const Math::LineSegment2D s1 = StepSegment(*this, i, t1);
        for (std::size_t j = 0; j < other; ++j) {
            const auto [partnerLocal, rho, b0, b1] =
                placedAhead ? placed[j] : StepCircle(partner, j, k == 1.0f, t0, t1);
            const Math::Point2D partnerEnd = placedAhead ? placedEnd[j] : partner.GetPointAtTime(partnerLocal, 1.0f);

            // The own segment moves against the partner's circle held at the sub-step's start.
            const Outcome first = MovingSegmentAgainstCircle(*this, s1, m_PositionAtT, Math::Circle2D(b0, rho), step,
                                                             k, static_cast<float>(stepCount), ownCaseRan);
            Apply(mine, first, true, CircleUserId(partner, j), SegmentUserId(*this, i), false, ownHit);
            // ownHit is not reset between pairs. Once it is set, the partner's circles are no
            // longer tested in this call, neither for this pair nor for later ones.
            if (ownHit != 0) continue;

            // The partner's circle moves against the own segment held at the sub-step's end.
            const Outcomes second =
                MovingCircleAgainstSegment(partner, b0, b1, rho, partnerEnd, partner.m_PositionAtT, s1, step,
                                           partnerCaseRan);
            // A face overlap comes before an end-point outcome and both go through the same record
            // rules, so the order is kept.
            for (int o = 0; o < second.count; ++o) {
                Apply(theirs, second.list[o], false, SegmentUserId(*this, i), CircleUserId(partner, j), true,
                      partnerHit);
            }
        }
    }
    // Called once after the loops, when the written flags, the side-check flags and both hits
    // cover all pairs.
    CloseBothMoving(*this, partner, mine.wroteCircle, theirs.wroteSegment, true, false, ownCaseRan, partnerCaseRan,
                    ownFraction, partnerFraction, ownHit, partnerHit);
}

} // namespace Collision2D
