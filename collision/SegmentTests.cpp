// Line segments of one moving object against the line segments of another: the test of
// two resting objects, one sub-step of one moving object against a resting one, and one
// sub-step of two moving objects. Segments are one-sided: contact needs two front faces
// (left of a -> b) approaching each other.
#include "collision/DynamicObject.h"
#include "collision/NarrowPhase.h"

namespace Collision2D {

using namespace NarrowPhase;

namespace {

// The entry bookkeeping of one object in a segment test: its earliest fraction and
// whether the call filled its open line-segment entry.
struct SegmentSide {
    DynamicObject& object;
    float& fraction;
    bool wrote = false;
    SegmentSide(DynamicObject& o, float& f) : object(o), fraction(f) {}

    LNS_C& Open() { return OpenRecord(object).NextLineSegmentEntry(); }
    void ResetRecord() {
        DGEO_C& record = OpenRecord(object);
        record.currentLineSegmentsNumber = 0;
        record.currentCirclesNumber = 0;
    }
    // Keeps the open entry when this call filled it, so the next contact follows it.
    void KeepOpen() {
        if (wrote) OpenRecord(object).AddLineSegmentEntry();
    }
    LNS_C* AtFraction(float c) {
        if (fraction < c) return nullptr;
        if (fraction > c) {
            fraction = c;
            ResetRecord();
        } else {
            KeepOpen();
        }
        wrote = true;
        return &Open();
    }
    LNS_C& AtEndOfStep() {
        if (fraction > 1.0f) {
            fraction = 1.0f;
            ResetRecord();
        } else {
            KeepOpen();
        }
        wrote = true;
        return Open();
    }
    LNS_C& AtStartOfStep() {
        if (fraction > 0.0f) {
            fraction = 0.0f;
            ResetRecord();
        } else {
            KeepOpen();
        }
        wrote = true;
        return Open();
    }
};

// The moving segment of one pass: its placement at the start and end of the sub-step,
// its frame end points and the object that carries it.
struct MovingSegment {
    const DynamicObject* object;
    Math::LineSegment2D start;   // X = a, W = b
    Math::LineSegment2D end;     // Ta, Tb
    Math::Point2D localA, localB;
    Math::Vector2D front;        // nO
    Math::Point2D reference;     // K, the origin at t0
    Math::Point2D originAtEnd;   // Q1, the origin at t1
    std::uint32_t userId;
    // The end points' paths over the sub-step (start to end): unit direction and length,
    // the same against every partner segment.
    Math::Vector2D pathA, pathB;
    float lengthA, lengthB;
};

struct StillSegment {
    Math::LineSegment2D segment;
    Math::Vector2D direction;  // dP
    Math::Vector2D front;      // nP
    std::uint32_t userId;
};

struct Mark {
    bool set = false;
    float distance = 0.0f;
    float length = 0.0f;
    Math::Point2D point;
    float Fraction() const { return distance / length; }
};

void FillEntry(LNS_C& entry, std::int32_t points, const Math::Point2D& p0, const Math::Point2D& p1,
               const Math::Vector2D& normal0, const Math::Vector2D& normal1, float penetration,
               std::uint32_t partnerId, std::uint32_t ownId) {
    entry.numberOfIntersectedPoints = points;
    entry.contactPoint[0] = p0;
    entry.normal[0] = normal0;
    if (points == 2) {
        entry.contactPoint[1] = p1;
        entry.normal[1] = normal1;
    }
    entry.penetrationDistance = penetration;
    entry.userId = partnerId;
    entry.myLineSegmentUserId[0] = ownId;
}

// A partner end point's path relative to the moving object over the sub-step ending at
// the object's origin `originAtEnd`: unit direction and length. It does not depend on
// which of the object's segments it is tested against.
struct PartnerEndPath {
    Math::Vector2D direction;
    float length;
};
PartnerEndPath PartnerPath(const DynamicObject& object, const Math::Point2D& originAtEnd, const Math::Point2D& end,
                           float step) {
    const Math::Vector2D v = end.Subtract(originAtEnd);
    PartnerEndPath path{object.CarryBack(v, step).Add(v.GetNegated()), 0.0f};
    path.length = path.direction.GetLength();
    path.direction.Normalize();
    return path;
}

// One pass of the four end-point tests and their combination for one pair of segments.
// `step` = 1/n, `k` the sub-step, `n` the step count that runs to the end of the frame.
// `paths`, when given, holds the paths of the partner segment's end points A and B.
struct EndPointPass {
    const MovingSegment& own;
    const StillSegment& other;
    SegmentSide& side;
    float& thickness;
    bool& hit;
    bool& approach;
    float step;
    float k;
    float n;
    const PartnerEndPath* paths = nullptr;

