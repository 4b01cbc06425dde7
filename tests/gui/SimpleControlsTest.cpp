// Progress bars, labels, group boxes, picture boxes and the button's text.
#include "HudTestSupport.h"

#include "core/File.h"
#include "engine/BitmapFontCache.h"
#include "gui/Button.h"
#include "gui/Form.h"
#include "gui/GroupBox.h"
#include "gui/Label.h"
#include "gui/PictureBox.h"
#include "gui/ProgressBar.h"

#include <algorithm>

namespace SimpleControlsTestFile {

using namespace GuiTest;

namespace {

// Runs simple controls inside a HUD form and checks the layout they produce. Each test adds a
// control through Add, changes its properties, and usually runs a frame before reading image
// positions, sizes or glyph vertices, because those are looked at as the frame left them. Text
// expectations are measured with the control's own font, so they hold whatever the glyph widths
// are. The mouse is kept at (500, 500) during frames, away from the controls near the form's
// corner. One test also saves the HUD, clears it and loads it again.
class SimpleControls : public HudFixture {
protected:
    void SetUp() override {
        HudFixture::SetUp();
        m_Form = new GUI::Form();
        m_Hud->AddForm(m_Form.Get());
    }
    // The control joins the form before it is positioned, and the caller gets a reference of its
    // own. Every control lands at the same (10, 10), so a test that adds several in turn has to
    // destroy the earlier ones.
    template <class T>
    Core::SmartPointer<T> Add() {
        Core::SmartPointer<T> control(new T());
        m_Form->AddControl(control.Get());
        control->SetPosition(10, 10);
        return control;
    }
    BitmapFontCache m_Fonts;
    Core::SmartPointer<GUI::Form> m_Form;
};

} // namespace

TEST_F(SimpleControls, ProgressBarBlocksFollowWidthAndValue) {
    auto bar = Add<GUI::ProgressBar>();
    EXPECT_FALSE(bar->GetTabStop());
    struct Case {
        float width, minimum, maximum, value;
        // Blocks follow each other every 16 pixels inside a border of 1. Width 130 leaves 128,
        // exactly 8 blocks; width 100 leaves 98, or 6.1, which rounds up to 7. The filled count
        // rounds down instead: 99 percent of 8 is 7.92 and gives 7.
        std::size_t blocks, filled;
    } cases[] = {
        {130, 0, 100, 50, 8, 4},    {130, 0, 100, 100, 8, 8},  {130, 0, 100, 99, 8, 7},
        {130, 20, 120, 20, 8, 0},   {130, 20, 120, 70, 8, 4},  {100, 0, 100, 100, 7, 7},
        {2, 0, 100, 100, 0, 0},     {1, 0, 100, 50, 0, 0},
        {130, 50, 50, 50, 8, 0},    // an empty range fills nothing instead of dividing by 0
        {130, 80, 20, 50, 8, 0},    // nor does a reversed one
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << " " << c.minimum << ".." << c.maximum << " @" << c.value);
        bar->SetWidth(c.width);
        bar->SetMinimum(c.minimum);
        bar->SetMaximum(c.maximum);
        // The value is set last because SetValue limits it to the range held at that moment.
        bar->SetValue(c.value);
        EXPECT_EQ(bar->GetBlockCount(), c.blocks);
        EXPECT_EQ(bar->GetFilledBlockCount(), c.filled);
        Frame(500, 500);  // draws without faults
    }
    // The last case leaves a reversed range of 80 to 20, so a proper one is needed before clamping
    // can be checked.
    bar->SetMinimum(0);
    bar->SetMaximum(100);
    bar->SetValue(150);
    EXPECT_EQ(bar->GetValue(), 100);
    bar->SetValue(-1);
    EXPECT_EQ(bar->GetValue(), 0);
}

TEST_F(SimpleControls, ProgressBarCutsTheLastBlockAtTheInnerEdge) {
    auto bar = Add<GUI::ProgressBar>();
    bar->SetWidth(100);
    bar->SetValue(100);
    Frame(500, 500);
    const Math::Point2D at = bar->GetAbsolutePosition();
    GUI::GuiImage* last = bar->GetBlock(6);
    // Block 6 is the seventh and last. It starts at 1 + 6 x 16 = 97, so only 2 of its pixels fit
    // before the inner edge at 99.
    EXPECT_EQ(last->GetPosition(), Math::Point2D(at.x + 97, at.y + 1));
    EXPECT_EQ(last->GetClipRectangle().GetRight(), at.x + 99);
    // A skin change and then a resize bring back the default skin's blocks.
    bar->SetSkin("DefaultButtonSkin");
    bar->SetWidth(50);
    EXPECT_NE(std::string(bar->GetBlock(0)->GetName().c_str()).find("DefaultProgressBarSkin"), std::string::npos);
}

