// GUI rectangles: hit tests, validity, intersection, textured clipping and stream forms.
#include "gui/TRectangle.h"

#include "core/File.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

using GUI::NRectangle;
using GUI::TRectangle;

// Checks the rectangle classes by comparing results with values worked out by hand.
// ExpectRectangle compares the stored position and size, and ExpectPoints compares the texture
// corners; the tests build a rectangle, run one operation on it and pass the outcome to these
// helpers. The plain rectangle tests come first, since textured clipping is expected to cut
// position and size the same way and then move the texture corners in proportion. The last test
// writes a textured rectangle to memory and reads it back, so it also fixes the byte layout.
void ExpectRectangle(const NRectangle& r, float left, float bottom, float width, float height) {
    EXPECT_FLOAT_EQ(r.GetLeft(), left);
    EXPECT_FLOAT_EQ(r.GetBottom(), bottom);
    EXPECT_FLOAT_EQ(r.GetWidth(), width);
    EXPECT_FLOAT_EQ(r.GetHeight(), height);
}

// Corners are matched by index in the order left bottom, right bottom, right top, left top. Only
// as many points as the list holds are compared, so a full check needs four.
void ExpectPoints(const TRectangle& r, std::initializer_list<Math::Point2D> points) {
    int k = 0;
    for (const Math::Point2D& expected : points) {
        EXPECT_NEAR(r.GetTexPoint(k).x, expected.x, 1e-6f) << "point " << k;
        EXPECT_NEAR(r.GetTexPoint(k).y, expected.y, 1e-6f) << "point " << k;
        ++k;
    }
}

} // namespace

// Left and bottom are 10 and the size is 20, so the far edges lie at 30. A point exactly on 10 or
// 30 counts as inside, and 0.1 beyond either does not.
TEST(NRectangle, IsInsideCountsBothEdges) {
    const NRectangle r(10, 10, 20, 20);
    struct Case {
        float x, y;
        bool inside;
    } cases[] = {
        {10, 10, true}, {30, 30, true}, {20, 15, true}, {10, 30, true},
        {9.9f, 15, false}, {30.1f, 15, false}, {20, 9.9f, false}, {20, 30.1f, false},
    };
    for (const Case& c : cases) EXPECT_EQ(r.IsInside(c.x, c.y), c.inside) << c.x << ", " << c.y;
}

// The limit of 1 is itself valid, and one short side is enough to fail: 10 x 0.99 is rejected
// although its width is ample.
TEST(NRectangle, IsValidNeedsOnePixelEachWay) {
    struct Case {
        float width, height;
        bool valid;
    } cases[] = {
        {1, 1, true}, {100, 2, true}, {0.5f, 10, false}, {10, 0.99f, false}, {10, -5, false}, {0, 0, false},
    };
    for (const Case& c : cases) EXPECT_EQ(NRectangle(3, 4, c.width, c.height).IsValid(), c.valid) << c.width << " x " << c.height;
}

TEST(NRectangle, IntersectWritesTheResultEvenWhenEmpty) {
    struct Case {
        // The expected result runs from the larger left to the smaller right. For the operand at
        // 20 with size 5 that is 20 to min(10, 25) = 10, a width of -10, which is stored as it is
        // and reported as not valid.
        NRectangle b;
        NRectangle expected;
        bool valid;
    } cases[] = {
        {NRectangle(5, 5, 10, 10), NRectangle(5, 5, 5, 5), true},
        {NRectangle(20, 20, 5, 5), NRectangle(20, 20, -10, -10), false},
        {NRectangle(-5, 2, 30, 3), NRectangle(0, 2, 10, 3), true},
        // Touching edges leave a rectangle of width 0.
        {NRectangle(10, 0, 5, 10), NRectangle(10, 0, 0, 10), false},
        {NRectangle(2, 2, 6, 6), NRectangle(2, 2, 6, 6), true},
    };
    const NRectangle a(0, 0, 10, 10);
    for (const Case& c : cases) {
        // Starts from values no case expects, so a result left unwritten would show up as a
        // mismatch.
        NRectangle result(99, 99, 99, 99);
        EXPECT_EQ(NRectangle::Intersect(result, a, c.b), c.valid);
        EXPECT_FALSE(result != c.expected) << result.GetLeft() << " " << result.GetBottom() << " " << result.GetWidth()
                                           << " " << result.GetHeight();
    }
    // The result may be one of the operands.
    NRectangle self(0, 0, 10, 10);
    // With the result aliasing the first operand, its right edge of 10 must be used before left
    // and width are overwritten, or the size would come out wrong.
    EXPECT_TRUE(NRectangle::Intersect(self, self, NRectangle(5, 5, 10, 10)));
    ExpectRectangle(self, 5, 5, 5, 5);
}

