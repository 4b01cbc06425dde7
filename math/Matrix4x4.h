// 4 × 4 matrices in the OpenGL layout: column-major, m0 m1 m2 m3 the first column,
// the translation in m12, m13, m14.
#pragma once

#include "math/Vector3.h"

namespace Core {
class File;
}

namespace Math {

class Matrix4x4 {
public:
    // Identity.
    Matrix4x4() { SetIdentity(); }
    // The sixteen values in storage (column-major) order.
    explicit Matrix4x4(const float (&values)[16]) {
        for (int i = 0; i < 16; ++i) m[i] = values[i];
    }

    // Inline, like the constructors: matrices are made and filled per node per frame, and
    // a call between the stores and the reads that follow them costs more than the stores.
    void SetIdentity() {
        for (float& value : m) value = 0.0f;
        m[0] = m[5] = m[10] = m[15] = 1.0f;
    }
    static Matrix4x4 Identity() { return Matrix4x4(); }
    static Matrix4x4 Translation(float x, float y, float z);
    static Matrix4x4 Scale(float x, float y, float z);
    static Matrix4x4 RotationZ(float degrees);
    // gluPerspective's matrix: fovy in degrees.
    static Matrix4x4 Perspective(float fovy, float aspect, float nearDistance, float farDistance);
    // gluOrtho2D's matrix (depth range −1 to 1).
    static Matrix4x4 Orthographic2D(float left, float right, float bottom, float top);

    // this × rhs
    Matrix4x4 operator*(const Matrix4x4& rhs) const;
    void Transpose();
    float GetDeterminant() const;
    // In place: the adjugate divided by the determinant; unchanged when the
    // determinant is exactly 0.
    void Invert();
    // A new inverse; a plain copy when the determinant lies strictly between
    // −kTolerance and kTolerance.
    Matrix4x4 GetInverse() const;

    bool operator==(const Matrix4x4& other) const;
    bool operator!=(const Matrix4x4& other) const { return !(*this == other); }

    float m[16];

private:
    // The transposed cofactor matrix, and the determinant by expansion along row 0.
    float GetAdjugate(float (&adjugate)[16]) const;
};

// In place: a rotation about z (degrees, counter-clockwise).
void SetRotationZ(Matrix4x4& matrix, float degrees);
// The point with w = 1. Inline: bounds and culling call it eight times per node per frame.
inline Vector3 TransformPoint(const Matrix4x4& matrix, const Vector3& point) {
    const float* m = matrix.m;
    return Vector3(m[0] * point.x + m[4] * point.y + m[8] * point.z + m[12],
                   m[1] * point.x + m[5] * point.y + m[9] * point.z + m[13],
                   m[2] * point.x + m[6] * point.y + m[10] * point.z + m[14]);
}
Vector4 operator*(const Matrix4x4& matrix, const Vector4& v);
Matrix4x4 operator*(const Matrix4x4& matrix, float s);

// Stream form: the sixteen floats in storage order, 64 bytes.
Core::File& operator<<(Core::File& file, const Matrix4x4& matrix);
Core::File& operator>>(Core::File& file, Matrix4x4& matrix);

} // namespace Math
