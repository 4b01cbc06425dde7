// 3 × 3 row-major affine transforms: products, points, inversion threshold, stream form.
#include "MathTestSupport.h"
#include "math/Matrix3x3.h"

#include <gtest/gtest.h>

#include <limits>

using Math::Matrix3x3;
using Math::Point2D;
using MathTest::ExpectPointNear;

namespace {

// Compares all nine stored elements with an absolute tolerance and reports each mismatch, since
// EXPECT_NEAR does not stop the loop. The index in the message is row * 3 + column, so element 5
// is row 1, column 2.
void ExpectMatrixNear(const Matrix3x3& expected, const Matrix3x3& actual, float tolerance = 1e-5f) {
    for (int i = 0; i < 9; ++i) EXPECT_NEAR(expected.m[i], actual.m[i], tolerance) << "element " << i;
}

} // namespace

TEST(Matrix3x3, ConstructionAndSimpleTransforms) {
    EXPECT_EQ(Matrix3x3(1, 0, 0, 0, 1, 0, 0, 0, 1), Matrix3x3());
    EXPECT_EQ(Matrix3x3(1, 0, 3, 0, 1, 4, 0, 0, 1), Matrix3x3::Translation(3, 4));
    EXPECT_EQ(Matrix3x3::Translation(3, 4), Matrix3x3::TranslationFromPoint(Point2D(3, 4)));

    Matrix3x3 m(2, 2, 2, 2, 2, 2, 2, 2, 2);
    m.SetIdentity();
    EXPECT_EQ(Matrix3x3(), m);

    // Rotation takes degrees. With cos 30 at m[0] and m[4], -sin 30 at m[1] and sin 30 at m[3], a
    // positive angle turns counter-clockwise when points are columns on the right.
    const Matrix3x3 r = Matrix3x3::Rotation(30);
    EXPECT_NEAR(0.8660254f, r.m[0], 1e-6f);
    EXPECT_NEAR(-0.5f, r.m[1], 1e-6f);
    EXPECT_NEAR(0.5f, r.m[3], 1e-6f);
    EXPECT_NEAR(0.8660254f, r.m[4], 1e-6f);
    EXPECT_EQ(1.0f, r.m[8]);
}

TEST(Matrix3x3, ProductIsRowByColumn) {
    const Matrix3x3 a(1, 2, 3, 4, 5, 6, 7, 8, 9);
    const Matrix3x3 b(9, 8, 7, 6, 5, 4, 3, 2, 1);
    // The two orders tell rows from columns: the first element of a * b is 1*9 + 2*6 + 3*3 = 30,
    // of b * a it is 9*1 + 8*4 + 7*7 = 90.
    EXPECT_EQ(Matrix3x3(30, 24, 18, 84, 69, 54, 138, 114, 90), a * b);
    EXPECT_EQ(Matrix3x3(90, 114, 138, 54, 69, 84, 18, 24, 30), b * a);
    EXPECT_EQ(Matrix3x3(2, 4, 6, 8, 10, 12, 14, 16, 18), a * 2.0f);
    EXPECT_EQ(a * 2.0f, 2.0f * a);
}

TEST(Matrix3x3, TransformsPoints) {
    ExpectPointNear(Point2D(0, 1), Matrix3x3::TransformPoint(Matrix3x3::Rotation(90), Point2D(1, 0)));
    const Matrix3x3 pose = Matrix3x3::Translation(3, 4) * Matrix3x3::Rotation(90);
    ExpectPointNear(Point2D(3, 5), Matrix3x3::TransformPoint(pose, Point2D(1, 0)));
    // The rotation first, then the translation: not the other way round.
    const Matrix3x3 reversed = Matrix3x3::Rotation(90) * Matrix3x3::Translation(3, 4);
    // The translation moves (1, 0) to (4, 4) and the quarter turn then gives (-4, 4); pose gave
    // (0, 1) and then (3, 5).
    ExpectPointNear(Point2D(-4, 4), Matrix3x3::TransformPoint(reversed, Point2D(1, 0)));

    // The row-translation form reads the bottom row and ignores the right column.
    const Matrix3x3 rowForm(0, -1, 100, 1, 0, 200, 5, 6, 1);
    ExpectPointNear(Point2D(5 - 2, 6 + 1), Matrix3x3::TransformPointRowTranslation(rowForm, Point2D(1, 2)));
    // The bottom row of pose is 0, 0, 1, so its offset (3, 4) in the right column has no effect
    // and only the rotation is left.
    ExpectPointNear(Point2D(0, 1), Matrix3x3::TransformPointRowTranslation(pose, Point2D(1, 0)));
}

