// Circle and line objects: their outlines and segments, copies, the colour taken from
// the object at each frame, their records, and what they draw.
#include "core/ClassRegistry.h"
#include "core/File.h"
#include "framework/Circle.h"
#include "framework/Line.h"
#include "DrawFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace CircleLineTestFile {

using Core::SmartPointer;

namespace {

std::vector<std::uint8_t> Bytes(const Core::MemoryFile& file) {
    return std::vector<std::uint8_t>(file.GetData(), file.GetData() + file.GetSize());
}

// The object's record through the object stream, read back and written again: the
// second writing must give the same bytes.
template <class T>
SmartPointer<T> RoundTrip(T& object, std::vector<std::uint8_t>& bytes) {
    // The caller's bytes are replaced on every call, so they belong to the object written last.
    Core::MemoryFile out;
    out.WriteObject(&object);
    bytes = Bytes(out);
    Core::MemoryFile in(out.GetData(), out.GetSize());
    SmartPointer<T> loaded;
    in >> loaded;
    EXPECT_FALSE(in.HasFailed());
    // No bytes left over means that reading takes exactly as much as writing produced; anything
    // more or less would shift the next object in a longer stream.
    EXPECT_EQ(in.GetBytesLeft(), 0u);
    // A failed load gives null, which is returned to the caller, so callers check the pointer
    // before using it.
    if (loaded) {
        Core::MemoryFile again;
        again.WriteObject(loaded.Get());
        EXPECT_EQ(Bytes(again), bytes) << "the record is not written back byte for byte";
    }
    return loaded;
}

// The last `count` floats of a record.
std::vector<float> TailFloats(const std::vector<std::uint8_t>& bytes, std::size_t count) {
    // Reads through a MemoryFile so that the floats are decoded the way the record's own reader
    // does it. At 4 bytes each, a count of 4 takes the last 16 bytes; the record must be at least
    // that long.
    Core::MemoryFile in(bytes.data() + bytes.size() - 4 * count, 4 * count);
    std::vector<float> values(count);
    for (float& value : values) in.ReadFloat(value);
    return values;
}

} // namespace

TEST(CircleObject, OutlineOf73SegmentsRedrawnBySetRadiusAndKeptByItsRecord) {
    SmartPointer<Kelvane::Circle> circle(new Kelvane::Circle(10.0f));
    EXPECT_STREQ(circle->GetClassName(), "Kelvane::Circle");
    Engine::Circle* outline = circle->GetEngineCircle();
    ASSERT_NE(outline, nullptr);
    EXPECT_EQ(outline->GetSegmentCount(), 73u);
    EXPECT_EQ(outline->GetParent(), &circle->GetNode());
    // Points come in pairs, one pair for each segment, so index 1 is the end of segment 0, which
    // lies at 0 degrees, on the positive x axis.
    EXPECT_FLOAT_EQ(outline->GetPoints()[1].x, 10.0f);

    circle->SetRadius(20.0f);
    // SetRadius works on the existing node, so pointers to the outline stay valid across the
    // change.
    EXPECT_EQ(circle->GetEngineCircle(), outline) << "the same node, rebuilt";
    EXPECT_EQ(outline->GetSegmentCount(), 73u);
    EXPECT_FLOAT_EQ(outline->GetPoints()[1].x, 20.0f);
    // Index 37 is the end of segment 18. Reaching 90 degrees there makes a step 5 degrees, and
    // segment 72, the last of the 73, closes the circle at 360.
    EXPECT_NEAR(outline->GetPoints()[37].y, 20.0f, 1e-4f);  // 90 degrees

    circle->SetPosition(Math::Point2D(3.0f, 4.0f));
    // Hidden before saving, because the outline is built anew on loading and has to take its
    // visibility from the object.
    circle->SetVisible(false);
    std::vector<std::uint8_t> bytes;
    SmartPointer<Kelvane::Circle> loaded = RoundTrip(*circle, bytes);
    ASSERT_TRUE(loaded);
    // The radius is the last field written, after the object's common part, so the tail of the
    // record can be checked without knowing what precedes it.
    EXPECT_FLOAT_EQ(TailFloats(bytes, 1)[0], 20.0f) << "the radius closes the record";
    EXPECT_FLOAT_EQ(loaded->GetRadius(), 20.0f);
    ASSERT_NE(loaded->GetEngineCircle(), nullptr);
    EXPECT_EQ(loaded->GetEngineCircle()->GetSegmentCount(), 73u);
    EXPECT_FLOAT_EQ(loaded->GetEngineCircle()->GetPoints()[1].x, 20.0f);
    EXPECT_EQ(loaded->GetEngineCircle()->GetParent(), &loaded->GetNode());
    EXPECT_FALSE(loaded->GetEngineCircle()->IsVisible()) << "the new outline follows the object's visibility";
    EXPECT_FLOAT_EQ(loaded->GetPositionX(), 3.0f);
}

