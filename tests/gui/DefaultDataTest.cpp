// The GUI's default data set, drawn by the content generator at build time: every skin
// the controls use with the frames they need, the pictures, overlays and cursors, and a
// default font whose cell is its line height; drawn together in a window.
#include "GuiTestSupport.h"

#include "core/File.h"
#include "engine/BitmapFont.h"
#include "gui/Cursor.h"
#include "gui/GuiImage.h"
#include "gui/ResourcePaths.h"
#include "renderer/TextureManager.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace GuiTest;

TEST(DefaultData, SkinsHoldTheFramesTheControlsUse) {
    // The frame counts are compared exactly, so a skin that gains or loses a frame in the
    // generator needs its row changed too.
    const struct {
        const char* name;
        std::size_t frames;
    } skins[] = {
        {"DefaultButtonSkin", 5},      {"DefaultFormSkin", 7},          {"DefaultHorizontalScroolbarSkin", 20},
        {"DefaultVerticalScroolbarSkin", 20}, {"DefaultListSkin", 26},  {"DefaultComboBoxSkin", 26},
        {"DefaultProgressBarSkin", 2}, {"DefaultCheckBoxSkin", 10},     {"DefaultRadioButtonSkin", 10},
        {"DefaultPictureBoxSkin", 1},  {"DefaultLabelSkin", 1},         {"DefaultGroupBoxSkin", 2},
        {"DefaultTextBoxSkin", 1},     {"DefaultTextEditSkin", 1},
    };
    for (const auto& skin : skins) {
        SCOPED_TRACE(skin.name);
        // The path has no extension: the picture and the frame list share the stem and differ in
        // ".png" and ".gui".
        const std::string stem(GUI::GetSkinPathFromName(skin.name));
        ASSERT_TRUE(std::filesystem::is_regular_file(stem + ".png"));
        Core::DiskFile file((stem + ".gui").c_str(), Core::DiskFile::ReadMode);
        std::vector<GUI::SkinFrame> frames;
        // A failed assertion ends the whole test, so skins further down the table go unchecked,
        // while the expectations below let the loop carry on.
        ASSERT_TRUE(GUI::ReadSkinFile(file, frames));
        EXPECT_EQ(frames.size(), skin.frames);
        for (const GUI::SkinFrame& frame : frames) {
            // Dividers inside their frame, in order: real borders on every side.
            EXPECT_GT(frame.LeftDivider, 0.0f);
            // The strict comparisons give 0 < left < right < width, so each of the three columns
            // has some width. The same holds for the rows, where the bottom divider is the smaller
            // one because y grows upwards.
            EXPECT_LT(frame.LeftDivider, frame.RightDivider);
            EXPECT_LT(frame.RightDivider, frame.Width);
            EXPECT_GT(frame.BottomDivider, 0.0f);
            EXPECT_LT(frame.BottomDivider, frame.TopDivider);
            EXPECT_LT(frame.TopDivider, frame.Height);
        }
    }
}

TEST(DefaultData, PicturesOverlaysCursorsAndFontExist) {
    std::vector<std::string> files = {
        std::string(GUI::GetImagePathFromName("White.png")), std::string(GUI::GetImagePathFromName("Gray.png")),
        std::string(GUI::GetCursorPathFromName("Arrow.png")), std::string(GUI::GetCursorPathFromName("EditCursor.png")),
        std::string(GUI::GetCursorPathFromName("Caret.png")),
        std::string(GUI::GetFontPathFromName("DefaultFont")) + ".png",
    };
    // Each name stands for two pictures, such as "Left.png" and "LeftDisabled.png", so the five
    // names add ten files to the six above.
    for (const char* overlay : {"Left", "Right", "Up", "Down", "ComboDown"}) {
        files.push_back(std::string(GUI::GetOverlayPathFromName((std::string(overlay) + ".png").c_str())));
        files.push_back(std::string(GUI::GetOverlayPathFromName((std::string(overlay) + "Disabled.png").c_str())));
    }
    for (const std::string& file : files) EXPECT_TRUE(std::filesystem::is_regular_file(file)) << file;

    Core::SmartPointer<Engine::BitmapFont> font(new Engine::BitmapFont(GUI::GetFontPathFromName("DefaultFont")));
    // The measurements below depend on the description, so the test stops here if it did not load.
    ASSERT_TRUE(font->IsDescriptionLoaded());
    EXPECT_GT(font->GetCellSize(), 0);
    EXPECT_EQ(font->GetLineHeight(), static_cast<float>(font->GetCellSize()));
    std::int32_t width = 0;
    std::int32_t height = 0;
    font->MeasureText("Hello", width, height);
    // A loose lower bound that does not tie the test to exact glyph widths: five letters at more
    // than 4 pixels each on average.
    EXPECT_GT(width, 20);
    EXPECT_EQ(height, font->GetCellSize());
}

