// Bounding volumes: the world corners Transform gives, whatever the shape of the local box.
#include "engine/BoundingVolume.h"
#include "engine/Boxes.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <limits>

namespace {

// The bits of a number; every NaN alike, since which NaN operand an addition passes on
// is the compiler's choice.
std::uint32_t Bits(float value) {
    if (value != value) return 0x7fc00000u;
    std::uint32_t out;
    std::memcpy(&out, &value, sizeof out);
    return out;
}

// Every world corner must be what TransformPoint makes of its local corner, bit for bit:
// an axis-aligned local box shares terms between corners, any other box goes corner by
// corner, and neither may round differently.
void ExpectCornersAsTransformPoint(const Engine::BoundingVolume& volume, const Math::Matrix4x4& matrix) {
    for (int i = 0; i < 8; ++i) {
        const Math::Vector3 expected = Math::TransformPoint(matrix, volume.GetLocalBox().corners[i]);
        const Math::Vector3& actual = volume.GetBox().corners[i];
        EXPECT_EQ(Bits(expected.x), Bits(actual.x)) << "corner " << i;
        EXPECT_EQ(Bits(expected.y), Bits(actual.y)) << "corner " << i;
        EXPECT_EQ(Bits(expected.z), Bits(actual.z)) << "corner " << i;
    }
}

} // namespace

TEST(BoundingVolume, TransformGivesEachCornerThroughTheMatrixBitForBit) {
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    Math::Matrix4x4 rotated = Math::Matrix4x4::Translation(3.25f, -7.5f, 0.1f);
    rotated.m[0] = 0.8f;
    rotated.m[1] = 0.6f;
    rotated.m[4] = -0.6f;
    rotated.m[5] = 0.8f;
    rotated.m[10] = 1.7f;
    rotated.m[2] = 1e-7f;
    Math::Matrix4x4 odd = Math::Matrix4x4::Scale(-0.0f, 3e38f, 1e-38f);
    odd.m[12] = -0.0f;
    odd.m[9] = inf;
    odd.m[6] = nan;
    const Math::Matrix4x4 matrices[] = {Math::Matrix4x4(), Math::Matrix4x4::Translation(400.0f, -300.0f, 0.0f),
                                        Math::Matrix4x4::Scale(32.0f, -32.0f, 1.0f), rotated, odd};

    Engine::BoundingVolume cube;  // the default local box
    for (const Math::Matrix4x4& matrix : matrices) {
        cube.Transform(matrix);
        ExpectCornersAsTransformPoint(cube, matrix);
    }

    const Math::Frustum boxes[] = {
        Engine::MakeBox(-0.5f, 0.5f, -0.5f, 0.5f, -1.0f, 0.0f),
        Engine::MakeBox(-0.0f, 0.0f, 0.1f, 0.3f, -inf, inf),
        Engine::MakeBox(nan, 2.0f, -3.0f, -3.0f, 1e30f, -1e30f),
    };
    for (const Math::Frustum& box : boxes) {
        Engine::BoundingVolume volume;
        volume.SetBox(box);
        for (const Math::Matrix4x4& matrix : matrices) {
            volume.Transform(matrix);
            ExpectCornersAsTransformPoint(volume, matrix);
        }
    }

    // A local box that is not axis-aligned (one corner moved), and one merged first.
    Math::Frustum skewed = Engine::MakeBox(-1.0f, 1.0f, -1.0f, 1.0f, -1.0f, 1.0f);
    skewed.corners[5] = Math::Vector3(-1.5f, -1.0f, 1.0f);
    Engine::BoundingVolume volume;
    volume.SetBox(skewed);
    Engine::BoundingVolume copy(volume);
    for (const Math::Matrix4x4& matrix : matrices) {
        volume.Transform(matrix);
        ExpectCornersAsTransformPoint(volume, matrix);
        copy.Merge(cube);
        copy.Transform(matrix);
        ExpectCornersAsTransformPoint(copy, matrix);
    }
}

// A volume skips a transform by the matrix it already holds and folds a box that a merge
// laid out in fewer steps; neither may change a bit of what the full work gives, and any
// change to the box in between (a merge, a new local box) must make the next transform
// by the same matrix happen again.
TEST(BoundingVolume, RepeatedTransformsAndChainedMergesGiveTheBitsOfTheFullWork) {
    const Math::Matrix4x4 matrix = Math::Matrix4x4::Translation(12.0f, -3.0f, 0.0f) * Math::Matrix4x4::Scale(-2.0f, 0.5f, 1.0f);
    Engine::BoundingVolume volume;
    volume.Transform(matrix);
    volume.Transform(matrix);
    ExpectCornersAsTransformPoint(volume, matrix);

    Engine::BoundingVolume far;
    far.Transform(Math::Matrix4x4::Translation(100.0f, 200.0f, -0.0f));
    volume.Merge(far);
    volume.Transform(matrix);
    ExpectCornersAsTransformPoint(volume, matrix);

    volume.SetBox(Engine::MakeBox(-0.0f, 1.0f, -4.0f, 4.0f, 0.0f, 0.0f));
    volume.Transform(matrix);
    ExpectCornersAsTransformPoint(volume, matrix);
    Engine::BoundingVolume copy(volume);
    copy.Transform(matrix);
    ExpectCornersAsTransformPoint(copy, matrix);

    // A parent merging several children, and a merged child merged in turn: each merge is
    // the full fold of both boxes' corners, laid out again with no margin.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const Math::Matrix4x4 places[] = {Math::Matrix4x4::Translation(-0.0f, 5.0f, 0.0f),
                                      Math::Matrix4x4::Translation(7.0f, -0.0f, 1.0f),
                                      Math::Matrix4x4::Scale(0.0f, -1.0f, nan), Math::Matrix4x4::Translation(-9.0f, 2.0f, -6.0f)};
    Engine::BoundingVolume parent;
    Engine::BoundingVolume grandparent;
    Math::Frustum expected = parent.GetBox();
    Math::Frustum expectedGrand = grandparent.GetBox();
    for (const Math::Matrix4x4& place : places) {
        Engine::BoundingVolume child;
        child.Transform(place);
        Math::Vector3 low = expected.corners[0];
        Math::Vector3 high = low;
        Math::GrowBounds(low, high, expected);
        Math::GrowBounds(low, high, child.GetBox());
        Math::SetBoxCorners(expected, low, high, 0.0f);
        parent.Merge(child);

        low = expectedGrand.corners[0];
        high = low;
        Math::GrowBounds(low, high, expectedGrand);
        Math::GrowBounds(low, high, expected);
        Math::SetBoxCorners(expectedGrand, low, high, 0.0f);
        grandparent.Merge(parent);
        for (int i = 0; i < 8; ++i) {
            for (int axis = 0; axis < 3; ++axis) {
                EXPECT_EQ(Bits((&expected.corners[i].x)[axis]), Bits((&parent.GetBox().corners[i].x)[axis]));
                EXPECT_EQ(Bits((&expectedGrand.corners[i].x)[axis]), Bits((&grandparent.GetBox().corners[i].x)[axis]));
            }
        }
    }
}
