// 4 × 4 column-major matrices: construction, products, inverses and the stream form.
#include "math/Matrix4x4.h"

#include "core/File.h"
#include "math/Constants.h"

#include <cmath>

namespace Math {

namespace {

// Element at row r, column c of a column-major matrix.
inline float At(const float* m, int r, int c) {
    // Columns lie one after another, so row 0, column 3 is index 12, where Translation puts x.
    return m[c * 4 + r];
}

// Determinant of the 3 × 3 minor left after removing row skipRow and column skipColumn.
float Minor(const float* m, int skipRow, int skipColumn) {
    int rows[3];
    int columns[3];
    // Collects the three remaining indices in ascending order: skipping row 1 gives rows 0, 2 and
    // 3. The ascending order matters because swapping two rows would flip the sign of the result.
    for (int i = 0, r = 0; i < 4; ++i) {
        if (i != skipRow) rows[r++] = i;
    }
    for (int i = 0, c = 0; i < 4; ++i) {
        if (i != skipColumn) columns[c++] = i;
    }
    const float a = At(m, rows[0], columns[0]), b = At(m, rows[0], columns[1]), c = At(m, rows[0], columns[2]);
    const float d = At(m, rows[1], columns[0]), e = At(m, rows[1], columns[1]), f = At(m, rows[1], columns[2]);
    const float g = At(m, rows[2], columns[0]), h = At(m, rows[2], columns[1]), i = At(m, rows[2], columns[2]);
    // This is the plain minor; GetAdjugate adds the checkerboard sign.
    return a * (e * i - f * h) - b * (d * i - f * g) + c * (d * h - e * g);
}

} // namespace

// Elements 12 to 14 are the top of the last column, which the product with a Vector4 multiplies by
// w. A vector with w = 1 is moved, one with w = 0 is not.
Matrix4x4 Matrix4x4::Translation(float x, float y, float z) {
    Matrix4x4 result;
    result.m[12] = x;
    result.m[13] = y;
    result.m[14] = z;
    return result;
}

Matrix4x4 Matrix4x4::Scale(float x, float y, float z) {
    Matrix4x4 result;
    result.m[0] = x;
    result.m[5] = y;
    result.m[10] = z;
    return result;
}

Matrix4x4 Matrix4x4::RotationZ(float degrees) {
    Matrix4x4 result;
    SetRotationZ(result, degrees);
    return result;
}

// Overwrites the whole matrix, so a translation or scale it held is lost. Index 1 is row 1, column
// 0, hence +s there and −s at index 4: 90 degrees takes (1, 0) to (0, 1).
void SetRotationZ(Matrix4x4& matrix, float degrees) {
    const float t = degrees * kDegreesToRadians;
    const float c = std::cos(t);
    const float s = std::sin(t);
    for (float& value : matrix.m) value = 0.0f;
    matrix.m[0] = c;
    matrix.m[1] = s;
    matrix.m[4] = -s;
    matrix.m[5] = c;
    matrix.m[10] = 1.0f;
    matrix.m[15] = 1.0f;
}

// fovy is the full vertical angle in degrees. Element 11 makes w equal to −z, and element 15 must
// stay 0 for that. With near 1 and far 3, elements 10 and 14 are −2 and −3: z = −1 gives −1 / 1 =
// −1 and z = −3 gives 3 / 3 = 1. Equal distances or a zero aspect would divide by zero.
Matrix4x4 Matrix4x4::Perspective(float fovy, float aspect, float nearDistance, float farDistance) {
    const float f = 1.0f / std::tan(fovy / 2.0f * kPi / 180.0f);
    Matrix4x4 result;
    for (float& value : result.m) value = 0.0f;
    result.m[0] = f / aspect;
    result.m[5] = f;
    result.m[10] = (nearDistance + farDistance) / (nearDistance - farDistance);
    result.m[14] = 2.0f * nearDistance * farDistance / (nearDistance - farDistance);
    result.m[11] = -1.0f;
    return result;
}

// Maps left to −1 and right to 1, and likewise bottom and top. For left 0 and right 800, element 0
// is 0.0025 and element 12 is −1, so x = 800 gives 2 − 1 = 1. Passing bottom greater than top
// flips y; equal bounds would divide by zero.
Matrix4x4 Matrix4x4::Orthographic2D(float left, float right, float bottom, float top) {
    Matrix4x4 result;
    for (float& value : result.m) value = 0.0f;
    result.m[0] = 2.0f / (right - left);
    result.m[5] = 2.0f / (top - bottom);
    result.m[10] = -1.0f;
    result.m[12] = (right + left) / (left - right);
    result.m[13] = (top + bottom) / (bottom - top);
    result.m[15] = 1.0f;
    return result;
}

// The right-hand matrix acts first on a column vector. The result is separate from both operands,
// so either of them may be assigned the product.
Matrix4x4 Matrix4x4::operator*(const Matrix4x4& rhs) const {
    Matrix4x4 result;
    for (int c = 0; c < 4; ++c) {
        for (int r = 0; r < 4; ++r) {
            result.m[c * 4 + r] = At(m, r, 0) * At(rhs.m, 0, c) + At(m, r, 1) * At(rhs.m, 1, c) +
                                  At(m, r, 2) * At(rhs.m, 2, c) + At(m, r, 3) * At(rhs.m, 3, c);
        }
    }
    return result;
}

void Matrix4x4::Transpose() {
    for (int r = 0; r < 4; ++r) {
        // Starts right of the diagonal so that each pair is swapped once; going through all
        // columns would swap each pair back again.
        for (int c = r + 1; c < 4; ++c) {
            const float value = m[c * 4 + r];
            m[c * 4 + r] = m[r * 4 + c];
            m[r * 4 + c] = value;
        }
    }
}

// Fills the adjugate and returns the determinant from the same cofactors, so both inverses need
// just one pass. The matrix itself is not changed.
float Matrix4x4::GetAdjugate(float (&adjugate)[16]) const {
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) {
            // The sign is + where r + c is even. The cofactor of (0, 1) is stored at index 1,
            // which in column-major order is row 1, column 0.
            const float cofactor = ((r + c) % 2 == 0 ? 1.0f : -1.0f) * Minor(m, r, c);
            // Transposed: the cofactor of (r, c) goes to (c, r).
            adjugate[r * 4 + c] = cofactor;
        }
    }
    // Expansion along row 0: Σc m(0, c) × cofactor(0, c), the cofactor now at (c, 0).
    return At(m, 0, 0) * adjugate[0] + At(m, 0, 1) * adjugate[1] + At(m, 0, 2) * adjugate[2] +
           At(m, 0, 3) * adjugate[3];
}

