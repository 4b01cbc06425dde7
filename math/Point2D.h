// The 2D position value type, single precision. Same layout as Vector2D; a point minus
// a point is a vector, a point plus a vector is a point.
#pragma once

#include "math/Relation.h"
#include "math/Vector2D.h"

namespace Core {
class File;
}

namespace Math {

class Circle2D;
class Line2D;

class Point2D {
public:
    Point2D() = default;
    Point2D(float xValue, float yValue) : x(xValue), y(yValue) {}

    bool operator==(const Point2D& other) const { return x == other.x && y == other.y; }
    bool operator!=(const Point2D& other) const { return x != other.x || y != other.y; }

    // The point moved by v.
    Point2D Add(const Vector2D& v) const { return Point2D(x + v.x, y + v.y); }
    // this - p
    Vector2D Subtract(const Point2D& p) const { return Vector2D(x - p.x, y - p.y); }

    // RelationOutside (2), RelationInside (3) or RelationOn (0), by exact comparison
    // of the distance to the centre with the radius.
    Relation ClassifyToCircle(const Circle2D& circle) const;
    // Foot of the perpendicular on the line through linePoint along direction, and the
    // distance to it. A zero direction makes the line a single point: the foot is
    // linePoint.
    float ProjectOntoLine(const Point2D& linePoint, const Vector2D& direction, Point2D& foot) const;
    // The same for a Line2D, except that a zero direction leaves foot unwritten and
    // measures the distance to its previous value.
    float ProjectOntoLine2D(const Line2D& line, Point2D& foot) const;

    // Stream form: x then y, 4-byte floats, no tag.
    void Save(Core::File& file) const;
    void Load(Core::File& file);

    float x = 0.0f;
    float y = 0.0f;
};

// a - b
Vector2D Subtract(const Point2D& a, const Point2D& b);
Vector2D GetDifference(const Point2D& a, const Point2D& b);

Core::File& operator<<(Core::File& file, const Point2D& p);
Core::File& operator>>(Core::File& file, Point2D& p);
// The stream form read by a record reader: false, with `p` untouched, when the bytes run out.
bool ReadPoint(Core::File& file, Point2D& p);

} // namespace Math
