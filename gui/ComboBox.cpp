// Combo box: the three parts and their wiring, the slide of the drop-down list, closing
// on keys and on presses elsewhere, and the saved record.
#include "gui/ComboBox.h"

#include "core/File.h"
#include "gui/HUD.h"
#include "input/KeyCodes.h"
#include "input/Keyboard.h"
#include "input/Mouse.h"

#include <cmath>

namespace GUI {

// Builds a combo box from a list, a button and a text box, and turns their events into its own
// behaviour. A button click flips m_Dropped, and PreUpdate then moves the list and its clip
// rectangle a step per update until it is fully open. Choosing an entry copies its string into the
// text box and closes the list. m_Dropped says where the list should be and m_Animating that it
// has not got there yet; each change of m_Dropped by a click, key or loss of focus sets
// m_Animating too. Load has to wire the parts again.
CORE_IMPLEMENT_CLASS(GUI::ComboBox, "GUI::ComboBox")

namespace {

const char* const kPartSkin = "DefaultComboBoxSkin";
// One skin serves the parts: the list's own frames come after the button's and the text
// box's, its scroll bar's after those.
constexpr std::int32_t kListSkinFrame = 5;
constexpr std::int32_t kScrollBarFrameBase = 6;
// The open list is this many text lines high: with a line height of 20 that makes 160.
constexpr float kDropDownLines = 8.0f;
// The layout the constructor gives assumes this width; the first resize fits the parts
// to the real one.
constexpr float kInitialWidth = 200.0f;

bool KeyTriggered(int key) {
    Input::Keyboard* keyboard = Input::Keyboard::GetInstance();
    return keyboard != nullptr && keyboard->IsTriggered(key);
}

bool MouseButtonWentDown(int button) {
    Input::Mouse* mouse = Input::Mouse::GetInstance();
    return mouse != nullptr && mouse->IsDown(button);
}

} // namespace

ComboBox::ComboBox() : Control(Math::Point2D(0.0f, 0.0f), Math::Point2D(64.0f, 64.0f)) {
    HUD* hud = HUD::GetInstance();
    if (hud != nullptr && hud->IsLoading()) return;
    // Comes before the parts exist: the line height is needed for their sizes, and OnFontChanged
    // returns at once while they are null.
    SetFont("DefaultFont");
    const float lineHeight = m_Font ? m_Font->GetLineHeight() : 0.0f;
    // Without a font, or with a line height of 10 or less, the control keeps the height of 64 set
    // above.
    if (lineHeight > 10.0f) {
        m_Height = lineHeight;
        RecomputeRectangles();
    }
    m_DropDownHeight = kDropDownLines * lineHeight;

    m_ListBox = ENGINE_NEW ListBox();
    m_ListBox->SetSkin(kPartSkin);
    if (ScrollBar* bar = m_ListBox->GetScrollBar()) {
        bar->SetSkin(kPartSkin);
        bar->SetFrameBase(kScrollBarFrameBase);
    }
    m_ListBox->SetSkinFrame(kListSkinFrame);
    m_ListBox->SetPosition(Math::Point2D(0.0f, 0.0f));
    m_ListBox->SetControlSize(Math::Point2D(kInitialWidth, m_DropDownHeight));
    m_ListBox->SetSelectOnHover(true);
    // The open list lies almost wholly outside the combo box's own rectangle, so clipping it to
    // its parent would cut nearly all of it away.
    m_ListBox->SetClipMode(ClipNone);

    m_Button = ENGINE_NEW Button();
    m_Button->SetPosition(Math::Point2D(kInitialWidth - 17.0f, 2.0f));
    m_Button->SetControlSize(Math::Point2D(16.0f, lineHeight - 4.0f));
    m_Button->SetSkin(kPartSkin);
    m_Button->SetNormalFrame(1);
    m_Button->SetPressedFrame(2);
    m_Button->SetHoveredFrame(3);
    m_Button->SetDisabledFrame(4);
    m_Button->SetFocusedFrame(1);
    // Enter belongs to PreUpdate, which takes the selected entry; a button that also clicked on
    // Enter would toggle the list.
    m_Button->SetClickOnEnter(false);
    m_Button->ApplyFrame();

    m_TextBox = ENGINE_NEW TextBox();
    m_TextBox->SetPosition(Math::Point2D(0.0f, 0.0f));
    m_TextBox->SetControlSize(Math::Point2D(m_Width, m_Height));
    m_TextBox->SetFont("DefaultFont");
    m_TextBox->SetSkin(kPartSkin);
    m_TextBox->SetTextAreaWidth(kInitialWidth - m_Button->GetWidth());

    WireParts();
    for (Control* part : {static_cast<Control*>(m_ListBox.Get()), static_cast<Control*>(m_TextBox.Get()),
                          static_cast<Control*>(m_Button.Get())}) {
        AddControl(part);
        // As a sub-control, a part hands the focus and input of a mouse press to the combo box;
        // see Control::OnMouseDown.
        part->SetSubControl(true);
    }
    m_Dropped = false;
    m_Animating = false;
}

// The parts' user data is left alone: it is a counted reference, and the combo box holding
// its parts while they hold it would never be freed. Scripts reach it through GetParent.
void ComboBox::WireParts() {
    if (m_Button) m_Button->GetEvent(ClickEvent).Add(this, &ComboBox::ToggleDropDown);
    if (m_ListBox) {
        m_ListBox->GetEvent(ClickEvent).Add(this, &ComboBox::OnListClick);
        m_ListBox->GetSelectionEvent().Add(this, &ComboBox::OnListSelectionChanged);
    }
}

// --- drop-down ------------------------------------------------------------------------------------

void ComboBox::ToggleDropDown(Control*) {
    // Only flags change here. The button is updated after this control's PreUpdate, so the list
    // starts to move in the next update.
    m_Animating = true;
    m_Dropped = !m_Dropped;
}

void ComboBox::Close() {
    m_Dropped = false;
    m_Animating = true;
}

void ComboBox::OnListClick(Control*) {
    // Only the text box is changed; the list keeps its selection, and the selection event comes
    // separately through OnListSelectionChanged.
    if (m_ListBox) SetText(m_ListBox->GetSelectedString());
    Close();
}

// Passes the list's event on with the combo box as the sender, so listeners need not know of the
// list inside.
void ComboBox::OnListSelectionChanged(ListBox*, unsigned int index) { m_SelectionChanged.Raise(this, index); }

void ComboBox::OnOutsideClick() { Close(); }

void ComboBox::PreUpdate(float seconds) {
    if (!m_ListBox || !m_Button) return;
    HUD* hud = HUD::GetInstance();
    if (hud != nullptr && GetEffectiveEnabled() && m_Dropped) {
        const Control* under = hud->GetControlUnderMouse();
        // The list's direct children are asked for as well, so that a press on one of them does
        // not close the list.
        const bool ours = under == this || under == m_ListBox.Get() || m_ListBox->IsChildUnderMouse() ||
                          under == m_Button.Get() || under == m_TextBox.Get();
        // Unfocus also closes the list. It clears m_Focused, so the key tests below are skipped in
        // this update.
        if (!ours && (MouseButtonWentDown(0) || MouseButtonWentDown(2))) Unfocus();
    }
    // Enter takes the list's selected string even when the list is closed.
    if (m_Focused) {
        if (KeyTriggered(Input::kKeyEnter)) {
            SetText(m_ListBox->GetSelectedString());
            Close();
        } else if (KeyTriggered(Input::kKeyEscape)) {
            Close();
        }
    }

    Math::Point2D list = m_ListBox->GetPosition();
    const Math::Point2D button = m_Button->GetPosition();
    const Math::Point2D at = GetAbsolutePosition();
    if (m_Dropped && m_Animating) {
        // The open end is m_DropDownHeight below the button's y. With a height of 160, the button
        // at 2 and 60 updates a second, the list moves 13 an update from 2 and is clamped to -158
        // in the 13th.
        list.y -= kDropSpeed * seconds;
        if (button.y - list.y > m_DropDownHeight) {
            list.y = button.y - m_DropDownHeight;
            m_Animating = false;
        }
        // The clip rectangle reaches from the list's y to the button's y, so it grows with the
        // slide and only the part of the list that has come out shows.
        m_ClipRectangle = NRectangle(at.x + list.x, at.y + list.y, m_Width, button.y - list.y);
        m_ListBox->SetClipRectangle(m_ClipRectangle);
        m_ListBox->SetPosition(list);
    } else if (m_Dropped) {
        // Fully open: the size stays and only the position is renewed, so that the clip rectangle
        // follows a combo box that moves.
        m_ClipRectangle.SetPosition(Math::Point2D(at.x + list.x, at.y + list.y));
        m_ListBox->SetClipRectangle(m_ClipRectangle);
    } else if (m_Animating) {
        // Closing does not slide. The list jumps back to the button's y in one update, and with
        // both flags now false it is hidden below.
        m_Animating = false;
        m_ListBox->SetPosition(Math::Point2D(list.x, button.y));
    } else {
        m_ClipRectangle.SetPosition(Math::Point2D(at.x + list.x, at.y + list.y));
        m_ListBox->SetClipRectangle(m_ClipRectangle);
    }
    const bool shown = m_Dropped || m_Animating;
    if (m_ListBox->IsVisible() != shown) m_ListBox->SetVisible(shown);
}

void ComboBox::PostUpdate(float) {
    // The colours are copied after the children's update, so a change made before then reaches the
    // parts for the next one.
    if (m_TextBox) m_TextBox->SetTextModulationColor(m_TextModulationColor);
    if (m_ListBox) m_ListBox->SetTextModulationColor(m_TextModulationColor);
}

// --- control operations ----------------------------------------------------------------------------

void ComboBox::SetText(const Core::String& text) {
    if (m_TextBox) m_TextBox->SetText(text);
}

void ComboBox::SetModulationColor(const Math::Color& color) {
    Control::SetModulationColor(color);
    if (m_TextBox) m_TextBox->SetModulationColor(color);
    if (m_ListBox) m_ListBox->SetModulationColor(color);
    if (m_Button) m_Button->SetModulationColor(color);
}

void ComboBox::OnResize() {
    if (!m_Font || !m_ListBox || !m_Button || !m_TextBox) return;
    const float width = m_Width;
    const float lineHeight = m_Font->GetLineHeight();
    m_DropDownHeight = kDropDownLines * lineHeight;
    // The height always follows the font, whatever was asked for. With a line height of 20, a size
    // of 120 by 50 becomes 120 by 20, the list 120 by 160 and the button 16 by 16 at x 103.
    m_Height = lineHeight;
    m_ListBox->SetPosition(Math::Point2D(0.0f, 0.0f));
    m_ListBox->SetControlSize(Math::Point2D(width, m_DropDownHeight));
    m_Button->SetPosition(Math::Point2D(width - 17.0f, 2.0f));
    m_Button->SetControlSize(Math::Point2D(16.0f, lineHeight - 4.0f));
    m_TextBox->SetPosition(Math::Point2D(0.0f, 0.0f));
    m_TextBox->SetControlSize(Math::Point2D(width, lineHeight));
    m_TextBox->SetTextAreaWidth(width - m_Button->GetWidth());
    // Setting the same position again recomputes the rectangles of this control and its parts for
    // the new size.
    SetPosition(m_Position);
}

void ComboBox::OnFontChanged() {
    if (!m_ListBox || !m_Button || !m_TextBox) return;
    m_TextBox->SetFont(m_FontName);
    m_ListBox->SetFont(m_FontName);
    OnResize();
}

void ComboBox::OnSkinChanged() {
    if (m_ListBox) {
        m_ListBox->SetSkin(m_Skin);
        if (ScrollBar* bar = m_ListBox->GetScrollBar()) {
            bar->SetSkin(m_Skin);
            bar->SetFrameBase(kScrollBarFrameBase);
        }
    }
    if (m_Button) m_Button->SetSkin(m_Skin);
    if (m_TextBox) m_TextBox->SetSkin(m_Skin);
}

void ComboBox::Focus() {
    if (!GetEffectiveEnabled()) return;
    if (m_ListBox) m_ListBox->Focus();
    if (m_TextBox) m_TextBox->Focus();
    if (m_Button) m_Button->Focus();
    // Comes last because each control that takes focus registers with the HUD, and the combo box
    // has to be the one that stays registered.
    Control::Focus();
}

void ComboBox::Unfocus() {
    if (!GetEffectiveEnabled()) return;
    if (m_ListBox) m_ListBox->Unfocus();
    if (m_TextBox) m_TextBox->Unfocus();
    if (m_Button) m_Button->Unfocus();
    Control::Unfocus();
    // Losing focus closes an open list, which is how a press elsewhere closes it.
    if (m_Dropped) Close();
}

// --- entries ---------------------------------------------------------------------------------------

void ComboBox::AddItem(ListItem* item) {
    if (m_ListBox) m_ListBox->AddItem(item);
}

void ComboBox::RemoveItem(ListItem* item) {
    if (m_ListBox) m_ListBox->RemoveItem(item);
}

void ComboBox::ClearItems() {
    if (m_ListBox) m_ListBox->ClearItems();
    SetText(Core::String());
}

// --- saved record ----------------------------------------------------------------------------------

void ComboBox::Save(Core::File& file) {
    Control::Save(file);
    m_ClipRectangle.Save(file);
    file.WriteObject(m_TextBox.Get());
    file.WriteObject(m_ListBox.Get());
    file.WriteObject(m_Button.Get());
    file.WriteFloat(m_DropDownHeight);
    file.WriteByte(m_Dropped ? 1 : 0);
    file.WriteByte(m_Animating ? 1 : 0);
}

// The fields of the combo box are read into locals and stored only once the whole record has been
// read, so a failure leaves its parts and flags unchanged.
void ComboBox::Load(Core::File& file) {
    LoadScope scope(this);
    if (!LoadControl(file)) return;
    NRectangle clip;
    if (!clip.Load(file)) return;
    Core::SmartPointer<TextBox> textBox;
    Core::SmartPointer<ListBox> listBox;
    Core::SmartPointer<Button> button;
    file >> textBox;
    if (file.HasFailed()) return;
    file >> listBox;
    if (file.HasFailed()) return;
    file >> button;
    if (file.HasFailed()) return;
    // A part that is itself still being loaded would be this combo box or one of its ancestors,
    // and holding it would close a loop of ownership.
    if (IsBeingLoaded(textBox.Get()) || IsBeingLoaded(listBox.Get()) || IsBeingLoaded(button.Get())) {
        file.SetFailed();
        return;
    }
    float height = 0.0f;
    std::uint8_t dropped = 0, animating = 0;
    if (!file.ReadFloat(height) || !file.ReadByte(dropped) || !file.ReadByte(animating)) return;
    m_ClipRectangle = clip;
    m_TextBox = textBox;
    m_ListBox = listBox;
    m_Button = button;
    // A negative, infinite or NaN height becomes 0; NaN fails the first comparison.
    m_DropDownHeight = height >= 0.0f && std::isfinite(height) ? height : 0.0f;
    m_Dropped = dropped != 0;
    m_Animating = animating != 0;
    // Delegates are not saved: the parts are wired again.
    WireParts();
}

} // namespace GUI