TEST(LineObject, EndPointsSetReadAndSavedAsSegmentZero) {
    SmartPointer<Kelvane::Line> line(new Kelvane::Line(Math::Point2D(0.0f, 0.0f), Math::Point2D(10.0f, 5.0f)));
    EXPECT_STREQ(line->GetClassName(), "Kelvane::Line");
    EXPECT_FLOAT_EQ(line->GetStartPoint().x, 0.0f);
    EXPECT_FLOAT_EQ(line->GetEndPoint().x, 10.0f);
    EXPECT_FLOAT_EQ(line->GetEndPoint().y, 5.0f);
    // Rewrites segment 0 in place; the count below would be 2 if the setter added a segment.
    line->SetEndPoint(Math::Point2D(3.0f, 3.0f));
    Engine::Lines* segment = line->GetEngineLines();
    ASSERT_NE(segment, nullptr);
    ASSERT_EQ(segment->GetSegmentCount(), 1u);
    EXPECT_FLOAT_EQ(segment->GetSegmentEnd(0).x, 3.0f);
    // The object's points have two coordinates, so the segment lies at z = 0.
    EXPECT_FLOAT_EQ(segment->GetSegmentEnd(0).z, 0.0f);
    line->SetStartPoint(Math::Point2D(-1.0f, 2.0f));
    EXPECT_FLOAT_EQ(line->GetStartPoint().y, 2.0f);
    // Puts the start back at the origin, which the saved values below expect.
    line->SetStartPoint(Math::Point2D(0.0f, 0.0f));

    std::vector<std::uint8_t> bytes;
    SmartPointer<Kelvane::Line> loaded = RoundTrip(*line, bytes);
    ASSERT_TRUE(loaded);
    // The record ends with the start point's x and y, then the end point's x and y.
    EXPECT_EQ(TailFloats(bytes, 4), (std::vector<float>{0.0f, 0.0f, 3.0f, 3.0f}));
    ASSERT_NE(loaded->GetEngineLines(), nullptr);
    EXPECT_EQ(loaded->GetEngineLines()->GetSegmentCount(), 1u);
    EXPECT_FLOAT_EQ(loaded->GetEndPoint().x, 3.0f);
    EXPECT_EQ(loaded->GetEngineLines()->GetParent(), &loaded->GetNode());
}

TEST(CircleAndLineObjects, CopiesKeepGeometryAndColourOnNodesOfTheirOwn) {
    Kelvane::Circle circle(4.0f);
    circle.SetColor(Math::Color(1.0f, 0.0f, 0.0f, 1.0f));
    // The colour reaches the engine node only in FrameUpdate. Without this call the source's node
    // would not yet be red and the copy's colour would prove nothing.
    circle.FrameUpdate(0.0f);
    SmartPointer<Kelvane::Circle> circleCopy(static_cast<Kelvane::Circle*>(circle.Clone()));
    ASSERT_NE(circleCopy->GetEngineCircle(), nullptr);
    EXPECT_NE(circleCopy->GetEngineCircle(), circle.GetEngineCircle());
    EXPECT_EQ(circleCopy->GetEngineCircle()->GetParent(), &circleCopy->GetNode());
    EXPECT_FLOAT_EQ(circleCopy->GetRadius(), 4.0f);
    // Green tells red from the initial white: it is 0 in red and 1 in white. For the blue line
    // below, the red channel does the same job.
    EXPECT_FLOAT_EQ(circleCopy->GetEngineCircle()->GetColor().g, 0.0f);
    // Changing the copy must leave the source's outline at radius 4, which shows that the two do
    // not share points.
    circleCopy->SetRadius(8.0f);
    EXPECT_FLOAT_EQ(circle.GetEngineCircle()->GetPoints()[1].x, 4.0f) << "the source's outline changed";

    Kelvane::Line line(Math::Point2D(1.0f, 1.0f), Math::Point2D(2.0f, 2.0f));
    line.SetColor(Math::Color(0.0f, 0.0f, 1.0f, 1.0f));
    line.FrameUpdate(0.0f);
    SmartPointer<Kelvane::Line> lineCopy(static_cast<Kelvane::Line*>(line.Clone()));
    ASSERT_NE(lineCopy->GetEngineLines(), nullptr);
    EXPECT_NE(lineCopy->GetEngineLines(), line.GetEngineLines());
    EXPECT_FLOAT_EQ(lineCopy->GetEndPoint().x, 2.0f);
    EXPECT_FLOAT_EQ(lineCopy->GetEngineLines()->GetColor().r, 0.0f) << "the copy drew white until its first frame";
    // The same check for the line: the source's end point stays at 2.
    lineCopy->SetEndPoint(Math::Point2D(9.0f, 9.0f));
    EXPECT_FLOAT_EQ(line.GetEndPoint().x, 2.0f);
}

