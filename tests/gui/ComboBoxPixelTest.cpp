// An open combo box drawn over a list box through the HUD into a real window (run under
// xvfb-run), probed pixel by pixel.
#include "GuiTestSupport.h"

#include "engine/BitmapFontCache.h"
#include "gui/ComboBox.h"
#include "gui/Form.h"
#include "gui/HUD.h"
#include "gui/ListBox.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace ComboBoxPixelTestFile {

using namespace GuiTest;

namespace {

void Fill(GUI::ListBox& list, const char* stem, int count) {
    for (int index = 0; index < count; ++index)
        list.AddItem(Core::SmartPointer<GUI::ListItem>(
                         new GUI::ListItem((std::string(stem) + std::to_string(index)).c_str(), nullptr))
                         .Get());
}

class ComboBoxPixels : public GuiWindowTest {
protected:
    // Dark pixels in [x0, x1) x [y0, y1), from one read of the back buffer.
    int DarkPixels(int x0, int y0, int x1, int y1) {
        const int stride = (m_Width * 3 + 3) & ~3;
        std::vector<std::uint8_t> buffer(static_cast<std::size_t>(stride) * m_Height);
        m_Renderer->ReadPixels(buffer.data());
        int dark = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) dark += buffer[static_cast<std::size_t>(y * stride + x * 3)] < 90 ? 1 : 0;
        return dark;
    }
};

} // namespace

TEST_F(ComboBoxPixels, OpenComboBoxIsDrawnOverAList) {
    Open(400, 300);
    m_Graphics.reset();  // the HUD brings its own
    BitmapFontCache fonts;
    GUI::HUD hud;
    Core::SmartPointer<GUI::Form> form(new GUI::Form());
    form->SetPosition(20, 20);
    hud.AddForm(form.Get());
    form->GetCloseButton()->SetTabStop(false);
    // The list underneath: absolute (38, 48) to (238, 168); disabled, so its highlight on
    // row 0 (y 152 to 168) is grey.
    Core::SmartPointer<GUI::ListBox> list(new GUI::ListBox());
    form->AddControl(list.Get());
    list->SetControlSize(Math::Point2D(200, 120));
    list->SetPosition(10, 20);
    Fill(*list, "under", 5);
    list->SetEnabled(false);
    // The combo box above it at (38, 178); its list opens from the button's bottom at 180
    // down to 52, row 0 (y 164 to 180) highlighted in blue.
    Core::SmartPointer<GUI::ComboBox> combo(new GUI::ComboBox());
    form->AddControl(combo.Get());
    combo->SetWidth(200);
    combo->SetPosition(10, 150);
    combo->SetTextModulationColor(Math::Color(0, 0, 0, 1));
    Fill(*combo->GetListBox(), "choice", 6);
    ASSERT_EQ(combo->GetListBox()->GetItemHeight(), 16);

    hud.Update(1.0f / 60.0f);
    Render();
    const Rgb closedBelow = Pixel(120, 50);
    const Rgb grey{230, 230, 230};
    const Rgb blue{49, 106, 197};
    // Closed: the list underneath shows its grey highlight where the drop-down will be.
    EXPECT_PIXEL(120, 166, grey);
    EXPECT_PIXEL(120, 156, grey);
    EXPECT_LT(DarkPixels(40, 148, 150, 163), 5);

    combo->ToggleDropDown(nullptr);
    hud.Update(1.0f);  // 780 pixels in one step: fully open
    ASSERT_FALSE(combo->IsAnimating());
    hud.Update(1.0f / 60.0f);
    Render();
    // Open: the combo box's blue row 0 covers the grey row of the list below, and the
    // combo box's own rows (with dark text) hide the list's rows.
    EXPECT_PIXEL(120, 166, blue);
    EXPECT_FALSE(Near(Pixel(120, 156), grey)) << Pixel(120, 156);
    EXPECT_GT(DarkPixels(40, 148, 150, 163), 10);
    // Below the drop-down's end at y 52 the list underneath shows as before.
    EXPECT_PIXEL(120, 50, closedBelow);

    // Closed again, the list underneath is back.
    combo->ToggleDropDown(nullptr);
    hud.Update(1.0f / 60.0f);
    hud.Update(1.0f / 60.0f);
    Render();
    EXPECT_PIXEL(120, 166, grey);
    EXPECT_PIXEL(120, 50, closedBelow);
}

} // namespace ComboBoxPixelTestFile