    Math::Point2D EndOfFrame(const Math::Point2D& local) const { return own.object->GetPointAtTime(local, 1.0f); }
    // An own point met at the start of the sub-step, carried by `time` of the frame.
    Math::Point2D Carried(const Math::Point2D& p, float time) const {
        return own.reference.Add(own.object->CarryForward(p.Subtract(own.reference), time));
    }
    float ToFrameEnd() const { return (n - k + 1.0f) * step; }

    void Contact(LNS_C& entry, const Math::Point2D& point, const Math::Vector2D& normal, float penetration) {
        FillEntry(entry, 1, point, point, normal, normal, NonNegative(penetration), other.userId, own.userId);
    }

    // Tests 1 and 2: an own end point moving from `from` to `to` along `m` (unit) for `length`.
    void OwnEndPoint(const Math::Point2D& from, const Math::Point2D& to, const Math::Vector2D& m, float length,
                     const Math::Point2D& local, const Math::Point2D& partnerEnd, Mark& mark) {
        if (!(Dot(other.front, m) <= 0.0f && Dot(own.front, m) >= 0.0f)) return;
        approach = true;
        // Every contact below lies within the path or the thickness of `from`.
        if (BeyondReach(from, other.segment, ProbeReach(length, thickness))) return;
        Math::Point2D point;
        Math::LineSegment2D overlap;
        // A point that does not travel has no path to sweep; it only gets the probe.
        const Math::Relation code = length < kTolerance ? Math::RelationNone
                                                        : SegmentAgainstRay(other.segment, from, m, point, overlap);
        if (code == Math::RelationIntersect) {
            const float distance = Distance(point, from);
            if (distance <= length) {
                hit = true;
                mark.set = true;
                mark.distance = distance;
                mark.length = length;
                mark.point = point;
            }
            return;
        }
        if (code == Math::RelationCoincident) {
            const Math::Point2D& pa = other.segment.GetPointA();
            const Math::Point2D& pb = other.segment.GetPointB();
            if (Dot(pa.Subtract(from), pb.Subtract(from)) < 0.0f) {
                hit = true;
                Contact(side.AtEndOfStep(), to, other.front,
                        Dot(EndOfFrame(local).Subtract(partnerEnd), other.front.GetNegated()));
            }
            return;
        }
        const Math::Relation probe = SegmentAgainstRay(other.segment, from, other.front, point, overlap);
        if (probe != Math::RelationIntersect) return;
        const float distance = Distance(point, from);
        if (distance > thickness) return;
        thickness = distance;
        hit = true;
        Contact(side.AtStartOfStep(), point, other.front,
                Dot(EndOfFrame(local).Subtract(point), other.front.GetNegated()));
    }

