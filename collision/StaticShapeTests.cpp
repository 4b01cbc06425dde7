// A moving object against one static circle or line segment of its layer: the plain
// test of an unmoved object and the swept test over the object's sub-steps, which keeps
// the first sub-step with a contact and, inside it, the contacts of the earliest time.
#include "collision/DynamicObject.h"
#include "collision/NarrowPhase.h"
#include "collision/StaticShapes.h"

#include <cmath>

namespace Collision2D {

using namespace NarrowPhase;

namespace {

// One contact on its way into the record. ownIsCircle decides which of the record's two own-id
// arrays receives ownShape.
struct ContactPoint {
    Math::Point2D point;
    Math::Vector2D normal;
    std::uint32_t ownShape;
    bool ownIsCircle;
};

// The record being filled: up to four points, the newest overwriting the last slot once
// full, and the time rules of one swept call.
class StaticRecord {
public:
    // The record is filled in place in the result slot handed in, so the count and own ids are
    // cleared first: an earlier test that found nothing may have left values there.
    explicit StaticRecord(ContactResult& record, float thickness) : limit(thickness), m_Record(record) {
        m_Record.numberOfIntersectedPoints = 0;
        m_Record.ResetOwnUserIds();
    }

    // New points take the last m slots of the updated count. With 3 points held and 2 arriving,
    // the count is cut from 5 to 4 and slots 2 and 3 are written, so the third point held is lost.
    // More than 4 points at once would make the slot index negative; the callers pass 1 or 2.
    void Add(const ContactPoint* points, std::int32_t m) {
        std::int32_t k = m_Record.numberOfIntersectedPoints + m;
        if (k > 4) k = 4;
        m_Record.numberOfIntersectedPoints = k;
        for (std::int32_t i = 0; i < m; ++i) Put(k - m + i, points[i]);
    }
    // The points a circle classification met (p1, or p1 and p2), all with one normal.
    void AddMet(Math::Relation code, const Math::Point2D& p1, const Math::Point2D& p2, const Math::Vector2D& normal,
                std::uint32_t ownShape, bool ownIsCircle) {
        // A code not named below leaves m at 0, so shapes that do not meet in a point add nothing.
        std::int32_t m = 0;
        if (code == Math::RelationTangent || code == Math::RelationOnePoint || code == Math::RelationTouchInside ||
            code == Math::RelationTouchOutside) {
            m = 1;
        } else if (code == Math::RelationTwoPoints) {
            m = 2;
        }
        if (m == 0) return;
        const ContactPoint points[2] = {{p1, normal, ownShape, ownIsCircle}, {p2, normal, ownShape, ownIsCircle}};
        Add(points, m);
    }
    // Drops the points held so far by setting the count anew. Slots from m upward keep their old
    // values, so a reader has to go by the count.
    void Restart(const ContactPoint* points, std::int32_t m) {
        m_Record.numberOfIntersectedPoints = m;
        for (std::int32_t i = 0; i < m; ++i) Put(i, points[i]);
    }
    // The record has one depth, not one per point: each accepted contact overwrites it, and the
    // last one accepted decides.
    void Penetration(float value) { m_Record.penetrationDistance = NonNegative(value); }

    // A crossing at fraction tau of the sub-step. Crossings whose fractions lie within
    // `tie` of the earliest so far count as simultaneous and join it.
    bool AtFraction(float tau, const ContactPoint* points, std::int32_t m, float penetration, float tie = 0.0f) {
        // hit is set even when the crossing is then refused as too late. With a fraction of 0.50
        // and a tie of 0.01, a tau of 0.60 is refused, 0.505 joins, 0.495 joins and lowers the
        // fraction to 0.495, and 0.40 discards the held points and starts afresh.
        hit = true;
        if (tau > fraction + tie) return false;
        if (tau < fraction - tie) {
            fraction = tau;
            Restart(points, m);
        } else {
            if (tau < fraction) fraction = tau;
            Add(points, m);
        }
        Penetration(penetration);
        return true;
    }
    // A contact already present at the start of the sub-step.
    void AtStart(const ContactPoint& point, float penetration) {
        // Zero is the earliest time there is, so the first such contact throws out crossings found
        // later in the sub-step, and further ones join it.
        hit = true;
        if (fraction > 0.0f) {
            fraction = 0.0f;
            Restart(&point, 1);
        } else {
            Add(&point, 1);
        }
        Penetration(penetration);
    }
    // A contact that is known to hold at the end of the sub-step (collinear or parallel motion).
    void AtEnd(const ContactPoint& point, float penetration) {
        // Replaces the starting value of 2 by 1. If a contact is already held at 1 or earlier, the
        // point joins it and the fraction stays.
        hit = true;
        if (fraction > 1.0f) {
            fraction = 1.0f;
            Restart(&point, 1);
        } else {
            Add(&point, 1);
        }
        Penetration(penetration);
    }
    // The thickness rule for contacts at rest: accepted while the distance is at most (or,
    // with `strict`, below) the running thickness, which then drops to it.
    bool WithinThickness(float distance, bool strict) {
        // With a limit of 0.5, a distance of 0.3 is accepted and becomes the limit; 0.4 is then
        // refused, and a second 0.3 passes only without strict. The negated comparisons also
        // refuse a NaN distance.
        if (strict ? !(distance < limit) : !(distance <= limit)) return false;
        limit = distance;
        return true;
    }