TEST_F(GuiWindowTest, DefaultButtonTextAndArrowDrawTogether) {
    Open(160, 80);
    GUI::GuiImage button(GUI::GetSkinPathFromName("DefaultButtonSkin"), Math::Point2D(120, 30));
    ASSERT_EQ(button.GetFrameCount(), 5u);
    // With its size of 120 x 30 the button covers x 20 to 139 and y 20 to 49, which is why rows 49
    // and 20 are probed below as its top and bottom edges.
    button.SetPosition(Math::Point2D(20, 20));
    button.Draw(GUI::NRectangle(0, 0, 160, 80));

    Core::SmartPointer<Engine::BitmapFont> font(new Engine::BitmapFont(GUI::GetFontPathFromName("DefaultFont")));
    Core::SmartPointer<Engine::StringRenderContext> text(new Engine::StringRenderContext());
    m_Graphics->SetColor(Math::Color(0, 0, 0, 1));
    m_Graphics->SetDepth(1);
    m_Graphics->FillStringContext(*text, 30, 27, "Hello", font);
    m_Graphics->QueueStringContext(text);

    GUI::Cursor arrow(GUI::GetCursorPathFromName("Arrow.png"));
    // The hot spot is measured from the picture's bottom-left corner. With the mouse at y = 60 the
    // picture starts at 60 - 32 = 28, and its 32nd row, the one with the tip, is row 59.
    arrow.SetHotSpot(Math::Point2D(0, 32));
    arrow.Draw(Math::Point2D(120, 60), 0.0f);
    Render();

    // The button's face, its light top edge and dark bottom edge.
    const Rgb face = Pixel(100, 35);
    // x = 100 lies right of the text area scanned below and left of the arrow at 120, so this
    // pixel is plain button face.
    EXPECT_TRUE(Near(face, Rgb{212, 208, 200})) << face;
    EXPECT_TRUE(Near(Pixel(80, 49), Rgb{255, 255, 255})) << Pixel(80, 49);
    EXPECT_TRUE(Near(Pixel(80, 20), Rgb{64, 64, 64})) << Pixel(80, 20);
    // Some of the text's pixels are dark on the face.
    int dark = 0;
    // The scanned box starts at the text's origin (30, 27) and stays inside the button, so its
    // dark bottom edge at row 20 is not counted as text.
    for (int y = 27; y < 43; ++y) {
        for (int x = 30; x < 70; ++x) dark += Pixel(x, y).r < 100 ? 1 : 0;
    }
    EXPECT_GT(dark, 20);
    // The arrow's black tip sits on the mouse position; outside the picture nothing.
    EXPECT_TRUE(Near(Pixel(120, 59), Rgb{0, 0, 0})) << Pixel(120, 59);
    // Row 52 is above the button's top row 49, so this white comes from the arrow and not from the
    // button's light edge.
    EXPECT_TRUE(Near(Pixel(122, 52), Rgb{255, 255, 255})) << Pixel(122, 52);
    EXPECT_TRUE(Near(Pixel(140, 70), Rgb{0, 0, 0})) << Pixel(140, 70);
}