    // Tests 3 and 4: a partner end point moving relative to the own segment. `probeSide`
    // tells whether the own segment reaches past the partner end point (the probe's
    // condition).
    void PartnerEndPoint(const Math::Point2D& end, const PartnerEndPath* known, bool probeSide, Mark& mark) {
        const PartnerEndPath path =
            known != nullptr ? *known : PartnerPath(*own.object, own.originAtEnd, end, step);
        const Math::Vector2D& m = path.direction;
        const float length = path.length;
        if (Dot(other.front, m) < 0.0f) return;
        approach = true;
        // Every contact below lies within the path or the thickness of `end`.
        if (BeyondReach(end, own.start, ProbeReach(length, thickness))) return;
        Math::Point2D point;
        Math::LineSegment2D overlap;
        if (Dot(own.front, m) <= 0.0f && length >= kTolerance &&
            SegmentAgainstRay(own.start, end, m, point, overlap) == Math::RelationIntersect) {
            const float distance = Distance(point, end);
            if (distance <= length) {
                hit = true;
                if (Dot(m, other.front) == 1.0f) {
                    const Math::Point2D e = Carried(point, ToFrameEnd());
                    Contact(side.AtEndOfStep(), Carried(point, step), own.front.GetNegated(),
                            Dot(e.Subtract(end), own.front.GetNegated()));
                } else {
                    mark.set = true;
                    mark.distance = distance;
                    mark.length = length;
                    mark.point = point;
                    return;
                }
            }
        }
        if (!probeSide) return;
        if (SegmentAgainstRay(own.start, end, own.front, point, overlap) != Math::RelationIntersect) return;
        const float distance = Distance(point, end);
        if (distance > thickness) return;
        thickness = distance;
        hit = true;
        const Math::Point2D e = Carried(point, ToFrameEnd());
        Contact(side.AtStartOfStep(), end, own.front.GetNegated(), Dot(e.Subtract(end), own.front));
    }

    void Run() {
        const Math::Point2D& x = own.start.GetPointA();
        const Math::Point2D& w = own.start.GetPointB();
        const Math::Point2D& pa = other.segment.GetPointA();
        const Math::Point2D& pb = other.segment.GetPointB();
        Mark a, b, partnerA, partnerB;
        OwnEndPoint(x, own.end.GetPointA(), own.pathA, own.lengthA, own.localA, pa, a);
        OwnEndPoint(w, own.end.GetPointB(), own.pathB, own.lengthB, own.localB, pb, b);
        if (!a.set) {
            PartnerEndPoint(pb, paths != nullptr ? &paths[1] : nullptr, Dot(other.direction, w.Subtract(pb)) < 0.0f,
                            partnerB);
        }
        if (!b.set) {
            PartnerEndPoint(pa, paths != nullptr ? &paths[0] : nullptr, Dot(other.direction, x.Subtract(pa)) > 0.0f,
                            partnerA);
        }
        Combine(a, b, partnerA, partnerB);
    }

    // Penetrations of the combined contacts: an own end point carried to the end of the
    // frame, measured against the partner's front; a partner end point against the point
    // of the own segment it met, carried to the end of the frame.
    float OwnDepth(const Mark& m, const Math::Point2D& local) const {
        return Dot(EndOfFrame(local).Subtract(m.point), other.front.GetNegated());
    }
    float PartnerDepth(const Mark& m, const Math::Point2D& end, const Math::Vector2D& along) const {
        return Dot(Carried(m.point, ToFrameEnd()).Subtract(end), along);
    }

    void Record(float c, std::int32_t points, const Math::Point2D& p0, const Math::Point2D& p1,
                const Math::Vector2D& normal, float penetration) {
        LNS_C* entry = side.AtFraction(c);
        if (entry == nullptr) return;
        FillEntry(*entry, points, p0, p1, normal, normal, NonNegative(penetration), other.userId, own.userId);
    }

