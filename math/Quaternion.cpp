// Quaternion product, normalisation, axis-angle construction and matrix form.
#include "math/Quaternion.h"

#include "math/Constants.h"
#include "math/Matrix4x4.h"

#include <cmath>

namespace Math {

Quaternion& Quaternion::operator*=(const Quaternion& q) {
    // Each line below needs the old components, so they are copied before w is overwritten.
    const float w0 = w, x0 = x, y0 = y, z0 = z;
    w = w0 * q.w - x0 * q.x - y0 * q.y - z0 * q.z;
    x = w0 * q.x + x0 * q.w + y0 * q.z - z0 * q.y;
    y = w0 * q.y + y0 * q.w + z0 * q.x - x0 * q.z;
    z = w0 * q.z + z0 * q.w + x0 * q.y - y0 * q.x;
    return *this;
}

void Quaternion::Normalize() {
    const float length = std::sqrt(w * w + x * x + y * y + z * z);
    // A zero quaternion has no direction to keep, and dividing by its length would turn all four
    // components into NaN.
    if (length == 0.0f) return;
    w /= length;
    x /= length;
    y /= length;
    z /= length;
}

void Quaternion::FromAxisAngle(Vector3& axis, float degrees) {
    axis.Normalize();
    // A rotation quaternion holds the cosine and sine of half the angle: 90 degrees about z gives
    // w = z = 0.7071.
    const float h = degrees * kHalfDegreesToRadians;
    const float s = std::sin(h);
    w = std::cos(h);
    x = s * axis.x;
    y = s * axis.y;
    z = s * axis.z;
    // Rounding in the sine, the cosine and the axis can leave the length slightly off 1, and
    // ToMatrix relies on it being 1.
    Normalize();
}

// q must have unit length: the 1 - 2(...) terms on the diagonal hold only then, and nothing here
// normalises it.
void Quaternion::ToMatrix(const Quaternion& q, Matrix4x4& matrix) {
    float* m = matrix.m;
    m[0] = 1.0f - 2.0f * (q.y * q.y + q.z * q.z);
    m[1] = 2.0f * (q.x * q.y - q.z * q.w);
    m[2] = 2.0f * (q.x * q.z + q.y * q.w);
    m[3] = 0.0f;
    m[4] = 2.0f * (q.x * q.y + q.z * q.w);
    m[5] = 1.0f - 2.0f * (q.x * q.x + q.z * q.z);
    m[6] = 2.0f * (q.y * q.z - q.x * q.w);
    m[7] = 0.0f;
    m[8] = 2.0f * (q.x * q.z - q.y * q.w);
    m[9] = 2.0f * (q.y * q.z + q.x * q.w);
    m[10] = 1.0f - 2.0f * (q.x * q.x + q.y * q.y);
    m[11] = 0.0f;
    m[12] = 0.0f;
    m[13] = 0.0f;
    m[14] = 0.0f;
    m[15] = 1.0f;
}

} // namespace Math
