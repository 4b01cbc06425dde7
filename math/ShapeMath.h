// Shared steps of the 2D shape tests: a line, ray or segment written P + t·D against a
// circle, two such shapes crossing, and parameters along a direction. Internal to the
// shape classes.
#pragma once

#include "math/Point2D.h"
#include "math/Relation.h"
#include "math/Vector2D.h"

namespace Math {

class Circle2D;

namespace Detail {

// Which parameters t of P + t·D belong to the shape.
enum class Extent { Line, Ray, Segment };

bool IsInExtent(float t, Extent extent);
Point2D PointAt(const Point2D& origin, const Vector2D& direction, float t);

// Line: RelationIntersect (two points), RelationTangent, RelationNone.
// Ray: RelationTwoPoints, RelationOnePoint, RelationNone.
// Segment: RelationTwoPoints, RelationOnePoint, RelationTangent, RelationNone.
// A zero direction has no parameter to solve for and answers RelationNone.
Relation ClassifyToCircle(const Point2D& origin, const Vector2D& direction, Extent extent,
                          const Circle2D& circle, Point2D& point1, Point2D& point2);
// True when the discriminant lies within kTolerance of 0 and the touching parameter
// belongs to the shape; the touching point is written. False for a zero direction.
bool IsTangent(const Point2D& origin, const Vector2D& direction, Extent extent,
               const Circle2D& circle, Point2D& point);

// Two shapes that are not parallel (|cross| > kTolerance): RelationIntersect with the
// crossing point (on the first shape) when both parameters belong to their shapes,
// else RelationNone.
Relation ClassifyCrossing(const Point2D& origin1, const Vector2D& direction1, Extent extent1,
                          const Point2D& origin2, const Vector2D& direction2, Extent extent2,
                          Point2D& point);

// How far P2 lies off the line of a parallel shape, as cross(D1, P2 − P1). When D1 is
// zero (a zero-length segment, a line or ray without direction) it is measured on the
// other shape's line instead, as cross(D2, P1 − P2): a lone point is on a line only
// when it lies on it.
float OffLineCross(const Point2D& point1, const Vector2D& direction1, const Point2D& point2,
                   const Vector2D& direction2);

// The parameter t with offset = t·direction, measured on the x component when its
// magnitude is at least kTolerance, else on the y component. False (t unchanged) for
// a zero direction, where the division has no answer.
bool ParameterAlong(const Vector2D& offset, const Vector2D& direction, float& t);

// acos of the cosine between the normalised directions, in radians; 0 when either
// direction is zero.
float AngleBetweenUnit(const Vector2D& unit1, const Vector2D& unit2);

} // namespace Detail
} // namespace Math
