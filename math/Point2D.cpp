// 2D point arithmetic, projection, the point-in-circle test and the stream form.
#include "math/Point2D.h"

#include "core/File.h"
#include "math/Circle2D.h"
#include "math/Line2D.h"

namespace Math {

Relation Point2D::ClassifyToCircle(const Circle2D& circle) const {
    const float distance = Subtract(circle.GetCenter()).GetLength();
    const float radius = circle.GetRadius();
    // The comparison has no tolerance: from (3, 4) to a centre at (0, 0) the distance is 5, and
    // only a radius of exactly 5 answers RelationOn.
    if (distance > radius) return RelationOutside;
    if (distance < radius) return RelationInside;
    return RelationOn;
}

float Point2D::ProjectOntoLine(const Point2D& linePoint, const Vector2D& direction, Point2D& foot) const {
    const float lengthSquared = direction.Dot(direction);
    if (lengthSquared == 0.0f) {
        // A zero direction (a zero-length segment of a level file) would divide 0 by 0.
        foot = linePoint;
    } else {
        // Dividing by the squared length lets direction have any length. For the point (3, 4),
        // linePoint (0, 0) and direction (2, 0), t is 6 / 4 = 1.5, the foot (3, 0) and the
        // distance 4.
        const float t = direction.Dot(Subtract(linePoint)) / lengthSquared;
        foot = linePoint.Add(direction.Scale(t));
    }
    return Subtract(foot).GetLength();
}

float Point2D::ProjectOntoLine2D(const Line2D& line, Point2D& foot) const {
    const Vector2D& direction = line.GetDirection();
    const float lengthSquared = direction.Dot(direction);
    // The caller must set foot beforehand if the direction can be zero, because the return value
    // is then measured to whatever it holds.
    if (lengthSquared != 0.0f) {
        const Point2D& linePoint = line.GetPoint();
        const float t = direction.Dot(Subtract(linePoint)) / lengthSquared;
        foot = linePoint.Add(direction.Scale(t));
    }
    return Subtract(foot).GetLength();
}

// The order must stay that of Load and ReadPoint, which take both floats as one block.
void Point2D::Save(Core::File& file) const {
    file.WriteFloat(x);
    file.WriteFloat(y);
}

void Point2D::Load(Core::File& file) {
    float values[2];
    // Reading into a local array first keeps a short read from changing x and y. The caller is not
    // told; ReadPoint is the form that reports it.
    if (!file.ReadFloats(values, 2)) return;
    x = values[0];
    y = values[1];
}

Vector2D Subtract(const Point2D& a, const Point2D& b) {
    return a.Subtract(b);
}

Vector2D GetDifference(const Point2D& a, const Point2D& b) {
    return Vector2D(a.x - b.x, a.y - b.y);
}

Core::File& operator<<(Core::File& file, const Point2D& p) {
    p.Save(file);
    return file;
}

Core::File& operator>>(Core::File& file, Point2D& p) {
    p.Load(file);
    return file;
}

bool ReadPoint(Core::File& file, Point2D& p) {
    float values[2];
    if (!file.ReadFloats(values, 2)) return false;
    p = Point2D(values[0], values[1]);
    return true;
}

} // namespace Math
