// Skin images without a graphics context: reading ".gui" files (good and hostile), the
// nine-slice layout, lazy rebuilding, skin changes and the saved form.
#include "GuiTestSupport.h"

#include "core/File.h"
#include "gui/GuiImage.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>

namespace SkinImageTestFile {

using namespace GuiTest;
using GUI::GuiImage;

namespace {

// Compares position and size within gtest's few-ulp float tolerance. A mismatch is reported at the
// line in this helper, not at the call, so the slice has to be told from the printed values.
void ExpectSlice(const GUI::TRectangle& slice, float left, float bottom, float width, float height) {
    EXPECT_FLOAT_EQ(slice.GetLeft(), left);
    EXPECT_FLOAT_EQ(slice.GetBottom(), bottom);
    EXPECT_FLOAT_EQ(slice.GetWidth(), width);
    EXPECT_FLOAT_EQ(slice.GetHeight(), height);
}

// gtest builds a new fixture for each test, so the queue, the clip and the texture start fresh.
// The skin files live on disk, and Make writes over an earlier file of the same name.
class SkinImage : public ::testing::Test {
protected:
    // The 1000 x 1000 area covers everything the tests draw, so a slice that is cut or dropped
    // owes that to the rectangle the test passes to Draw.
    void SetUp() override { m_Graphics.SetClipRectangle(GUI::NRectangle(0, 0, 1000, 1000)); }

    // A skin file of the given frames beside a picture of `texture`'s size.
    Core::SmartPointer<GuiImage> Make(const std::vector<GUI::SkinFrame>& frames, float width, float height,
                                      const std::string& name = "skin") {
        // The image takes the path without its extension, while the file is written with ".gui"
        // added. The file has to exist before the constructor runs, as the frames come from it.
        const std::string stem = TempPath(name);
        WriteBytes(stem + ".gui", SkinFileBytes(frames));
        return new GuiImage(stem.c_str(), Math::Point2D(width, height), m_Texture);
    }
    // The 64 x 32 frame with dividers 8, 56, 8, 24 in a 128 x 64 picture at (64, 32).
    static GUI::SkinFrame Frame64x32() { return MakeFrame(64, 32, 64, 32, 8, 56, 8, 24); }