TEST(Matrix3x3, InvertHonoursTheDeterminantThreshold) {
    // Sevens match none of the expected inverses, so a destination that was not written is easy to
    // tell.
    const Matrix3x3 marker(7, 7, 7, 7, 7, 7, 7, 7, 7);
    const struct {
        const char* name;
        Matrix3x3 source;
        bool inverts;
        Matrix3x3 inverse;
    } cases[] = {
        {"affine", {2, 0, 3, 0, 4, 5, 0, 0, 1}, true, {0.5f, 0, -1.5f, 0, 0.25f, -1.25f, 0, 0, 1}},
        {"rotation and translation", Matrix3x3::Translation(3, 4) * Matrix3x3::Rotation(90), true,
         {0, 1, -4, -1, 0, 3, 0, 0, 1}},
        {"general", {1, 2, 3, 0, 1, 4, 5, 6, 0}, true, {-24, 18, 5, 20, -15, -4, -5, 4, 1}},
        {"det 0.0005", {0.0005f, 0, 0, 0, 1, 0, 0, 0, 1}, true, {2000, 0, 0, 0, 1, 0, 0, 0, 1}},
        {"det -0.0005", {-0.0005f, 0, 0, 0, 1, 0, 0, 0, 1}, true, {-2000, 0, 0, 0, 1, 0, 0, 0, 1}},
        {"det 0.0004", {0.0004f, 0, 0, 0, 1, 0, 0, 0, 1}, false, {}},
        {"det -0.0004", {-0.0004f, 0, 0, 0, 1, 0, 0, 0, 1}, false, {}},
        {"singular", {1, 2, 3, 2, 4, 6, 0, 0, 1}, false, {}},
        // No determinant to divide by: the destination is left, not filled with NaN.
        {"not a number", {std::numeric_limits<float>::quiet_NaN(), 0, 0, 0, 1, 0, 0, 0, 1}, false, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Matrix3x3 destination = marker;
        Matrix3x3::Invert(c.source, destination);
        if (c.inverts) {
            ExpectMatrixNear(c.inverse, destination, 1e-3f);
        } else {
            EXPECT_EQ(marker, destination);
        }
    }
}

TEST(Matrix3x3, InvertIntoItsOwnSource) {
    Matrix3x3 matrix(1, 2, 3, 0, 1, 4, 5, 6, 0);
    // Source and destination are one object, so no element may be overwritten while it is still
    // needed. The determinant is 1*(0 - 24) - 2*(0 - 20) + 3*(0 - 5) = 1, which keeps the inverse
    // in whole numbers.
    Matrix3x3::Invert(matrix, matrix);
    ExpectMatrixNear(Matrix3x3(-24, 18, 5, 20, -15, -4, -5, 4, 1), matrix, 1e-3f);
}

TEST(Matrix3x3, StreamFormIsNineFloatsRowByRow) {
    Core::MemoryFile file;
    Matrix3x3().Save(file);
    EXPECT_EQ(MathTest::FloatBytes({0x3F800000u, 0, 0, 0, 0x3F800000u, 0, 0, 0, 0x3F800000u}), MathTest::Bytes(file));

    Matrix3x3(1, 2, 3, 4, 5, 6, 7, 8, 9).Save(file);
    Matrix3x3 first(0, 0, 0, 0, 0, 0, 0, 0, 0);
    Matrix3x3 second;
    // Nothing rewinds the file between the saves and the loads: the first load returns the matrix
    // saved first, the second continues after its 36 bytes. Both targets start with other values
    // than they should receive.
    first.Load(file);
    second.Load(file);
    EXPECT_EQ(Matrix3x3(), first);
    EXPECT_EQ(Matrix3x3(1, 2, 3, 4, 5, 6, 7, 8, 9), second);
    EXPECT_FALSE(file.HasFailed());
}
