// Combo boxes: the list slides open over the form and closes on a list click, Enter,
// Escape, the button and presses elsewhere; hover selection; the saved record keeps
// the wiring.
#include "HudTestSupport.h"

#include "core/File.h"
#include "engine/BitmapFontCache.h"
#include "gui/Button.h"
#include "gui/ComboBox.h"
#include "gui/Form.h"

#include <string>

namespace ComboBoxTestFile {

using namespace GuiTest;

namespace {

struct Selections {
    std::vector<unsigned int> indices;
    GUI::Control* sender = nullptr;
    void Record(GUI::Control* control, unsigned int index) {
        sender = control;
        indices.push_back(index);
    }
};

// A combo box 200 wide in a form's client area at (20, 150): absolute (28, 158). The
// default font's line height is 16, so the list is 128 high; open, it runs from y 32 up
// to the button's bottom at 160. The button's middle is at (219, 166).
class ComboBoxes : public HudFixture {
protected:
    static constexpr float kSixtieth = 1.0f / 60.0f;
    static constexpr float kButtonX = 219, kButtonY = 166;

    void SetUp() override {
        HudFixture::SetUp();
        m_Form = new GUI::Form();
        m_Hud->AddForm(m_Form.Get());
        m_Form->GetCloseButton()->SetTabStop(false);
        m_Combo = new GUI::ComboBox();
        m_Form->AddControl(m_Combo.Get());
        m_Combo->SetWidth(200);
        m_Combo->SetPosition(20, 150);
        m_Combo->GetSelectionEvent().Add(&m_Selections, &Selections::Record);
        m_Other = new GUI::Button();
        m_Form->AddControl(m_Other.Get());
        m_Other->SetPosition(150, 10);  // absolute (158, 18) to (233, 43), below the open list
    }
    void Fill(int count) {
        for (int index = 0; index < count; ++index)
            m_Combo->AddItem(
                Core::SmartPointer<GUI::ListItem>(new GUI::ListItem(("item" + std::to_string(index)).c_str(), nullptr))
                    .Get());
    }
    std::string Text() const { return std::string(m_Combo->GetTextBox()->GetText().c_str()); }
    void Open() {
        Frames(2, kButtonX, kButtonY);
        Click(kButtonX, kButtonY);
        Frames(12, kButtonX, kButtonY);
        ASSERT_TRUE(m_Combo->IsDropped());
        ASSERT_FALSE(m_Combo->IsAnimating());
    }
    static float RowMiddle(int row) { return 160 - 8 - 16 * static_cast<float>(row); }

