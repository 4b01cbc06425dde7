// Check box: frames by state and interaction, the toggle on click, the saved record.
#include "gui/CheckBox.h"

#include "core/File.h"
#include "gui/HUD.h"
#include "gui/ResourcePaths.h"

namespace GUI {

// Draws one image whose frame encodes two things at once: the interaction picks a pair of frames
// and m_Checked picks the half of it, the checked frame being five above the unchecked one. The
// mouse and focus handlers set the frame directly, while ApplyFrameRule derives it from the stored
// focus and enabled state. Those handlers do nothing while the box or an ancestor is disabled.
// Save and Load extend the control's record with the image and then the check state.
CORE_IMPLEMENT_CLASS(GUI::CheckBox, "GUI::CheckBox")

CheckBox::CheckBox() : CheckBox("DefaultCheckBoxSkin") {}

CheckBox::CheckBox(const char* skinName) {
    HUD* hud = HUD::GetInstance();
    // A box made while the HUD loads gets no image here, so the other methods test m_Image before
    // they use it.
    if (hud != nullptr && hud->IsLoading()) return;
    m_Width = 13.0f;
    m_Height = 13.0f;
    m_Image = ENGINE_NEW GuiImage(GetSkinPathFromName(skinName), Math::Point2D(13.0f, 13.0f));
    m_Image->SetPosition(Math::Point2D(0.0f, 0.0f));
    // The base constructor computed the rectangles for 64 by 64, so they are computed again for 13
    // by 13.
    RecomputeRectangles();
    ApplyFrameRule();
}

void CheckBox::SetFrame(std::uint32_t unchecked, std::uint32_t checked) {
    if (m_Image) m_Image->SetFrame(m_Checked ? checked : unchecked);
}

void CheckBox::ApplyFrameRule() {
    // Focus is tested first: a focused box that is disabled shows frame 0 or 5, not 2 or 7.
    if (m_Focused) {
        SetFrame(0, 5);
    } else if (GetEffectiveEnabled()) {
        SetFrame(1, 6);
    } else {
        SetFrame(2, 7);
    }
}

// Sets the state without raising the checked-changed event; only OnClick calls OnCheckedChanged.
void CheckBox::SetChecked(bool checked) {
    m_Checked = checked;
    ApplyFrameRule();
}

void CheckBox::OnClick() {
    if (!GetEffectiveEnabled()) return;
    // No frame is set here. On a mouse click Control::Update calls OnMouseUp after OnClick, and
    // that shows frame 3 or 8 for the new state.
    m_Checked = !m_Checked;
    OnCheckedChanged();
    Control::OnClick();
}

void CheckBox::OnAuxiliaryEvent() {
    if (GetEffectiveEnabled()) Control::OnAuxiliaryEvent();
}
void CheckBox::OnMouseClick() {
    if (GetEffectiveEnabled()) Control::OnMouseClick();
}
void CheckBox::OnMouseDoubleClick() {
    if (GetEffectiveEnabled()) Control::OnMouseDoubleClick();
}
void CheckBox::OnMouseHover() {
    if (GetEffectiveEnabled()) Control::OnMouseHover();
}
void CheckBox::OnMouseMove(const MouseEventArgs& args) {
    if (GetEffectiveEnabled()) Control::OnMouseMove(args);
}

void CheckBox::OnMouseEnter() {
    if (!GetEffectiveEnabled()) return;
    SetFrame(3, 8);
    Control::OnMouseEnter();
}

void CheckBox::OnMouseUp(const MouseEventArgs& args) {
    if (!GetEffectiveEnabled()) return;
    SetFrame(3, 8);
    Control::OnMouseUp(args);
}

void CheckBox::OnMouseDown(const MouseEventArgs& args) {
    if (!GetEffectiveEnabled()) return;
    SetFrame(4, 9);
    Control::OnMouseDown(args);
}

void CheckBox::OnMouseLeave() {
    if (!GetEffectiveEnabled()) return;
    if (m_Focused) {
        SetFrame(0, 5);
    } else {
        SetFrame(1, 6);
    }
    Control::OnMouseLeave();
}

void CheckBox::Focus() {
    if (!GetEffectiveEnabled()) return;
    Control::Focus();
    SetFrame(0, 5);
}

void CheckBox::Unfocus() {
    if (!GetEffectiveEnabled()) return;
    Control::Unfocus();
    SetFrame(1, 6);
}

void CheckBox::SetPosition(const Math::Point2D& position) {
    Control::SetPosition(position);
    // The image keeps an absolute position of its own, so it has to be moved along with the box.
    if (m_Image) m_Image->SetPosition(GetAbsolutePosition());
}

void CheckBox::UpdatePosition() {
    if (m_Image) m_Image->SetPosition(GetAbsolutePosition());
    RecomputeRectangles();
    for (const auto& child : m_Children) child->UpdatePosition();
}

void CheckBox::SetVisible(bool visible) {
    Control::SetVisible(visible);
    if (m_Image) m_Image->SetVisible(visible);
}

void CheckBox::SetModulationColor(const Math::Color& color) {
    Control::SetModulationColor(color);
    if (m_Image) m_Image->SetModulationColor(color);
}

void CheckBox::OnOpacityChanged() {
    if (m_Image) m_Image->SetOpacity(GetEffectiveOpacity());
}

void CheckBox::OnEnabledChanged() { ApplyFrameRule(); }

void CheckBox::OnResize() {
    if (m_Image) {
        m_Image->SetWidth(m_Width);
        m_Image->SetHeight(m_Height);
    }
    Control::OnResize();
}

void CheckBox::OnSkinChanged() {
    // A box constructed during loading has no image yet, and CloneWithSkin needs one to start
    // from.
    if (!m_Image) m_Image = ENGINE_NEW GuiImage(Core::String(), Math::Point2D(m_Width, m_Height));
    m_Image = m_Image->CloneWithSkin(GetSkinPathFromName(m_Skin));
    m_Image->SetPosition(GetAbsolutePosition());
}

void CheckBox::PostUpdate(float) {
    if (!GetEffectiveVisible() || !m_Image) return;
    m_Image->SetDepth(m_Depth);
    m_Image->Draw(GetDrawClipRectangle());
}

void CheckBox::Save(Core::File& file) {
    Control::Save(file);
    file.WriteObject(m_Image.Get());
    file.WriteByte(m_Checked);
}

void CheckBox::Load(Core::File& file) {
    LoadScope scope(this);
    if (!LoadControl(file)) return;
    Core::SmartPointer<GuiImage> image;
    file >> image;
    std::uint8_t checked = 0;
    // Image and state go into locals first, so a record that breaks off here leaves both members
    // as they were.
    if (file.HasFailed() || !file.ReadByte(checked)) return;
    m_Image = image;
    m_Checked = checked != 0;
}

} // namespace GUI
