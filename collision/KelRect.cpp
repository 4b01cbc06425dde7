/*
 * Stores the collision rectangle and does the arithmetic on it, with bottom as the smaller y. Save
 * and Load share one order of four floats. The overlap test and the intersection both work axis by
 * axis but answer differently: the first accepts a bare touch, the second wants a whole unit of
 * width and height.
 */
#include "collision/KelRect.h"

#include "collision/Truncate.h"

#include "core/File.h"
#include "math/Matrix3x3.h"
#include "math/Point2D.h"
#include "math/SavedValueBounds.h"

namespace Collision2D {

void KelRect::Save(Core::File& file) const {
    // A rectangle follows its owner's pose: held to the reader's rule as it is written.
    const float values[4] = {top, left, right, bottom};
    Math::WriteSavedValues(file, "a collision rectangle", values, 4);
}

bool KelRect::Load(Core::File& file) {
    float values[4];
    if (!Math::ReadSavedValues(file, "a collision rectangle", values, 4)) return false;
    top = values[0];
    left = values[1];
    right = values[2];
    bottom = values[3];
    return true;
}

namespace {
bool Within(float value, float low, float high) { return value >= low && value <= high; }
} // namespace

// On each axis the ranges meet when an edge of b lies inside a, or when a lies wholly inside b.
// The last case needs its own test: with a from 4 to 6 and b from 0 to 10, neither edge of b is
// within a.
bool RectanglesOverlap(const KelRect& a, const KelRect& b) {
    const bool xMeet = Within(b.right, a.left, a.right) || Within(b.left, a.left, a.right) ||
                       (a.left >= b.left && a.right <= b.right);
    const bool yMeet = Within(b.bottom, a.bottom, a.top) || Within(b.top, a.bottom, a.top) ||
                       (a.bottom >= b.bottom && a.top <= b.top);
    return xMeet && yMeet;
}

bool IntersectRectangles(const KelRect& a, const KelRect& b, KelRect& out) {
    out.right = a.right < b.right ? a.right : b.right;
    out.bottom = a.bottom > b.bottom ? a.bottom : b.bottom;
    out.left = a.left > b.left ? a.left : b.left;
    out.top = a.top < b.top ? a.top : b.top;
    // Rectangles that lie apart give a negative size and so false. A shared strip from 9.5 to 10
    // is 0.5 wide, truncates to 0 and is refused too.
    const std::int32_t width = TruncateToInt(out.right - out.left);
    const std::int32_t height = TruncateToInt(out.top - out.bottom);
    return width >= 1 && height >= 1;
}

void UniteRectangles(const KelRect& a, const KelRect& b, KelRect& out) {
    const float top = a.top > b.top ? a.top : b.top;
    const float bottom = a.bottom < b.bottom ? a.bottom : b.bottom;
    const float left = a.left < b.left ? a.left : b.left;
    const float right = a.right > b.right ? a.right : b.right;
    out.top = top;
    out.bottom = bottom;
    out.left = left;
    out.right = right;
}

void TransformRectangle(const KelRect& src, KelRect& dst, float x, float y, float angle) {
    KelRect result = src;
    if (angle != 0.0f && angle != 360.0f) {
        const Math::Matrix3x3 rotation = Math::Matrix3x3::Rotation(angle);
        const Math::Point2D corners[4] = {
            Math::Point2D(src.right, src.top), Math::Point2D(src.left, src.top),
            Math::Point2D(src.left, src.bottom), Math::Point2D(src.right, src.bottom)};
        // The reversed start values let the first corner replace all four edges, provided its
        // coordinates lie between -99999 and 99999. A 10 by 2 rectangle turned by 90 degrees ends
        // up 2 wide and 10 high.
        result.left = 99999.0f;
        result.bottom = 99999.0f;
        result.right = -99999.0f;
        result.top = -99999.0f;
        for (const Math::Point2D& corner : corners) {
            const Math::Point2D p = Math::Matrix3x3::TransformPoint(rotation, corner);
            if (p.x < result.left) result.left = p.x;
            if (p.y < result.bottom) result.bottom = p.y;
            if (p.x > result.right) result.right = p.x;
            if (p.y > result.top) result.top = p.y;
        }
    }
    result.top += y;
    result.bottom += y;
    result.left += x;
    result.right += x;
    // Writing dst last lets src and dst be the same rectangle.
    dst = result;
}

} // namespace Collision2D