float Matrix4x4::GetDeterminant() const {
    float adjugate[16];
    return GetAdjugate(adjugate);
}

// Skips only a determinant of exactly zero, leaving the matrix as it was; GetInverse already gives
// up within the tolerance. The adjugate is complete before m is overwritten, which inverting in
// place depends on.
void Matrix4x4::Invert() {
    float adjugate[16];
    const float det = GetAdjugate(adjugate);
    if (det == 0.0f) return;
    for (int i = 0; i < 16; ++i) m[i] = adjugate[i] / det;
}

Matrix4x4 Matrix4x4::GetInverse() const {
    float adjugate[16];
    const float det = GetAdjugate(adjugate);
    // Starts as a copy of this matrix, so when the determinant is within the tolerance the caller
    // gets the original back, with nothing to mark it as not inverted.
    Matrix4x4 result(*this);
    if (det > -kTolerance && det < kTolerance) return result;
    for (int i = 0; i < 16; ++i) result.m[i] = adjugate[i] / det;
    return result;
}

bool Matrix4x4::operator==(const Matrix4x4& other) const {
    for (int i = 0; i < 16; ++i) {
        if (m[i] != other.m[i]) return false;
    }
    return true;
}

// Takes v as a column vector and returns w as computed; dividing by w, as Perspective requires, is
// left to the caller.
Vector4 operator*(const Matrix4x4& matrix, const Vector4& v) {
    const float* m = matrix.m;
    return Vector4(m[0] * v.x + m[4] * v.y + m[8] * v.z + m[12] * v.w,
                   m[1] * v.x + m[5] * v.y + m[9] * v.z + m[13] * v.w,
                   m[2] * v.x + m[6] * v.y + m[10] * v.z + m[14] * v.w,
                   m[3] * v.x + m[7] * v.y + m[11] * v.z + m[15] * v.w);
}

// Scales element 15 and the rest of the bottom row too, so w grows by the same factor and a later
// division by w cancels the scaling.
Matrix4x4 operator*(const Matrix4x4& matrix, float s) {
    Matrix4x4 result;
    for (int i = 0; i < 16; ++i) result.m[i] = matrix.m[i] * s;
    return result;
}

// Writes the elements in storage order, column by column, and operator>> reads them back the same
// way. A change to the layout would change the stream form. Returning the file allows chained
// writes.
Core::File& operator<<(Core::File& file, const Matrix4x4& matrix) {
    for (float value : matrix.m) file.WriteFloat(value);
    return file;
}

Core::File& operator>>(Core::File& file, Matrix4x4& matrix) {
    file.ReadFloats(matrix.m, 16);
    return file;
}

} // namespace Math