TEST(NRectangle, DerivedEdgesTranslateAndInequality) {
    NRectangle r(1.5f, 2.5f, 10, 20);
    EXPECT_FLOAT_EQ(r.GetRight(), 11.5f);
    EXPECT_FLOAT_EQ(r.GetTop(), 22.5f);
    r.Translate(-1.5f, 7.5f);
    ExpectRectangle(r, 0, 10, 10, 20);
    r.SetPosition(Math::Point2D(3, 4));
    EXPECT_EQ(r.GetPosition().x, 3.0f);
    EXPECT_EQ(r.GetPosition().y, 4.0f);
    // Each entry differs from r, now (3, 4, 10, 20), in exactly one field, so an inequality that
    // skipped a field would fail here.
    const NRectangle fields[] = {NRectangle(0, 4, 10, 20), NRectangle(3, 0, 10, 20), NRectangle(3, 4, 0, 20),
                                 NRectangle(3, 4, 10, 0)};
    for (const NRectangle& other : fields) EXPECT_TRUE(r != other);
    EXPECT_FALSE(r != NRectangle(3, 4, 10, 20));
}

TEST(TRectangle, NewRectangleShowsTheWholeTexture) {
    ExpectPoints(TRectangle(), {{0, 0}, {1, 0}, {1, 1}, {0, 1}});
    ExpectPoints(TRectangle(NRectangle(1, 2, 3, 4)), {{0, 0}, {1, 0}, {1, 1}, {0, 1}});
}