    BitmapFontCache m_Fonts;
    Core::SmartPointer<GUI::Form> m_Form;
    Core::SmartPointer<GUI::ComboBox> m_Combo;
    Core::SmartPointer<GUI::Button> m_Other;
    Selections m_Selections;
};

} // namespace

TEST_F(ComboBoxes, PartsAreLaidOutForTheWidth) {
    EXPECT_EQ(m_Combo->GetHeight(), 16);
    EXPECT_EQ(m_Combo->GetDropDownHeight(), 128);
    GUI::ListBox* list = m_Combo->GetListBox();
    GUI::Button* button = m_Combo->GetButton();
    GUI::TextBox* text = m_Combo->GetTextBox();
    ASSERT_TRUE(list && button && text);
    for (GUI::Control* part : {static_cast<GUI::Control*>(list), static_cast<GUI::Control*>(button),
                               static_cast<GUI::Control*>(text)}) {
        EXPECT_TRUE(part->IsSubControl());
        EXPECT_EQ(part->GetParent(), m_Combo.Get());
    }
    EXPECT_EQ(list->GetControlSize(), Math::Point2D(200, 128));
    EXPECT_EQ(button->GetRectangle(), GUI::NRectangle(28 + 183, 160, 16, 12));
    EXPECT_EQ(text->GetControlSize(), Math::Point2D(200, 16));
    EXPECT_EQ(text->GetTextAreaWidth(), 184);
    EXPECT_TRUE(list->GetSelectOnHover());
    EXPECT_EQ(list->GetClipMode(), GUI::Control::ClipNone);
    EXPECT_EQ(std::string(m_Combo->GetSkin().c_str()), "");
    EXPECT_EQ(std::string(list->GetSkin().c_str()), "DefaultComboBoxSkin");
    EXPECT_EQ(list->GetScrollBar()->GetFrameBase(), 6);
    Frame(400, 400);
    EXPECT_FALSE(list->IsVisible());
    EXPECT_EQ(list->GetDepth(), 100000);
}

TEST_F(ComboBoxes, ListSlidesOpenThirteenPixelsAFrameAt60) {
    Frames(2, kButtonX, kButtonY);
    Frame(kButtonX, kButtonY, {Input::kVkLeftButton}, kSixtieth);
    Frame(kButtonX, kButtonY, {}, kSixtieth);  // the click
    ASSERT_TRUE(m_Combo->IsDropped());
    ASSERT_TRUE(m_Combo->IsAnimating());
    std::vector<float> positions;
    while (m_Combo->IsAnimating() && positions.size() < 30) {
        Frame(kButtonX, kButtonY, {}, kSixtieth);
        positions.push_back(m_Combo->GetListBox()->GetPosition().y);
        EXPECT_TRUE(m_Combo->GetListBox()->IsVisible());
    }
    ASSERT_EQ(positions.size(), 10u);
    EXPECT_NEAR(positions[0], -13, 1e-3f);
    EXPECT_NEAR(positions[1], -26, 1e-3f);
    EXPECT_EQ(positions.back(), 2 - 128);
    // The clip shows the part of the list below the button's bottom.
    EXPECT_EQ(m_Combo->GetDropDownClipRectangle(), GUI::NRectangle(28, 158 - 126, 200, 128));
    EXPECT_EQ(m_Combo->GetListBox()->GetClipRectangle(), m_Combo->GetDropDownClipRectangle());
}

TEST_F(ComboBoxes, ButtonTogglesTheListAndClosesItDuringTheSlide) {
    Open();
    Click(kButtonX, kButtonY);
    Frame(kButtonX, kButtonY);
    EXPECT_FALSE(m_Combo->IsDropped());
    EXPECT_FALSE(m_Combo->IsAnimating());
    EXPECT_FALSE(m_Combo->GetListBox()->IsVisible());
    EXPECT_EQ(m_Combo->GetListBox()->GetPosition().y, 2);  // back under the button
    // Clicked again while it slides, it closes at once.
    Frames(12, kButtonX, kButtonY);
    Click(kButtonX, kButtonY);
    Frame(kButtonX, kButtonY, {}, kSixtieth);
    EXPECT_TRUE(m_Combo->IsAnimating());
    Click(kButtonX, kButtonY);
    Frame(kButtonX, kButtonY);
    EXPECT_FALSE(m_Combo->IsDropped());
    EXPECT_FALSE(m_Combo->GetListBox()->IsVisible());
}

TEST_F(ComboBoxes, PressesElsewhereCloseTheListButNotOnItsScrollBar) {
    Fill(12);  // more than the eight rows: the list's scroll bar shows
    Open();
    GUI::ScrollBar* bar = m_Combo->GetListBox()->GetScrollBar();
    ASSERT_TRUE(bar->GetEffectiveVisible());
    const GUI::NRectangle r = bar->GetRectangle();
    const float barX = r.GetLeft() + 8, barY = r.GetBottom() + 24;  // on the track below the thumb
    Frames(2, barX, barY);
    ASSERT_EQ(m_Hud->GetControlUnderMouse(), bar);
    Click(barX, barY);
    EXPECT_TRUE(m_Combo->IsDropped());
    EXPECT_GT(bar->GetValueFloat(), 0);  // the press paged the list

    for (int button : {Input::kVkLeftButton, Input::kVkRightButton}) {
        SCOPED_TRACE(button);
        if (!m_Combo->IsDropped()) Open();
        Frames(2, 200, 30);  // the other button, below the list
        ASSERT_EQ(m_Hud->GetControlUnderMouse(), m_Other.Get());
        Frame(200, 30, {button});
        Frame(200, 30);
        Frame(200, 30);
        EXPECT_FALSE(m_Combo->IsDropped());
        EXPECT_FALSE(m_Combo->GetListBox()->IsVisible());
    }
}

TEST_F(ComboBoxes, HoverRaisesTheSelectionPerRowAndAClickTakesTheEntry) {
    Fill(5);
    Open();
    for (float y = RowMiddle(0); y >= RowMiddle(3); y -= 4) Frame(60, y);
    EXPECT_EQ(m_Selections.indices, (std::vector<unsigned int>{1, 2, 3}));
    EXPECT_EQ(m_Selections.sender, m_Combo.Get());
    EXPECT_EQ(Text(), "");  // hovering does not change the text
    Click(60, RowMiddle(3));
    EXPECT_EQ(Text(), "item3");
    Frame(60, RowMiddle(3));
    EXPECT_FALSE(m_Combo->IsDropped());
    EXPECT_FALSE(m_Combo->GetListBox()->IsVisible());
    EXPECT_EQ(std::string(m_Combo->GetText().c_str()), "");  // the control's own text stays
}

TEST_F(ComboBoxes, EnterTakesTheSelectionAndEscapeClosesWithoutIt) {
    Fill(5);
    Open();
    ASSERT_TRUE(m_Combo->IsFocused());
    Frame(60, RowMiddle(2));
    Frame(60, RowMiddle(2));
    Frame(60, RowMiddle(2), {Input::kVkEscape});
    Frame(60, RowMiddle(2));
    EXPECT_FALSE(m_Combo->IsDropped());
    EXPECT_EQ(Text(), "");
    Open();
    Frame(60, RowMiddle(4));
    Frame(62, RowMiddle(4));  // the list is under the mouse from the second frame on
    Frame(62, RowMiddle(4), {Input::kVkEnter});
    Frame(62, RowMiddle(4));
    EXPECT_FALSE(m_Combo->IsDropped());
    EXPECT_EQ(Text(), "item4");
    // With no entry selected Enter empties the text.
    m_Combo->ClearItems();
    m_Combo->SetText("kept");
    Open();
    Frame(300, 300, {Input::kVkEnter});
    Frame(300, 300);
    EXPECT_EQ(Text(), "");
}

TEST_F(ComboBoxes, SavedComboBoxStillOpensFillsAndCloses) {
    m_Combo->SetName("combo");
    Fill(4);
    Frame(300, 300);
    Core::MemoryFile file;
    m_Hud->Save(file);
    const std::vector<std::uint8_t> saved(file.GetData(), file.GetData() + file.GetSize());
    m_Combo = nullptr;
    m_Other = nullptr;
    m_Form = nullptr;
    m_Hud->Clear();
    Core::MemoryFile in(saved.data(), saved.size());
    ASSERT_TRUE(m_Hud->Load(in));
    auto* combo = dynamic_cast<GUI::ComboBox*>(m_Hud->GetForms()[0]->FindChild("combo"));
    ASSERT_NE(combo, nullptr);
    ASSERT_TRUE(combo->GetListBox() && combo->GetButton() && combo->GetTextBox());
    // Each delegate is there exactly once.
    EXPECT_EQ(combo->GetButton()->GetEvent(GUI::Control::ClickEvent).Count(), 1u);
    EXPECT_EQ(combo->GetListBox()->GetEvent(GUI::Control::ClickEvent).Count(), 1u);
    EXPECT_EQ(combo->GetListBox()->GetSelectionEvent().Count(), 1u);
    EXPECT_EQ(combo->GetListBox()->GetItemsCount(), 4u);
    m_Combo = combo;
    Open();
    Frame(60, RowMiddle(1));
    Click(60, RowMiddle(1));
    Frame(60, RowMiddle(1));
    EXPECT_EQ(Text(), "item1");
    EXPECT_FALSE(combo->IsDropped());
    EXPECT_FALSE(combo->GetListBox()->IsVisible());
}

} // namespace ComboBoxTestFile