TEST_F(SimpleControls, LabelSizesToItsTextAndGreysWhenDisabled) {
    auto label = Add<GUI::Label>();
    ASSERT_TRUE(label->GetFont());
    label->SetText("Hello");
    std::int32_t width = 0, height = 0;
    // Measures with the label's own font to get the expected width, which the label must have
    // taken on in SetText, before any frame has run.
    label->GetFont()->MeasureText("Hello", width, height);
    EXPECT_GT(width, 0);
    EXPECT_EQ(label->GetHeight(), label->GetFont()->GetLineHeight());
    EXPECT_EQ(label->GetWidth(), static_cast<float>(width));
    label->SetText("");
    EXPECT_EQ(label->GetWidth(), 0.0f);
    label->SetText("Hello");
    label->SetShowOnlyText(false);
    Frame(500, 500);
    EXPECT_EQ(label->GetImage()->GetWidth(), static_cast<float>(width));
    EXPECT_EQ(label->GetDrawnTextColor(), label->GetTextModulationColor());
    // Disabling replaces the drawn colour with a fixed grey, whereas an enabled label draws in its
    // modulation colour.
    label->SetEnabled(false);
    Frame(500, 500);
    EXPECT_EQ(label->GetDrawnTextColor(), GUI::ColorFromBytes(172, 168, 153, 255));
}

TEST_F(SimpleControls, GroupBoxCaptionStartsAfterTheText) {
    auto group = Add<GUI::GroupBox>();
    group->SetControlSize(Math::Point2D(200, 100));
    Frame(500, 500);
    GUI::GuiImage* frame = group->GetFrameImage();
    const GUI::TRectangle& top = frame->GetSlice(GUI::GuiImage::TopCentre);
    // Without text the caption skin starts at the slice's left and is 1 pixel wider than the
    // slice.
    EXPECT_EQ(group->GetCaptionImage()->GetPosition().x, top.GetLeft());
    EXPECT_EQ(group->GetCaptionImage()->GetWidth(), top.GetWidth() + 1);
    group->SetText("Options");
    Frame(500, 500);
    std::int32_t width = 0, height = 0;
    group->GetFont()->MeasureText("Options", width, height);
    EXPECT_EQ(group->GetCaptionImage()->GetPosition().x, top.GetLeft() + width + 4);
    // The skin gives up the space the text takes. With a slice of 180 and a text of 40 it starts
    // at 44 and is 180 - 40 - 3 + 1 = 138 wide.
    EXPECT_EQ(group->GetCaptionImage()->GetWidth(), top.GetWidth() - width - 3 + 1);
    EXPECT_EQ(frame->GetHeight(), 100 - group->GetFont()->GetLineHeight());
}

TEST_F(SimpleControls, PictureBoxWithoutAPictureDrawsOnlyItsSkin) {
    auto box = Add<GUI::PictureBox>();
    EXPECT_FALSE(box->GetTabStop());
    Frame(500, 500);
    EXPECT_FALSE(box->DrewPicture());
    // The answer must stay the same in both modes, and a new frame is needed because DrewPicture
    // is read after drawing.
    box->SetShowOnlyPicture(true);
    Frame(500, 500);
    EXPECT_FALSE(box->DrewPicture());
}

TEST_F(SimpleControls, GroupBoxCaptionWiderThanTheSliceIsClippedToTheSlice) {
    auto group = Add<GUI::GroupBox>();
    group->SetControlSize(Math::Point2D(120, 100));
    const char* text = "A caption much wider than its group box";
    group->SetText(text);
    std::int32_t width = 0, height = 0;
    group->GetFont()->MeasureText(text, width, height);
    Frame(500, 500);
    const GUI::TRectangle& top = group->GetFrameImage()->GetSlice(GUI::GuiImage::TopCentre);
    // Guards the premise: if the text fitted, the checks below would not exercise the clipping.
    ASSERT_GT(static_cast<float>(width), top.GetWidth());
    // The text counts as wide as the slice: the caption skin starts past it and has no width left.
    EXPECT_EQ(group->GetCaptionImage()->GetPosition().x, top.GetLeft() + top.GetWidth() + 4);
    // Once the text counts as wide as the slice, the usual width sum leaves -3 + 1 = -2, so the
    // check asks for less than a pixel rather than an exact size.
    EXPECT_LT(group->GetCaptionImage()->GetWidth(), 1.0f);
    // The glyphs are cut at the slice's width plus 1 and reach up to there.
    const auto& vertices = group->GetTextRenderContext()->GetVertices();
    // Stops here when nothing was laid out, because the next line reads the first vertex.
    ASSERT_FALSE(vertices.empty());
    float left = vertices[0].x, right = vertices[0].x;
    for (const auto& vertex : vertices) {
        left = std::min(left, vertex.x);
        right = std::max(right, vertex.x);
    }
    EXPECT_GE(left, top.GetLeft());
    EXPECT_LE(right, top.GetLeft() + top.GetWidth() + 1);
    // The upper limit alone would also pass if the text ended far too early, so the last glyph
    // must come within 8 pixels of the slice's right edge.
    EXPECT_GT(right, top.GetLeft() + top.GetWidth() - 8);
}

