// Shared steps of the 2D shape tests (see ShapeMath.h).
#include "math/ShapeMath.h"

#include "math/Circle2D.h"
#include "math/Constants.h"

#include <cmath>

namespace Math {
namespace Detail {

// Finds where a straight shape, written as a start plus t times a direction, meets a circle or
// another such shape. Each test solves for t as if the line were endless, then IsInExtent decides
// whether that t belongs to the line, ray or segment, and PointAt turns an accepted t into a
// point. Output points are written only with a positive answer, and nothing is kept between calls.
bool IsInExtent(float t, Extent extent) {
    switch (extent) {
    case Extent::Line: return true;
    case Extent::Ray: return t >= 0.0f;
    case Extent::Segment: return t >= 0.0f && t <= 1.0f;
    }
    return false;
}

// t counts lengths of direction, not distance: from (1, 2) along (4, 0), t = 0.25 gives (2, 2).
Point2D PointAt(const Point2D& origin, const Vector2D& direction, float t) {
    return Point2D(origin.x + t * direction.x, origin.y + t * direction.y);
}

namespace {

struct Quadratic {
    float a;
    float b;
    float discriminant;
};

// |P + t·D − C|² = r²  as  A t² + B t + K = 0.
Quadratic Solve(const Point2D& origin, const Vector2D& direction, const Circle2D& circle) {
    const Vector2D offset = origin.Subtract(circle.GetCenter());
    const float radius = circle.GetRadius();
    Quadratic q;
    q.a = direction.Dot(direction);
    q.b = 2.0f * direction.Dot(offset);
    const float k = offset.Dot(offset) - radius * radius;
    q.discriminant = q.b * q.b - 4.0f * q.a * k;
    return q;
}

} // namespace

Relation ClassifyToCircle(const Point2D& origin, const Vector2D& direction, Extent extent,
                          const Circle2D& circle, Point2D& point1, Point2D& point2) {
    const Quadratic q = Solve(origin, direction, circle);
    // A zero direction (a zero-length segment, a ray without direction) would divide by 0.
    if (q.a == 0.0f) return RelationNone;
    // Written as a negation so that a NaN discriminant also ends here.
    if (!(q.discriminant >= 0.0f)) return RelationNone;

    if (q.discriminant == 0.0f) {
        const float t = -q.b / (2.0f * q.a);
        if (!IsInExtent(t, extent)) return RelationNone;
        point1 = PointAt(origin, direction, t);
        return extent == Extent::Ray ? RelationOnePoint : RelationTangent;
    }

    const float root = std::sqrt(q.discriminant);
    // q.a is positive here, so t1 is the root met first along the direction. From (-5, 0) along
    // (10, 0) against radius 3 at (0, 0), a = 100, b = -100 and the discriminant is 3600, so t1 =
    // 0.2 and t2 = 0.8, which are (-3, 0) and (3, 0).
    const float t1 = (-q.b - root) / (2.0f * q.a);
    const float t2 = (root - q.b) / (2.0f * q.a);
    if (extent == Extent::Line) {
        point1 = PointAt(origin, direction, t1);
        point2 = PointAt(origin, direction, t2);
        return RelationIntersect;
    }
    if (IsInExtent(t1, extent)) {
        point1 = PointAt(origin, direction, t1);
        if (!IsInExtent(t2, extent)) return RelationOnePoint;
        point2 = PointAt(origin, direction, t2);
        return RelationTwoPoints;
    }
    // Only the far root counts when the shape starts inside the circle and runs out of it.
    if (IsInExtent(t2, extent)) {
        point1 = PointAt(origin, direction, t2);
        return RelationOnePoint;
    }
    // A segment wholly inside the circle also ends here, with one root below 0 and the other above
    // 1.
    return RelationNone;
}

bool IsTangent(const Point2D& origin, const Vector2D& direction, Extent extent,
               const Circle2D& circle, Point2D& point) {
    const Quadratic q = Solve(origin, direction, circle);
    if (q.a == 0.0f) return false;
    if (!(q.discriminant >= -kTolerance && q.discriminant <= kTolerance)) return false;
    // No square root is taken, as the discriminant may be slightly negative; this t lies midway
    // between the roots, where the line comes nearest to the centre.
    const float t = -q.b / (2.0f * q.a);
    if (!IsInExtent(t, extent)) return false;
    point = PointAt(origin, direction, t);
    return true;
}

Relation ClassifyCrossing(const Point2D& origin1, const Vector2D& direction1, Extent extent1,
                          const Point2D& origin2, const Vector2D& direction2, Extent extent2,
                          Point2D& point) {
    // Crossing both sides of P1 + t1·D1 = P2 + t2·D2 with one direction removes that direction's
    // parameter. From (0, 0) along (4, 0) and (1, -1) along (0, 2), the denominator is 8, t1 =
    // 0.25 and t2 = 0.5, so they meet at (1, 0).
    const float denominator = CrossProduct(direction1, direction2);
    const Vector2D offset = origin2.Subtract(origin1);
    const float t1 = CrossProduct(offset, direction2) / denominator;
    const float t2 = CrossProduct(offset, direction1) / denominator;
    if (!IsInExtent(t1, extent1) || !IsInExtent(t2, extent2)) return RelationNone;
    point = PointAt(origin1, direction1, t1);
    return RelationIntersect;
}

// The result is the distance multiplied by the direction's length: for direction (2, 0), a point 3
// above the line gives 6.
float OffLineCross(const Point2D& point1, const Vector2D& direction1, const Point2D& point2,
                   const Vector2D& direction2) {
    if (direction1.x == 0.0f && direction1.y == 0.0f) return CrossProduct(direction2, point1.Subtract(point2));
    return CrossProduct(direction1, point2.Subtract(point1));
}

// Only one component is read, so offset must already be parallel to direction: (3, 6) along (1, 2)
// gives 3.
bool ParameterAlong(const Vector2D& offset, const Vector2D& direction, float& t) {
    if (std::fabs(direction.x) >= kTolerance) {
        t = offset.x / direction.x;
    } else if (direction.y != 0.0f) {
        t = offset.y / direction.y;
    } else if (direction.x != 0.0f) {
        // Shorter than the tolerance along x and nothing along y: x is all there is.
        t = offset.x / direction.x;
    } else {
        return false;
    }
    return true;
}

float AngleBetweenUnit(const Vector2D& unit1, const Vector2D& unit2) {
    const float lengths = unit1.GetLength() * unit2.GetLength();
    if (lengths == 0.0f) return 0.0f;
    float cosine = unit1.Dot(unit2) / lengths;
    // Rounding can carry the cosine of (anti)parallel directions just past ±1.
    if (cosine > 1.0f) cosine = 1.0f;
    if (cosine < -1.0f) cosine = -1.0f;
    return std::acos(cosine);
}

} // namespace Detail
} // namespace Math
