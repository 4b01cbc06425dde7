// The 2D affine transform of the collision and physics engines: a 3 × 3 matrix stored
// row by row, rotation in its upper-left 2 × 2 block, translation in m2 and m5.
#pragma once

#include "math/Point2D.h"

namespace Core {
class File;
}

namespace Math {

class Matrix3x3 {
public:
    // Identity.
    Matrix3x3() { SetIdentity(); }
    Matrix3x3(float m0, float m1, float m2, float m3, float m4, float m5, float m6, float m7, float m8);

    void SetIdentity();
    // Row-major product: element (i, j) = Σk this(i, k) × rhs(k, j).
    Matrix3x3 operator*(const Matrix3x3& rhs) const;

    static Matrix3x3 Translation(float tx, float ty);
    static Matrix3x3 TranslationFromPoint(const Point2D& point);
    // Counter-clockwise for positive degrees with y up.
    static Matrix3x3 Rotation(float degrees);

    // (m0 x + m1 y + m2, m3 x + m4 y + m5). Inline: the collision sweeps place points with
    // it many times per object and frame.
    static Point2D TransformPoint(const Matrix3x3& matrix, const Point2D& point) {
        const float* m = matrix.m;
        return Point2D(m[0] * point.x + m[1] * point.y + m[2], m[3] * point.x + m[4] * point.y + m[5]);
    }
    // (m0 x + m1 y + m6, m3 x + m4 y + m7): for matrices that keep their translation in
    // the bottom row; with a bottom row (0, 0, 1) it turns a direction without moving it.
    static Point2D TransformPointRowTranslation(const Matrix3x3& matrix, const Point2D& point);
    // destination = inverse of source when |det| >= kTolerance; otherwise destination is
    // left as it was. Source and destination must be different matrices.
    static void Invert(const Matrix3x3& source, Matrix3x3& destination);
    float GetDeterminant() const;

    // Stream form: m0 to m8 as nine 4-byte floats, 36 bytes.
    void Save(Core::File& file) const;
    void Load(Core::File& file);

    bool operator==(const Matrix3x3& other) const;
    bool operator!=(const Matrix3x3& other) const { return !(*this == other); }

    float m[9];
};

Matrix3x3 operator*(const Matrix3x3& matrix, float s);
Matrix3x3 operator*(float s, const Matrix3x3& matrix);

} // namespace Math
