// The HUD's saved form: save, clear and load restore the forms with their children, the
// references, the flags, the depth counter and the mouse; damaged records are refused.
#include "HudTestSupport.h"

#include "core/File.h"
#include "gui/Button.h"
#include "gui/CheckBox.h"
#include "gui/Form.h"
#include "gui/GroupBox.h"
#include "gui/MousePosition.h"
#include "gui/Label.h"
#include "gui/PictureBox.h"
#include "gui/ProgressBar.h"
#include "gui/RadioButton.h"

using namespace GuiTest;

namespace {

// Copies the bytes out, because the memory file and its buffer end with this function.
std::vector<std::uint8_t> SaveHud(GUI::HUD& hud) {
    Core::MemoryFile file;
    hud.Save(file);
    return std::vector<std::uint8_t>(file.GetData(), file.GetData() + file.GetSize());
}

} // namespace

TEST_F(HudFixture, SaveClearAndLoadRestoreTheGui) {
    Core::SmartPointer<GUI::Form> first(new GUI::Form());
    first->SetName("first");
    first->SetPosition(10, 20);
    m_Hud->AddForm(first.Get());
    Core::SmartPointer<GUI::Form> second(new GUI::Form());
    second->SetName("second");
    second->SetPosition(400, 100);
    second->SetCaptionHeight(24);
    m_Hud->AddForm(second.Get());
    Core::SmartPointer<GUI::Button> button(new GUI::Button());
    button->SetName("ok");
    button->SetText("OK");
    second->AddControl(button.Get());
    button->SetPosition(20, 20);
    Core::SmartPointer<GUI::ProgressBar> bar(new GUI::ProgressBar());
    bar->SetWidth(130);
    bar->SetValue(40);
    second->AddControl(bar.Get());
    bar->SetPosition(0, 150);
    // One of each further control type, so that loading has to create every one of them again from
    // the record.
    Core::SmartPointer<GUI::Control> extras[] = {new GUI::CheckBox(), new GUI::RadioButton(), new GUI::Label(),
                                                 new GUI::GroupBox(), new GUI::PictureBox()};
    for (auto& extra : extras) {
        second->AddControl(extra.Get());
        extra->SetPosition(160, 20);
    }
    second->SetModal(true);
    // The button starts at (428, 128): the form's (400, 100), 8 for the border and 20 for its
    // place. The mouse rests on it, clicks, and ends at (433, 131), a point the load must bring
    // back.
    Frames(3, 430, 130);
    Click(430, 130);
    Frame(433, 131);
    ASSERT_EQ(m_Hud->GetControlUnderMouse(), button.Get());
    // Both values are noted before saving, to be compared with what the load restores.
    const std::size_t controls = m_Hud->GetControls().size();
    const float depth = GUI::HUD::DepthCounter();

    const std::vector<std::uint8_t> saved = SaveHud(*m_Hud);
    // The test's references go first, so that Clear can release the old objects and everything
    // checked later comes from the record.
    first = second = nullptr;
    button = nullptr;
    bar = nullptr;
    for (auto& extra : extras) extra = nullptr;
    m_Hud->Clear();
    EXPECT_TRUE(m_Hud->GetForms().empty());
    // The cursor and the depth counter are set to other values on purpose; otherwise the checks
    // after the load would pass on leftovers. The source's (0, 0) is the top left, GUI (0, 599).
    m_Source.MoveCursor(0, 0);
    GUI::HUD::DepthCounter() = 0;

    Core::MemoryFile in(saved.data(), saved.size());
    ASSERT_TRUE(m_Hud->Load(in));
    EXPECT_FALSE(in.HasFailed());
    EXPECT_FALSE(m_Hud->IsLoading());
    ASSERT_EQ(m_Hud->GetForms().size(), 2u);
    // The controls are new objects after a load, so pointers from before are of no use and the
    // form is looked up by name.
    auto* loaded = dynamic_cast<GUI::Form*>(m_Hud->GetForm(Core::String("second")));
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->GetPosition(), Math::Point2D(400, 100));
    EXPECT_EQ(loaded->GetCaptionHeight(), 24);
    EXPECT_EQ(m_Hud->GetControls().size(), controls);
    EXPECT_EQ(m_Hud->GetModalControl(), loaded);
    EXPECT_EQ(m_Hud->GetActiveControl(), loaded);
    auto* loadedButton = dynamic_cast<GUI::Button*>(loaded->FindChild("ok"));
    ASSERT_NE(loadedButton, nullptr);
    EXPECT_EQ(loadedButton->GetParent(), loaded);
    EXPECT_EQ(std::string(loadedButton->GetText().c_str()), "OK");
    EXPECT_EQ(m_Hud->GetControlUnderMouse(), loadedButton);
    EXPECT_EQ(GUI::HUD::DepthCounter(), depth);
    // Updates the mouse without moving the cursor first, as Frame would, so (433, 131) can come
    // from the load alone.
    m_Mouse->Update();
    EXPECT_EQ(GUI::GetMousePosition(), Math::Point2D(433, 131));

    // The close delegate is back exactly once and closes the loaded form.
    GUI::Button* close = loaded->GetCloseButton();
    ASSERT_NE(close, nullptr);
    EXPECT_EQ(close->GetEvent(GUI::Control::ClickEvent).Count(), 1u);
    // Taken as a copy, since the click below destroys the form and its close button with it.
    const GUI::NRectangle r = close->GetRectangle();
    Frames(2, r.GetLeft() + 4, r.GetBottom() + 4);
    Click(r.GetLeft() + 4, r.GetBottom() + 4);
    // The click's last update destroys the form but still lists it; this further one takes it out
    // of the list.
    Frame(r.GetLeft() + 4, r.GetBottom() + 4);
    ASSERT_EQ(m_Hud->GetForms().size(), 1u);
    EXPECT_EQ(m_Hud->GetForms()[0]->GetName(), Core::String("first"));
}

TEST_F(HudFixture, DamagedRecordsAreRefused) {
    Core::SmartPointer<GUI::Form> form(new GUI::Form());
    m_Hud->AddForm(form.Get());
    Core::SmartPointer<GUI::Button> button(new GUI::Button());
    form->AddControl(button.Get());
    Frame(100, 100);
    const std::vector<std::uint8_t> bytes = SaveHud(*m_Hud);
    // Every cut of the record fails cleanly.
    for (std::size_t size = 0; size < bytes.size(); size += 7) {
        GUI::HUD hud;
        Core::MemoryFile in(bytes.data(), size);
        EXPECT_FALSE(hud.Load(in)) << size;
        // The loading flag has to be reset on the failing paths as well.
        EXPECT_FALSE(hud.IsLoading());
    }
    // A form count far beyond the bytes is refused before any loop.
    std::vector<std::uint8_t> huge = bytes;
    // The count is the first four bytes of the record. The rest is left intact, so the refusal is
    // due to the count alone, and no form may be left behind by it.
    huge[0] = huge[1] = huge[2] = huge[3] = 0xFF;
    GUI::HUD hud;
    Core::MemoryFile in(huge.data(), huge.size());
    EXPECT_FALSE(hud.Load(in));
    EXPECT_TRUE(hud.GetForms().empty());
}
