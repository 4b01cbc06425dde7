// The 2D displacement value type (directions, sizes, velocities), single precision.
#pragma once

#include "math/Constants.h"

#include <cmath>

namespace Core {
class File;
}

namespace Math {

class Vector2D {
public:
    Vector2D() = default;
    Vector2D(float xValue, float yValue) : x(xValue), y(yValue) {}

    bool operator==(const Vector2D& other) const { return x == other.x && y == other.y; }
    bool operator!=(const Vector2D& other) const { return x != other.x || y != other.y; }

    void SetZero() { x = 0.0f; y = 0.0f; }
    Vector2D Add(const Vector2D& v) const { return Vector2D(x + v.x, y + v.y); }
    Vector2D& operator+=(const Vector2D& v) { x += v.x; y += v.y; return *this; }
    Vector2D& operator-=(const Vector2D& v) { x -= v.x; y -= v.y; return *this; }
    Vector2D GetNegated() const { return Vector2D(-x, -y); }
    Vector2D Scale(float s) const { return Vector2D(x * s, y * s); }
    float GetLength() const { return std::sqrt(x * x + y * y); }
    float Dot(const Vector2D& v) const { return x * v.x + y * v.y; }
    // In place; a vector shorter than kTolerance is left as it is.
    void Normalize() {
        const float length = GetLength();
        if (length < kTolerance) return;
        x /= length;
        y /= length;
    }

    // Stream form: x then y, 4-byte floats, no tag.
    void Save(Core::File& file) const;
    void Load(Core::File& file);

    float x = 0.0f;
    float y = 0.0f;
};

Vector2D Subtract(const Vector2D& a, const Vector2D& b);
Vector2D MultiplyVectorByScalar(const Vector2D& v, float s);
Vector2D MultiplyScalarByVector(float s, const Vector2D& v);
// Not guarded: dividing by 0 gives the IEEE infinities and NaNs.
Vector2D DivideVectorByScalar(const Vector2D& v, float s);
// Defined here so the collision sweeps, which call these per end point, inline them.
inline float DotProduct(const Vector2D& a, const Vector2D& b) { return a.x * b.x + a.y * b.y; }
// A unit copy; the zero vector stays zero (no threshold here, unlike Normalize).
Vector2D GetNormalized(const Vector2D& v);
bool IsWithinTolerance(float value, float reference, float tolerance);
// cross(a, b) = a.x b.y - a.y b.x
inline float CrossProduct(const Vector2D& a, const Vector2D& b) { return a.x * b.y - a.y * b.x; }

Core::File& operator<<(Core::File& file, const Vector2D& v);
Core::File& operator>>(Core::File& file, Vector2D& v);
// The stream form read by a record reader: false, with `v` untouched, when the bytes run out.
bool ReadVector(Core::File& file, Vector2D& v);

} // namespace Math