TEST(CircleAndLineObjects, ColourAndOpacityReachTheNodeAtTheNextFrame) {
    Kelvane::Circle circle(1.0f);
    Kelvane::Line line(Math::Point2D(0.0f, 0.0f), Math::Point2D(1.0f, 0.0f));
    const Math::Color color(0.25f, 0.5f, 0.75f, 1.0f);
    // Both kinds go through the common base, so one loop sets colour and opacity the same way for
    // each.
    for (Kelvane::GameObject* object : {static_cast<Kelvane::GameObject*>(&circle), static_cast<Kelvane::GameObject*>(&line)}) {
        object->SetColor(color);
        object->SetOpacity(0.5f);
    }
    // The setters store the values in the object only; the node keeps full opacity until the
    // object's FrameUpdate.
    EXPECT_FLOAT_EQ(circle.GetEngineCircle()->GetOpacity(), 1.0f) << "not before the frame";
    circle.FrameUpdate(0.016f);
    line.FrameUpdate(0.016f);
    // The engine circle is itself a set of lines, so both nodes can be checked through that base.
    for (Engine::Lines* node : {static_cast<Engine::Lines*>(circle.GetEngineCircle()), line.GetEngineLines()}) {
        EXPECT_FLOAT_EQ(node->GetOpacity(), 0.5f);
        // Opacity travels apart from the colour: 0.5 arrives although the colour was given an
        // alpha of 1.
        EXPECT_FLOAT_EQ(node->GetColor().g, 0.5f);
        EXPECT_FLOAT_EQ(node->GetColor().b, 0.75f);
    }
}

// Objects the registry makes for a stream have no node until their record is read; a
// frame, a copy or a save before that is harmless and writes an empty shape.
TEST(CircleAndLineObjects, RegistryObjectsWithoutANodeStepCopyAndSave) {
    SmartPointer<Core::Object> madeCircle(Core::CreateByName("Kelvane::Circle"));
    SmartPointer<Core::Object> madeLine(Core::CreateByName("Kelvane::Line"));
    auto* circle = dynamic_cast<Kelvane::Circle*>(madeCircle.Get());
    auto* line = dynamic_cast<Kelvane::Line*>(madeLine.Get());
    ASSERT_NE(circle, nullptr);
    ASSERT_NE(line, nullptr);
    // A null node is a regular state here, so every method that touches the node has to allow for
    // it.
    EXPECT_EQ(circle->GetEngineCircle(), nullptr);
    EXPECT_EQ(line->GetEngineLines(), nullptr);
    circle->FrameUpdate(0.1f);
    line->FrameUpdate(0.1f);
    SmartPointer<Core::Object> circleCopy(circle->Clone());
    SmartPointer<Core::Object> lineCopy(line->Clone());
    // A copy of an object without a node has none either; cloning does not create a shape.
    EXPECT_EQ(static_cast<Kelvane::Circle*>(circleCopy.Get())->GetEngineCircle(), nullptr);
    std::vector<std::uint8_t> bytes;
    // Saving without a node writes a radius of 0, and the record still loads without error.
    SmartPointer<Kelvane::Circle> loadedCircle = RoundTrip(*circle, bytes);
    ASSERT_TRUE(loadedCircle);
    EXPECT_FLOAT_EQ(loadedCircle->GetRadius(), 0.0f);
    SmartPointer<Kelvane::Line> loadedLine = RoundTrip(*line, bytes);
    ASSERT_TRUE(loadedLine);
    // The second round trip has replaced the bytes, so these four floats are the line's: both end
    // points at the origin.
    EXPECT_EQ(TailFloats(bytes, 4), (std::vector<float>{0.0f, 0.0f, 0.0f, 0.0f}));

    // A setter gives a node-less object its shape.
    line->SetEndPoint(Math::Point2D(2.0f, 0.0f));
    ASSERT_NE(line->GetEngineLines(), nullptr);
    // Only the end point was given, so the start point takes the origin.
    EXPECT_FLOAT_EQ(line->GetStartPoint().x, 0.0f);
    circle->SetRadius(3.0f);
    ASSERT_NE(circle->GetEngineCircle(), nullptr);
    // A circle built by the setter gets the same 73 segments as one built by the constructor.
    EXPECT_EQ(circle->GetEngineCircle()->GetSegmentCount(), 73u);
}

