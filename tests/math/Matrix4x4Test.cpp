// 4 × 4 column-major matrices: builders, products, inverses, projections, stream form.
#include "MathTestSupport.h"
#include "math/Matrix4x4.h"

#include <gtest/gtest.h>

namespace Matrix4x4TestFile {

using Math::Matrix4x4;
using Math::Vector3;
using Math::Vector4;

namespace {

// Column-major values written row by row, as they read on paper.
Matrix4x4 FromRows(std::initializer_list<float> rows) {
    float values[16];
    int i = 0;
    for (float v : rows) {
        // i counts along the rows, so i % 4 is the column and i / 4 the row, while storage steps
        // four slots per column. The fourth value, i = 3, goes to slot 12. The list must hold
        // exactly sixteen values, as the array has no other slots and starts unset.
        values[(i % 4) * 4 + i / 4] = v;
        ++i;
    }
    return Matrix4x4(values);
}

void ExpectMatrixNear(const Matrix4x4& expected, const Matrix4x4& actual, float tolerance = 1e-5f) {
    for (int i = 0; i < 16; ++i) EXPECT_NEAR(expected.m[i], actual.m[i], tolerance) << "element m" << i;
}

void ExpectVectorNear(const Vector3& expected, const Vector3& actual, float tolerance = 1e-5f) {
    EXPECT_NEAR(expected.x, actual.x, tolerance);
    EXPECT_NEAR(expected.y, actual.y, tolerance);
    EXPECT_NEAR(expected.z, actual.z, tolerance);
}

} // namespace

TEST(Matrix4x4, BuildersUseTheColumnMajorLayout) {
    EXPECT_EQ(FromRows({1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}), Matrix4x4::Identity());
    const Matrix4x4 t = Matrix4x4::Translation(1, 2, 3);
    EXPECT_EQ(1.0f, t.m[12]);
    EXPECT_EQ(2.0f, t.m[13]);
    EXPECT_EQ(3.0f, t.m[14]);
    EXPECT_EQ(FromRows({2, 0, 0, 0, 0, 3, 0, 0, 0, 0, 4, 0, 0, 0, 0, 1}), Matrix4x4::Scale(2, 3, 4));

    const Matrix4x4 r = Matrix4x4::RotationZ(90);
    ExpectMatrixNear(FromRows({0, -1, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}), r);
    Matrix4x4 s = Matrix4x4::Translation(5, 5, 5);
    // SetRotationZ has to replace the whole matrix: a leftover 5 from the translation would break
    // the exact comparison with r.
    Math::SetRotationZ(s, 90);
    EXPECT_EQ(r, s);

    Matrix4x4 i = t;
    i.SetIdentity();
    EXPECT_EQ(Matrix4x4(), i);
}

TEST(Matrix4x4, ProductsAndTransforms) {
    // Rotate first, then translate.
    const Matrix4x4 pose = Matrix4x4::Translation(1, 2, 3) * Matrix4x4::RotationZ(90);
    ExpectVectorNear(Vector3(1, 3, 3), Math::TransformPoint(pose, Vector3(1, 0, 0)));
    const Matrix4x4 scaledMove = Matrix4x4::Scale(2, 2, 2) * Matrix4x4::Translation(1, 2, 3);
    // Here the move comes first: (1, 1, 1) goes to (2, 3, 4) and doubles to (4, 6, 8). Scaling
    // first would give (3, 4, 5).
    ExpectVectorNear(Vector3(4, 6, 8), Math::TransformPoint(scaledMove, Vector3(1, 1, 1)));

    const Matrix4x4 a = FromRows({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16});
    const Matrix4x4 b = FromRows({1, 0, 2, 0, 0, 1, 0, 3, 4, 0, 1, 0, 0, 5, 0, 1});
    // First element: row (1, 2, 3, 4) times column (1, 0, 4, 0) is 1 + 12 = 13. Small whole
    // numbers are exact in float, so equality is enough.
    EXPECT_EQ(FromRows({13, 22, 5, 10, 33, 46, 17, 26, 53, 70, 29, 42, 73, 94, 41, 58}), a * b);

    // w = 0 ignores the translation, w = 1 applies it.
    const Vector4 direction = Matrix4x4::Translation(1, 2, 3) * Vector4(1, 0, 0, 0);
    EXPECT_EQ(1.0f, direction.x);
    EXPECT_EQ(0.0f, direction.y);
    EXPECT_EQ(0.0f, direction.w);
    const Vector4 point = a * Vector4(1, 0, 0, 1);
    EXPECT_EQ(1.0f + 4.0f, point.x);
    EXPECT_EQ(13.0f + 16.0f, point.w);

    EXPECT_EQ(FromRows({2, 4, 6, 8, 10, 12, 14, 16, 18, 20, 22, 24, 26, 28, 30, 32}), a * 2.0f);
    Matrix4x4 transposed = a;
    transposed.Transpose();
    EXPECT_EQ(FromRows({1, 5, 9, 13, 2, 6, 10, 14, 3, 7, 11, 15, 4, 8, 12, 16}), transposed);
}

TEST(Matrix4x4, DeterminantAndInverse) {
    const Matrix4x4 m = FromRows({2, 0, 0, 1, 0, 3, 0, 0, 0, 0, 4, 0, 1, 0, 0, 1});
    EXPECT_FLOAT_EQ(12.0f, m.GetDeterminant());
    // These are the rows of m with the first two swapped, which flips the sign of the determinant.
    EXPECT_FLOAT_EQ(-12.0f, FromRows({0, 3, 0, 0, 2, 0, 0, 1, 0, 0, 4, 0, 1, 0, 0, 1}).GetDeterminant());
    EXPECT_FLOAT_EQ(0.0f, FromRows({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16}).GetDeterminant());

    // The outer corners form the block 2, 1, 1, 1 with determinant 1 and inverse 1, -1, -1, 2; the
    // middle diagonal turns into 1/3 and 1/4.
    const Matrix4x4 expected = FromRows({1, 0, 0, -1, 0, 1.0f / 3, 0, 0, 0, 0, 0.25f, 0, -1, 0, 0, 2});
    Matrix4x4 inverted = m;
    // Invert works in place, while GetInverse leaves m as it is for the product check below.
    inverted.Invert();
    ExpectMatrixNear(expected, inverted);
    ExpectMatrixNear(expected, m.GetInverse());
    ExpectMatrixNear(Matrix4x4(), m * m.GetInverse());

    const Matrix4x4 pose = Matrix4x4::Translation(4, -2, 7) * Matrix4x4::RotationZ(33);
    ExpectMatrixNear(Matrix4x4(), pose * pose.GetInverse());
    ExpectMatrixNear(Matrix4x4::Translation(-4, 2, -7), Matrix4x4::Translation(4, -2, 7).GetInverse());
}

TEST(Matrix4x4, InvertAndGetInverseDifferOnSmallDeterminants) {
    // det = 0.0001: Invert only refuses exactly 0, GetInverse anything below 0.0005.
    const Matrix4x4 small = Matrix4x4::Scale(0.1f, 0.1f, 0.01f);
    Matrix4x4 inverted = small;
    inverted.Invert();
    ExpectMatrixNear(Matrix4x4::Scale(10, 10, 100), inverted, 1e-3f);
    // A refusal is not signalled: the result is simply equal to the matrix itself.
    EXPECT_EQ(small, small.GetInverse());

    // The second row is twice the first, so the determinant is 0 and both functions leave the
    // values alone.
    const Matrix4x4 singular = FromRows({1, 2, 3, 4, 2, 4, 6, 8, 0, 0, 1, 0, 0, 0, 0, 1});
    Matrix4x4 unchanged = singular;
    unchanged.Invert();
    EXPECT_EQ(singular, unchanged);
    EXPECT_EQ(singular, singular.GetInverse());
}

TEST(Matrix4x4, ProjectionMatrices) {
    const Matrix4x4 p = Matrix4x4::Perspective(90, 1, 1, 100);
    // With a 90 degree angle the scale is 1 / tan 45 = 1. Depth uses -(100 + 1) / (100 - 1) and -2
    // * 100 * 1 / (100 - 1), and the -1 in the last row makes w equal to -z.
    ExpectMatrixNear(FromRows({1, 0, 0, 0, 0, 1, 0, 0, 0, 0, -101.0f / 99, -200.0f / 99, 0, 0, -1, 0}), p);
    EXPECT_FLOAT_EQ(0.5f, Matrix4x4::Perspective(90, 2, 1, 100).m[0]);

    const Matrix4x4 o = Matrix4x4::Orthographic2D(0, 800, 0, 600);
    ExpectMatrixNear(FromRows({2.0f / 800, 0, 0, -1, 0, 2.0f / 600, 0, -1, 0, 0, -1, 0, 0, 0, 0, 1}), o);
    // x becomes 800 * 2 / 800 - 1 = 1 and y likewise, so the far corner maps to (1, 1) and the
    // origin to (-1, -1).
    ExpectVectorNear(Vector3(1, 1, 0), Math::TransformPoint(o, Vector3(800, 600, 0)));
    ExpectVectorNear(Vector3(-1, -1, 0), Math::TransformPoint(o, Vector3(0, 0, 0)));
}

TEST(Matrix4x4, StreamFormIsSixteenFloatsInStorageOrder) {
    Core::MemoryFile file;
    file << Matrix4x4::Translation(1, 2, 3);
    EXPECT_EQ(MathTest::FloatBytes({0x3F800000u, 0, 0, 0, 0, 0x3F800000u, 0, 0, 0, 0, 0x3F800000u, 0, 0x3F800000u,
                                    0x40000000u, 0x40400000u, 0x3F800000u}),
              MathTest::Bytes(file));
    Matrix4x4 loaded = Matrix4x4::Scale(5, 5, 5);
    file >> loaded;
    EXPECT_EQ(Matrix4x4::Translation(1, 2, 3), loaded);

    // Fewer than 64 bytes: nothing is read, the matrix keeps its values.
    const std::vector<std::uint8_t> bytes(60, 0);
    Core::MemoryFile shortFile(bytes.data(), bytes.size());
    Matrix4x4 kept = Matrix4x4::Scale(5, 5, 5);
    shortFile >> kept;
    EXPECT_TRUE(shortFile.HasFailed());
    EXPECT_EQ(Matrix4x4::Scale(5, 5, 5), kept);
}

} // namespace Matrix4x4TestFile
