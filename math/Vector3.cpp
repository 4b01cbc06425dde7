// 3D vector length, normalisation and cross product.
#include "math/Vector3.h"

#include <cmath>

namespace Math {

// Measures and normalises 3D vectors in place, and builds the perpendicular of two.
float Vector3::GetLength() const {
    return std::sqrt(x * x + y * y + z * z);
}

void Vector3::Normalize() {
    const float length = GetLength();
    if (length == 0.0f) return;
    x /= length;
    y /= length;
    z /= length;
}

// Order matters: (1, 0, 0) with (0, 1, 0) gives (0, 0, 1), and swapping them negates it.
Vector3 CrossProduct(const Vector3& a, const Vector3& b) {
    return Vector3(a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x);
}

} // namespace Math