TEST(CircleAndLineObjects, ShortRecordsFailWithoutAShape) {
    Kelvane::Circle circle(5.0f);
    Kelvane::Line line(Math::Point2D(0.0f, 0.0f), Math::Point2D(1.0f, 1.0f));
    for (Kelvane::GameObject* object : {static_cast<Kelvane::GameObject*>(&circle), static_cast<Kelvane::GameObject*>(&line)}) {
        Core::MemoryFile out;
        out.WriteObject(object);
        // Cuts of 1, 6, 11 and 16 bytes. The line ends with 16 bytes of coordinates, so the cuts
        // go from one missing byte to no coordinates at all. The circle ends with a 4-byte radius,
        // so the cuts from 6 on reach into the part before it.
        for (std::size_t cut = 1; cut <= 16; cut += 5) {
            Core::MemoryFile in(out.GetData(), out.GetSize() - cut);
            // The smart pointer takes whatever a failed read returns, so a partly read object is
            // released as well.
            SmartPointer<Core::Object> loaded(in.ReadObject());
            EXPECT_TRUE(in.HasFailed()) << object->GetClassName() << " cut by " << cut;
        }
    }
}

class CircleAndLinePixels : public DrawTest::DrawFixture {
protected:
    // Smoothed lines cover a pixel only in part: the outline's colour dominates it.
    bool Tinted(int x, int y, const DrawTest::Rgb& color) {
        const DrawTest::Rgb p = Pixel(x, y);
        const int channels[3][2] = {{p.r, color.r}, {p.g, color.g}, {p.b, color.b}};
        // A channel the colour uses must reach at least 128 and an unused one may not exceed 16.
        // For red, (180, 10, 0) passes, while (100, 0, 0) is too faint and (200, 40, 0) too mixed.
        for (const auto& c : channels)
            if (c[1] > 0 ? c[0] < 128 : c[0] > 16) return false;
        return true;
    }
};

TEST_F(CircleAndLinePixels, CircleOutlineAndLineDrawInTheObjectsColour) {
    // The camera at the origin puts world (0, 0) in the middle of the 64-pixel window, at 32.
    Open(64, 64);
    AddCamera(0, 0);
    SmartPointer<Kelvane::Circle> circle(new Kelvane::Circle(20.0f));
    circle->SetColor(Math::Color(1.0f, 0.0f, 0.0f, 1.0f));
    // Half a pixel off the origin, so that the outline runs through pixel centres.
    circle->SetPosition(Math::Point2D(0.5f, 0.5f));
    Show(*circle);
    SmartPointer<Kelvane::Line> line(new Kelvane::Line(Math::Point2D(-10.0f, 0.0f), Math::Point2D(10.0f, 0.0f)));
    line->SetColor(Math::Color(0.0f, 1.0f, 0.0f, 1.0f));
    // Half a pixel in y for the same reason as the circle: the line then runs along the centres of
    // row 32 and can be compared with pure green.
    line->SetPosition(Math::Point2D(0.0f, 0.5f));
    Show(*line);

    RenderFrame();
    // The outline passes through the centres of pixels (52, 32) and (32, 52); the space
    // inside stays clear except for the line.
    EXPECT_TRUE(Tinted(52, 32, DrawTest::kRed)) << Pixel(52, 32);
    // In x the outline crosses at 0.5 + 20 = 20.5 and 0.5 - 20 = -19.5. Moved by 32 these are 52.5
    // and 12.5, the centres of pixels 52 and 12.
    EXPECT_TRUE(Tinted(32, 52, DrawTest::kRed)) << Pixel(32, 52);
    EXPECT_TRUE(Tinted(12, 32, DrawTest::kRed)) << Pixel(12, 32);
    // Eight pixels from the middle each way is a distance of about 11, well inside the radius of
    // 20 and off the line.
    EXPECT_PIXEL(40, 40, DrawTest::kBlack);
    // The line covers x from -10 to 10, about pixels 22 to 41, so 36 and 28 lie on it and 46 lies
    // beyond it, still inside the circle.
    EXPECT_PIXEL(36, 32, DrawTest::kGreen);
    EXPECT_PIXEL(28, 32, DrawTest::kGreen);
    EXPECT_PIXEL(46, 32, DrawTest::kBlack);  // past the line's end

    // Colour and hiding reach the drawing at the next frame.
    circle->SetColor(Math::Color(0.0f, 0.0f, 1.0f, 1.0f));
    line->SetVisible(false);
    RenderFrame();
    EXPECT_TRUE(Tinted(52, 32, DrawTest::kBlue)) << Pixel(52, 32);
    // Black again where the line was, so the second frame starts from a cleared picture and leaves
    // out the hidden object.
    EXPECT_PIXEL(36, 32, DrawTest::kBlack);
}

} // namespace CircleLineTestFile
