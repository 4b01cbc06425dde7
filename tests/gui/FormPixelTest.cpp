// A form with a button, two check boxes and a progress bar drawn through the HUD into a
// real window (run under xvfb-run), probed pixel by pixel.
#include "GuiTestSupport.h"

#include "gui/Button.h"
#include "gui/CheckBox.h"
#include "gui/Form.h"
#include "gui/HUD.h"
#include "gui/ProgressBar.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

using namespace GuiTest;

namespace {

bool Differ(const Rgb& a, const Rgb& b) { return !Near(a, b, 24); }
bool IsGrey(const Rgb& pixel) {
    return pixel.r > 40 && std::abs(pixel.r - pixel.g) < 12 && std::abs(pixel.g - pixel.b) < 12;
}

} // namespace

TEST_F(GuiWindowTest, HudDrawsAFormWithAButtonCheckBoxesAndAProgressBar) {
    Open(400, 300);
    m_Graphics.reset();  // the HUD brings its own
    GUI::HUD hud;
    Core::SmartPointer<GUI::Form> form(new GUI::Form());
    form->SetPosition(20, 20);
    hud.AddForm(form.Get());
    Core::SmartPointer<GUI::Button> button(new GUI::Button());
    form->AddControl(button.Get());
    button->SetControlSize(Math::Point2D(80, 30));
    button->SetPosition(10, 150);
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
    EXPECT_PIXEL(28 + 10 + 40, 28 + 150 + 15, background);  // its face
    // Both check boxes are drawn over the background (the default skin draws the two
    // states alike, so only the frame index tells them apart).
    EXPECT_TRUE(Differ(Pixel(28 + 10 + 13, 28 + 100 + 13), background)) << Pixel(51, 141);
    EXPECT_TRUE(Differ(Pixel(28 + 50 + 13, 28 + 100 + 13), background)) << Pixel(91, 141);
    EXPECT_EQ(checked->GetImage()->GetFrame(), 6u);
    EXPECT_EQ(unchecked->GetImage()->GetFrame(), 1u);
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
