// Line against line, ray, segment and circle.
#include "math/Line2D.h"

#include "math/Constants.h"
#include "math/LineSegment2D.h"
#include "math/Ray2D.h"
#include "math/ShapeMath.h"

#include <cmath>

namespace Math {

using Detail::Extent;

namespace {

// The line against a line, ray or segment P2 + t·D2. Parallel shapes are the same line
// exactly when P2 lies on this line; nothing is written then.
Relation Classify(const Line2D& line, const Point2D& point2, const Vector2D& direction2, Extent extent2,
                  Point2D& point) {
    const Point2D& point1 = line.GetPoint();
    const Vector2D& direction1 = line.GetDirection();
    // Neither direction is normalised, so this cross product grows with both lengths as well as
    // with the angle between them. Two very short directions can therefore fall under the
    // tolerance and take the parallel path even when they differ in angle.
    if (std::fabs(CrossProduct(direction1, direction2)) > kTolerance) {
        return Detail::ClassifyCrossing(point1, direction1, Extent::Line, point2, direction2, extent2, point);
    }
    // Compared with exact zero, without a tolerance: a P2 that is off the line by the smallest
    // computed amount makes the answer RelationParallel instead of RelationCoincident.
    if (Detail::OffLineCross(point1, direction1, point2, direction2) != 0.0f) return RelationParallel;
    return RelationCoincident;
}

} // namespace

Relation Line2D::ClassifyToLine(const Line2D& other, Point2D& point) const {
    return Classify(*this, other.m_Point, other.m_Direction, Extent::Line, point);
}

Relation Line2D::ClassifyToRay(const Ray2D& ray, Point2D& point) const {
    return Classify(*this, ray.GetOrigin(), ray.GetDirection(), Extent::Ray, point);
}

Relation Line2D::ClassifyToLineSegment(const LineSegment2D& segment, Point2D& point) const {
    return Classify(*this, segment.GetPointA(), segment.GetDirection(), Extent::Segment, point);
}

Relation Line2D::ClassifyToCircle(const Circle2D& circle, Point2D& point1, Point2D& point2) const {
    return Detail::ClassifyToCircle(m_Point, m_Direction, Extent::Line, circle, point1, point2);
}

bool Line2D::Tangent(const Circle2D& circle, Point2D& point) const {
    return Detail::IsTangent(m_Point, m_Direction, Extent::Line, circle, point);
}

// The dot product is taken of the directions as stored, so a zero direction gives 0 and passes
// both this test and Parallel.
bool Line2D::Perpendicular(const Line2D& other) const {
    return std::fabs(m_Direction.Dot(other.m_Direction)) <= kTolerance;
}

bool Line2D::Parallel(const Line2D& other) const {
    return std::fabs(CrossProduct(m_Direction, other.m_Direction)) <= kTolerance;
}

// Works on normalised copies, because the helper takes unit vectors and the stored directions must
// keep their length. The helper's radians become degrees here, whereas LineSegment2D::AngleBetween
// returns radians.
float Line2D::AngleBetween(const Line2D& other) const {
    return Detail::AngleBetweenUnit(GetNormalized(m_Direction), GetNormalized(other.m_Direction)) *
           kRadiansToDegrees;
}

} // namespace Math