    void Combine(const Mark& a, const Mark& b, const Mark& pa, const Mark& pb) {
        const Math::Vector2D& np = other.front;
        const Math::Vector2D back = own.front.GetNegated();
        const Math::Point2D& endA = other.segment.GetPointA();
        const Math::Point2D& endB = other.segment.GetPointB();
        auto equal = [](float u, float v) { return Math::IsWithinTolerance(u, v, kTolerance); };
        if (a.set && b.set) {
            if (equal(a.distance, b.distance)) {
                Record(a.Fraction(), 2, a.point, b.point, np, OwnDepth(a, own.localA));
            } else if (a.distance < b.distance) {
                Record(a.Fraction(), 1, a.point, a.point, np, OwnDepth(a, own.localA));
            } else {
                Record(b.Fraction(), 1, b.point, b.point, np, OwnDepth(b, own.localB));
            }
        } else if (a.set && pa.set) {
            if (equal(a.distance, pa.distance)) {
                Record(a.Fraction(), 2, a.point, endA, np, OwnDepth(a, own.localA));
            } else if (pa.distance < a.distance) {
                Record(pa.Fraction(), 1, endA, endA, back, PartnerDepth(pa, endA, own.front));
            } else {
                Record(a.Fraction(), 1, a.point, a.point, np, OwnDepth(a, own.localA));
            }
        } else if (a.set) {
            Record(a.Fraction(), 1, a.point, a.point, np, OwnDepth(a, own.localA));
        } else if (b.set && pb.set) {
            if (equal(b.distance, pb.distance)) {
                Record(b.Fraction(), 2, b.point, endB, np, OwnDepth(b, own.localB));
            } else if (b.distance < pb.distance) {
                Record(b.Fraction(), 1, b.point, b.point, np, OwnDepth(b, own.localB));
            } else {
                Record(pb.Fraction(), 1, endB, endB, back, PartnerDepth(pb, endB, own.front));
            }
        } else if (b.set) {
            Record(b.Fraction(), 1, b.point, b.point, np, OwnDepth(b, own.localB));
        } else if (pa.set && pb.set) {
            if (equal(pa.distance, pb.distance)) {
                Record(pa.Fraction(), 2, endA, endB, np, PartnerDepth(pa, endA, np.GetNegated()));
            } else if (pa.distance < pb.distance) {
                Record(pa.Fraction(), 1, endA, endA, back, PartnerDepth(pa, endA, own.front));
            } else {
                Record(pb.Fraction(), 1, endB, endB, back, PartnerDepth(pb, endB, own.front));
            }
        } else if (pa.set) {
            Record(pa.Fraction(), 1, endA, endA, back, PartnerDepth(pa, endA, own.front));
        } else if (pb.set) {
            Record(pb.Fraction(), 1, endB, endB, back, PartnerDepth(pb, endB, own.front));
        }
    }
};

// The origin of a moving object at the start and at the end of a sub-step, the same for
// each of its segments.
struct StepOrigins {
    Math::Point2D atStart, atEnd;
};
StepOrigins OriginsOf(const DynamicObject& o, float t0, float t1) {
    return {o.GetPointAtTime(Math::Point2D(0.0f, 0.0f), t0), o.GetPointAtTime(Math::Point2D(0.0f, 0.0f), t1)};
}

// Segment i of a moving object over sub-step k: from the old pose in the first sub-step,
// else from its placement at t0; its placement at t1 is stored as its time-t copy. Within
// a pair's sub-steps every test places the segment at the same t1, so after the first
// sub-step the time-t copy holds the placement at t0 (the same time, so the same points).
MovingSegment PlaceMoving(DynamicObject& o, std::size_t i, float k, float t1, const StepOrigins& origins) {
    MovingSegment s;
    s.object = &o;
    const Math::LineSegment2D& local = *o.GetLocalLineSegments()[i];
    s.localA = local.GetPointA();
    s.localB = local.GetPointB();
    s.start = k == 1.0f ? o.GetOldLineSegments()[i] : o.GetLineSegmentsAtT()[i];
    s.end = Math::LineSegment2D(o.GetPointAtTime(s.localA, t1), o.GetPointAtTime(s.localB, t1));
    o.GetLineSegmentsAtT()[i] = s.end;
    s.front = FrontNormal(s.start);
    s.reference = origins.atStart;
    s.originAtEnd = origins.atEnd;
    s.userId = SegmentUserId(o, i);
    s.pathA = s.end.GetPointA().Subtract(s.start.GetPointA());
    s.lengthA = s.pathA.GetLength();
    s.pathA.Normalize();
    s.pathB = s.end.GetPointB().Subtract(s.start.GetPointB());
    s.lengthB = s.pathB.GetLength();
    s.pathB.Normalize();
    return s;
}

StillSegment Still(const Math::LineSegment2D& segment, std::uint32_t userId) {
    StillSegment s;
    s.segment = segment;
    s.direction = Normalized(segment.GetDirection());
    s.front = LeftNormal(s.direction);
    s.userId = userId;
    return s;
}

// The partner's open entry becomes the mirror of the own open entry.
void MirrorSegmentEntry(DynamicObject& from, DynamicObject& to) {
    Mirror(OpenRecord(from).NextLineSegmentEntry(), false, OpenRecord(to).NextLineSegmentEntry(), false);
}

} // namespace

bool DynamicObject::CollideLineSegmentsAtRest(DynamicObject& partner, const std::uint8_t&) {
    bool found = false;
    const std::size_t own = SegmentCount(*this);
    const std::size_t other = SegmentCount(partner);
    for (std::size_t i = 0; i < own; ++i) {
        const Math::LineSegment2D& a = m_OldSegments[i];
        for (std::size_t j = 0; j < other; ++j) {
            const Math::LineSegment2D& b = partner.m_OldSegments[j];
            const Math::Vector2D n = FrontNormal(b);
            Math::Point2D point;
            Math::LineSegment2D overlap;
            const Math::Relation code = a.ClassifyToLineSegment(b, point, overlap);
            LNS_C& entry = OpenRecord(*this).NextLineSegmentEntry();
            if (code == Math::RelationCoincident) {
                FillEntry(entry, 2, overlap.GetPointA(), overlap.GetPointB(), n, n, 0.0f, SegmentUserId(partner, j),
                          SegmentUserId(*this, i));
            } else if (code == Math::RelationIntersect) {
                FillEntry(entry, 1, point, point, n, n, 0.0f, SegmentUserId(partner, j), SegmentUserId(*this, i));
            } else {
                continue;
            }
            MirrorSegmentEntry(*this, partner);
            OpenRecord(*this).AddLineSegmentEntry();
            OpenRecord(partner).AddLineSegmentEntry();
            found = true;
        }
    }
    return found;
}

bool DynamicObject::CollideLineSegmentsOneMoving(DynamicObject& partner, const std::uint8_t&, float step, float k,
                                                 float& fraction) {
    const float t0 = (k - 1.0f) * step;
    const float t1 = k * step;
    m_PositionAtT = GetPointAtTime(Math::Point2D(0.0f, 0.0f), t1);
    float thickness = m_Thickness;
    bool hit = false;
    bool approach = false;
    SegmentSide side(*this, fraction);
    const std::size_t own = SegmentCount(*this);
    const std::size_t other = SegmentCount(partner);
    const StepOrigins origins = OriginsOf(*this, t0, t1);
    for (std::size_t i = 0; i < own; ++i) {
        const MovingSegment moving = PlaceMoving(*this, i, k, t1, origins);
        for (std::size_t j = 0; j < other; ++j) {
            const StillSegment still = Still(partner.m_OldSegments[j], SegmentUserId(partner, j));
            EndPointPass pass{moving, still, side, thickness, hit, approach, step, k,
                              static_cast<float>(m_SubSteps)};
            pass.Run();
        }
    }
    // A hit whose entry lost to an earlier contact leaves no entry of this call to mirror.
    if (hit && side.wrote) {
        MirrorSegmentEntry(*this, partner);
        OpenRecord(*this).AddLineSegmentEntry();
        OpenRecord(partner).AddLineSegmentEntry();
    }
    return hit;
}

void DynamicObject::CollideLineSegmentsBothMoving(DynamicObject& partner, const std::uint8_t&, float step, float k,
                                                  float& ownFraction, float& partnerFraction, std::int32_t& n,
                                                  std::uint8_t& ownHit, std::uint8_t& partnerHit) {
    const float t0 = (k - 1.0f) * step;
    const float t1 = k * step;
    m_PositionAtT = GetPointAtTime(Math::Point2D(0.0f, 0.0f), t1);
    partner.m_PositionAtT = partner.GetPointAtTime(Math::Point2D(0.0f, 0.0f), t1);
    float ownThickness = m_Thickness;
    float partnerThickness = partner.m_Thickness;
    bool ownFlag = ownHit != 0;
    bool partnerFlag = partnerHit != 0;
    bool ownApproach = false;
    bool partnerApproach = false;
    SegmentSide ownSide(*this, ownFraction);
    SegmentSide partnerSide(partner, partnerFraction);
    const float steps = static_cast<float>(n);
    const std::size_t own = SegmentCount(*this);
    const std::size_t other = SegmentCount(partner);
    const StepOrigins ownOrigins = OriginsOf(*this, t0, t1);
    const StepOrigins partnerOrigins = OriginsOf(partner, t0, t1);
    const Math::Point2D& ownOriginAtEnd = ownOrigins.atEnd;
    const Math::Point2D& partnerOriginAtEnd = partnerOrigins.atEnd;
    // The partner's placements, and its end points' paths relative to this object, do not
    // depend on the own segment: for a frame of up to kPartnerShapesPlacedAhead segments
    // they are made once per sub-step instead of once per own segment (and only when there
    // is an own segment, as before).
    MovingSegment partnerPlaced[kPartnerShapesPlacedAhead];
    StillSegment partnerPlacedStill[kPartnerShapesPlacedAhead];
    PartnerEndPath partnerPaths[kPartnerShapesPlacedAhead][2];
    const bool placedAhead = own > 0 && other <= kPartnerShapesPlacedAhead;
    if (placedAhead) {
        for (std::size_t j = 0; j < other; ++j) {
            partnerPlaced[j] = PlaceMoving(partner, j, k, t1, partnerOrigins);
            partnerPlacedStill[j] = Still(partnerPlaced[j].start, partnerPlaced[j].userId);
            const Math::LineSegment2D& start = partnerPlacedStill[j].segment;
            partnerPaths[j][0] = PartnerPath(*this, ownOriginAtEnd, start.GetPointA(), step);
            partnerPaths[j][1] = PartnerPath(*this, ownOriginAtEnd, start.GetPointB(), step);
        }
    }
    for (std::size_t i = 0; i < own; ++i) {
        const MovingSegment ownMoving = PlaceMoving(*this, i, k, t1, ownOrigins);
        const StillSegment ownAtEnd = Still(ownMoving.end, ownMoving.userId);
        // The own segment's end points seen from the partner, the same for every partner segment.
        const PartnerEndPath ownPaths[2] = {PartnerPath(partner, partnerOriginAtEnd, ownAtEnd.segment.GetPointA(), step),
                                            PartnerPath(partner, partnerOriginAtEnd, ownAtEnd.segment.GetPointB(), step)};
        for (std::size_t j = 0; j < other; ++j) {
            const MovingSegment partnerMoving =
                placedAhead ? partnerPlaced[j] : PlaceMoving(partner, j, k, t1, partnerOrigins);
            // Pass 1: the own object moves against the partner held at the sub-step's start.
            const StillSegment partnerAtStart =
                placedAhead ? partnerPlacedStill[j] : Still(partnerMoving.start, partnerMoving.userId);
            EndPointPass first{ownMoving, partnerAtStart, ownSide, ownThickness, ownFlag, ownApproach, step, k, steps,
                               placedAhead ? partnerPaths[j] : nullptr};
            first.Run();
            if (ownFlag) continue;
            // Pass 2: the partner moves against the own segment held at the sub-step's end.
            EndPointPass second{partnerMoving, ownAtEnd, partnerSide, partnerThickness, partnerFlag, partnerApproach,
                                step, k, steps, ownPaths};
            second.Run();
        }
    }
    // A side that saw no approach of its own takes the other's contact as its own, at the
    // end of the sub-step; a side already hit keeps its entry.
    if (ownFlag && !partnerFlag && !partnerApproach && ownSide.wrote) {
        partnerFraction = 1.0f;
        partnerFlag = true;
        MirrorSegmentEntry(*this, partner);
        partnerSide.wrote = true;
    }
    if (partnerFlag && !ownFlag && !ownApproach && partnerSide.wrote) {
        ownFraction = 1.0f;
        ownFlag = true;
        MirrorSegmentEntry(partner, *this);
        ownSide.wrote = true;
    }
    if (ownFlag != partnerFlag) {
        if (ownFlag && ownSide.wrote) {
            MirrorSegmentEntry(*this, partner);
            partnerSide.wrote = true;
        } else if (partnerFlag && partnerSide.wrote) {
            MirrorSegmentEntry(partner, *this);
            ownSide.wrote = true;
        }
    }
    if (ownFlag || partnerFlag) {
        if (ownSide.wrote) OpenRecord(*this).AddLineSegmentEntry();
        if (partnerSide.wrote) OpenRecord(partner).AddLineSegmentEntry();
    }
    if (ownFlag) ownHit = 1;
    if (partnerFlag) partnerHit = 1;
}

} // namespace Collision2D
