// Segment against segment, ray, line and circle, and the segment's stream form.
#include "math/LineSegment2D.h"

#include "core/File.h"
#include "math/Constants.h"
#include "math/Line2D.h"
#include "math/Ray2D.h"
#include "math/ShapeMath.h"

#include <cmath>

namespace Math {

using Detail::Extent;

namespace {

// Threshold of the collinearity test between segments: a distance-like measure in
// world units, so segments of one tile edge count as one line.
constexpr float kCollinearSegmentTolerance = 1.0f;

// Both ends are included, so a point exactly on an end of the reference segment counts as inside.
bool IsInUnitRange(float t) {
    return t >= 0.0f && t <= 1.0f;
}

// Two segments on one line: the overlap, taken on the longer one (the reference).
Relation ClassifyCollinear(const LineSegment2D& first, const LineSegment2D& second, LineSegment2D* overlap) {
    const Vector2D firstDirection = first.GetDirection();
    const Vector2D secondDirection = second.GetDirection();
    // Taking the longer segment as reference means the shorter one cannot stick out at both ends,
    // which the tests below rely on. With equal lengths the second segment is the reference.
    const bool firstIsLonger = firstDirection.GetLength() > secondDirection.GetLength();
    const LineSegment2D& reference = firstIsLonger ? first : second;
    const LineSegment2D& shorter = firstIsLonger ? second : first;
    const Vector2D referenceDirection = reference.GetDirection();

    float atA = 0.0f;
    float atB = 0.0f;
    // Measures both ends of the shorter segment in units of the reference, 0 at its a and 1 at its
    // b. For a reference (0, 0)–(4, 0) and a shorter segment (3, 0)–(5, 0) this gives 0.75 and
    // 1.25.
    if (!Detail::ParameterAlong(shorter.GetPointA().Subtract(reference.GetPointA()), referenceDirection, atA) ||
        !Detail::ParameterAlong(shorter.GetPointB().Subtract(reference.GetPointA()), referenceDirection, atB)) {
        // Both segments have zero length: no parameter can be measured.
        return RelationCollinearApart;
    }
    const bool aInside = IsInUnitRange(atA);
    const bool bInside = IsInUnitRange(atB);
    // The shorter segment lies wholly on the reference, so it is itself the overlap. A zero-length
    // segment on the reference also ends here, with a single point as overlap.
    if (aInside && bInside) {
        if (overlap != nullptr) *overlap = shorter;
        return RelationCoincident;
    }
    // Equal can only mean both outside at this point. As the shorter segment cannot span the
    // reference, the two do not meet.
    if (aInside == bInside) return RelationCollinearApart;

    // The sign tells whether the segments run the same way, which decides the end of the reference
    // that closes the overlap. The directions keep their lengths, so the value depends on those
    // too: 1.2 truncates to 1 and goes on, 0.9 truncates to 0 and is reported as apart.
    const float sense = std::trunc(firstDirection.Dot(secondDirection));
    if (sense != 1.0f && sense != -1.0f) return RelationCollinearApart;
    if (overlap != nullptr) {
        // The overlap runs from the inside end of the shorter segment to the reference end that
        // its other end passes. Reference (0, 0)–(1.2, 0) and shorter (0.5, 0)–(1.5, 0) have sense
        // 1 with a inside, giving (0.5, 0)–(1.2, 0). A shorter segment (0.5, 0)–(−0.5, 0) has
        // sense −1 and gives (0.5, 0)–(0, 0).
        if (aInside) {
            *overlap = LineSegment2D(shorter.GetPointA(), sense == 1.0f ? reference.GetPointB() : reference.GetPointA());
        } else {
            *overlap = LineSegment2D(shorter.GetPointB(), sense == 1.0f ? reference.GetPointA() : reference.GetPointB());
        }
    }
    // Segments that only touch end to end also arrive here: (0, 0)–(1, 0) and (1, 0)–(2, 0) are
    // coincident with a zero-length overlap at (1, 0), not an intersection.
    return RelationCoincident;
}

} // namespace

Relation LineSegment2D::ClassifyToLineSegment(const LineSegment2D& other, Point2D& point, LineSegment2D& overlap) const {
    const Vector2D direction = GetDirection();
    const Vector2D otherDirection = other.GetDirection();
    if (std::fabs(CrossProduct(direction, otherDirection)) > kTolerance) {
        return Detail::ClassifyCrossing(m_A, direction, Extent::Segment, other.m_A, otherDirection, Extent::Segment,
                                        point);
    }
    // The measure scales with this segment's length. For (0, 0)–(10, 0), a parallel segment
    // starting 0.05 above gives 0.5 and goes on to the overlap test, while one starting 0.2 above
    // gives 2 and is parallel.
    if (std::fabs(Detail::OffLineCross(m_A, direction, other.m_A, otherDirection)) > kCollinearSegmentTolerance) {
        return RelationParallel;
    }
    return ClassifyCollinear(*this, other, &overlap);
}

Relation IntersectLineSegments(const LineSegment2D& first, const LineSegment2D& second) {
    const Vector2D direction = first.GetDirection();
    const Vector2D otherDirection = second.GetDirection();
    if (std::fabs(CrossProduct(direction, otherDirection)) > kTolerance) {
        // The crossing test needs somewhere to write its point; the caller of this function gets
        // only the relation.
        Point2D point;
        return Detail::ClassifyCrossing(first.GetPointA(), direction, Extent::Segment, second.GetPointA(),
                                        otherDirection, Extent::Segment, point);
    }
    if (Detail::OffLineCross(first.GetPointA(), direction, second.GetPointA(), otherDirection) != 0.0f) {
        return RelationParallel;
    }
    // The null pointer tells ClassifyCollinear to skip the overlap, so each write there must stay
    // behind its null check.
    return ClassifyCollinear(first, second, nullptr);
}

Relation LineSegment2D::ClassifyToRay(const Ray2D& ray, Point2D& point, LineSegment2D& overlap) const {
    const Vector2D direction = GetDirection();
    const Point2D& origin = ray.GetOrigin();
    const Vector2D& rayDirection = ray.GetDirection();
    if (std::fabs(CrossProduct(direction, rayDirection)) > kTolerance) {
        return Detail::ClassifyCrossing(m_A, direction, Extent::Segment, origin, rayDirection, Extent::Ray, point);
    }
    if (Detail::OffLineCross(m_A, direction, origin, rayDirection) != 0.0f) return RelationParallel;

    // On one line: where a and b lie along the ray.
    float atA = 0.0f;
    float atB = 0.0f;
    // Only the signs of the two parameters are used below: positive is ahead of the origin, zero
    // is on it and negative is behind it. The length of the ray's direction therefore does not
    // matter.
    if (!Detail::ParameterAlong(m_A.Subtract(origin), rayDirection, atA) ||
        !Detail::ParameterAlong(m_B.Subtract(origin), rayDirection, atB)) {
        // A ray without direction is a lone point; it has no parameters to compare.
        return RelationCollinearApart;
    }
    if (atA > 0.0f && atB >= 0.0f) {
        overlap = *this;
        return RelationCoincident;
    }
    // b is behind the origin, so the segment is cut there: (2, 0)–(−1, 0) against a ray from (0,
    // 0) along +x gives (2, 0)–(0, 0).
    if (atA > 0.0f) {
        overlap = LineSegment2D(m_A, origin);
        return RelationCoincident;
    }
    // Here a is at or behind the origin. The overlap starts at b, so its order is the reverse of
    // the segment's: (0, 0)–(3, 0) on a ray from (0, 0) gives (3, 0)–(0, 0).
    if (atB > 0.0f) {
        overlap = LineSegment2D(m_B, origin);
        return RelationCoincident;
    }
    // Neither end is ahead of the origin now, so the most the two can share is the origin itself.
    // That is reported as an intersection with a point, not as an overlap.
    if (atA == 0.0f) {
        point = m_A;
        return RelationIntersect;
    }
    if (atB == 0.0f) {
        point = m_B;
        return RelationIntersect;
    }
    return RelationCollinearApart;
}

Relation LineSegment2D::ClassifyToLine(const Line2D& line, Point2D& point) const {
    const Vector2D direction = GetDirection();
    if (std::fabs(CrossProduct(direction, line.GetDirection())) > kTolerance) {
        return Detail::ClassifyCrossing(m_A, direction, Extent::Segment, line.GetPoint(), line.GetDirection(),
                                        Extent::Line, point);
    }
    // The line has no ends, so a coincident segment lies on it whole and there is no overlap to
    // return.
    if (Detail::OffLineCross(m_A, direction, line.GetPoint(), line.GetDirection()) != 0.0f) return RelationParallel;
    return RelationCoincident;
}

// The direction must stay b − a, unnormalised, because the segment's extent is t from 0 to 1 along
// it.
Relation LineSegment2D::ClassifyToCircle(const Circle2D& circle, Point2D& point1, Point2D& point2) const {
    return Detail::ClassifyToCircle(m_A, GetDirection(), Extent::Segment, circle, point1, point2);
}

bool LineSegment2D::Tangent(const Circle2D& circle, Point2D& point) const {
    return Detail::IsTangent(m_A, GetDirection(), Extent::Segment, circle, point);
}

// A zero-length segment has direction (0, 0), so it counts as both perpendicular and parallel to
// any other.
bool LineSegment2D::Perpendicular(const LineSegment2D& other) const {
    return std::fabs(GetDirection().Dot(other.GetDirection())) <= kTolerance;
}

bool LineSegment2D::Parallel(const LineSegment2D& other) const {
    return std::fabs(CrossProduct(GetDirection(), other.GetDirection())) <= kTolerance;
}

// The second test is exact and uses this segment's direction and a, so swapping the two segments
// can change the answer when they are only parallel within the tolerance.
bool LineSegment2D::Aligned(const LineSegment2D& other) const {
    return Parallel(other) && CrossProduct(GetDirection(), other.m_A.Subtract(m_A)) == 0.0f;
}

// GetDirection returns a new vector, so normalising these leaves both segments unchanged.
float LineSegment2D::AngleBetween(const LineSegment2D& other) const {
    Vector2D direction = GetDirection();
    Vector2D otherDirection = other.GetDirection();
    direction.Normalize();
    otherDirection.Normalize();
    return Detail::AngleBetweenUnit(direction, otherDirection);
}

void LineSegment2D::Save(Core::File& file) const {
    m_A.Save(file);
    m_B.Save(file);
}

// Reads into a local array first, so a failed read leaves both ends as they were. The order a.x,
// a.y, b.x, b.y has to match Save.
void LineSegment2D::Load(Core::File& file) {
    float values[4];
    if (!file.ReadFloats(values, 4)) return;
    m_A = Point2D(values[0], values[1]);
    m_B = Point2D(values[2], values[3]);
}

} // namespace Math
