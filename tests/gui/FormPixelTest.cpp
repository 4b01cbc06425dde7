// A form with a button, check boxes, radio buttons and a progress bar drawn through the HUD into a
// real window (run under xvfb-run), probed pixel by pixel.
#include "GuiTestSupport.h"

#include "engine/BitmapFontCache.h"
#include "gui/Button.h"
#include "gui/CheckBox.h"
#include "gui/Form.h"
#include "gui/HUD.h"
#include "gui/PictureBox.h"
#include "gui/ProgressBar.h"
#include "gui/RadioButton.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

using namespace GuiTest;

namespace {

bool Differ(const Rgb& a, const Rgb& b) { return !Near(a, b, 24); }
bool IsInk(const Rgb& pixel) { return pixel.r < 40 && pixel.g < 40 && pixel.b < 40; }
bool IsGrey(const Rgb& pixel) {
    return pixel.r > 40 && std::abs(pixel.r - pixel.g) < 12 && std::abs(pixel.g - pixel.b) < 12;
}

} // namespace

TEST_F(GuiWindowTest, HudDrawsAFormWithAButtonCheckBoxesAndAProgressBar) {
    Open(400, 300);
    m_Graphics.reset();  // the HUD brings its own
    BitmapFontCache fonts;
    GUI::HUD hud;
    Core::SmartPointer<GUI::Form> form(new GUI::Form());
    form->SetPosition(20, 20);
    hud.AddForm(form.Get());
    Core::SmartPointer<GUI::Button> button(new GUI::Button());
    form->AddControl(button.Get());
    button->SetControlSize(Math::Point2D(80, 30));
    button->SetPosition(10, 150);
    button->SetText("Hello");
    button->SetTextModulationColor(Math::Color(0, 0, 0, 1));
    Core::SmartPointer<GUI::CheckBox> unchecked(new GUI::CheckBox());
    Core::SmartPointer<GUI::CheckBox> checked(new GUI::CheckBox());
    for (auto* box : {unchecked.Get(), checked.Get()}) {
        form->AddControl(box);
        box->SetTabStop(false);
        box->SetControlSize(Math::Point2D(26, 26));
    }
    unchecked->SetPosition(10, 100);
    checked->SetPosition(50, 100);
    checked->SetChecked(true);
    // Two radio buttons of one group, the second checked.
    Core::SmartPointer<GUI::RadioButton> radios[2] = {new GUI::RadioButton(), new GUI::RadioButton()};
    for (int i = 0; i < 2; ++i) {
        form->AddControl(radios[i].Get());
        radios[i]->SetTabStop(false);
        radios[i]->SetControlSize(Math::Point2D(26, 26));
        radios[i]->SetPosition(110 + 40 * i, 100);
    }
    radios[1]->SetChecked(true);
    Core::SmartPointer<GUI::ProgressBar> bar(new GUI::ProgressBar());
    form->AddControl(bar.Get());
    bar->SetControlSize(Math::Point2D(130, 20));
    bar->SetPosition(10, 40);
    bar->SetValue(50);
    hud.Update(1.0f / 60.0f);
    Render();

    // Outside the form nothing is drawn; its client area shows the grey background picture.
    EXPECT_PIXEL(5, 5, (Rgb{0, 0, 0}));
    EXPECT_PIXEL(390, 290, (Rgb{0, 0, 0}));
    EXPECT_TRUE(IsGrey(Pixel(220, 60))) << Pixel(220, 60);
    // The caption of the active form is tinted with its blue modulation colour.
    const Rgb caption = Pixel(60, 20 + 256 - 16);
    EXPECT_GT(caption.b, caption.r) << caption;
    // The button's dark frame stands out of the background along its left edge.
    const Rgb background = Pixel(220, 60);
    int darkest = 255;
    for (int x = 36; x <= 44; ++x) darkest = std::min(darkest, Pixel(x, 28 + 150 + 15).r);
    EXPECT_LT(darkest, 100);
    // Its black text sits in the middle of the face: as much face left of the ink as right
    // of it, give or take the 2 pixels the text is moved right and a pixel of bearing.
    Capture();
    int inkLeft = 1000, inkRight = -1, inkBottom = 1000, inkTop = -1;
    for (int y = 28 + 150 + 4; y < 28 + 150 + 26; ++y) {
        for (int x = 28 + 10 + 4; x < 28 + 10 + 76; ++x) {
            if (Captured(x, y).r >= 100) continue;
            inkLeft = std::min(inkLeft, x);
            inkRight = std::max(inkRight, x);
            inkBottom = std::min(inkBottom, y);
            inkTop = std::max(inkTop, y);
        }
    }
    ASSERT_GE(inkRight, inkLeft);
    const int spaceLeft = inkLeft - (28 + 10), spaceRight = (28 + 10 + 79) - inkRight;
    EXPECT_NEAR(spaceLeft - spaceRight, 2, 3) << inkLeft << ".." << inkRight;
    EXPECT_GT(inkRight - inkLeft, 20);
    EXPECT_GT(inkBottom, 28 + 150 + 4);
    EXPECT_LT(inkTop, 28 + 150 + 26);
    // Both check boxes are drawn over the background; the checked one shows its black
    // tick in the middle, the unchecked one none; the same for the radio buttons' dot.
    EXPECT_TRUE(Differ(Pixel(28 + 10 + 13, 28 + 100 + 13), background)) << Pixel(51, 141);
    EXPECT_TRUE(Differ(Pixel(28 + 50 + 13, 28 + 100 + 13), background)) << Pixel(91, 141);
    EXPECT_EQ(checked->GetImage()->GetFrame(), 6u);
    EXPECT_EQ(unchecked->GetImage()->GetFrame(), 1u);
    auto inkInside = [this](int left, int bottom) {
        int ink = 0;
        for (int y = bottom + 3; y < bottom + 23; ++y) {
            for (int x = left + 3; x < left + 23; ++x) ink += IsInk(Captured(x, y)) ? 1 : 0;
        }
        return ink;
    };
    EXPECT_EQ(inkInside(28 + 10, 28 + 100), 0);
    EXPECT_GT(inkInside(28 + 50, 28 + 100), 40);
    EXPECT_EQ(radios[0]->GetChecked(), false);
    EXPECT_EQ(radios[1]->GetImage()->GetFrame(), 6u);
    EXPECT_EQ(inkInside(28 + 110, 28 + 100), 0);
    EXPECT_GT(inkInside(28 + 150, 28 + 100), 40);
    // The tick runs from the left down to the bottom and up to the top-right: ink near the
    // centre's top-right, none at its top-left; the dot covers the very centre.
    EXPECT_TRUE(IsInk(Pixel(28 + 50 + 13, 28 + 100 + 13)) || IsInk(Pixel(28 + 50 + 14, 28 + 100 + 14)));
    EXPECT_FALSE(IsInk(Pixel(28 + 50 + 4, 28 + 100 + 21)));
    EXPECT_TRUE(IsInk(Pixel(28 + 150 + 13, 28 + 100 + 13)));
    // Half of the bar's blocks are drawn: its inner left part differs from its inner right.
    const int barX = 28 + 10, barY = 28 + 40 + 10;
    EXPECT_TRUE(Differ(Pixel(barX + 20, barY), Pixel(barX + 110, barY))) << Pixel(barX + 20, barY) << " "
                                                                         << Pixel(barX + 110, barY);
    // And full, the right part looks like the left.
    bar->SetValue(100);
    hud.Update(1.0f / 60.0f);
    Render();
    EXPECT_PIXEL(barX + 110, barY, Pixel(barX + 20, barY));
}

