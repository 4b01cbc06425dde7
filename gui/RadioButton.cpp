// Radio button: the group rule among the radio buttons of one parent.
#include "gui/RadioButton.h"

namespace GUI {

// A click checks the button through SetChecked(), which then unchecks its checked siblings.
CORE_IMPLEMENT_CLASS(GUI::RadioButton, "GUI::RadioButton")

RadioButton::RadioButton() : CheckBox("DefaultRadioButtonSkin") {}

void RadioButton::OnClick() {
    if (!GetEffectiveEnabled()) return;
    SetChecked(true);
    Control::OnClick();
}

// Unchecking takes the else branch, so the calls made on siblings neither search the parent again
// nor raise OnCheckedChanged(). Checking a checked button also skips both.
void RadioButton::SetChecked(bool checked) {
    if (!m_Checked && checked) {
        m_Checked = true;
        OnCheckedChanged();
        if (m_Parent != nullptr) {
            for (std::size_t index = 0; index < m_Parent->GetChildCount(); ++index) {
                auto* other = dynamic_cast<RadioButton*>(m_Parent->GetChild(index));
                if (other != nullptr && other != this && other->m_Checked) other->SetChecked(false);
            }
        }
    } else {
        m_Checked = checked;
    }
    ApplyFrameRule();
}

} // namespace GUI
