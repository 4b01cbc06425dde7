// 3 × 3 row-major 2D affine transforms.
#include "math/Matrix3x3.h"

#include "core/File.h"
#include "math/Constants.h"

#include <cmath>

namespace Math {

// The arguments run row by row, so the translation goes in the third and sixth places. The bottom
// row is stored as given, without a check that it is (0, 0, 1).
Matrix3x3::Matrix3x3(float m0, float m1, float m2, float m3, float m4, float m5, float m6, float m7, float m8)
    : m{m0, m1, m2, m3, m4, m5, m6, m7, m8} {}

void Matrix3x3::SetIdentity() {
    for (int i = 0; i < 9; ++i) m[i] = 0.0f;
    m[0] = m[4] = m[8] = 1.0f;
}

// With TransformPoint the right-hand matrix acts first: Translation(5, 0) * Rotation(90) turns (1,
// 0) into (0, 1) and then moves it to (5, 1). The product is built in a separate matrix, so a = a
// * b is fine.
Matrix3x3 Matrix3x3::operator*(const Matrix3x3& rhs) const {
    Matrix3x3 result;
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 3; ++column) {
            result.m[row * 3 + column] = m[row * 3] * rhs.m[column] + m[row * 3 + 1] * rhs.m[3 + column] +
                                         m[row * 3 + 2] * rhs.m[6 + column];
        }
    }
    return result;
}

// The constructor has already set the identity, so only the two translation elements need writing.
Matrix3x3 Matrix3x3::Translation(float tx, float ty) {
    Matrix3x3 result;
    result.m[2] = tx;
    result.m[5] = ty;
    return result;
}

Matrix3x3 Matrix3x3::TranslationFromPoint(const Point2D& point) {
    return Translation(point.x, point.y);
}

Matrix3x3 Matrix3x3::Rotation(float degrees) {
    const float t = degrees * kDegreesToRadians;
    const float c = std::cos(t);
    const float s = std::sin(t);
    return Matrix3x3(c, -s, 0.0f, s, c, 0.0f, 0.0f, 0.0f, 1.0f);
}

Point2D Matrix3x3::TransformPointRowTranslation(const Matrix3x3& matrix, const Point2D& point) {
    const float* m = matrix.m;
    return Point2D(m[0] * point.x + m[1] * point.y + m[6], m[3] * point.x + m[4] * point.y + m[7]);
}

// Expanded along the top row. With a bottom row (0, 0, 1) it comes down to m0·m4 − m1·m3, so
// translation has no effect on it and a pure rotation gives 1.
float Matrix3x3::GetDeterminant() const {
    return m[0] * (m[4] * m[8] - m[7] * m[5]) - m[1] * (m[3] * m[8] - m[5] * m[6]) +
           m[2] * (m[3] * m[7] - m[4] * m[6]);
}

void Matrix3x3::Invert(const Matrix3x3& source, Matrix3x3& destination) {
    // When the determinant is too small the function returns without any signal, so a caller that
    // must know has to test GetDeterminant itself.
    const float det = source.GetDeterminant();
    // Written so that a determinant that is not a number leaves the destination too.
    if (!(det <= -kTolerance || det >= kTolerance)) return;
    const float* m = source.m;
    // Computed whole before the destination is touched, so inverting in place works.
    const float inverse[9] = {
        (m[4] * m[8] - m[7] * m[5]) / det, (m[2] * m[7] - m[8] * m[1]) / det, (m[5] * m[1] - m[2] * m[4]) / det,
        (m[6] * m[5] - m[8] * m[3]) / det, (m[0] * m[8] - m[2] * m[6]) / det, (m[2] * m[3] - m[5] * m[0]) / det,
        (m[7] * m[3] - m[6] * m[4]) / det, (m[6] * m[1] - m[7] * m[0]) / det, (m[0] * m[4] - m[3] * m[1]) / det,
    };
    for (int i = 0; i < 9; ++i) destination.m[i] = inverse[i];
}

void Matrix3x3::Save(Core::File& file) const {
    for (float value : m) file.WriteFloat(value);
}

void Matrix3x3::Load(Core::File& file) {
    file.ReadFloats(m, 9);
}

// Exact comparison, element by element: matrices that differ only by rounding are unequal, and one
// holding a NaN is unequal even to itself.
bool Matrix3x3::operator==(const Matrix3x3& other) const {
    for (int i = 0; i < 9; ++i) {
        if (m[i] != other.m[i]) return false;
    }
    return true;
}

// Scales all nine elements, m8 included. TransformPoint ignores the bottom row, so for it the
// effect is to multiply the resulting point by s, translation and all.
Matrix3x3 operator*(const Matrix3x3& matrix, float s) {
    Matrix3x3 result;
    for (int i = 0; i < 9; ++i) result.m[i] = matrix.m[i] * s;
    return result;
}

Matrix3x3 operator*(float s, const Matrix3x3& matrix) {
    return matrix * s;
}

} // namespace Math
