// Ray against ray, line, segment and circle.
#include "math/Ray2D.h"

#include "math/Constants.h"
#include "math/Line2D.h"
#include "math/LineSegment2D.h"
#include "math/ShapeMath.h"

#include <cmath>

namespace Math {

using Detail::Extent;

Relation Ray2D::ClassifyToRay(const Ray2D& other, Point2D& point, LineSegment2D& overlapSegment,
                              Ray2D& overlapRay) const {
    // The cross product is the sine of the angle times both lengths, so a clear value means the
    // rays' lines cross at one point. Anything within kTolerance is handled as parallel below.
    if (std::fabs(CrossProduct(m_Direction, other.m_Direction)) > kTolerance) {
        return Detail::ClassifyCrossing(m_Origin, m_Direction, Extent::Ray, other.m_Origin, other.m_Direction,
                                        Extent::Ray, point);
    }
    // The directions are parallel here, so the other origin alone decides whether the two rays
    // share a line.
    if (Detail::OffLineCross(m_Origin, m_Direction, other.m_Origin, other.m_Direction) != 0.0f) {
        return RelationParallel;
    }

    // On one line: where each origin lies on the other ray.
    float onOther = 0.0f;  // this origin along the other ray
    float onThis = 0.0f;   // the other origin along this ray
    // Both parameters are needed for the cases below, so a failure of either, as with a zero
    // direction, ends the test before they are compared.
    if (!Detail::ParameterAlong(m_Origin.Subtract(other.m_Origin), other.m_Direction, onOther) ||
        !Detail::ParameterAlong(other.m_Origin.Subtract(m_Origin), m_Direction, onThis)) {
        return RelationCollinearApart;
    }
    if (onOther > 0.0f || onThis > 0.0f) {
        if (m_Direction.Dot(other.m_Direction) == 1.0f) {
            // The origin that lies ahead on the other ray starts the shared part. With both
            // directions (1, 0), this origin at (3, 0) and the other at (0, 0), onOther is 3 and
            // the overlap is this ray.
            overlapRay = onOther > 0.0f ? *this : other;
            return RelationOverlapRay;
        }
        // Rays facing each other share just the stretch between their origins: (0, 0) heading
        // right and (5, 0) heading left give the segment from (0, 0) to (5, 0).
        overlapSegment = LineSegment2D(m_Origin, other.m_Origin);
        return RelationOverlapSegment;
    }
    if (onOther == 0.0f) {
        point = m_Origin;
        return RelationIntersect;
    }
    if (onThis == 0.0f) {
        point = other.m_Origin;
        return RelationIntersect;
    }
    // Each origin lies behind the other ray, so the rays point away from each other.
    return RelationCollinearApart;
}

Relation Ray2D::ClassifyToCircle(const Circle2D& circle, Point2D& point1, Point2D& point2) const {
    return Detail::ClassifyToCircle(m_Origin, m_Direction, Extent::Ray, circle, point1, point2);
}

bool Ray2D::Tangent(const Circle2D& circle, Point2D& point) const {
    return Detail::IsTangent(m_Origin, m_Direction, Extent::Ray, circle, point);
}

Relation Ray2D::ClassifyToLineSegment(const LineSegment2D& segment, Point2D& point, LineSegment2D& overlap) const {
    // The segment does the work, so the code and the overlap are those of its own ClassifyToRay.
    return segment.ClassifyToRay(*this, point, overlap);
}

Relation Ray2D::ClassifyToLine(const Line2D& line, Point2D& point) const {
    // The same parallel test as in ClassifyToRay, but the second shape is passed as Extent::Line,
    // so it also counts behind its stored point while this ray still starts at its origin.
    if (std::fabs(CrossProduct(m_Direction, line.GetDirection())) > kTolerance) {
        return Detail::ClassifyCrossing(m_Origin, m_Direction, Extent::Ray, line.GetPoint(), line.GetDirection(),
                                        Extent::Line, point);
    }
    if (Detail::OffLineCross(m_Origin, m_Direction, line.GetPoint(), line.GetDirection()) != 0.0f) {
        return RelationParallel;
    }
    // A ray on the line lies in it entirely, so there is no single meeting point and point stays
    // unwritten.
    return RelationCoincident;
}

bool Ray2D::Perpendicular(const Ray2D& other) const {
    // The tolerance applies to the raw dot product, which grows with both lengths. A zero
    // direction passes this test and Parallel alike.
    return std::fabs(m_Direction.Dot(other.m_Direction)) <= kTolerance;
}

bool Ray2D::Parallel(const Ray2D& other) const {
    return std::fabs(CrossProduct(m_Direction, other.m_Direction)) <= kTolerance;
}

float Ray2D::AngleBetween(const Ray2D& other) const {
    // The helper works on unit vectors, so normalised copies are passed and the stored directions
    // keep their lengths.
    return Detail::AngleBetweenUnit(GetNormalized(m_Direction), GetNormalized(other.m_Direction)) *
           kRadiansToDegrees;
}

} // namespace Math
