// GUI drawing read back from a real window (run under xvfb-run): a nine-slice skin, a
// clipped textured edge, the alpha test and blending, text and the cursor's hot spot.
#include "GuiTestSupport.h"

#include "engine/BitmapFont.h"
#include "gui/Cursor.h"
#include "gui/CursorManager.h"
#include "gui/GuiImage.h"
#include "renderer/TextureManager.h"

#include <gtest/gtest.h>

namespace GuiPixelTestFile {

using namespace GuiTest;

namespace {

const Rgb kBlack{0, 0, 0};
const Rgb kRed{255, 0, 0};
const Rgb kGreen{0, 255, 0};
const Rgb kBlue{0, 0, 255};

class GuiPixels : public GuiWindowTest {
protected:
    Core::SmartPointer<Renderer::ITexture> LoadPicture(const std::string& path, const Picture& picture, bool mipmaps) {
        WritePng(path, picture);
        return Renderer::TextureManager::GetTexture(path.c_str(), mipmaps).Get();
    }
};

} // namespace

TEST_F(GuiPixels, NineSliceSkinKeepsCornersAndStretchesEdgesAndCentre) {
    Open(256, 96);
    // A 64 x 32 frame: green 8-pixel corners, red edges, blue centre.
    Picture picture(64, 32);
    picture.Fill(0, 0, 64, 32, 255, 0, 0, 255);
    picture.Fill(8, 8, 56, 24, 0, 0, 255, 255);
    for (int x : {0, 56}) {
        for (int y : {0, 24}) picture.Fill(x, y, x + 8, y + 8, 0, 255, 0, 255);
    }
    const std::string stem = TempPath("skin");
    WritePng(stem + ".png", picture);
    WriteBytes(stem + ".gui", SkinFileBytes({MakeFrame(0, 0, 64, 32, 8, 56, 8, 24)}));

    GUI::GuiImage image(stem.c_str(), Math::Point2D(200, 50));
    ASSERT_EQ(image.GetFrameCount(), 1u);
    image.SetPosition(Math::Point2D(10, 10));
    image.Draw(GUI::NRectangle(0, 0, 256, 96));
    Render();
    // Corners keep 8 pixels: the bottom-left corner and the top-right one at x + 192, y + 42.
    EXPECT_PIXEL(10, 10, kGreen);
    EXPECT_PIXEL(17, 17, kGreen);
    EXPECT_PIXEL(202, 52, kGreen);
    EXPECT_PIXEL(209, 59, kGreen);
    // Edges stretch one way, the centre both ways.
    EXPECT_PIXEL(18, 12, kRed);
    EXPECT_PIXEL(110, 12, kRed);
    EXPECT_PIXEL(12, 35, kRed);
    EXPECT_PIXEL(205, 35, kRed);
    EXPECT_PIXEL(110, 57, kRed);
    EXPECT_PIXEL(18, 18, kBlue);
    EXPECT_PIXEL(110, 35, kBlue);
    EXPECT_PIXEL(201, 51, kBlue);
    // Nothing outside.
    EXPECT_PIXEL(9, 35, kBlack);
    EXPECT_PIXEL(210, 35, kBlack);
    EXPECT_PIXEL(110, 60, kBlack);
}

TEST_F(GuiPixels, ClippedQuadShowsItsInsidePartUnstretched) {
    Open(128, 64);
    // Left half red, right half blue.
    Picture picture(16, 16);
    picture.Fill(0, 0, 8, 16, 255, 0, 0, 255);
    picture.Fill(8, 0, 16, 16, 0, 0, 255, 255);
    auto texture = LoadPicture(TempPath("halves.png"), picture, false);
    // A 100-pixel quad from x = 0, clipped to x >= 30: the colour change stays at x = 50.
    m_Graphics->SetClipRectangle(GUI::NRectangle(30, 0, 128, 64));
    m_Graphics->DrawImage(GUI::TRectangle(0, 10, 100, 40), texture);
    // Both flips: the picture turned half round, the change still at 50.
    m_Graphics->SetClipRectangle(GUI::NRectangle(0, 0, 128, 64));
    Render();
    EXPECT_PIXEL(29, 30, kBlack);
    EXPECT_PIXEL(31, 30, kRed);
    EXPECT_PIXEL(48, 30, kRed);
    EXPECT_PIXEL(52, 30, kBlue);
    EXPECT_PIXEL(98, 30, kBlue);
    EXPECT_PIXEL(101, 30, kBlack);

    m_Graphics->SetFlipHorizontal(true);
    m_Graphics->SetFlipVertical(true);
    m_Graphics->DrawImage(GUI::TRectangle(0, 10, 100, 40), texture);
    Render();
    EXPECT_PIXEL(10, 30, kBlue);
    EXPECT_PIXEL(90, 30, kRed);
}

TEST_F(GuiPixels, TransparentTexelsAreDiscardedAndHalfAlphaBlends) {
    Open(64, 32);
    // Left half alpha 0 (white), right half red at alpha 128.
    Picture picture(16, 16);
    picture.Fill(0, 0, 8, 16, 255, 255, 255, 0);
    picture.Fill(8, 0, 16, 16, 255, 0, 0, 128);
    auto texture = LoadPicture(TempPath("alpha.png"), picture, false);
    auto white = LoadPicture(TempPath("white.png"), [] {
        Picture p(4, 4);
        p.Fill(0, 0, 4, 4, 255, 255, 255, 255);
        return p;
    }(), false);
    m_Graphics->SetWhiteTexture(white);
    // A blue background under the picture, drawn first by depth.
    m_Graphics->SetColor(Math::Color(0, 0, 1, 1));
    m_Graphics->DrawRectangle(GUI::NRectangle(0, 0, 64, 32));
    m_Graphics->SetColor(Math::Color(1, 1, 1, 1));
    m_Graphics->SetDepth(1);
    m_Graphics->DrawImage(GUI::TRectangle(0, 0, 64, 32), texture);
    Render();
    EXPECT_PIXEL(10, 16, kBlue);
    EXPECT_TRUE(Near(Pixel(50, 16), Rgb{128, 0, 127}, 3)) << Pixel(50, 16);
}

TEST_F(GuiPixels, TextDrawsGlyphCellsInTheColourWithLinesGoingDown) {
    Open(128, 64);
    // A 160 x 160 page of 16-pixel cells, ten to a row from the top: 'A' (glyph 33, row 3,
    // column 3) is solid, 'B' (column 4) has only its left half.
    Picture page(160, 160);
    page.Fill(48, 160 - 64, 64, 160 - 48, 255, 255, 255, 255);
    page.Fill(64, 160 - 64, 72, 160 - 48, 255, 255, 255, 255);
    const std::string stem = TempPath("font");
    WritePng(stem + ".png", page);
    WriteBytes(stem + ".kbf", FontDescription(16, 16, 0.0f, 0, 16));
    Core::SmartPointer<Engine::BitmapFont> font(new Engine::BitmapFont(stem.c_str()));
    ASSERT_TRUE(font->GetTexture());

    Core::SmartPointer<Engine::StringRenderContext> text(new Engine::StringRenderContext());
    m_Graphics->SetColor(Math::Color(1, 0, 0, 1));
    m_Graphics->FillStringContext(*text, 20, 30, "AB A\nA", font);
    m_Graphics->QueueStringContext(text);
    Render();
    EXPECT_PIXEL(21, 31, kRed);
    EXPECT_PIXEL(35, 45, kRed);
    EXPECT_PIXEL(37, 38, kRed);   // B's left half
    EXPECT_PIXEL(48, 38, kBlack); // B's empty half
    EXPECT_PIXEL(60, 38, kBlack); // the space
    EXPECT_PIXEL(76, 38, kRed);
    EXPECT_PIXEL(28, 48, kBlack); // above the line
    EXPECT_PIXEL(28, 20, kRed);   // the second line, one cell lower
    EXPECT_PIXEL(40, 20, kBlack);
}

TEST_F(GuiPixels, CursorHotSpotAndScaledPicture) {
    Open(128, 96);
    // 64 x 64: the top-left quadrant red, the rest blue; drawn at 32 x 32.
    Picture picture(64, 64);
    picture.Fill(0, 0, 64, 64, 0, 0, 255, 255);
    picture.Fill(0, 32, 32, 64, 255, 0, 0, 255);
    const std::string path = TempPath("Arrow.png");
    WritePng(path, picture);
    Core::SmartPointer<GUI::Cursor> cursor(new GUI::Cursor(path.c_str()));
    ASSERT_TRUE(cursor->GetTexture());

    // Hot spot (0, 32): the picture's top-left corner on the mouse at (50, 50).
    cursor->SetHotSpot(Math::Point2D(0, 32));
    cursor->Draw(Math::Point2D(50, 50), 0.0f);
    Render();
    EXPECT_PIXEL(51, 49, kRed);
    EXPECT_PIXEL(62, 38, kRed);
    EXPECT_PIXEL(70, 30, kBlue);
    EXPECT_PIXEL(58, 22, kBlue);
    EXPECT_PIXEL(81, 19, kBlue);
    EXPECT_PIXEL(49, 45, kBlack);
    EXPECT_PIXEL(51, 51, kBlack);
    EXPECT_PIXEL(83, 30, kBlack);

    // Hot spot (0, 0): its bottom-left corner there; cut by the window's edge, where its
    // red quadrant lies wholly outside.
    cursor->SetHotSpot(Math::Point2D(0, 0));
    cursor->Draw(Math::Point2D(110, 80), 0.0f);
    Render();
    EXPECT_PIXEL(111, 81, kBlue);
    EXPECT_PIXEL(111, 92, kBlue);
    EXPECT_PIXEL(127, 88, kBlue);
    EXPECT_PIXEL(109, 81, kBlack);
    EXPECT_PIXEL(111, 79, kBlack);

    // A manager without a cursor queues nothing.
    GUI::CursorManager manager;
    manager.Update(0.0f);
    EXPECT_TRUE(m_Queue->GetScreenObjects().empty());
}

} // namespace GuiPixelTestFile