TEST_F(GuiWindowTest, PictureBoxStretchesItsPictureIntoTheSkinsCentre) {
    Open(200, 200);
    m_Graphics.reset();
    GUI::HUD hud;
    Picture red(4, 4);
    red.Fill(0, 0, 4, 4, 220, 20, 20, 255);
    const std::string path = TempPath("red.png");
    WritePng(path, red);
    Core::SmartPointer<GUI::Form> form(new GUI::Form());
    form->SetPosition(0, 0);
    hud.AddForm(form.Get());
    Core::SmartPointer<GUI::PictureBox> box(new GUI::PictureBox());
    form->AddControl(box.Get());
    box->SetControlSize(Math::Point2D(64, 64));
    box->SetPosition(20, 20);
    const int left = 8 + 20, bottom = 8 + 20;  // inside the form's borders

    hud.Update(1.0f / 60.0f);
    Render();
    EXPECT_FALSE(box->DrewPicture());
    const Rgb background = Pixel(150, 20);
    EXPECT_PIXEL(left + 32, bottom + 32, (Rgb{255, 255, 255}));  // the skin's white face
    const Rgb edge = Pixel(left + 1, bottom + 32);
    EXPECT_TRUE(Differ(edge, background)) << edge;

    box->SetPicture(path.c_str());
    hud.Update(1.0f / 60.0f);
    Render();
    EXPECT_TRUE(box->DrewPicture());
    // The picture fills the centre cell (3 pixels in from each side) and leaves the frame.
    for (const auto& at : {std::pair<int, int>{left + 32, bottom + 32}, {left + 4, bottom + 4}, {left + 59, bottom + 59}})
        EXPECT_PIXEL(at.first, at.second, (Rgb{220, 20, 20}));
    EXPECT_PIXEL(left + 1, bottom + 32, edge);
    EXPECT_FALSE(Near(Pixel(left + 1, bottom + 1), Rgb{220, 20, 20})) << Pixel(left + 1, bottom + 1);

    // Only the picture: the frame gives way to the form's background.
    box->SetShowOnlyPicture(true);
    hud.Update(1.0f / 60.0f);
    Render();
    EXPECT_PIXEL(left + 32, bottom + 32, (Rgb{220, 20, 20}));
    EXPECT_PIXEL(left + 1, bottom + 32, background);
}