TEST(TRectangle, ClipTexturedCutsTextureCoordinatesInProportion) {
    struct Case {
        const char* name;
        NRectangle clip;
        NRectangle rectangle;
        std::initializer_list<Math::Point2D> points;
    };
    // With a side of 100 and the whole texture shown, a texture coordinate is simply the position
    // divided by 100. The left quarter clip ends at -10 + 35 = 25, which gives u = 0.25.
    const TRectangle source(0, 0, 100, 100);
    const Case cases[] = {
        {"right half", NRectangle(50, 0, 100, 100), NRectangle(50, 0, 50, 100), {{0.5f, 0}, {1, 0}, {1, 1}, {0.5f, 1}}},
        {"left quarter", NRectangle(-10, -10, 35, 200), NRectangle(0, 0, 25, 100), {{0, 0}, {0.25f, 0}, {0.25f, 1}, {0, 1}}},
        {"top strip", NRectangle(0, 90, 100, 50), NRectangle(0, 90, 100, 10), {{0, 0.9f}, {1, 0.9f}, {1, 1}, {0, 1}}},
        {"centre", NRectangle(20, 30, 60, 40), NRectangle(20, 30, 60, 40), {{0.2f, 0.3f}, {0.8f, 0.3f}, {0.8f, 0.7f}, {0.2f, 0.7f}}},
        {"whole", NRectangle(-1, -1, 500, 500), NRectangle(0, 0, 100, 100), {{0, 0}, {1, 0}, {1, 1}, {0, 1}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TRectangle result;
        ASSERT_TRUE(TRectangle::ClipTextured(result, source, c.clip));
        ExpectRectangle(result, c.rectangle.GetLeft(), c.rectangle.GetBottom(), c.rectangle.GetWidth(),
                        c.rectangle.GetHeight());
        ExpectPoints(result, c.points);
    }
}

TEST(TRectangle, ClipTexturedKeepsFlippedAndPartialTextures) {
    // A texture shown mirrored left to right, from a part of the picture (0.2 .. 0.6 in u,
    // 0.5 .. 1 in v): cutting the left quarter of the quad cuts the high-u quarter.
    TRectangle source(10, 10, 40, 20);
    source.SetTexPoint(0, {0.6f, 0.5f});
    source.SetTexPoint(1, {0.2f, 0.5f});
    source.SetTexPoint(2, {0.2f, 1.0f});
    source.SetTexPoint(3, {0.6f, 1.0f});
    TRectangle result;
    // The source spans x 10 to 50 and y 10 to 30, the clip x 20 to 120 and y 0 to 25. A quarter of
    // the width goes, so the left u becomes 0.6 - 0.25 x 0.4 = 0.5. Three quarters of the height
    // stay, so the top v becomes 0.5 + 0.75 x 0.5 = 0.875.
    ASSERT_TRUE(TRectangle::ClipTextured(result, source, NRectangle(20, 0, 100, 25)));
    ExpectRectangle(result, 20, 10, 30, 15);
    ExpectPoints(result, {{0.5f, 0.5f}, {0.2f, 0.5f}, {0.2f, 0.875f}, {0.5f, 0.875f}});
    // In place: the result may be the source.
    ASSERT_TRUE(TRectangle::ClipTextured(source, source, NRectangle(20, 0, 100, 25)));
    ExpectPoints(source, {{0.5f, 0.5f}, {0.2f, 0.5f}, {0.2f, 0.875f}, {0.5f, 0.875f}});
}

TEST(TRectangle, ClipTexturedOutsideLeavesTheResultAlone) {
    const TRectangle source(0, 0, 100, 100);
    TRectangle result(7, 8, 9, 10);
    result.SetTexPoint(2, {0.3f, 0.4f});
    // The first clip misses the source, the second overlaps it by only half a pixel, and the third
    // has no size. All three count as nothing left to draw, unlike Intersect, which writes its
    // result even then.
    const NRectangle clips[] = {NRectangle(200, 0, 10, 10), NRectangle(99.5f, 0, 10, 100), NRectangle(0, 0, 0, 0)};
    for (const NRectangle& clip : clips) {
        EXPECT_FALSE(TRectangle::ClipTextured(result, source, clip));
        ExpectRectangle(result, 7, 8, 9, 10);
        EXPECT_EQ(result.GetTexPoint(2).x, 0.3f);
    }
    // A source under a pixel wide never divides by its width.
    EXPECT_FALSE(TRectangle::ClipTextured(result, TRectangle(0, 0, 0, 50), NRectangle(-10, -10, 100, 100)));
}

TEST(TRectangle, StreamFormsAreTheFieldsInOrder) {
    TRectangle r(1, 2, 3, 4);
    r.SetTexPoint(1, {0.5f, 0.25f});
    Core::MemoryFile file;
    r.Save(file);
    // Four rectangle fields and four points of two coordinates make 12 floats of 4 bytes.
    ASSERT_EQ(file.GetSize(), 48u);
    float values[12];
    std::memcpy(values, file.GetData(), sizeof(values));
    // Left, bottom, width and height come first, then u and v of each point, so the changed point
    // 1 sits at indices 6 and 7.
    const float expected[12] = {1, 2, 3, 4, 0, 0, 0.5f, 0.25f, 1, 1, 0, 1};
    for (int i = 0; i < 12; ++i) EXPECT_EQ(values[i], expected[i]) << i;

    TRectangle back;
    Core::MemoryFile in(file.GetData(), file.GetSize());
    ASSERT_TRUE(back.Load(in));
    ExpectRectangle(back, 1, 2, 3, 4);
    ExpectPoints(back, {{0, 0}, {0.5f, 0.25f}, {1, 1}, {0, 1}});

    // A short record changes nothing.
    TRectangle untouched(9, 9, 9, 9);
    // One byte short still holds the four rectangle floats whole, so a Load that stored fields as
    // it read them would turn the 9s into 1, 2, 3, 4.
    Core::MemoryFile shortFile(file.GetData(), 47);
    EXPECT_FALSE(untouched.Load(shortFile));
    ExpectRectangle(untouched, 9, 9, 9, 9);
}