    bool HasPoints() const { return m_Record.numberOfIntersectedPoints > 0; }
    ContactResult& Record() { return m_Record; }

    // Starts above 1, the latest fraction a crossing can have, so the first contact replaces the
    // empty record instead of being compared with a real time.
    float fraction = 2.0f;
    float limit;
    // Tells the sweep to stop after the current sub-step.
    bool hit = false;

private:
    void Put(std::int32_t slot, const ContactPoint& p) {
        m_Record.contactPoint[slot] = p.point;
        m_Record.normal[slot] = p.normal;
        if (p.ownIsCircle) {
            m_Record.myCircleUserId[slot] = p.ownShape;
        } else {
            m_Record.myLineSegmentUserId[slot] = p.ownShape;
        }
    }
    ContactResult& m_Record;
};

// Fills in what does not depend on the single points. The template serves both static kinds; the
// collision id is looked up for the given layer, and the pose is the object's at the moment of
// contact.
template <class Shape>
void Complete(ContactResult& record, const Shape& shape, std::uint8_t layer, const Math::Point2D& position,
              float orientation) {
    record.id = static_cast<std::int32_t>(shape.GetCollisionId(layer));
    record.contactPosition = position;
    record.contactOrientation = orientation;
    record.userId = shape.GetUserId();
    record.partner = shape.GetOwner();
}

// Where an end point's path meets the other segment. Fraction() is meaningful only when set is
// true: the length is then at least kTolerance, whereas an unset crossing would divide zero by
// zero.
struct Crossing {
    bool set = false;
    float distance = 0.0f;
    float length = 0.0f;
    Math::Point2D point;  // the hit point (own end points) or the point of the own segment met
    float Fraction() const { return distance / length; }
};

} // namespace

// Uses the old shapes and the old pose, since the object has not moved. The result is added only
// if some point was met; otherwise the slot stays free for the next static. All points carry the
// static segment's front normal.
void DynamicObject::TestAgainstStaticLineSegment(StaticCollisionLineSegment& segment, const std::uint8_t& layer) {
    const Math::LineSegment2D* s = segment.GetLineSegment();
    if (s == nullptr) return;
    StaticRecord record(m_Results.NextLineSegmentResult(), m_Thickness);
    const Math::Vector2D front = FrontNormal(*s);
    for (std::size_t i = 0; i < SegmentCount(*this); ++i) {
        Math::Point2D point;
        Math::LineSegment2D overlap;
        const Math::Relation code = m_OldSegments[i].ClassifyToLineSegment(*s, point, overlap);
        const std::uint32_t id = SegmentUserId(*this, i);
        if (code == Math::RelationIntersect) {
            const ContactPoint p{point, front, id, false};
            record.Add(&p, 1);
        } else if (code == Math::RelationCoincident) {
            // Segments lying on each other have no single meeting point, so both ends of the
            // shared stretch are recorded.
            const ContactPoint p[2] = {{overlap.GetPointA(), front, id, false}, {overlap.GetPointB(), front, id, false}};
            record.Add(p, 2);
        }
    }
    for (std::size_t i = 0; i < CircleCount(*this); ++i) {
        Math::Point2D p1, p2;
        const Math::Relation code = m_OldCircles[i].ClassifyToLineSegment(*s, p1, p2);
        const std::uint32_t id = CircleUserId(*this, i);
        record.AddMet(code, p1, p2, front, id, true);
    }
    if (!record.HasPoints()) return;
    // Nothing travelled, so there is no depth to report.
    record.Penetration(0.0f);
    Complete(record.Record(), segment, layer, m_OldPosition, m_OldOrientation);
    m_Results.AddLineSegmentResult();
}

// Same scheme as the test against a static segment, but the normal belongs to the own shape or to
// the pair of centres, because a circle has no front.
void DynamicObject::TestAgainstStaticCircle(StaticCollisionCircle& circle, const std::uint8_t& layer) {
    const Math::Circle2D* c = circle.GetCircle();
    if (c == nullptr) return;
    StaticRecord record(m_Results.NextCircleResult(), m_Thickness);
    for (std::size_t i = 0; i < SegmentCount(*this); ++i) {
        const Math::LineSegment2D& s = m_OldSegments[i];
        const Math::Vector2D normal = RightNormal(Normalized(s.GetDirection()));
        Math::Point2D p1, p2;
        const Math::Relation code = s.ClassifyToCircle(*c, p1, p2);
        const std::uint32_t id = SegmentUserId(*this, i);
        record.AddMet(code, p1, p2, normal, id, false);
    }
    for (std::size_t i = 0; i < CircleCount(*this); ++i) {
        const Math::Circle2D& own = m_OldCircles[i];
        // Points from the static circle towards the own one, the direction in which the object
        // would be pushed away.
        const Math::Vector2D normal = Normalized(own.GetCenter().Subtract(c->GetCenter()));
        Math::Point2D p1, p2;
        const Math::Relation code = own.ClassifyToCircle(*c, p1, p2);
        const std::uint32_t id = CircleUserId(*this, i);
        record.AddMet(code, p1, p2, normal, id, true);
    }
    if (!record.HasPoints()) return;
    record.Penetration(0.0f);
    Complete(record.Record(), circle, layer, m_OldPosition, m_OldOrientation);
    m_Results.AddCircleResult();
}

// Works through the sub-steps in time order and returns after the first one with a contact. Within
// a sub-step all own segments and circles are tested into the same record, so the earliest of them
// wins whatever their order in the object. m_PositionAtT and the shapes at time t are left at the
// end of the last sub-step worked on.
void DynamicObject::SweepAgainstStaticLineSegment(StaticCollisionLineSegment& segment, const std::uint8_t& layer) {
    const Math::LineSegment2D* shape = segment.GetLineSegment();
    if (shape == nullptr) return;
    const Math::LineSegment2D& s = *shape;
    const Math::Point2D& sa = s.GetPointA();
    const Math::Point2D& sb = s.GetPointB();
    const Math::Vector2D ds = Normalized(s.GetDirection());
    const Math::Vector2D ns = LeftNormal(ds);
    const Math::Vector2D behind = ns.GetNegated();
    StaticRecord record(m_Results.NextLineSegmentResult(), m_Thickness);
    const std::int32_t n = m_SubSteps;
    // With 4 sub-steps the step is 0.25, and k = 3 covers the time from 0.5 to 0.75 of the frame.
    const float step = 1.0f / static_cast<float>(n);
    const Math::Point2D zero(0.0f, 0.0f);

    for (std::int32_t k = 1; k <= n; ++k) {
        const float t0 = static_cast<float>(k - 1) * step;
        const float t1 = static_cast<float>(k) * step;
        // The local origin moved to a time gives the object's position at that time.
        const Math::Point2D m0 = GetPointAtTime(zero, t0);
        const Math::Point2D p1 = GetPointAtTime(zero, t1);
        m_PositionAtT = p1;
        // An own point met at t0, carried to the end of the frame.
        auto atFrameEnd = [&](const Math::Point2D& g) { return m0.Add(CarryForward(g.Subtract(m0), 1.0f - t0)); };
        // A static end point's path relative to the object over the sub-step (unit
        // direction and length) is the same against every own segment, so it is worked
        // out once per sub-step.
        struct EndPath {
            Math::Vector2D direction;
            float length;
        };
        // The path leads from e to the place where the own point that covers e at t1 stood at t0.
        // If the object moves by (2, 0) in the sub-step, the static point travels by (-2, 0)
        // relative to it. This lets a static end be cast against the own segment as it lay at t0.
        // The length has to be read before the direction is normalized.
        auto pathOf = [&](const Math::Point2D& e) {
            const Math::Vector2D r = e.Subtract(p1);
            EndPath path{CarryBack(r, step).Add(r.GetNegated()), 0.0f};
            path.length = path.direction.GetLength();
            path.direction.Normalize();
            return path;
        };
        const EndPath pathA = pathOf(sa);
        const EndPath pathB = pathOf(sb);

        for (std::size_t i = 0; i < SegmentCount(*this); ++i) {
            const Math::LineSegment2D& local = *m_LocalSegments[i];
            const Math::Point2D& la = local.GetPointA();
            const Math::Point2D& lb = local.GetPointB();
            const std::uint32_t id = SegmentUserId(*this, i);
            // After the first sub-step the start is the previous sub-step's end, kept as
            // the segment at time t (the same time, so the same placement).
            const Math::LineSegment2D& start = k == 1 ? m_OldSegments[i] : m_SegmentsAtT[i];
            // The end points are copied, not referenced: from the second sub-step on, start refers
            // to m_SegmentsAtT[i], which is overwritten a few lines below.
            const Math::Point2D a0 = start.GetPointA();
            const Math::Point2D b0 = start.GetPointB();
            const Math::Point2D a1 = GetPointAtTime(la, t1);
            const Math::Point2D b1 = GetPointAtTime(lb, t1);
            m_SegmentsAtT[i] = Math::LineSegment2D(a1, b1);
            // The own segment at the start of the sub-step, which the static end points are cast
            // against.
            const Math::LineSegment2D g(a0, b0);
            const Math::Vector2D o = FrontNormal(g);
            // The end points at the end of the frame, needed only by a contact.
            auto endA = [&] { return GetPointAtTime(la, 1.0f); };
            auto endB = [&] { return GetPointAtTime(lb, 1.0f); };

            // Own end point `from` -> `to` against the static segment's front.
            auto ownEnd = [&](const Math::Point2D& from, const Math::Point2D& to, const auto& end,
                              const Math::Point2D& staticEnd, Crossing& crossing) {
                Math::Vector2D m = to.Subtract(from);
                const float length = m.GetLength();
                m.Normalize();
                // Both segments are one-sided here. The own end must move against ns, and the own
                // segment must not move away from its front; otherwise it is leaving or meeting a
                // back, and no contact is wanted.
                if (!(Dot(ns, m) <= 0.0f && Dot(o, m) >= 0.0f)) return;
                // Every contact below lies within the path or the thickness of `from`.
                if (BeyondReach(from, s, ProbeReach(length, record.limit))) return;
                Math::Point2D q;
                Math::LineSegment2D overlap;
                // The ray has no end, so a hit counts only if it lies within the path length. A
                // path shorter than kTolerance has no reliable direction and goes straight to the
                // resting test below.
                const Math::Relation code =
                    length < kTolerance ? Math::RelationNone : SegmentAgainstRay(s, from, m, q, overlap);
                if (code == Math::RelationIntersect) {
                    const float distance = Distance(q, from);
                    if (distance <= length) {
                        record.hit = true;
                        crossing = {true, distance, length, q};
                    }
                    // A hit beyond the path also ends the test: the resting test is for end points
                    // whose path misses the segment or is too short.
                    return;
                }
                if (code == Math::RelationCoincident) {
                    // The end point slides along the static line. A negative product means the two
                    // static ends lie on opposite sides of it: with ends at 0 and 10, a start at 4
                    // gives -4 * 6 = -24 and counts, while a start at 12 gives 24 and does not.
                    if (Dot(sa.Subtract(from), sb.Subtract(from)) < 0.0f) {
                        record.AtEnd({to, ns, id, false}, Dot(end().Subtract(staticEnd), behind));
                    }
                    return;
                }
                // A ray along ns reaches the segment only from behind it, so this finds an end
                // point that has already sunk in and takes it as resting if it is no deeper than
                // the running thickness.
                if (SegmentAgainstRay(s, from, ns, q, overlap) != Math::RelationIntersect) return;
                if (!record.WithinThickness(Distance(from, q), false)) return;
                record.AtStart({q, ns, id, false}, Dot(end().Subtract(q), behind));
            };

            // A static end point moving relative to the own segment over the sub-step.
            auto staticEnd = [&](const Math::Point2D& e, const EndPath& path, bool restingSide, Crossing& crossing) {
                const Math::Vector2D& m = path.direction;
                const float length = path.length;
                // The signs are reversed from ownEnd, because the path of a static point relative
                // to the object runs opposite to the object's motion.
                if (Dot(ns, m) < 0.0f) return;
                // Every contact below lies within the path or the thickness of `e`.
                if (BeyondReach(e, g, ProbeReach(length, record.limit))) return;
                Math::Point2D gp;
                Math::LineSegment2D overlap;
                if (Dot(o, m) <= 0.0f && length >= kTolerance &&
                    SegmentAgainstRay(g, e, m, gp, overlap) == Math::RelationIntersect) {
                    const float distance = Distance(gp, e);
                    if (distance <= length) {
                        // A relative path exactly along the static segment means that segment
                        // slides lengthwise into the own one. That is recorded at the end of the
                        // sub-step instead of as a crossing, and the resting test still follows.
                        const float along = Dot(m, ds);
                        if (along != 1.0f && along != -1.0f) {
                            record.hit = true;
                            crossing = {true, distance, length, gp};
                            return;
                        }
                        // gp belongs to the placement at t0, so it is carried forward by one step
                        // to give the contact point at the end of the sub-step.
                        record.AtEnd({m0.Add(CarryForward(gp.Subtract(m0), step)), o.GetNegated(), id, false},
                                     Dot(atFrameEnd(gp).Subtract(e), o.GetNegated()));
                    }
                }
                // Unlike in ownEnd, a cast that hits beyond the path still gets here. The ray
                // along the own front finds a static end lying behind the own segment.
                if (!restingSide) return;
                if (SegmentAgainstRay(g, e, o, gp, overlap) != Math::RelationIntersect) return;
                if (!record.WithinThickness(Distance(gp, e), false)) return;
                record.AtStart({e, o.GetNegated(), id, false}, Dot(atFrameEnd(gp).Subtract(e), o));
            };

            // ca and cb are the crossings of the own ends, csa and csb those of the static ends.
            Crossing ca, cb, csa, csb;
            ownEnd(a0, a1, endA, sa, ca);
            ownEnd(b0, b1, endB, sb, cb);
            // Segments that face each other run in opposite directions, so own end a is the one
            // near sb. If a meets the static segment, sb lies outside the own segment and need not
            // be tested; the same holds for b and sa. With the static from 0 to 10 and the own
            // segment from 14 to 6, a misses, b meets, and sb at 10 lies between them: 6 - 10 is
            // negative, so sb may also count as resting.
            if (!ca.set) staticEnd(sb, pathB, Dot(ds, b0.Subtract(sb)) < 0.0f, csb);
            if (!cb.set) staticEnd(sa, pathA, Dot(ds, a0.Subtract(sa)) > 0.0f, csa);

            auto tied = [](float u, float v) { return std::fabs(u - v) <= kTolerance; };
            // Depth is how far the own end gets behind the static line by the end of the frame,
            // not of the sub-step. With ns = (0, 1), a crossing at height 0 and a final height of
            // -3, it is 3.
            auto ownPen = [&](const Crossing& c, const auto& end) { return Dot(end().Subtract(c.point), behind); };
            // Here the own point that was met is carried to the end of the frame, and its distance
            // past the static end is measured along the given direction.
            auto staticPen = [&](const Crossing& c, const Math::Point2D& e, const Math::Vector2D& along) {
                return Dot(atFrameEnd(c.point).Subtract(e), along);
            };
            // The corners of one flat face are met by different own segments, whose
            // crossings differ only by rounding: the tie of one segment's two ends (a
            // distance of kTolerance) holds across segments too, so a face keeps all its
            // points.
            auto one = [&](const Crossing& c, const Math::Point2D& p, const Math::Vector2D& normal, float pen) {
                const ContactPoint cp{p, normal, id, false};
                record.AtFraction(c.Fraction(), &cp, 1, pen, kTolerance / c.length);
            };
            // Two points of one flat contact share the fraction and the depth of the first
            // crossing. Dividing kTolerance by the path length turns a distance into a fraction of
            // the sub-step.
            auto two = [&](const Crossing& c, const Math::Point2D& p, const Math::Point2D& q, float pen) {
                const ContactPoint cp[2] = {{p, ns, id, false}, {q, ns, id, false}};
                record.AtFraction(c.Fraction(), cp, 2, pen, kTolerance / c.length);
            };
            auto aloneA = [&] { one(ca, ca.point, ns, ownPen(ca, endA)); };
            auto aloneB = [&] { one(cb, cb.point, ns, ownPen(cb, endB)); };
            auto aloneSA = [&] { one(csa, sa, o.GetNegated(), staticPen(csa, sa, o)); };
            auto aloneSB = [&] { one(csb, sb, o.GetNegated(), staticPen(csb, sb, o)); };
            // Of two crossings: both as one pair when they tie, else the earlier alone.
            auto firstOf = [&](const Crossing& x, const Crossing& y, auto pair, auto aloneX, auto aloneY) {
                if (tied(x.distance, y.distance)) {
                    pair();
                } else if (x.distance < y.distance) {
                    aloneX();
                } else {
                    aloneY();
                }
            };
            // The skipped tests above leave four pairings: both own ends, a with sa, b with sb, or
            // both static ends. If both own ends crossed, no static end was tested.
            if (ca.set && cb.set) {
                firstOf(ca, cb, [&] { two(ca, ca.point, cb.point, ownPen(ca, endA)); }, aloneA, aloneB);
            } else if (ca.set) {
                if (!csa.set) {
                    aloneA();
                } else {
                    // Own end a and static end sa bound the stretch where the segments overlap, so
                    // a tie means that stretch lands flat and both its ends are contacts.
                    firstOf(ca, csa, [&] { two(ca, ca.point, sa, ownPen(ca, endA)); }, aloneA, aloneSA);
                }
            } else if (cb.set) {
                if (!csb.set) {
                    aloneB();
                } else {
                    firstOf(cb, csb, [&] { two(cb, cb.point, sb, ownPen(cb, endB)); }, aloneB, aloneSB);
                }
            } else if (csa.set && csb.set) {
                // The own segment reaches past the static one on both sides, so the static's two
                // ends are the contacts.
                firstOf(csa, csb, [&] { two(csa, sa, sb, staticPen(csa, sa, behind)); }, aloneSA, aloneSB);
            } else if (csa.set) {
                aloneSA();
            } else if (csb.set) {
                aloneSB();
            }
        }

        for (std::size_t i = 0; i < CircleCount(*this); ++i) {
            const std::uint32_t id = CircleUserId(*this, i);
            const auto [local, r, c0, c1] = StepCircle(*this, i, k == 1, t0, t1);
            // The centre at the end of the frame, needed only by a contact.
            auto end = [&, local = local] { return GetPointAtTime(local, 1.0f); };
            const Math::Circle2D start(c0, r);
            // The point of the circle nearest to the static line when it comes from the front.
            // With ns = (0, 1), centre (5, 3) and radius 2 it is (5, 1); moving by (0, -4), it
            // meets a line at height 0 after a distance of 1, a fraction of 0.25.
            const Math::Point2D q = c0.Add(ns.Scale(-r));
            Math::Vector2D m = c1.Subtract(c0);
            const float length = m.GetLength();
            m.Normalize();
            // A circle moving away from the front cannot meet the segment's face, so just the
            // static end points remain to be tested.
            bool endPoints = Dot(ns, m) > 0.0f;
            if (!endPoints) {
                Math::Point2D x;
                Math::LineSegment2D overlap;
                const Math::Relation code =
                    length < kTolerance ? Math::RelationNone : SegmentAgainstRay(s, q, m, x, overlap);
                if (code == Math::RelationIntersect) {
                    // If the leading point is headed for the segment itself, the end points are
                    // not tested, even when the hit lies beyond this sub-step.
                    const float distance = Distance(x, q);
                    if (distance <= length) {
                        // The leading point of the circle at the end of the frame.
                        const Math::Point2D y = end().Add(ns.Scale(-r));
                        const ContactPoint cp{x, ns, id, true};
                        record.AtFraction(distance / length, &cp, 1, Dot(y.Subtract(x), behind));
                    }
                    continue;
                }
                if (code == Math::RelationCoincident) {
                    // The leading point runs along the static line, so the nearer static end sets
                    // the time: ends 3 and 8 away on a path of 4 give 3 / 4. The motion has no
                    // part across the line, hence the depth of 0.
                    const float da = Distance(sa, q);
                    const float db = Distance(sb, q);
                    const float dmin = da < db ? da : db;
                    if (dmin <= length) {
                        const ContactPoint cp{q, Normalized(c0.Subtract(q)), id, true};
                        record.AtFraction(dmin / length, &cp, 1, 0.0f);
                    }
                    continue;
                }
                Math::Point2D y;
                // The leading point is already behind the segment. The strict comparison lets a
                // circle replace a resting contact only if it lies closer than the ones accepted
                // so far.
                if (SegmentAgainstRay(s, q, ns, y, overlap) == Math::RelationIntersect &&
                    record.WithinThickness(Distance(q, y), true)) {
                    Math::Point2D foot;
                    record.AtStart({q, ns, id, true}, end().Add(ns.Scale(-r)).ProjectOntoLine(sa, ds, foot));
                }
                // With no hit on the face, the circle may still catch a static end with its side.
                if (code != Math::RelationNone) continue;
            }
            // The static end points against the circle at t0.
            float distanceTo[2] = {kNoDistance, kNoDistance};
            float lengthOf[2] = {0.0f, 0.0f};
            Math::Vector2D pathOf[2];
            const Math::Point2D ends[2] = {sa, sb};
            for (int e = 0; e < 2; ++e) {
                const Math::Vector2D v = ends[e].Subtract(p1);
                Math::Vector2D w = CarryBack(v, step).Add(v.GetNegated());
                lengthOf[e] = w.GetLength();
                w.Normalize();
                pathOf[e] = w;
                Math::Point2D hit;
                // A path running against ns would bring the end point in from the back of the
                // segment and is not cast.
                if (lengthOf[e] >= kTolerance && Dot(ns, w) >= 0.0f &&
                    RayAgainstCircle(ends[e], w, start, hit) != Math::RelationNone) {
                    distanceTo[e] = Distance(hit, ends[e]);
                }
            }
            // Picks the end reached first. Equal distances choose sb, and that includes the case
            // where neither end was reached.
            const int e = distanceTo[1] > distanceTo[0] ? 0 : 1;
            const Math::Point2D& corner = ends[e];
            // How deep the corner lies inside the circle at the end of the frame, along nu. With
            // nu = (0, 1), corner height 0, final centre height 1 and radius 2, the rim is at -1
            // and the depth is 1. r is captured by copy because a structured binding cannot be
            // captured by reference in a lambda before C++20.
            auto pen = [&, r = r](const Math::Vector2D& nu) {
                return Dot(corner.Subtract(end().Add(nu.Scale(-r))), nu);
            };
            if (lengthOf[e] >= kTolerance && distanceTo[e] <= lengthOf[e]) {
                const float tau = distanceTo[e] / lengthOf[e];
                // The normal uses the centre at the moment of contact, taken on the straight line
                // from c0 to c1. From height 5 to 1 with tau 0.5 the centre is at 3.
                const Math::Vector2D nu = Normalized(c0.Add(c1.Subtract(c0).Scale(tau)).Subtract(corner));
                const ContactPoint cp{corner, nu, id, true};
                record.AtFraction(tau, &cp, 1, pen(nu));
                continue;
            }
            const Math::Vector2D back = pathOf[e].GetNegated();
            if (Dot(ns, back) > 0.0f) continue;
            // Out of the circle backwards along the path, or straight out from the centre for
            // an end point that does not travel.
            const Math::Vector2D outward = lengthOf[e] < kTolerance ? corner.Subtract(c0) : back;
            Math::Point2D x;
            // A ray starting inside a circle leaves it at one point, so any other answer means the
            // corner is not within the circle and there is nothing resting on it.
            if (RayAgainstCircle(corner, outward, start, x) != Math::RelationOnePoint) continue;
            if (!record.WithinThickness(Distance(x, corner), true)) continue;
            const Math::Vector2D nu = Normalized(c0.Subtract(corner));
            record.AtStart({corner, nu, id, true}, pen(nu));
        }

        if (record.hit && record.HasPoints()) {
            // Turns the fraction of the sub-step into a time of the whole frame: with 4 sub-steps,
            // k = 3 and a fraction of 0.5 this is 2.5 * 0.25 = 0.625. Position and orientation are
            // those at that time.
            const float time = (static_cast<float>(k - 1) + record.fraction) * step;
            Complete(record.Record(), segment, layer, GetPointAtTime(zero, time),
                     m_OldOrientation + m_AngularDisplacement * time);
            m_Results.AddLineSegmentResult();
            return;
        }
        // A hit without a point to show still ends the sweep, and nothing is added.
        if (record.hit) return;
    }
}

// Has the same frame as the sweep against a static segment, but works backwards: own segments are
// placed at the end of the sub-step, and points found inside the circle are followed back along
// their path to where they entered it.
void DynamicObject::SweepAgainstStaticCircle(StaticCollisionCircle& circle, const std::uint8_t& layer) {
    const Math::Circle2D* shape = circle.GetCircle();
    if (shape == nullptr) return;
    const Math::Point2D& centre = shape->GetCenter();
    const float radius = shape->GetRadius();
    StaticRecord record(m_Results.NextCircleResult(), m_Thickness);
    const std::int32_t n = m_SubSteps;
    const float step = 1.0f / static_cast<float>(n);
    const Math::Point2D zero(0.0f, 0.0f);

    for (std::int32_t k = 1; k <= n; ++k) {
        const float t0 = static_cast<float>(k - 1) * step;
        const float t1 = static_cast<float>(k) * step;
        const Math::Point2D p1 = GetPointAtTime(zero, t1);
        m_PositionAtT = p1;
        // Takes an offset from the position at t1, so the time still to go is 1 - t1, whereas the
        // segment sweep starts from t0.
        auto atFrameEnd = [&](const Math::Vector2D& v) { return p1.Add(CarryForward(v, 1.0f - t1)); };
        // The backward path over the sub-step of the own point now at p.
        auto backPath = [&](const Math::Point2D& p, float& length) {
            // Runs from where the point is at t1 to where it was at t0. The length goes out before
            // the normalization loses it.
            const Math::Vector2D v = p.Subtract(p1);
            Math::Vector2D w = CarryBack(v, step).Add(v.GetNegated());
            length = w.GetLength();
            w.Normalize();
            return w;
        };

        for (std::size_t i = 0; i < SegmentCount(*this); ++i) {
            const std::uint32_t id = SegmentUserId(*this, i);
            const Math::LineSegment2D w = StepSegment(*this, i, t1);
            const Math::Point2D& wa = w.GetPointA();
            const Math::Point2D& wb = w.GetPointB();
            const Math::Vector2D u = Normalized(w.GetDirection());
            const Math::Vector2D front = LeftNormal(u);
            Math::Point2D foot;
            const float dist = centre.ProjectOntoLine(wa, u, foot);
            // Negative when the foot of the perpendicular from the centre lies between the two
            // ends: ends at -2 and 3 from the foot give -6. The foot is then the deepest point of
            // the segment in the circle.
            const float inside = Dot(wa.Subtract(foot), wb.Subtract(foot));
            if (radius > dist && inside < 0.0f) {
                float length = 0.0f;
                const Math::Vector2D path = backPath(foot, length);
                // The path runs backwards in time, so a positive product means the segment moved
                // away from its front, and it is skipped.
                if (Dot(front, path) > 0.0f) continue;
                // A point that did not travel is followed back along the front it moves to.
                const Math::Vector2D direction = length < kTolerance ? front.GetNegated() : path;
                Math::Point2D x;
                if (RayAgainstCircle(foot, direction, *shape, x) != Math::RelationOnePoint) continue;
                const float d = Distance(foot, x);
                const Math::Vector2D nu = Normalized(x.Subtract(centre));
                const Math::Point2D endOfFrame = atFrameEnd(foot.Subtract(p1));
                const ContactPoint cp{x, nu, id, false};
                // d is the part of the path already inside the circle. On a path of 4 with d = 1,
                // the point entered after 3, a fraction of 0.75. If the path is shorter than d,
                // the point was inside from the start and can count only as resting.
                if (length >= kTolerance && length >= d) {
                    record.AtFraction((length - d) / length, &cp, 1, Dot(endOfFrame.Subtract(x), nu.GetNegated()));
                } else if (record.WithinThickness(NonNegative(Dot(x.Subtract(foot), nu)), true)) {
                    record.AtStart(cp, Dot(x.Subtract(endOfFrame), nu));
                }
            } else if (radius > dist) {
                // The line cuts the circle but the foot lies off the segment, so only an end point
                // can be in contact.
                float distanceTo[2] = {kNoDistance, kNoDistance};
                float lengthOf[2] = {0.0f, 0.0f};
                Math::Point2D exitOf[2];
                const Math::Point2D ends[2] = {wa, wb};
                for (int e = 0; e < 2; ++e) {
                    const Math::Relation where = ends[e].ClassifyToCircle(*shape);
                    if (where != Math::RelationInside && where != Math::RelationOn) continue;
                    const Math::Vector2D path = backPath(ends[e], lengthOf[e]);
                    if (Dot(front, path) > 0.0f) continue;
                    // An end exactly on the rim arrives there as the sub-step ends, so its
                    // distance is set to the full path and its fraction becomes 1.
                    if (where == Math::RelationOn) {
                        distanceTo[e] = lengthOf[e];
                        exitOf[e] = ends[e];
                        continue;
                    }
                    const Math::Vector2D direction = lengthOf[e] < kTolerance ? front.GetNegated() : path;
                    Math::Point2D x;
                    if (RayAgainstCircle(ends[e], direction, *shape, x) != Math::RelationOnePoint) continue;
                    exitOf[e] = x;
                    // Measured from where the end stood at the start of the sub-step, so it
                    // divides directly into a fraction: on a path of 4 that leaves the circle 1
                    // before the end, it is 3.
                    distanceTo[e] = Distance(p1.Add(CarryBack(ends[e].Subtract(p1), step)), x);
                }
                const int e = distanceTo[1] > distanceTo[0] ? 0 : 1;
                // If neither end qualified, x is a default point and the values below mean
                // nothing; the checks on distanceTo keep them out of the record.
                const Math::Point2D& x = exitOf[e];
                const Math::Vector2D nu = Normalized(x.Subtract(centre));
                const float pen = Dot(x.Subtract(atFrameEnd(ends[e].Subtract(p1))), nu);
                const ContactPoint cp{x, nu, id, false};
                if (lengthOf[e] >= kTolerance && distanceTo[e] <= lengthOf[e]) {
                    record.AtFraction(distanceTo[e] / lengthOf[e], &cp, 1, pen);
                } else if (distanceTo[e] != kNoDistance &&
                           record.WithinThickness(Dot(x.Subtract(ends[e]), nu), true)) {
                    record.AtStart(cp, pen);
                }
            } else if (radius == dist && inside <= 0.0f) {
                // The line just touches the circle within the segment's extent. The depths
                // compared are equal, so the contact belongs to the end of the sub-step.
                float length = 0.0f;
                const Math::Vector2D path = backPath(foot, length);
                if (Dot(front, path) > 0.0f) continue;
                record.hit = true;
                // An earlier contact in this sub-step is left as it is; the touching point is
                // added only when nothing lies before the end.
                if (record.fraction >= 1.0f) {
                    const Math::Vector2D nu = Normalized(foot.Subtract(centre));
                    record.AtEnd({foot, nu, id, false}, Dot(foot.Subtract(atFrameEnd(foot.Subtract(p1))), nu));
                }
            }
        }

        for (std::size_t i = 0; i < CircleCount(*this); ++i) {
            const std::uint32_t id = CircleUserId(*this, i);
            const auto [local, r, c0, c1] = StepCircle(*this, i, k == 1, t0, t1);
            // The closed-form sweep yields either a touch at a fraction tau or an overlap with a
            // depth, and the two go to the same record rules as the segments.
            const CircleSweep sweep = SweepCircleAgainstCircle(c0, c1, r, centre, radius);
            const ContactPoint cp{sweep.point, sweep.normal, id, true};
            if (sweep.kind == CircleSweep::Touch) {
                // The own circle's point facing the static one at the end of the frame; its
                // distance past the touching point is the depth.
                const Math::Point2D lead = GetPointAtTime(local, 1.0f).Add(sweep.normal.Scale(-r));
                // No tie is given, so only a contact with exactly the same fraction joins this
                // one.
                record.AtFraction(sweep.tau, &cp, 1, Dot(lead.Subtract(sweep.point), sweep.normal.GetNegated()));
            } else if (sweep.kind == CircleSweep::Overlap && record.WithinThickness(sweep.depth, true)) {
                const Math::Point2D lead = m_OldCircles[i].GetCenter().Add(sweep.normal.Scale(-r));
                record.AtStart(cp, Dot(lead.Subtract(sweep.point), sweep.normal.GetNegated()));
            }
        }

        if (record.hit && record.HasPoints()) {
            // The time is formed as in the segment sweep, from the finished sub-steps plus the
            // fraction of the current one.
            const float time = (static_cast<float>(k - 1) + record.fraction) * step;
            Complete(record.Record(), circle, layer, GetPointAtTime(zero, time),
                     m_OldOrientation + m_AngularDisplacement * time);
            m_Results.AddCircleResult();
            return;
        }
        if (record.hit) return;
    }
}

// Stands in for a sweep that is known to find nothing: it leaves the own ids of the next result
// slot reset, as the sweep would. The point count is not touched, because each new StaticRecord
// sets it to 0.
void DynamicObject::SkipSweepAgainstStaticLineSegment() { m_Results.NextLineSegmentResult().ResetOwnUserIds(); }

// Brings the position and the shapes at time t to where a sweep without contact leaves them, for
// use when the sweeps themselves were skipped. With no sub-steps a sweep would move nothing, so
// neither does this.
void DynamicObject::PlaceAtLastSubStepEnd() {
    const std::int32_t n = m_SubSteps;
    if (n < 1) return;
    // Calculated just as in the sweeps and not replaced by 1, since n times the rounded 1 / n need
    // not be exactly 1 and the placements are meant to match.
    const float t1 = static_cast<float>(n) * (1.0f / static_cast<float>(n));
    m_PositionAtT = GetPointAtTime(Math::Point2D(0.0f, 0.0f), t1);
    // Called for the placement it stores; the returned segment is not needed.
    for (std::size_t i = 0; i < SegmentCount(*this); ++i) StepSegment(*this, i, t1);
    for (std::size_t i = 0; i < CircleCount(*this); ++i) {
        const Math::Circle2D& local = *m_LocalCircles[i];
        m_CirclesAtT[i] = Math::Circle2D(GetPointAtTime(local.GetCenter(), t1), local.GetRadius());
    }
}

} // namespace Collision2D