TEST_F(SimpleControls, GroupBoxShowOnlyControlsIsNotSavedSoALoadedBoxDrawsItsFrameAgain) {
    auto group = Add<GUI::GroupBox>();
    // The name is what finds the box again after the load, since the old pointer is given up.
    group->SetName("group");
    group->SetControlSize(Math::Point2D(200, 100));
    group->SetShowOnlyControls(true);
    Frame(500, 500);
    // Read now because the group is released before the loaded box is compared with it.
    const float lineHeight = group->GetFont()->GetLineHeight();
    // Not drawn: the frame keeps the height of the resize, not the height less the caption line.
    EXPECT_EQ(group->GetFrameImage()->GetHeight(), 100);

    Core::MemoryFile out;
    m_Hud->Save(out);
    const std::vector<std::uint8_t> bytes(out.GetData(), out.GetData() + out.GetSize());
    // Both test references are dropped before the HUD is cleared, so what is found afterwards
    // comes from the saved bytes and not from the old objects.
    group = nullptr;
    m_Form = nullptr;
    m_Hud->Clear();
    Core::MemoryFile in(bytes.data(), bytes.size());
    ASSERT_TRUE(m_Hud->Load(in));
    ASSERT_EQ(m_Hud->GetForms().size(), 1u);
    auto* loaded = dynamic_cast<GUI::GroupBox*>(m_Hud->GetForms()[0]->FindChild("group"));
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->GetControlSize(), Math::Point2D(200, 100));
    EXPECT_FALSE(loaded->GetShowOnlyControls());
    ASSERT_NE(loaded->GetFrameImage(), nullptr);
    ASSERT_NE(loaded->GetCaptionImage(), nullptr);
    EXPECT_EQ(loaded->GetCaptionImage()->GetFrame(), 1u);
    // The HUD still draws after the load: the frame is placed and sized less the caption line.
    Frame(500, 500);
    // The shorter height shows that the frame was laid out again. It loses the caption line even
    // though this box was never given a text.
    EXPECT_EQ(loaded->GetFrameImage()->GetHeight(), 100 - lineHeight);
    EXPECT_EQ(loaded->GetFrameImage()->GetPosition(), loaded->GetAbsolutePosition());
}

TEST_F(SimpleControls, ButtonTextIsCentredOnTheCentreSliceInTheDefaultFont) {
    struct Case {
        float width, height;
        const char* text;
    } cases[] = {{200, 40, "Hello"}, {75, 25, "OK"}, {41, 30, "Cancel"}, {120, 12, "Wide"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        auto button = Add<GUI::Button>();
        ASSERT_TRUE(button->GetFont());
        button->SetControlSize(Math::Point2D(c.width, c.height));
        button->SetText(c.text);
        Frame(500, 500);
        // The slice is read after the frame, so it belongs to the size set for this case.
        const GUI::TRectangle& centre = button->GetImage()->GetSlice(GUI::GuiImage::Centre);
        std::int32_t width = 0, height = 0;
        button->GetFont()->MeasureText(c.text, width, height);
        const float lineHeight = button->GetFont()->GetLineHeight();
        ASSERT_GT(width, 0);
        // Spare room is negative when the text is larger than the slice, and is then taken as 0. A
        // text of 30 in a slice of 180 starts at 150 x 0.5 + 2 = 77 from the left; in a slice of
        // 20 it starts at 2.
        const float spareX = centre.GetWidth() - static_cast<float>(width);
        const float spareY = centre.GetHeight() - lineHeight;
        // Centred where there is room, from the slice's corner where there is none; 2 to the right.
        const Math::Point2D expected(centre.GetLeft() + std::max(0.0f, spareX) * 0.5f + 2,
                                     centre.GetBottom() + std::max(0.0f, spareY) * 0.5f);
        EXPECT_EQ(button->GetTextOrigin(), expected);
        // The glyphs laid out lie inside the centre slice (the text clip).
        for (const auto& vertex : button->GetTextRenderContext()->GetVertices()) {
            // These limits are the slice's exact edges, without the extra pixel the group box
            // caption is allowed on its right.
            EXPECT_GE(vertex.x, centre.GetLeft());
            EXPECT_LE(vertex.x, centre.GetLeft() + centre.GetWidth());
            EXPECT_GE(vertex.y, centre.GetBottom());
            EXPECT_LE(vertex.y, centre.GetBottom() + centre.GetHeight());
        }
        // Removes the button before the next case puts another one in the same place.
        button->Destroy();
    }
}

} // namespace SimpleControlsTestFile
