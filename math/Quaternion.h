// Rotation quaternions of the free-flying debug camera; components w, x, y, z.
#pragma once

#include "math/Vector3.h"

namespace Math {

class Matrix4x4;

class Quaternion {
public:
    // The identity rotation.
    Quaternion() = default;
    Quaternion(float wValue, float xValue, float yValue, float zValue) : w(wValue), x(xValue), y(yValue), z(zValue) {}

    bool operator==(const Quaternion& other) const {
        return w == other.w && x == other.x && y == other.y && z == other.z;
    }

    // Hamilton product this × q.
    Quaternion& operator*=(const Quaternion& q);
    // Unchanged when the length is 0.
    void Normalize();
    // Rotation of degrees about axis. The caller's axis is normalised in place.
    void FromAxisAngle(Vector3& axis, float degrees);
    // The rotation matrix in the engine's column-major layout.
    static void ToMatrix(const Quaternion& quaternion, Matrix4x4& matrix);

    float w = 1.0f;
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
};

} // namespace Math
