// Form: frame images, close button, dragging, modality and its flash, drawing and the
// saved record.
#include "gui/Form.h"

#include "core/File.h"
#include "gui/Graphics.h"
#include "gui/HUD.h"
#include "gui/MousePosition.h"
#include "gui/ResourcePaths.h"
#include "input/Mouse.h"

#include <algorithm>

namespace GUI {

// Draws a window from four frame images, a background picture and a caption text, and lets the
// user drag it by the caption or close it with a button. The caption height and three border
// widths drive the layout: when they or the size change, the frame images are sized and placed
// again and the close button returns to its corner. OnMouseDown starts a drag, PreUpdate moves the
// form while it lasts, and PostUpdate draws. The HUD holds the one modal control, and SetModal
// keeps the form's flag in step with it.
CORE_IMPLEMENT_CLASS(GUI::Form, "GUI::Form")

namespace {
// Skin frame for each image in the order caption, bottom, left, right; the bottom border, image 1,
// shows frame 3.
const std::uint32_t kFrameOf[4] = {0, 3, 1, 2};
} // namespace

Form::Form() {
    HUD* hud = HUD::GetInstance();
    // While the HUD is loading, Load supplies the frame images and the close button from the
    // stream, so none are built here. This is why the other methods test them for null.
    if (hud != nullptr && hud->IsLoading()) return;
    m_Width = 256.0f;
    m_Height = 256.0f;
    const Core::String skin = GetSkinPathFromName("DefaultFormSkin");
    for (int index = 0; index < kFrameImageCount; ++index) {
        m_FrameImages[index] = ENGINE_NEW GuiImage(skin, Math::Point2D(m_Width, m_CaptionHeight));
        m_FrameImages[index]->SetFrame(kFrameOf[index]);
    }
    // All four images were created at the caption's size; this gives each its own.
    SizeFrameImages();

    m_CloseButton = ENGINE_NEW Button();
    LayoutCloseButton();
    m_CloseButton->SetSkin("DefaultFormSkin");
    // Disabled and focused share the normal frame, so the button changes its look just when
    // pressed or hovered. ApplyFrame follows once all the numbers are set.
    m_CloseButton->SetNormalFrame(4);
    m_CloseButton->SetPressedFrame(5);
    m_CloseButton->SetHoveredFrame(6);
    m_CloseButton->SetDisabledFrame(4);
    m_CloseButton->SetFocusedFrame(4);
    m_CloseButton->ApplyFrame();
    // With no tab stop, and no click on Enter below, the keyboard does not close the form through
    // this button.
    m_CloseButton->SetTabStop(false);
    m_CloseButton->SetClipMode(ClipToParent);
    m_CloseButton->SetName("CloseCloseClose");
    m_CloseButton->SetClickOnEnter(false);
    m_CloseButton->GetEvent(ClickEvent).Add(this, &Form::OnCloseClicked);
    AddControl(m_CloseButton.Get());
    // Laid out a second time, now that the button has been added to the form.
    LayoutCloseButton();

    SetPicture(GetImagePathFromName("Gray.png"));
    SetPosition(Math::Point2D(0.0f, 0.0f));
    SetFont("DefaultFont");
    m_ModulationColor = Math::Color(2.0f / 255.0f, 106.0f / 255.0f, 254.0f / 255.0f, 1.0f);
}

// Where the children's coordinates start, measured from the form's lower-left corner.
Math::Point2D Form::GetClientOrigin() const { return Math::Point2D(m_LeftBorder, m_BottomBorder); }

void Form::UpdateClientRectangle() {
    // A form of 256 x 256 with a caption of 24 and borders of 4 has a client area of 248 x 228,
    // starting 4 pixels in from the left and the bottom.
    m_ClientRectangle = NRectangle(m_Rectangle.GetLeft() + m_LeftBorder, m_Rectangle.GetBottom() + m_BottomBorder,
                                   m_Width - m_LeftBorder - m_RightBorder, m_Height - m_CaptionHeight - m_BottomBorder);
}

void Form::SizeFrameImages() {
    // The side borders fill the height between the caption and the bottom border, so the four
    // images do not overlap.
    const float side = m_Height - m_CaptionHeight - m_BottomBorder;
    const Math::Point2D sizes[kFrameImageCount] = {Math::Point2D(m_Width, m_CaptionHeight),
                                                   Math::Point2D(m_Width, m_BottomBorder),
                                                   Math::Point2D(m_LeftBorder, side), Math::Point2D(m_RightBorder, side)};
    for (int index = 0; index < kFrameImageCount; ++index) {
        if (!m_FrameImages[index]) continue;
        m_FrameImages[index]->SetWidth(sizes[index].x);
        m_FrameImages[index]->SetHeight(sizes[index].y);
    }
}

void Form::PlaceFrameImages() {
    // The images are placed in absolute coordinates, so this has to run again whenever the form or
    // one of its ancestors moves. Y grows upward, which puts the caption at the form's height less
    // its own.
    const Math::Point2D at = GetAbsolutePosition();
    const Math::Point2D places[kFrameImageCount] = {
        Math::Point2D(at.x, at.y + m_Height - m_CaptionHeight), Math::Point2D(at.x, at.y),
        Math::Point2D(at.x, at.y + m_BottomBorder), Math::Point2D(at.x + m_Width - m_RightBorder, at.y + m_BottomBorder)};
    for (int index = 0; index < kFrameImageCount; ++index)
        if (m_FrameImages[index]) m_FrameImages[index]->SetPosition(places[index]);
}

void Form::LayoutCloseButton() {
    if (!m_CloseButton) return;
    // Two pixels less than the caption, held between 2 and 20: a caption of 24 gives 20, one of 14
    // gives 12, and one of 1 gives 2.
    const float side = std::min(20.0f, std::max(2.0f, m_CaptionHeight - 2.0f));
    if (m_CloseButton->GetWidth() != side || m_CloseButton->GetHeight() != side)
        m_CloseButton->SetControlSize(Math::Point2D(side, side));
    // Child positions count from the client origin, so the left and bottom borders are taken off.
    // With a width of 256, a left border of 4 and a side of 20, x is 230; the button then ends at
    // 254, two pixels short of the form's edge.
    m_CloseButton->SetPosition(Math::Point2D(m_Width - m_LeftBorder - side - 2.0f,
                                             m_Height - m_BottomBorder - side - 2.0f));
}

// The button shows when all three conditions hold, so each setter that changes one of them ends by
// calling this.
void Form::ApplyCloseButtonVisibility() {
    if (!m_CloseButton) return;
    m_CloseButton->SetVisible(GetEffectiveVisible() && !m_ShowOnlyControls && m_CloseButtonVisible);
}

void Form::SetPosition(const Math::Point2D& position) {
    Control::SetPosition(position);
    PlaceFrameImages();
}

// For a move of an ancestor: the form's own position value stays, but its absolute place changes,
// for the frame images and the children alike.
void Form::UpdatePosition() {
    PlaceFrameImages();
    for (const auto& child : m_Children) child->UpdatePosition();
}

void Form::SetVisible(bool visible) {
    Control::SetVisible(visible);
    ApplyCloseButtonVisibility();
}

void Form::SetShowOnlyControls(bool show) {
    m_ShowOnlyControls = show;
    ApplyCloseButtonVisibility();
}

void Form::SetCloseButtonVisible(bool visible) {
    m_CloseButtonVisible = visible;
    ApplyCloseButtonVisibility();
}

void Form::BordersChanged() {
    // The position is the same, but setting it again places the frame images by the new borders.
    // UpdatePosition at the end tells the children, whose origin shifts with the left and bottom
    // borders.
    SetPosition(m_Position);
    SizeFrameImages();
    LayoutCloseButton();
    UpdatePosition();
}

void Form::SetCaptionHeight(float height) {
    m_CaptionHeight = height;
    BordersChanged();
}
void Form::SetBottomBorderHeight(float height) {
    m_BottomBorder = height;
    BordersChanged();
}
void Form::SetLeftBorderWidth(float width) {
    m_LeftBorder = width;
    BordersChanged();
}
void Form::SetRightBorderWidth(float width) {
    m_RightBorder = width;
    BordersChanged();
}

void Form::OnResize() {
    SizeFrameImages();
    LayoutCloseButton();
    // The caption and the right border are placed from the height and width, so a resize must
    // place them again even though the form has not moved.
    SetPosition(m_Position);
    Control::OnResize();
}

void Form::OnSkinChanged() {
    const Core::String skin = GetSkinPathFromName(m_Skin);
    for (auto& image : m_FrameImages)
        if (image) image = image->CloneWithSkin(skin);
    if (m_CloseButton) m_CloseButton->SetSkin(m_Skin);
    // The clones are new objects and need placing.
    SetPosition(m_Position);
}

void Form::OnOpacityChanged() {
    // The frame images are not child controls, so the form passes its effective opacity on to them
    // itself. PostUpdate later takes the caption image's value for the background picture.
    const float opacity = GetEffectiveOpacity();
    for (auto& image : m_FrameImages)
        if (image) image->SetOpacity(opacity);
    if (m_CloseButton) m_CloseButton->SetOpacity(opacity);
}

void Form::Unfocus() {
    // A disabled form leaves its children's focus as it is.
    if (!GetEffectiveEnabled()) return;
    ResetTabStopSelection();
    for (const auto& child : m_Children) child->Unfocus();
}

// Tests the mouse against the part of the caption that the parent's clipped client area leaves
// visible, so a drag cannot start on a hidden part.
bool Form::IsInCaption() const {
    const Math::Point2D at = GetAbsolutePosition();
    NRectangle caption(at.x, at.y + m_Height - m_CaptionHeight, m_Width, m_CaptionHeight);
    if (m_Parent != nullptr) {
        NRectangle clipped;
        if (!NRectangle::Intersect(clipped, caption, m_Parent->GetClippedClientRectangle())) return false;
        caption = clipped;
    }
    const Math::Point2D mouse = GetMousePosition();
    return caption.IsInside(mouse.x, mouse.y);
}

void Form::OnMouseDown(const MouseEventArgs& args) {
    if (IsInCaption() && !m_ShowOnlyControls) {
        m_Dragging = true;
        const Math::Point2D mouse = GetMousePosition();
        // Pressing at (110, 240) on a form at (100, 50) stores (10, 190); when the mouse reaches
        // (130, 245), PreUpdate sets (120, 55). A parent's offset is contained in the difference
        // and cancels out there.
        m_DragOffset = Math::Point2D(mouse.x - m_Position.x, mouse.y - m_Position.y);
    } else {
        m_Dragging = false;
        m_DragOffset = Math::Point2D(0.0f, 0.0f);
    }
    Control::OnMouseDown(args);
}

void Form::OnMouseUp(const MouseEventArgs& args) {
    if (m_Dragging) {
        m_Dragging = false;
        m_DragOffset = Math::Point2D(0.0f, 0.0f);
    }
    Control::OnMouseUp(args);
}

void Form::PreUpdate(float) {
    Input::Mouse* mouse = Input::Mouse::GetInstance();
    if (!m_Dragging || mouse == nullptr || !mouse->IsMoved()) return;
    const Math::Point2D at = GetMousePosition();
    SetPosition(Math::Point2D(at.x - m_DragOffset.x, at.y - m_DragOffset.y));
}

void Form::SetModal(bool modal) {
    if (modal == m_Modal) return;
    HUD* hud = HUD::GetInstance();
    m_Modal = modal;
    if (hud == nullptr) return;
    if (modal) {
        // The former holder's flag is cleared directly, since its SetModal(false) would first
        // empty the HUD's slot. Just one form stays flagged; switching this one off later does not
        // bring the former one back.
        if (Form* previous = dynamic_cast<Form*>(hud->GetModalControl())) previous->m_Modal = false;
        hud->SetModalControl(this);
    } else if (hud->GetModalControl() == this) {
        hud->SetModalControl(nullptr);
    }
}

void Form::Flash() {
    // Ignored on an inactive form, and a call during a flash does not restart its time.
    if (IsActiveControl() && !m_Flashing) m_Flashing = true;
}

void Form::OnCloseClicked(Control*) { Close(); }

void Form::Close() {
    // Runs before Destroy, so OnClose still sees the form intact.
    OnClose();
    Destroy();
}

void Form::SetPicture(const Core::String& path) {
    m_PictureName = path;
    m_Picture = LoadGuiPicture(path);
    m_PictureContext = ENGINE_NEW Engine::TextRenderContext();
}

void Form::PostUpdate(float seconds) {
    // A form that is not drawn does not advance its flash timers either.
    if (m_ShowOnlyControls || !GetEffectiveVisible()) return;
    Math::Color color = IsActiveControl() ? m_ModulationColor : m_InactiveColor;
    // Losing the active state pauses a flash; its elapsed time is kept until the form is active
    // again.
    if (IsActiveControl() && m_Flashing) {
        m_FlashToggleTimer += seconds;
        if (m_FlashToggleTimer > kFlashToggle) {
            m_FlashToggleTimer = 0.0f;
            m_FlashPhase = !m_FlashPhase;
        }
        color = m_FlashPhase ? m_InactiveColor : m_ModulationColor;
        m_FlashElapsed += seconds;
        if (m_FlashElapsed > kFlashDuration) {
            m_FlashElapsed = m_FlashToggleTimer = 0.0f;
            color = m_ModulationColor;
            m_Flashing = false;
            // Leaves the phase so that the next flash opens with the inactive colour.
            m_FlashPhase = true;
        }
    }
    m_DrawnColor = color;
    const NRectangle clip =
        m_Parent != nullptr ? m_Parent->GetClippedClientRectangle()
                            : NRectangle(0.0f, 0.0f, static_cast<float>(Graphics::GetScreenWidth()),
                                         static_cast<float>(Graphics::GetScreenHeight()));
    for (auto& image : m_FrameImages) {
        if (!image) continue;
        image->SetDepth(m_Depth);
        image->SetModulationColor(color);
        image->Draw(clip);
    }
    Graphics* graphics = Graphics::GetInstance();
    if (graphics == nullptr) return;
    if (m_PictureContext) {
        graphics->ResetState();
        graphics->SetOpacity(m_FrameImages[Caption] ? m_FrameImages[Caption]->GetOpacity() : 1.0f);
        graphics->SetDepth(m_Depth);
        graphics->SetLinear(true);
        const NRectangle& area = m_ClippedClientRectangle;
        graphics->FillImageContext(*m_PictureContext,
                                   TRectangle(area.GetLeft(), area.GetBottom(), area.GetWidth(), area.GetHeight()),
                                   m_Picture);
        graphics->QueueImageContext(m_PictureContext);
        // Switched back once the picture is queued, because the Graphics instance is shared with
        // other drawing.
        graphics->SetLinear(false);
    }
    if (m_FrameImages[Caption] && m_TextRenderContext) {
        const TRectangle& centre = m_FrameImages[Caption]->GetSlice(GuiImage::Centre);
        // Keeps a long caption text inside the centre slice, off the caption's two ends.
        graphics->SetClipRectangle(NRectangle(centre.GetLeft(), centre.GetBottom(), centre.GetWidth(), centre.GetHeight()));
        graphics->SetFont(m_Font);
        // Slightly above the frame images, which are drawn at m_Depth itself.
        graphics->SetDepth(m_Depth + 0.1f);
        graphics->SetColor(m_TextModulationColor);
        float y = centre.GetBottom();
        const float lineHeight = m_Font ? m_Font->GetLineHeight() : 0.0f;
        // Centres the line: a slice 24 high and a line of 16 raise the text by 4. A line as tall
        // as the slice or taller starts at its bottom.
        if (lineHeight < centre.GetHeight()) y += (centre.GetHeight() - lineHeight) * 0.5f;
        graphics->FillStringContext(*m_TextRenderContext, centre.GetLeft(), y, m_Text, m_Font);
        graphics->QueueStringContext(m_TextRenderContext);
    }
}

void Form::Save(Core::File& file) {
    // The order and widths of these writes are the record format, and Load reads them back in the
    // same sequence, so a change here needs the same change there.
    Control::Save(file);
    for (auto& image : m_FrameImages) file.WriteObject(image.Get());
    file.WriteObject(m_CloseButton.Get());
    Core::WriteString(file, m_PictureName);
    file.WriteByte(m_CloseButtonVisible);
    file.WriteByte(m_ShowOnlyControls);
    file.WriteByte(m_Flashing);
    file.WriteByte(m_FlashPhase);
    file.WriteByte(m_Modal);
    const float values[6] = {m_FlashToggleTimer, m_FlashElapsed, m_CaptionHeight,
                             m_BottomBorder,     m_LeftBorder,   m_RightBorder};
    for (float value : values) file.WriteFloat(value);
    file.WriteFloat(m_InactiveColor.r);
    file.WriteFloat(m_InactiveColor.g);
    file.WriteFloat(m_InactiveColor.b);
    file.WriteFloat(m_InactiveColor.a);
    file.WriteByte(m_Dragging);
    file.WriteFloat(m_DragOffset.x);
    file.WriteFloat(m_DragOffset.y);
}

void Form::Load(Core::File& file) {
    // The form's own fields are read into locals first and assigned after the last check, so a
    // short record does not leave them half replaced.
    LoadScope scope(this);
    if (!LoadControl(file)) return;
    Core::SmartPointer<GuiImage> images[kFrameImageCount];
    for (auto& image : images) {
        file >> image;
        if (file.HasFailed()) return;
    }
    Core::SmartPointer<Button> closeButton;
    file >> closeButton;
    // Refuses a close button that is itself still in the middle of loading. The HasFailed test
    // after the last read stops the load before a member is set.
    if (IsBeingLoaded(closeButton.Get())) file.SetFailed();
    Core::String picture;
    Core::ReadString(file, picture);
    std::uint8_t flags[5];
    for (std::uint8_t& flag : flags)
        if (!file.ReadByte(flag)) return;
    float values[6];
    float color[4];
    float offset[2];
    std::uint8_t dragging = 0;
    if (!file.ReadFloats(values, 6) || !file.ReadFloats(color, 4) || !file.ReadByte(dragging) ||
        !file.ReadFloats(offset, 2) || file.HasFailed())
        return;
    for (int index = 0; index < kFrameImageCount; ++index) m_FrameImages[index] = images[index];
    m_CloseButton = closeButton;
    m_CloseButtonVisible = flags[0] != 0;
    m_ShowOnlyControls = flags[1] != 0;
    m_Flashing = flags[2] != 0;
    m_FlashPhase = flags[3] != 0;
    // Set directly, without SetModal, so the HUD's modal control is not touched here.
    m_Modal = flags[4] != 0;
    m_FlashToggleTimer = values[0];
    m_FlashElapsed = values[1];
    m_CaptionHeight = values[2];
    m_BottomBorder = values[3];
    m_LeftBorder = values[4];
    m_RightBorder = values[5];
    m_InactiveColor = Math::Color(color[0], color[1], color[2], color[3]);
    m_Dragging = dragging != 0;
    m_DragOffset = Math::Point2D(offset[0], offset[1]);
    SetPicture(picture);
    // The constructor makes this connection for the button it builds; the one read from the stream
    // needs its own.
    if (m_CloseButton) m_CloseButton->GetEvent(ClickEvent).Add(this, &Form::OnCloseClicked);
}

} // namespace GUI
