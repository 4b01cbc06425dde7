// 2D vector arithmetic and stream form.
#include "math/Vector2D.h"

#include "core/File.h"
#include "math/Constants.h"

#include <cmath>

namespace Math {

// Moves vectors to and from a file as two floats, x first, and supplies the free arithmetic
// functions, which return new values. The stream operators go through Save and Load, so a short
// read through them leaves the vector as it was without telling the caller; ReadVector reads the
// same form and reports it.
void Vector2D::Save(Core::File& file) const {
    file.WriteFloat(x);
    file.WriteFloat(y);
}

void Vector2D::Load(Core::File& file) {
    // Both floats arrive before either is assigned, so a failed read never leaves a new x beside
    // an old y.
    float values[2];
    if (!file.ReadFloats(values, 2)) return;
    x = values[0];
    y = values[1];
}

Vector2D Subtract(const Vector2D& a, const Vector2D& b) {
    return Vector2D(a.x - b.x, a.y - b.y);
}

Vector2D MultiplyVectorByScalar(const Vector2D& v, float s) {
    return Vector2D(v.x * s, v.y * s);
}

Vector2D MultiplyScalarByVector(float s, const Vector2D& v) {
    return Vector2D(s * v.x, s * v.y);
}

Vector2D DivideVectorByScalar(const Vector2D& v, float s) {
    return Vector2D(v.x / s, v.y / s);
}

Vector2D GetNormalized(const Vector2D& v) {
    const float length = v.GetLength();
    // Only an exact zero length is caught; (3, 4) has length 5 and gives (0.6, 0.8).
    if (length == 0.0f) return Vector2D();
    return Vector2D(v.x / length, v.y / length);
}

// Both ends of the band count as within it, and a NaN value does not.
bool IsWithinTolerance(float value, float reference, float tolerance) {
    return reference - tolerance <= value && value <= reference + tolerance;
}

Core::File& operator<<(Core::File& file, const Vector2D& v) {
    v.Save(file);
    return file;
}

Core::File& operator>>(Core::File& file, Vector2D& v) {
    v.Load(file);
    return file;
}

bool ReadVector(Core::File& file, Vector2D& v) {
    float values[2];
    if (!file.ReadFloats(values, 2)) return false;
    v = Vector2D(values[0], values[1]);
    return true;
}

} // namespace Math
