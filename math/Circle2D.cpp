// Circle against circle, and the circle's stream form.
#include "math/Circle2D.h"

#include "core/File.h"
#include "math/LineSegment2D.h"

#include <cmath>

namespace Math {

Relation Circle2D::ClassifyToCircle(const Circle2D& other, Point2D& point1, Point2D& point2) const {
    const float r1 = m_Radius;
    const float r2 = other.m_Radius;
    const Vector2D between = other.m_Center.Subtract(m_Center);
    const float d = between.GetLength();

    if (r2 + d < r1) return RelationContains;
    if (d + r1 < r2) return RelationInside;
    if (m_Center == other.m_Center && r1 == r2) return RelationCoincident;
    // Equal radii whose centres differ by less than the distance can resolve: the
    // touching point below would divide 0 by 0.
    if (d == 0.0f) return RelationCoincident;

    const float d2 = d * d;
    const Vector2D u = GetNormalized(between);
    const float a = (d2 + r1 * r1 - r2 * r2) / (2.0f * d);
    const Point2D foot = m_Center.Add(u.Scale(a));

    const float inner = r1 - r2;
    if (d2 == inner * inner) {
        point1 = foot;
        return RelationTouchInside;
    }
    const float outer = r1 + r2;
    if (d2 > outer * outer) return RelationApart;
    if (d2 == outer * outer) {
        point1 = foot;
        return RelationTouchOutside;
    }
    // Next to a touching case rounding can make a exceed r1; the chord is then a point.
    const float halfChordSquared = r1 * r1 - a * a;
    const float h = halfChordSquared > 0.0f ? std::sqrt(halfChordSquared) : 0.0f;
    const Vector2D n = GetNormalized(Vector2D(-between.y, between.x));
    point1 = foot.Add(n.Scale(h));
    point2 = foot.Add(n.Scale(h).GetNegated());
    return RelationTwoPoints;
}

Relation Circle2D::ClassifyToLineSegment(const LineSegment2D& segment, Point2D& point1, Point2D& point2) const {
    return segment.ClassifyToCircle(*this, point1, point2);
}

void Circle2D::Save(Core::File& file) const {
    m_Center.Save(file);
    file.WriteFloat(m_Radius);
}

void Circle2D::Load(Core::File& file) {
    float values[3];
    if (!file.ReadFloats(values, 3)) return;
    m_Center = Point2D(values[0], values[1]);
    m_Radius = values[2];
}

} // namespace Math
