// Button: state frames, text layout on the centre slice, the drop-down arrow of a combo
// box's button, and the saved record.
#include "gui/Button.h"

#include "core/File.h"
#include "gui/Graphics.h"
#include "gui/HUD.h"
#include "gui/ResourcePaths.h"
#include "input/Mouse.h"
#include "renderer/IRenderer.h"
#include "renderer/TextureManager.h"

#include <algorithm>

namespace GUI {

// Draws a skinned push button and turns control events into one of five states. The event handlers
// only record the state in m_State; PostUpdate later looks up the image frame for it and queues
// the image, then the text, then the arrow. While the button is effectively disabled the mouse and
// focus handlers return early, so neither m_State nor the base class sees those events. The image
// is a separate object, so changes to position, size, visibility, colour and opacity are passed on
// to it as they happen.
CORE_IMPLEMENT_CLASS(GUI::Button, "GUI::Button")

Core::SmartPointer<Renderer::ITexture> LoadGuiPicture(const Core::String& path) {
    if (path.empty() || Renderer::IRenderer::GetInstancePointer() == nullptr) return nullptr;
    return Renderer::TextureManager::GetTexture(path, true).Get();
}

namespace {
// Takes the place of m_TextModulationColor while the button is disabled.
const Math::Color kDisabledText(172.0f / 255.0f, 168.0f / 255.0f, 153.0f / 255.0f, 1.0f);
} // namespace

Button::Button() {
    HUD* hud = HUD::GetInstance();
    // While the HUD is loading, the constructor stops here and leaves the image, arrow pictures
    // and arrow context null. Load then supplies them, and the other methods test m_Image before
    // using it.
    if (hud != nullptr && hud->IsLoading()) return;
    SetFont("DefaultFont");
    m_Skin = "DefaultButtonSkin";
    m_Image = ENGINE_NEW GuiImage(GetSkinPathFromName(m_Skin), Math::Point2D(75.0f, 25.0f));
    m_Image->SetPosition(Math::Point2D(0.0f, 0.0f));
    m_State = m_Focused ? Focused : Normal;
    m_Arrow = LoadGuiPicture(GetOverlayPathFromName("ComboDown.png"));
    m_ArrowDisabled = LoadGuiPicture(GetOverlayPathFromName("ComboDownDisabled.png"));
    m_ArrowContext = ENGINE_NEW Engine::TextRenderContext();
}

void Button::PlaceImage() {
    if (m_Image) m_Image->SetPosition(GetAbsolutePosition());
}

void Button::SetPosition(const Math::Point2D& position) {
    Control::SetPosition(position);
    PlaceImage();
}

// Moves the image and recomputes this control's rectangles before descending, so each child
// updates after its parent is in place.
void Button::UpdatePosition() {
    PlaceImage();
    RecomputeRectangles();
    for (const auto& child : m_Children) child->UpdatePosition();
}

void Button::SetVisible(bool visible) {
    Control::SetVisible(visible);
    if (m_Image) m_Image->SetVisible(visible);
}

void Button::SetModulationColor(const Math::Color& color) {
    Control::SetModulationColor(color);
    if (m_Image) m_Image->SetModulationColor(color);
}

void Button::OnClick() {
    if (GetEffectiveEnabled()) Control::OnClick();
}
void Button::OnAuxiliaryEvent() {
    if (GetEffectiveEnabled()) Control::OnAuxiliaryEvent();
}
void Button::OnMouseClick() {
    if (GetEffectiveEnabled()) Control::OnMouseClick();
}
void Button::OnMouseDoubleClick() {
    if (GetEffectiveEnabled()) Control::OnMouseDoubleClick();
}
void Button::OnMouseHover() {
    if (GetEffectiveEnabled()) Control::OnMouseHover();
}
void Button::OnMouseMove(const MouseEventArgs& args) {
    if (GetEffectiveEnabled()) Control::OnMouseMove(args);
}

void Button::OnMouseEnter() {
    if (!GetEffectiveEnabled()) return;
    // The state is set before the base call, so whatever the base runs already sees the button as
    // Hovered.
    m_State = Hovered;
    Control::OnMouseEnter();
}

void Button::OnMouseLeave() {
    if (!GetEffectiveEnabled()) return;
    // A button that still has the focus goes back to its Focused look, not to Normal.
    m_State = m_Focused ? Focused : Normal;
    Control::OnMouseLeave();
}

void Button::OnMouseUp(const MouseEventArgs& args) {
    if (!GetEffectiveEnabled()) return;
    m_State = Hovered;
    Control::OnMouseUp(args);
}

void Button::OnMouseDown(const MouseEventArgs& args) {
    if (!GetEffectiveEnabled()) return;
    m_State = Pressed;
    Control::OnMouseDown(args);
}

void Button::OnResize() {
    if (m_Image) {
        m_Image->SetWidth(m_Width);
        m_Image->SetHeight(m_Height);
    }
    Control::OnResize();
}

void Button::OnSkinChanged() {
    // CloneWithSkin is called on an existing image, so a button without one first gets a
    // placeholder of its own size.
    if (!m_Image) m_Image = ENGINE_NEW GuiImage(Core::String(), Math::Point2D(m_Width, m_Height));
    m_Image = m_Image->CloneWithSkin(GetSkinPathFromName(m_Skin));
    // The clone replaces m_Image, so the control's position is applied to it again.
    PlaceImage();
}

// The only handler that enters or leaves Disabled; enabling goes to Normal whatever the state was
// before.
void Button::OnEnabledChanged() { m_State = GetEffectiveEnabled() ? Normal : Disabled; }

void Button::OnOpacityChanged() {
    if (m_Image) m_Image->SetOpacity(GetEffectiveOpacity());
}

void Button::Focus() {
    if (!GetEffectiveEnabled()) return;
    Control::Focus();
    Input::Mouse* mouse = Input::Mouse::GetInstance();
    // Gaining the focus through a left press on the button must not replace Pressed with Focused,
    // so the state changes only when no such press is under way.
    const bool pressing = IsControlUnderMouse() && mouse != nullptr && mouse->IsPressed(0);
    if (!pressing) m_State = Focused;
}

void Button::Unfocus() {
    if (!GetEffectiveEnabled()) return;
    Control::Unfocus();
    m_State = Normal;
}

// Maps the state to a skin frame through m_Frames. By default the last two are crossed: Disabled
// (3) shows frame 4 and Focused (4) shows frame 3. A negative entry leaves the image on the frame
// it already has.
void Button::ApplyStateFrame() {
    if (!m_Image) return;
    const std::int32_t frame = m_Frames[m_State];
    if (frame >= 0) m_Image->SetFrame(static_cast<std::uint32_t>(frame));
}

void Button::ApplyFrame() { ApplyStateFrame(); }

void Button::PostUpdate(float) {
    if (!GetEffectiveVisible() || !m_Image) return;
    ApplyStateFrame();
    m_Image->SetDepth(m_Depth);
    const NRectangle clip = GetDrawClipRectangle();
    m_Image->Draw(clip);
    Graphics* graphics = Graphics::GetInstance();
    if (graphics == nullptr) return;
    const float opacity = GetEffectiveOpacity();
    const bool enabled = GetEffectiveEnabled();
    if (!m_Text.empty() && m_TextRenderContext) {
        const TRectangle& centre = m_Image->GetSlice(GuiImage::Centre);
        const NRectangle slice(centre.GetLeft(), centre.GetBottom(), centre.GetWidth(), centre.GetHeight());
        NRectangle textClip;
        // Without an overlap the output of Intersect is not relied on; a default rectangle is used
        // as the clip instead.
        if (!NRectangle::Intersect(textClip, slice, clip)) textClip = NRectangle();
        graphics->ResetState();
        graphics->SetOpacity(opacity);
        graphics->SetClipRectangle(textClip);
        graphics->SetColor(enabled ? m_TextModulationColor : kDisabledText);
        // Text is offset by 0.1 from the image's depth and the arrow by 0.01, which keeps the
        // three layers distinct.
        graphics->SetDepth(m_Depth + 0.1f);
        // Without a font these stay 0, so the text origin falls at the middle of the slice, plus
        // the 2 pixel shift.
        float lineHeight = 0.0f;
        std::int32_t textWidth = 0;
        std::int32_t textHeight = 0;
        if (m_Font) {
            lineHeight = m_Font->GetLineHeight();
            m_Font->MeasureText(m_Text, textWidth, textHeight);
        }
        float x = slice.GetLeft();
        float y = slice.GetBottom();
        // Centres the text only when it fits. In a slice 100 wide, text of 60 starts at 20 + 2 =
        // 22 from the left; text of 120 starts at 2 and runs on to the right, where the clip cuts
        // it.
        if (slice.GetWidth() - static_cast<float>(textWidth) > 0.0f)
            x += (slice.GetWidth() - static_cast<float>(textWidth)) * 0.5f;
        if (slice.GetHeight() - lineHeight > 0.0f) y += (slice.GetHeight() - lineHeight) * 0.5f;
        x += 2.0f;
        m_TextOrigin = Math::Point2D(x, y);
        graphics->FillStringContext(*m_TextRenderContext, x, y, m_Text, m_Font);
        graphics->QueueStringContext(m_TextRenderContext);
    }
    if (m_SubControl && m_ArrowContext) {
        const Core::SmartPointer<Renderer::ITexture>& picture = enabled ? m_Arrow : m_ArrowDisabled;
        graphics->ResetState();
        graphics->SetOpacity(opacity);
        graphics->SetClipRectangle(clip);
        graphics->SetDepth(m_Depth + 0.01f);
        graphics->SetLinear(true);
        graphics->SetColor(m_ModulationColor);
        // The arrow is a centred square no larger than the button's shorter side or the picture's
        // width. A 75 by 25 button with a 16 wide picture gives side 16, offset by 29.5 and 4.5.
        float side = std::min(m_Width, m_Height);
        if (picture) side = std::min(side, static_cast<float>(picture->GetWidth()));
        const Math::Point2D at = GetAbsolutePosition();
        graphics->FillImageContext(*m_ArrowContext,
                                   TRectangle(at.x + (m_Width - side) * 0.5f, at.y + (m_Height - side) * 0.5f, side, side),
                                   picture);
        graphics->QueueImageContext(m_ArrowContext);
        graphics->SetLinear(false);
    }
}

// Load reads in this same order: base record, frames by state index, state, image. A change here
// must be matched there.
void Button::Save(Core::File& file) {
    Control::Save(file);
    for (std::int32_t frame : m_Frames) file.WriteInt32(frame);
    file.WriteInt32(m_State);
    file.WriteObject(m_Image.Get());
}

void Button::Load(Core::File& file) {
    LoadScope scope(this);
    if (!LoadControl(file)) return;
    // Values are read into locals and copied to the members only after the whole record has been
    // read, so a failed read leaves the button's own fields as they were.
    std::int32_t frames[kStateCount];
    for (std::int32_t& frame : frames)
        if (!file.ReadInt32(frame)) return;
    std::int32_t state = 0;
    if (!file.ReadInt32(state)) return;
    Core::SmartPointer<GuiImage> image;
    file >> image;
    if (file.HasFailed()) return;
    std::copy(frames, frames + kStateCount, m_Frames);
    // A state outside the table would index past it at the next draw.
    m_State = state >= 0 && state < kStateCount ? static_cast<State>(state) : Normal;
    m_Image = image;
    // The arrow pictures and context are not part of the record and are made anew, which also
    // serves a button whose constructor returned early.
    m_Arrow = LoadGuiPicture(GetOverlayPathFromName("ComboDown.png"));
    m_ArrowDisabled = LoadGuiPicture(GetOverlayPathFromName("ComboDownDisabled.png"));
    m_ArrowContext = ENGINE_NEW Engine::TextRenderContext();
}

} // namespace GUI