    // Collects what Draw queues. Objects add up over several draws until ClearScreenObjects, so a
    // test that counts after a second draw has to clear first.
    RenderQueue m_Queue;
    GUI::Graphics m_Graphics;
    // The size is the divisor of the expected texture points: x over 128, y over 64. The frame at
    // (64, 32) therefore ends exactly at 1.0 on both axes.
    Core::SmartPointer<Renderer::ITexture> m_Texture{new FakeTexture(128, 64)};
};

} // namespace

TEST(SkinFile, ReadsTheCountAndRecords) {
    const std::vector<GUI::SkinFrame> frames = {MakeFrame(1, 2, 3, 4, 5, 6, 7, 8), MakeFrame(0, 0, 64, 32, 8, 56, 8, 24)};
    const Bytes bytes = SkinFileBytes(frames);
    // The layout is a 4-byte count, then 32 bytes (eight floats) for each frame: 4 + 2 * 32 = 68.
    ASSERT_EQ(bytes.size(), 4u + 2 * 32u);
    std::int32_t count = 0;
    std::memcpy(&count, bytes.data(), 4);
    EXPECT_EQ(count, 2);
    float values[8];
    // The first frame holds 1 to 8 in MakeFrame's argument order, so two swapped fields would show
    // up here even if writer and reader agreed with each other.
    std::memcpy(values, bytes.data() + 4, sizeof(values));
    for (int i = 0; i < 8; ++i) EXPECT_EQ(values[i], static_cast<float>(i + 1));

    Core::MemoryFile file(bytes.data(), bytes.size());
    std::vector<GUI::SkinFrame> read;
    ASSERT_TRUE(GUI::ReadSkinFile(file, read));
    EXPECT_EQ(read, frames);
}

TEST(SkinFile, RefusesShortFilesAndBadCounts) {
    const Bytes good = SkinFileBytes({MakeFrame(1, 2, 3, 4, 5, 6, 7, 8), MakeFrame(1, 2, 3, 4, 5, 6, 7, 8)});
    // Replaces only the count and leaves both records, 64 bytes, in place. What gets refused is
    // then the count itself and not a damaged record.
    auto withCount = [&](std::int32_t count) {
        Bytes bytes = good;
        std::memcpy(bytes.data(), &count, 4);
        return bytes;
    };
    // The extreme counts matter because a size worked out in 32 bits would wrap: 0x7fffffff * 32
    // becomes -32 and INT32_MIN * 32 becomes 0, and either could pass for a size that fits. A
    // count of 3 needs 96 bytes where 64 follow.
    struct Case {
        const char* name;
        Bytes bytes;
    } cases[] = {
        {"empty", {}},
        {"count cut short", Bytes(good.begin(), good.begin() + 3)},
        {"last record cut short", Bytes(good.begin(), good.end() - 1)},
        {"negative count", withCount(-1)},
        {"count beyond the records", withCount(3)},
        {"huge count", withCount(0x7fffffff)},
        {"smallest count", withCount(INT32_MIN)},
    };
    for (const Case& c : cases) {
        Core::MemoryFile file(c.bytes.data(), c.bytes.size());
        // Starts with one frame so that a refused read can be seen to leave the caller's vector at
        // its old size, neither emptied nor partly filled.
        std::vector<GUI::SkinFrame> frames = {MakeFrame(9, 9, 9, 9, 9, 9, 9, 9)};
        EXPECT_FALSE(GUI::ReadSkinFile(file, frames)) << c.name;
        EXPECT_EQ(frames.size(), 1u) << c.name;
    }
    // A file that never opened is refused too.
    Core::DiskFile missing((TempPath("missing") + ".gui").c_str(), Core::DiskFile::ReadMode);
    std::vector<GUI::SkinFrame> frames;
    EXPECT_FALSE(GUI::ReadSkinFile(missing, frames));
    // Zero frames is a well-formed, empty skin.
    const Bytes none = SkinFileBytes({});
    // Four bytes of count with nothing after them succeed, whereas the "empty" case above, which
    // has no count at all, fails.
    Core::MemoryFile empty(none.data(), none.size());
    EXPECT_TRUE(GUI::ReadSkinFile(empty, frames));
    EXPECT_TRUE(frames.empty());
}

// Borders keep their pixel size and the rest takes what is left: 200 - 8 - 8 = 184 across and 50 -
// 8 - 8 = 34 up. The slices are read without a Draw, so the layout has to follow SetPosition by
// itself.
TEST_F(SkinImage, NineSlicesOfTheStretchedFrame) {
    auto image = Make({Frame64x32()}, 200, 50);
    image->SetPosition(Math::Point2D(10, 20));
    const float x = 10;
    const float y = 20;
    // Corners 8 x 8, top and bottom edges 184 x 8, sides 8 x 34, centre 184 x 34.
    ExpectSlice(image->GetSlice(GuiImage::TopLeft), x, y + 42, 8, 8);
    ExpectSlice(image->GetSlice(GuiImage::TopCentre), x + 8, y + 42, 184, 8);
    ExpectSlice(image->GetSlice(GuiImage::TopRight), x + 192, y + 42, 8, 8);
    ExpectSlice(image->GetSlice(GuiImage::MiddleLeft), x, y + 8, 8, 34);
    ExpectSlice(image->GetSlice(GuiImage::Centre), x + 8, y + 8, 184, 34);
    ExpectSlice(image->GetSlice(GuiImage::MiddleRight), x + 192, y + 8, 8, 34);
    ExpectSlice(image->GetSlice(GuiImage::BottomLeft), x, y, 8, 8);
    ExpectSlice(image->GetSlice(GuiImage::BottomCentre), x + 8, y, 184, 8);
    ExpectSlice(image->GetSlice(GuiImage::BottomRight), x + 192, y, 8, 8);
    // Left and bottom borders are the first dividers themselves; right and top are what lies past
    // the second ones, 64 - 56 = 8 and 32 - 24 = 8.
    EXPECT_EQ(image->GetLeftBorder(), 8.0f);
    EXPECT_EQ(image->GetRightBorder(), 8.0f);
    EXPECT_EQ(image->GetTopBorder(), 8.0f);
    EXPECT_EQ(image->GetBottomBorder(), 8.0f);

    // Texture points: the frame's pixels offset by (64, 32) over the 128 x 64 picture,
    // whatever the stretched size.
    const GUI::TRectangle& topRight = image->GetSlice(GuiImage::TopRight);
    // Point 0 is the slice's lower left corner and point 2 its upper right, so this slice runs
    // from (0.9375, 0.875) to (1, 1).
    EXPECT_FLOAT_EQ(topRight.GetTexPoint(0).x, (64 + 56) / 128.0f);
    EXPECT_FLOAT_EQ(topRight.GetTexPoint(0).y, (32 + 24) / 64.0f);
    EXPECT_FLOAT_EQ(topRight.GetTexPoint(2).x, 1.0f);
    EXPECT_FLOAT_EQ(topRight.GetTexPoint(2).y, 1.0f);
    const GUI::TRectangle& centre = image->GetSlice(GuiImage::Centre);
    EXPECT_FLOAT_EQ(centre.GetTexPoint(0).x, 72 / 128.0f);
    EXPECT_FLOAT_EQ(centre.GetTexPoint(0).y, 40 / 64.0f);
    EXPECT_FLOAT_EQ(centre.GetTexPoint(2).x, 120 / 128.0f);
    EXPECT_FLOAT_EQ(centre.GetTexPoint(2).y, 56 / 64.0f);
    const GUI::TRectangle& bottomLeft = image->GetSlice(GuiImage::BottomLeft);
    EXPECT_FLOAT_EQ(bottomLeft.GetTexPoint(0).x, 0.5f);
    EXPECT_FLOAT_EQ(bottomLeft.GetTexPoint(0).y, 0.5f);
    // Point 3 lies on the slice's upper edge, where the bottom border ends: 32 + 8 = 40.
    EXPECT_FLOAT_EQ(bottomLeft.GetTexPoint(3).y, 40 / 64.0f);
}

TEST_F(SkinImage, NarrowImageOverlapsCornersAndSkipsSlicesUnderAPixel) {
    // 12 wide: the centre column is 12 - 8 - 8 < 0, so 0 wide; 8.5 high: the middle row is 0.5.
    auto image = Make({Frame64x32()}, 12, 16.5f);
    ExpectSlice(image->GetSlice(GuiImage::BottomLeft), 0, 0, 8, 8);
    // Borders are not shrunk to fit. The right corner starts at 12 - 8 = 4 and so covers the left
    // one from 4 to 8.
    ExpectSlice(image->GetSlice(GuiImage::BottomRight), 4, 0, 8, 8);
    // The width stops at 0 instead of going to -4; a negative width would turn the slice inside
    // out.
    ExpectSlice(image->GetSlice(GuiImage::BottomCentre), 8, 0, 0, 8);
    ExpectSlice(image->GetSlice(GuiImage::MiddleLeft), 0, 8, 8, 0.5f);
    image->Draw(GUI::NRectangle(0, 0, 100, 100));
    // The four corners only: the centre column is empty and the middle row half a pixel.
    EXPECT_EQ(m_Queue.GetScreenObjects().size(), 4u);
}

TEST_F(SkinImage, DrawQueuesTheDrawableSlicesWithTheImageState) {
    auto image = Make({Frame64x32()}, 200, 50);
    image->SetDepth(3);
    image->SetOpacity(0.5f);
    image->SetModulationColor(Math::Color(1, 0, 0, 1));
    // A clip that cuts off the right column.
    image->Draw(GUI::NRectangle(0, 0, 190, 100));
    // The right column starts at 192, past the clip's edge at 190, so three of the nine slices
    // drop out.
    ASSERT_EQ(m_Queue.GetScreenObjects().size(), 6u);
    for (const auto& object : m_Queue.GetScreenObjects()) {
        EXPECT_EQ(object->GetDepth(), 3.0f);
        // The colour's alpha of 1 combines with the opacity of 0.5 into an alpha of 0.5.
        EXPECT_EQ(object->GetColor(), Math::Color(1, 0, 0, 0.5f));
        EXPECT_EQ(object->GetTexture().Get(), m_Texture.Get());
    }
    // The centre slice is cut at 190 with its texture in proportion.
    auto centre = image->GetRenderContext(GuiImage::Centre);
    // The centre runs from 8 to 192, so the cut at 190 leaves 182 of its 184 units, and the same
    // share of its 48 texture pixels. Texture coordinates are a flat list of x, y pairs, which
    // makes index 2 the x of the second corner.
    EXPECT_FLOAT_EQ(centre->GetCorners()[1].x, 190);
    EXPECT_NEAR(centre->GetTexCoords()[2], (72 + 48 * (182.0f / 184.0f)) / 128.0f, 1e-6f);
    // A slice wholly outside the clip still has its context; a flag of 0 marks it as not drawable.
    EXPECT_EQ(image->GetRenderContext(GuiImage::TopRight)->GetFlag(), 0);
}

TEST_F(SkinImage, ChangesMarkDirtyOnceAndContextsRebuildOnlyWhenDirty) {
    // Two frames, so that the "frame" change below has a valid index 1 to move to.
    auto image = Make({Frame64x32(), MakeFrame(0, 0, 64, 32, 4, 60, 4, 28)}, 200, 50);
    const GUI::NRectangle clip(0, 0, 500, 500);
    image->Draw(clip);
    ASSERT_FALSE(image->IsDirty());
    // Each entry sets a value the image does not hold yet, otherwise the first apply would not
    // mark it dirty. The changes add up through the loop: the depth of 2 set here is what the last
    // check expects.
    struct Change {
        const char* name;
        std::function<void(GuiImage&)> apply;
    } changes[] = {
        {"position", [](GuiImage& i) { i.SetPosition(Math::Point2D(5, 6)); }},
        {"width", [](GuiImage& i) { i.SetWidth(120); }},
        {"height", [](GuiImage& i) { i.SetHeight(40); }},
        {"frame", [](GuiImage& i) { i.SetFrame(1); }},
        {"depth", [](GuiImage& i) { i.SetDepth(2); }},
        {"opacity", [](GuiImage& i) { i.SetOpacity(0.3f); }},
        {"colour", [](GuiImage& i) { i.SetModulationColor(Math::Color(1, 1, 1, 0.5f)); }},
    };
    for (const Change& change : changes) {
        SCOPED_TRACE(change.name);
        change.apply(*image);
        EXPECT_TRUE(image->IsDirty());
        image->Draw(clip);
        EXPECT_FALSE(image->IsDirty());
        change.apply(*image);  // the same value again
        EXPECT_FALSE(image->IsDirty());
    }
    // Frames out of range are ignored.
    image->SetFrame(2);
    EXPECT_EQ(image->GetFrame(), 1u);
    EXPECT_FALSE(image->IsDirty());

    // Drawn again unchanged, the contexts are not refilled: a mark left on one stays.
    image->GetRenderContext(GuiImage::Centre)->SetDepth(99);
    image->Draw(clip);
    EXPECT_EQ(image->GetRenderContext(GuiImage::Centre)->GetDepth(), 99.0f);
    // Another clip rectangle rebuilds them.
    image->Draw(GUI::NRectangle(0, 0, 400, 400));
    EXPECT_EQ(image->GetRenderContext(GuiImage::Centre)->GetDepth(), 2.0f);
}

TEST_F(SkinImage, InvisibleImageDrawsNothingAndKeepsItsContexts) {
    auto image = Make({Frame64x32()}, 200, 50);
    image->Draw(GUI::NRectangle(0, 0, 500, 500));
    // Removes the nine slices of the first draw so that the counts below belong to the later draws
    // alone.
    m_Queue.ClearScreenObjects();
    image->SetVisible(false);
    image->SetDepth(4);
    image->Draw(GUI::NRectangle(0, 0, 300, 300));
    EXPECT_TRUE(m_Queue.GetScreenObjects().empty());
    // The context still has the depth of the first draw. The dirty flag stays set too, which is
    // how the new depth and clip get through once the image is visible again.
    EXPECT_EQ(image->GetRenderContext(GuiImage::Centre)->GetDepth(), 0.0f);
    EXPECT_TRUE(image->IsDirty());
    image->SetVisible(true);
    image->Draw(GUI::NRectangle(0, 0, 300, 300));
    EXPECT_EQ(m_Queue.GetScreenObjects().size(), 9u);
    EXPECT_EQ(image->GetRenderContext(GuiImage::Centre)->GetDepth(), 4.0f);
}

TEST_F(SkinImage, HostileOrMissingSkinFilesGiveAnImageThatNeverDraws) {
    Bytes negative = SkinFileBytes({Frame64x32()});
    const std::int32_t minusOne = -1;
    std::memcpy(negative.data(), &minusOne, 4);
    // No bytes, half a count, a count of -1, and a well-formed skin with no frames: all four have
    // to end as an image with zero frames.
    const Bytes cases[] = {Bytes{}, Bytes{1, 0}, negative, SkinFileBytes({})};
    int n = 0;
    for (const Bytes& bytes : cases) {
        const std::string stem = TempPath("hostile" + std::to_string(n++));
        WriteBytes(stem + ".gui", bytes);
        GuiImage image(stem.c_str(), Math::Point2D(100, 100), m_Texture);
        EXPECT_EQ(image.GetFrameCount(), 0u);
        // Both setters run with no frame to lay out from; with zero frames even index 0 is out of
        // range.
        image.SetWidth(50);
        image.SetFrame(0);
        image.Draw(GUI::NRectangle(0, 0, 500, 500));
        EXPECT_TRUE(m_Queue.GetScreenObjects().empty());
    }
    GuiImage missing(TempPath("absent").c_str(), Math::Point2D(100, 100), m_Texture);
    EXPECT_EQ(missing.GetFrameCount(), 0u);
    missing.Draw(GUI::NRectangle(0, 0, 500, 500));
    EXPECT_TRUE(m_Queue.GetScreenObjects().empty());
}

TEST_F(SkinImage, SkinChangeKeepsStateAndTheFrameOnlyWhenTheNewSkinHasIt) {
    // Frames 0 and 1 have borders of 8 and frame 2 has borders of 2, so the left border tells
    // which frame a clone was laid out with. The name lets the test find the file again by path.
    auto image = Make({Frame64x32(), Frame64x32(), MakeFrame(0, 0, 32, 32, 2, 30, 2, 30)}, 200, 50, "three");
    image->SetFrame(2);
    image->SetDepth(6);
    image->SetOpacity(0.75f);
    image->SetVisible(false);
    image->SetPosition(Math::Point2D(40, 40));
    const std::string threeFrames = TempPath("three");
    const std::string oneFrame = TempPath("one");
    WriteBytes(oneFrame + ".gui", SkinFileBytes({Frame64x32()}));

    Core::SmartPointer<GuiImage> same(image->CloneWithSkin(threeFrames.c_str()));
    EXPECT_EQ(same->GetFrame(), 2u);
    EXPECT_EQ(same->GetLeftBorder(), 2.0f);
    EXPECT_EQ(same->GetDepth(), 6.0f);
    EXPECT_EQ(same->GetOpacity(), 0.75f);
    EXPECT_FALSE(same->IsVisible());
    EXPECT_EQ(same->GetWidth(), 200.0f);
    // The position is the owner's to set again.
    EXPECT_EQ(same->GetPosition().x, 0.0f);

    // Index 2 does not exist in a skin of one frame, so the clone starts at frame 0 with its
    // border of 8.
    Core::SmartPointer<GuiImage> fewer(image->CloneWithSkin(oneFrame.c_str()));
    EXPECT_EQ(fewer->GetFrame(), 0u);
    EXPECT_EQ(fewer->GetLeftBorder(), 8.0f);
}

TEST_F(SkinImage, SaveAndLoadIntoTheRegistryShell) {
    auto image = Make({Frame64x32(), MakeFrame(0, 0, 64, 32, 4, 60, 4, 28)}, 200, 50);
    image->SetFrame(1);
    image->SetPosition(Math::Point2D(3, 4));
    image->SetDepth(1.5f);
    image->SetOpacity(0.25f);
    image->SetModulationColor(Math::Color(0.5f, 0.5f, 1, 1));
    // Gives the image a clip rectangle to save; it is compared after loading.
    image->Draw(GUI::NRectangle(0, 0, 300, 300));
    Core::MemoryFile file;
    image->Save(file);

    Core::SmartPointer<GuiImage> loaded(static_cast<GuiImage*>(Core::CreateByName("GUI::GuiImage")));
    ASSERT_TRUE(loaded);
    // A shell from the registry is 32 wide, so the slices matching the 200-wide original below
    // have to come from the record.
    EXPECT_EQ(loaded->GetWidth(), 32.0f);
    Core::MemoryFile in(file.GetData(), file.GetSize());
    loaded->Load(in);
    ASSERT_FALSE(in.HasFailed());
    // Load has to consume its record exactly, or whatever is read next from the same file would
    // start at the wrong byte.
    EXPECT_EQ(in.GetBytesLeft(), 0u);
    for (int s = 0; s < GuiImage::kSliceCount; ++s) {
        const GUI::TRectangle& a = image->GetSlice(s);
        const GUI::TRectangle& b = loaded->GetSlice(s);
        EXPECT_FALSE(a != b) << s;
        for (int k = 0; k < 4; ++k) EXPECT_EQ(a.GetTexPoint(k).x, b.GetTexPoint(k).x);
    }
    EXPECT_EQ(loaded->GetFrames(), image->GetFrames());
    EXPECT_EQ(loaded->GetFrame(), 1u);
    EXPECT_EQ(loaded->GetModulationColor(), image->GetModulationColor());
    EXPECT_EQ(loaded->GetOpacity(), 0.25f);
    EXPECT_EQ(loaded->GetDepth(), 1.5f);
    EXPECT_EQ(loaded->GetHeight(), 50.0f);
    EXPECT_EQ(loaded->GetPosition().y, 4.0f);
    EXPECT_TRUE(loaded->IsVisible());
    // The original was drawn and clean when saved, but the loaded image is dirty, so its first
    // Draw fills the contexts.
    EXPECT_TRUE(loaded->IsDirty());
    EXPECT_FALSE(loaded->GetClipRectangle() != GUI::NRectangle(0, 0, 300, 300));
    ASSERT_TRUE(loaded->GetRenderContext(0));

    // Saved again, the bytes are the same.
    Core::MemoryFile again;
    loaded->Save(again);
    // Sizes are asserted first because memcmp reads file.GetSize() bytes from both buffers.
    ASSERT_EQ(again.GetSize(), file.GetSize());
    EXPECT_EQ(std::memcmp(again.GetData(), file.GetData(), file.GetSize()), 0);
}

TEST_F(SkinImage, LoadRefusesShortRecordsAndCountsBeyondTheBytes) {
    auto image = Make({Frame64x32()}, 200, 50);
    Core::MemoryFile file;
    image->Save(file);
    const Bytes saved(file.GetData(), file.GetData() + file.GetSize());
    // The frame count stands 16 bytes before the end... of the records: find it from the end.
    const std::size_t countAt = saved.size() - 16 - 32 - 4;
    const std::size_t currentAt = countAt - 4;
    auto patched = [&](std::size_t at, std::uint32_t value) {
        Bytes bytes = saved;
        std::memcpy(bytes.data() + at, &value, 4);
        return bytes;
    };
    // A count of 2 needs 64 bytes where only 48 follow, and 0xffffffff times 32 would wrap in 32
    // bits.
    const Bytes refused[] = {Bytes(saved.begin(), saved.end() - 1), patched(countAt, 2), patched(countAt, 0xffffffffu),
                             Bytes(saved.begin(), saved.begin() + 10)};
    for (const Bytes& bytes : refused) {
        GuiImage shell;
        Core::MemoryFile in(bytes.data(), bytes.size());
        shell.Load(in);
        EXPECT_TRUE(in.HasFailed());
        EXPECT_EQ(shell.GetFrameCount(), 0u);
        // After a refused record the shell has no contexts, while a successful load provides them
        // before any Draw.
        EXPECT_FALSE(shell.GetRenderContext(0));
    }
    // A current frame beyond the saved frames falls back to the first.
    const Bytes beyond = patched(currentAt, 7);
    GuiImage shell;
    Core::MemoryFile in(beyond.data(), beyond.size());
    shell.Load(in);
    ASSERT_FALSE(in.HasFailed());
    EXPECT_EQ(shell.GetFrame(), 0u);
    shell.SetWidth(100);  // lays out with a valid frame
    // The border of 8 is taken from the right edge: 100 - 8 = 92.
    EXPECT_FLOAT_EQ(shell.GetSlice(GuiImage::TopRight).GetLeft(), 92);
}

} // namespace SkinImageTestFile
