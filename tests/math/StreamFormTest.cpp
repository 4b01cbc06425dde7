// Reading the stream forms of the math values from damaged input: a value cut short
// fails the stream and keeps everything it held, never half of the new value.
#include "MathTestSupport.h"
#include "math/Circle2D.h"
#include "math/Color.h"
#include "math/LineSegment2D.h"
#include "math/Matrix3x3.h"
#include "math/Matrix4x4.h"
#include "math/Point2D.h"
#include "math/Vector2D.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

// Writes `written`, then for every shorter length reads into a copy of `kept`; the
// read must fail and leave the copy equal to `kept`. The whole length must read back.
template <class T, class Equal>
void CheckCutShort(const T& written, const T& kept, std::size_t size, Equal equal,
                   const std::function<void(Core::File&, const T&)>& save,
                   const std::function<void(Core::File&, T&)>& load) {
    Core::MemoryFile file;
    save(file, written);
    // A wrong size ends this helper here, because ASSERT returns from the function it stands in.
    // The loop below relies on that: with a size above what was written, the longer cuts would
    // reach past the data.
    ASSERT_EQ(size, file.GetSize());
    // For a size of 8 the cuts run from 0 to 7 bytes, so they fall inside a float as well as
    // between two, as at 4.
    for (std::size_t length = 0; length < size; ++length) {
        SCOPED_TRACE("length " + std::to_string(length));
        Core::MemoryFile input(file.GetData(), length);
        // A fresh copy for each length, so that a value spoilt by one cut cannot affect the check
        // of the next.
        T value = kept;
        load(input, value);
        EXPECT_TRUE(input.HasFailed());
        EXPECT_TRUE(equal(kept, value));
    }
    Core::MemoryFile whole(file.GetData(), file.GetSize());
    // Starting from kept means that kept and written have to differ: with equal values a load that
    // did nothing would pass here, and a half-read value would pass in the loop.
    T value = kept;
    load(whole, value);
    EXPECT_FALSE(whole.HasFailed());
    EXPECT_TRUE(equal(written, value));
}

TEST(MathStreamForms, ValuesCutShortAreLeftWhole) {
    {
        SCOPED_TRACE("Point2D");
        // Two floats of 4 bytes. The member Save is paired with the operator >> here and Vector2D
        // takes the opposite pair, << with Load, so between them both spellings run in both
        // directions.
        CheckCutShort<Math::Point2D>(
            {1, 2}, {7, 8}, 8, [](const Math::Point2D& a, const Math::Point2D& b) { return a == b; },
            [](Core::File& f, const Math::Point2D& p) { p.Save(f); }, [](Core::File& f, Math::Point2D& p) { f >> p; });
    }
    {
        SCOPED_TRACE("Vector2D");
        CheckCutShort<Math::Vector2D>(
            {-1, 3}, {5, 6}, 8, [](const Math::Vector2D& a, const Math::Vector2D& b) { return a == b; },
            [](Core::File& f, const Math::Vector2D& v) { f << v; }, [](Core::File& f, Math::Vector2D& v) { v.Load(f); });
    }
    {
        SCOPED_TRACE("Circle2D");
        auto same = [](const Math::Circle2D& a, const Math::Circle2D& b) {
            return a.GetCenter() == b.GetCenter() && a.GetRadius() == b.GetRadius();
        };
        // Two floats for the centre and one for the radius make 12 bytes; a cut at 8 leaves a
        // whole centre that still must not be taken.
        CheckCutShort<Math::Circle2D>(
            Math::Circle2D({1, 2}, 3), Math::Circle2D({-4, -5}, 6), 12, same,
            [](Core::File& f, const Math::Circle2D& c) { c.Save(f); }, [](Core::File& f, Math::Circle2D& c) { c.Load(f); });
    }
    {
        SCOPED_TRACE("LineSegment2D");
        auto same = [](const Math::LineSegment2D& a, const Math::LineSegment2D& b) {
            return a.GetPointA() == b.GetPointA() && a.GetPointB() == b.GetPointB();
        };
        // Each coordinate differs from its counterpart, 1, 2, 3, 4 against 9, 8, 7, 6, so even a
        // single one taken over shows.
        CheckCutShort<Math::LineSegment2D>(
            Math::LineSegment2D({1, 2}, {3, 4}), Math::LineSegment2D({9, 8}, {7, 6}), 16, same,
            [](Core::File& f, const Math::LineSegment2D& s) { s.Save(f); },
            [](Core::File& f, Math::LineSegment2D& s) { s.Load(f); });
    }
    {
        SCOPED_TRACE("Matrix3x3");
        // Nine floats make 36 bytes. Rounding in the rotation's entries does no harm to the exact
        // comparison, since they are compared with a copy of themselves.
        CheckCutShort<Math::Matrix3x3>(
            Math::Matrix3x3::Translation(3, 4), Math::Matrix3x3::Rotation(90), 36,
            [](const Math::Matrix3x3& a, const Math::Matrix3x3& b) { return a == b; },
            [](Core::File& f, const Math::Matrix3x3& m) { m.Save(f); }, [](Core::File& f, Math::Matrix3x3& m) { m.Load(f); });
    }
    {
        SCOPED_TRACE("Matrix4x4");
        CheckCutShort<Math::Matrix4x4>(
            Math::Matrix4x4::Translation(1, 2, 3), Math::Matrix4x4::Scale(4, 5, 6), 64,
            [](const Math::Matrix4x4& a, const Math::Matrix4x4& b) { return a == b; },
            [](Core::File& f, const Math::Matrix4x4& m) { f << m; }, [](Core::File& f, Math::Matrix4x4& m) { f >> m; });
    }
    {
        SCOPED_TRACE("Color");
        // 16 bytes means four whole floats, not one byte for each component.
        CheckCutShort<Math::Color>(
            Math::Color(0.25f, 0.5f, 0.75f, 1), Math::Color(1, 0, 1, 0), 16,
            [](const Math::Color& a, const Math::Color& b) { return a == b; },
            [](Core::File& f, const Math::Color& c) { f << c; }, [](Core::File& f, Math::Color& c) { f >> c; });
    }
}

TEST(MathStreamForms, AFailedStreamReadsNothingMore) {
    // Two points where only the first is whole: the second keeps its value, and a later
    // read on the failed stream changes nothing either.
    Core::MemoryFile file;
    file << Math::Point2D(1, 2) << Math::Point2D(3, 4);
    // Of the 16 bytes written 12 remain: 8 for the first point and 4 for the x of the second.
    Core::MemoryFile input(file.GetData(), 12);
    Math::Point2D first;
    // Neither coordinate matches the written (3, 4); an x taken alone would give (3, -1).
    Math::Point2D second(-1, -1);
    input >> first >> second;
    EXPECT_EQ(Math::Point2D(1, 2), first);
    EXPECT_EQ(Math::Point2D(-1, -1), second);
    EXPECT_TRUE(input.HasFailed());
}

} // namespace
