// Scroll bar: range and changes, thumb size and placement, stepping with repeat, thumb
// dragging, the part frames and the saved record.
#include "gui/ScrollBar.h"

#include "core/File.h"
#include "gui/Button.h"
#include "gui/Graphics.h"
#include "gui/HUD.h"
#include "gui/MousePosition.h"
#include "gui/ResourcePaths.h"
#include "input/Mouse.h"

#include <algorithm>
#include <cmath>

namespace GUI {

// Runs a bar with two arrows, a track and a thumb, either horizontal or vertical. Setters and
// input change the value through SetValueSilently(), which clamps it and moves the thumb;
// SetValueAndNotify() adds OnValueChanged() for steps and drags. OnMouseDown() starts a drag or a
// held step, PreUpdate() carries it on and OnMouseUp() ends it. PostUpdate() derives the layout
// from the origin and the thumb, then draws. The thumb's size must be computed before it is
// placed, because placing reads the size.
CORE_IMPLEMENT_CLASS(GUI::ScrollBar, "GUI::ScrollBar")

namespace {

const char* const kHorizontalSkin = "DefaultHorizontalScroolbarSkin";
const char* const kVerticalSkin = "DefaultVerticalScroolbarSkin";
constexpr float kImageSize = 128.0f;

// Skin frames of the parts, before the frame base is added.
enum Frame : std::int32_t {
    // Both arrows list their frames as normal, pressed, hovered, disabled. PostUpdate() adds 1, 2
    // or 3 to the normal frame, so this order must hold: for the second arrow, 4 + 3 gives 7,
    // disabled.
    FirstArrowNormal = 0, FirstArrowPressed = 1, FirstArrowHovered = 2, FirstArrowDisabled = 3,
    SecondArrowNormal = 4, SecondArrowPressed = 5, SecondArrowHovered = 6, SecondArrowDisabled = 7,
    TrackPressed = 8, TrackNormal = 12, TrackDisabled = 15,
    ThumbNormal = 16, ThumbDragged = 17, ThumbHovered = 18, ThumbDisabled = 19,
};

NRectangle ScreenRectangle() {
    return NRectangle(0.0f, 0.0f, static_cast<float>(Graphics::GetScreenWidth()),
                      static_cast<float>(Graphics::GetScreenHeight()));
}

// Without a mouse object the button counts as released.
bool LeftButtonHeld() {
    Input::Mouse* mouse = Input::Mouse::GetInstance();
    return mouse != nullptr && mouse->IsPressed(0);
}

bool MouseMoved() {
    Input::Mouse* mouse = Input::Mouse::GetInstance();
    return mouse != nullptr && mouse->IsMoved();
}

bool Finite(float value) { return std::isfinite(value); }

} // namespace

ScrollBar::ScrollBar() : ScrollBar(Horizontal) {}

ScrollBar::ScrollBar(std::int32_t orientation) : Control(Math::Point2D(0.0f, 0.0f), Math::Point2D(64.0f, 64.0f)) {
    Initialize(orientation);
}

void ScrollBar::Initialize(std::int32_t orientation) {
    HUD* hud = HUD::GetInstance();
    // During a HUD load no images are made here; Load() reads them from the record and calls
    // LoadPictures() itself.
    if (hud != nullptr && hud->IsLoading()) return;
    SetTabStop(false);
    m_ClipRectangle = ScreenRectangle();
    const Core::String skin = GetSkinPathFromName(orientation == Vertical ? kVerticalSkin : kHorizontalSkin);
    for (auto& image : m_Images) image = ENGINE_NEW GuiImage(skin, Math::Point2D(kImageSize, kImageSize));
    // Orientation, range, changes and arrow size come before ComputeThumbSize(), and the origin
    // before PlaceThumb(), since those methods read them.
    m_Orientation = orientation;
    m_FrameBase = 0;
    m_Minimum = 0.0f;
    m_Maximum = 100.0f;
    m_Value = 0.0f;
    m_SmallChange = 1.0f;
    m_LargeChange = 10.0f;
    m_DragStartValue = 0.0f;
    m_ArrowSize = 16.0f;
    m_RepeatTimer = 0.0f;
    m_Dragging = false;
    StopRepeat();
    m_Origin = GetAbsolutePosition();
    ComputeThumbSize();
    PlaceThumb();
    LoadPictures();
}

// The arrow pictures are not saved, so Load() calls this once the orientation is known. Both
// states are loaded together, and PostUpdate() picks one by whether the bar is enabled.
void ScrollBar::LoadPictures() {
    const bool vertical = IsVertical();
    m_FirstArrow = LoadGuiPicture(GetOverlayPathFromName(vertical ? "Up.png" : "Left.png"));
    m_SecondArrow = LoadGuiPicture(GetOverlayPathFromName(vertical ? "Down.png" : "Right.png"));
    m_FirstArrowDisabled = LoadGuiPicture(GetOverlayPathFromName(vertical ? "UpDisabled.png" : "LeftDisabled.png"));
    m_SecondArrowDisabled =
        LoadGuiPicture(GetOverlayPathFromName(vertical ? "DownDisabled.png" : "RightDisabled.png"));
    m_FirstArrowContext = ENGINE_NEW Engine::TextRenderContext();
    m_SecondArrowContext = ENGINE_NEW Engine::TextRenderContext();
}

// --- range, changes and value ------------------------------------------------------------

void ScrollBar::KeepRange() {
    // The minimum wins and the maximum gives way, keeping the range at least about 1 wide so that
    // later divisions have a usable divisor. With 0..100, SetMinimum(100) moves the maximum to
    // 101, the range becomes 1 and a large change of 10 shrinks to 1.
    if (!(m_Maximum >= m_Minimum + 1.0f)) m_Maximum = m_Minimum + 1.0f;
    const float range = Range();
    if (m_SmallChange > range) m_SmallChange = range;
    if (m_LargeChange > range) m_LargeChange = range;
    // The size comes first because SetValueSilently() also places the thumb. The value is fitted
    // to the new range without a notification.
    ComputeThumbSize();
    SetValueSilently(m_Value);
}

void ScrollBar::SetMinimum(float minimum) {
    if (!Finite(minimum)) return;
    // Negative minimums become 0, so a range set through the setters does not start below zero.
    m_Minimum = minimum < 0.0f ? 0.0f : minimum;
    KeepRange();
}

void ScrollBar::SetMaximum(float maximum) {
    if (!Finite(maximum)) return;
    // A maximum too close to the minimum is raised by KeepRange(): with a minimum of 50,
    // SetMaximum(20) ends at 51.
    m_Maximum = maximum <= 0.0f ? 1.0f : maximum;
    KeepRange();
}

void ScrollBar::SetSmallChange(float change) {
    if (!Finite(change)) return;
    if (change <= 0.0f) change = 1.0f;
    // The small change may not exceed the large one: with a large change of 10, asking for 25
    // gives 10. To raise both, set the large change first.
    if (change > m_LargeChange) change = m_LargeChange;
    if (change > Range()) change = Range();
    m_SmallChange = change;
    ComputeThumbSize();
    SetValueSilently(m_Value);
}

void ScrollBar::SetLargeChange(float change) {
    if (!Finite(change)) return;
    if (change <= 0.0f) change = 1.0f;
    // The mirror of the rule in SetSmallChange(): with a small change of 5, asking for 2 gives 5.
    if (change < m_SmallChange) change = m_SmallChange;
    if (change > Range()) change = Range();
    m_LargeChange = change;
    ComputeThumbSize();
    SetValueSilently(m_Value);
}

void ScrollBar::SetValueSilently(float value) {
    // NaN would pass both comparisons below and end up in the thumb's position, so values that are
    // not finite become the minimum.
    if (!Finite(value)) value = m_Minimum;
    if (value > m_Maximum) {
        m_Value = m_Maximum;
    } else if (value < m_Minimum) {
        m_Value = m_Minimum;
    } else {
        m_Value = value;
    }
    PlaceThumb();
}

// Notifies even when clamping left the value unchanged, for example on a step down at the minimum.
void ScrollBar::SetValueAndNotify(float value) {
    SetValueSilently(value);
    OnValueChanged();
}

// --- geometry ------------------------------------------------------------------------------

void ScrollBar::ComputeThumbSize() {
    const float a = m_ArrowSize;
    const float along = (IsVertical() ? m_Height : m_Width) - 2.0f * a;
    // The thumb takes the share of the track that one large change takes of the range. A bar 200
    // long with arrows of 16 has 168 of track; a range of 100 and a large change of 10 give 168 /
    // 10 = 16.8, subject to kMinimumThumb.
    float thumb = along / (Range() / m_LargeChange);
    // Written as a negation so that NaN, zero and negative lengths from a very short bar also end
    // at the minimum size.
    if (!(thumb > kMinimumThumb)) thumb = kMinimumThumb;
    if (IsVertical()) {
        m_ThumbWidth = m_Width;
        m_ThumbHeight = thumb;
    } else {
        m_ThumbWidth = thumb;
        m_ThumbHeight = m_Height;
    }
}

void ScrollBar::PlaceThumb() {
    const float range = Range();
    // Fraction of the range already passed, 0 at the minimum and 1 at the maximum.
    const float f = range > 0.0f ? (m_Value - m_Minimum) / range : 0.0f;
    const float a = m_ArrowSize;
    if (IsVertical()) {
        // Screen y grows upwards, so the minimum lies at the top. With origin 0, height 200,
        // arrows of 16 and a thumb of 20, the minimum puts the thumb's lower edge at 164, touching
        // the upper arrow's box at 184, and the maximum puts it at 16.
        m_ThumbPosition = Math::Point2D(
            m_Origin.x, m_Origin.y + m_Height - a - (m_Height - 2.0f * a - m_ThumbHeight) * f - m_ThumbHeight);
    } else {
        // With width 200, arrows of 16 and a thumb of 20, the thumb has 148 to travel; a quarter
        // of the range puts its left edge at 16 + 37 = 53.
        m_ThumbPosition = Math::Point2D(m_Origin.x + a + (m_Width - 2.0f * a - m_ThumbWidth) * f, m_Origin.y);
    }
}

NRectangle ScrollBar::GetThumbRectangle() const {
    return NRectangle(m_ThumbPosition.x, m_ThumbPosition.y, m_ThumbWidth, m_ThumbHeight);
}

// The first arrow is the one that decreases the value: the top one on a vertical bar, the left one
// on a horizontal bar.
NRectangle ScrollBar::GetFirstArrowRectangle() const {
    if (IsVertical()) return NRectangle(m_Origin.x, m_Origin.y + m_Height - m_ArrowSize, m_Width, m_ArrowSize);
    return NRectangle(m_Origin.x, m_Origin.y, m_ArrowSize, m_Height);
}

NRectangle ScrollBar::GetSecondArrowRectangle() const {
    if (IsVertical()) return NRectangle(m_Origin.x, m_Origin.y, m_Width, m_ArrowSize);
    return NRectangle(m_Origin.x + m_Width - m_ArrowSize, m_Origin.y, m_ArrowSize, m_Height);
}

// The track between the first arrow and the thumb, where a press pages down. With the thumb at 53
// and an arrow of 16 it is 37 long on a horizontal bar. If the thumb is longer than the track, the
// length can turn negative, and PostUpdate() then leaves the part out.
NRectangle ScrollBar::GetTrackBeforeRectangle() const {
    const float a = m_ArrowSize;
    if (IsVertical()) {
        const float bottom = m_ThumbPosition.y + m_ThumbHeight;
        return NRectangle(m_ThumbPosition.x, bottom, m_Width, (m_Origin.y + m_Height - a) - bottom);
    }
    return NRectangle(m_Origin.x + a, m_Origin.y, m_ThumbPosition.x - (m_Origin.x + a), m_Height);
}

NRectangle ScrollBar::GetTrackAfterRectangle() const {
    const float a = m_ArrowSize;
    if (IsVertical()) return NRectangle(m_Origin.x, m_Origin.y + a, m_Width, m_ThumbPosition.y - (m_Origin.y + a));
    const float left = m_ThumbPosition.x + m_ThumbWidth;
    return NRectangle(left, m_Origin.y, (m_Origin.x + m_Width - a) - left, m_Height);
}

void ScrollBar::ComputeLayout() {
    const float a = m_ArrowSize;
    const bool enabled = GetEffectiveEnabled();
    m_TrackLength = (IsVertical() ? m_Height : m_Width) - 2.0f * a;
    m_FirstArrowPosition = GetFirstArrowRectangle().GetPosition();
    m_SecondArrowPosition = GetSecondArrowRectangle().GetPosition();
    const NRectangle before = GetTrackBeforeRectangle();
    const NRectangle after = GetTrackAfterRectangle();
    m_TrackBeforePosition = before.GetPosition();
    m_TrackAfterPosition = after.GetPosition();
    if (IsVertical()) {
        m_TrackBeforeLength = before.GetHeight();
        // A disabled bar shows no thumb, so one track part covers the whole length between the
        // arrows. It is the part that begins at the lower coordinate: the after part when
        // vertical, the before part when horizontal.
        m_TrackAfterLength = enabled ? after.GetHeight() : m_TrackLength;
        m_TrackStart = Math::Point2D(m_Origin.x, m_Origin.y + a);
    } else {
        m_TrackBeforeLength = enabled ? before.GetWidth() : m_TrackLength;
        m_TrackAfterLength = after.GetWidth();
        m_TrackStart = Math::Point2D(m_Origin.x + a, m_Origin.y);
    }
}

bool ScrollBar::MouseIn(const NRectangle& rectangle) const {
    // Being inside the rectangle is not enough; the control itself must also count as under the
    // mouse.
    if (!IsControlUnderMouse()) return false;
    const Math::Point2D mouse = GetMousePosition();
    return rectangle.IsInside(mouse.x, mouse.y);
}

// --- control operations ----------------------------------------------------------------------

void ScrollBar::SetPosition(const Math::Point2D& position) {
    Control::SetPosition(position);
    // A bar moved on its own draws at its new place at once, not at its parent's next move.
    m_Origin = GetAbsolutePosition();
    PlaceThumb();
}

void ScrollBar::UpdatePosition() {
    // The origin is refreshed before the thumb is placed, as the thumb's position is absolute.
    m_Origin = GetAbsolutePosition();
    PlaceThumb();
    RecomputeRectangles();
    for (const auto& child : m_Children) child->UpdatePosition();
}

void ScrollBar::UpdateDepth() {
    // A bar that is part of another control sits half a unit above its parent instead of following
    // Control's depth rule.
    if (m_SubControl && m_Parent != nullptr) {
        m_Depth = m_Parent->GetDepth() + 0.5f;
        return;
    }
    Control::UpdateDepth();
}

void ScrollBar::SetVisible(bool visible) {
    Control::SetVisible(visible);
    for (const auto& image : m_Images)
        if (image) image->SetVisible(visible);
}

void ScrollBar::SetModulationColor(const Math::Color& color) {
    Control::SetModulationColor(color);
    for (const auto& image : m_Images)
        if (image) image->SetModulationColor(color);
}

// This handler and the ones below pass the event on to Control just while the bar is effectively
// enabled, so a disabled bar raises none of them.
void ScrollBar::OnClick() {
    if (GetEffectiveEnabled()) Control::OnClick();
}
void ScrollBar::OnAuxiliaryEvent() {
    if (GetEffectiveEnabled()) Control::OnAuxiliaryEvent();
}
void ScrollBar::OnMouseClick() {
    if (GetEffectiveEnabled()) Control::OnMouseClick();
}
void ScrollBar::OnMouseDoubleClick() {
    if (GetEffectiveEnabled()) Control::OnMouseDoubleClick();
}
void ScrollBar::OnMouseEnter() {
    if (GetEffectiveEnabled()) Control::OnMouseEnter();
}
void ScrollBar::OnMouseHover() {
    if (GetEffectiveEnabled()) Control::OnMouseHover();
}
void ScrollBar::OnMouseLeave() {
    if (GetEffectiveEnabled()) Control::OnMouseLeave();
}
void ScrollBar::OnMouseMove(const MouseEventArgs& args) {
    if (GetEffectiveEnabled()) Control::OnMouseMove(args);
}

void ScrollBar::Focus() {
    if (GetEffectiveEnabled()) Control::Focus();
}

void ScrollBar::Unfocus() {
    if (GetEffectiveEnabled()) Control::Unfocus();
}

void ScrollBar::StopRepeat() {
    m_RepeatArrowDecrease = m_RepeatArrowIncrease = m_RepeatPageDecrease = m_RepeatPageIncrease = false;
}

void ScrollBar::OnMouseDown(const MouseEventArgs& args) {
    if (!GetEffectiveEnabled()) return;
    // The thumb is tested first, so a press on it starts a drag and no step. Position and value at
    // the press are both kept, because the drag is measured from them.
    if (MouseIn(GetThumbRectangle())) {
        m_Dragging = true;
        m_DragStart = GetMousePosition();
        m_DragStartValue = m_Value;
        StopRepeat();
    } else {
        m_Dragging = false;
        m_DragStart = Math::Point2D(0.0f, 0.0f);
        m_DragStartValue = 0.0f;
        bool stepped = true;
        if (MouseIn(GetFirstArrowRectangle())) {
            m_RepeatArrowDecrease = true;
            // The first step happens at the press itself; the flag set before it makes PreUpdate()
            // repeat the step while the button stays down.
            SetValueAndNotify(m_Value - m_SmallChange);
        } else if (MouseIn(GetSecondArrowRectangle())) {
            m_RepeatArrowIncrease = true;
            SetValueAndNotify(m_Value + m_SmallChange);
        } else if (MouseIn(GetTrackBeforeRectangle())) {
            m_RepeatPageDecrease = true;
            SetValueAndNotify(m_Value - m_LargeChange);
        } else if (MouseIn(GetTrackAfterRectangle())) {
            m_RepeatPageIncrease = true;
            SetValueAndNotify(m_Value + m_LargeChange);
        } else {
            stepped = false;
        }
        // Starting below zero makes the first repeat wait for kRepeatDelay plus kRepeatInterval;
        // later ones wait for the interval alone.
        if (stepped) m_RepeatTimer = -kRepeatDelay;
    }
    // Passed on after the bar's own work, so Control's handling sees the new value, and it runs
    // even if no part was hit.
    Control::OnMouseDown(args);
}

void ScrollBar::OnMouseUp(const MouseEventArgs& args) {
    if (!GetEffectiveEnabled()) return;
    if (m_Dragging) {
        m_Dragging = false;
        m_DragStart = Math::Point2D(0.0f, 0.0f);
        m_DragStartValue = 0.0f;
    }
    StopRepeat();
    m_RepeatTimer = 0.0f;
    Control::OnMouseUp(args);
}

// Takes one step per call; if several flags were set, the first in this order would win.
void ScrollBar::StepRepeat() {
    if (m_RepeatArrowDecrease) {
        SetValueAndNotify(m_Value - m_SmallChange);
    } else if (m_RepeatArrowIncrease) {
        SetValueAndNotify(m_Value + m_SmallChange);
    } else if (m_RepeatPageDecrease) {
        SetValueAndNotify(m_Value - m_LargeChange);
    } else if (m_RepeatPageIncrease) {
        SetValueAndNotify(m_Value + m_LargeChange);
    }
}

void ScrollBar::PreUpdate(float seconds) {
    if (!GetEffectiveVisible()) return;
    // Ends paging once the thumb has arrived under the pointer; otherwise it would run past the
    // pointer and the steps would go on.
    if (MouseIn(GetThumbRectangle())) {
        StopRepeat();
        m_RepeatTimer = 0.0f;
    }
    const bool repeating = m_RepeatArrowDecrease || m_RepeatArrowIncrease || m_RepeatPageDecrease || m_RepeatPageIncrease;
    if (repeating) m_RepeatTimer += seconds;
    if (m_Dragging && MouseMoved()) {
        const Math::Point2D mouse = GetMousePosition();
        const float dx = mouse.x - m_DragStart.x;
        const float dy = mouse.y - m_DragStart.y;
        // Dragging down lowers y but must raise the value, hence the sign change on a vertical
        // bar.
        const float s = IsVertical() ? -dy : dx;
        const float free = IsVertical() ? m_Height - 2.0f * m_ArrowSize - m_ThumbHeight
                                        : m_Width - 2.0f * m_ArrowSize - m_ThumbWidth;
        // Computed from the start of the drag rather than from the last frame, so clamping and
        // rounding do not add up. With a range of 100 and 148 pixels of free travel, moving 37
        // pixels adds 25. Without free travel the value stays at its start.
        SetValueAndNotify(m_DragStartValue + (free > 0.0f ? Range() * (s / free) : 0.0f));
    } else if (repeating && m_RepeatTimer >= kRepeatInterval) {
        StepRepeat();
        // Reset to zero instead of subtracting the interval, so a long frame causes one step and
        // not a burst of them.
        m_RepeatTimer = 0.0f;
    }
}

void ScrollBar::OnResize() {
    // The thumb's size depends on the bar's length and its place on both, so they are redone in
    // this order.
    ComputeThumbSize();
    PlaceThumb();
    Control::OnResize();
}

void ScrollBar::OnSkinChanged() {
    const Core::String skin = GetSkinPathFromName(m_Skin);
    for (auto& image : m_Images)
        if (image) image = image->CloneWithSkin(skin);
}

// --- drawing -----------------------------------------------------------------------------------

void ScrollBar::DrawPart(GuiImage* image, const Math::Point2D& at, float width, float height, std::int32_t frame,
                         float depth, float opacity, const NRectangle& clip) {
    if (image == nullptr) return;
    image->SetDepth(depth);
    image->SetOpacity(opacity);
    image->SetWidth(width);
    image->SetHeight(height);
    // The frame base shifts the whole set: with a base of 20, ThumbNormal draws frame 36.
    image->SetFrame(static_cast<std::uint32_t>(m_FrameBase + frame));
    image->SetPosition(at);
    image->Draw(clip);
}

void ScrollBar::DrawArrow(const Core::SmartPointer<Engine::TextRenderContext>& context, const NRectangle& box,
                          const Core::SmartPointer<Renderer::ITexture>& picture) {
    Graphics* graphics = Graphics::GetInstance();
    if (graphics == nullptr || !context) return;
    // The picture stays square and centred and is not enlarged past its own width. In a box 16 by
    // 40, a picture 12 wide gets a side of 12, starting 2 from the left and 14 from the bottom.
    float side = std::min(box.GetWidth(), box.GetHeight());
    if (picture) side = std::min(side, static_cast<float>(picture->GetWidth()));
    const TRectangle square(box.GetLeft() + (box.GetWidth() - side) * 0.5f,
                            box.GetBottom() + (box.GetHeight() - side) * 0.5f, side, side);
    graphics->FillImageContext(*context, square, picture);
    graphics->QueueImageContext(context);
}

void ScrollBar::PostUpdate(float) {
    if (!GetEffectiveVisible()) return;
    Graphics* graphics = Graphics::GetInstance();
    if (graphics != nullptr) graphics->ResetState();
    // Refreshes the track positions and lengths used below, which depend on the thumb and on
    // whether the bar is enabled.
    ComputeLayout();
    NRectangle clip;
    NRectangle::Intersect(clip, m_ClipRectangle, GetDrawClipRectangle());
    const float depth = m_Depth;
    const float opacity = GetEffectiveOpacity();
    const bool enabled = GetEffectiveEnabled();
    const HUD* hud = HUD::GetInstance();
    // Under a modal control, or while another control holds the capture, the parts keep their
    // normal look and ignore the pointer.
    const bool blocked = IsBlockedByModal() ||
                         (hud != nullptr && hud->GetCapturedControl() != nullptr && hud->GetCapturedControl() != this);
    const bool held = LeftButtonHeld();
    const bool overThumb = MouseIn(GetThumbRectangle());
    const NRectangle firstBox = GetFirstArrowRectangle();
    const NRectangle secondBox = GetSecondArrowRectangle();

    auto arrowFrame = [&](const NRectangle& box, std::int32_t normal) {
        if (!enabled) return normal + 3;
        // While the thumb is dragged the pointer may cross an arrow, which must not light up.
        if (blocked || m_Dragging) return normal;
        const bool pointed = MouseIn(box);
        if (pointed && held) return normal + 1;
        if (pointed) return normal + 2;
        return normal;
    };
    auto trackFrame = [&](const NRectangle& part) -> std::int32_t {
        if (!enabled) return TrackDisabled;
        // The pointer over the thumb does not count as pressing the track beside it.
        if (blocked || overThumb) return TrackNormal;
        if (MouseIn(part) && held) return TrackPressed;
        return TrackNormal;
    };
    std::int32_t thumbFrame = ThumbNormal;
    if (!enabled) {
        thumbFrame = ThumbDisabled;
    } else if (blocked) {
        thumbFrame = ThumbNormal;
    } else if (m_Dragging) {
        thumbFrame = ThumbDragged;
    } else if (overThumb && !held) {
        thumbFrame = ThumbHovered;
    }

    DrawPart(m_Images[FirstArrowImage].Get(), firstBox.GetPosition(), firstBox.GetWidth(), firstBox.GetHeight(),
             arrowFrame(firstBox, FirstArrowNormal), depth, opacity, clip);
    const NRectangle before = GetTrackBeforeRectangle();
    const NRectangle after = GetTrackAfterRectangle();
    const float across = IsVertical() ? m_Width : m_Height;
    auto drawTrack = [&](Image image, const Math::Point2D& at, float length, const NRectangle& part) {
        if (IsVertical()) {
            DrawPart(m_Images[image].Get(), at, across, length, trackFrame(part), depth, opacity, clip);
        } else {
            DrawPart(m_Images[image].Get(), at, length, across, trackFrame(part), depth, opacity, clip);
        }
    };
    if (IsVertical()) {
        // Parts shorter than a pixel are skipped, which also covers negative lengths. The before
        // part is left out when disabled, as this one then spans the whole track.
        if (m_TrackAfterLength >= 1.0f) drawTrack(TrackAfterImage, m_TrackAfterPosition, m_TrackAfterLength, after);
        if (enabled && m_TrackBeforeLength >= 1.0f)
            drawTrack(TrackBeforeImage, m_TrackBeforePosition, m_TrackBeforeLength, before);
    } else {
        if (enabled && m_TrackAfterLength >= 1.0f)
            drawTrack(TrackAfterImage, m_TrackAfterPosition, m_TrackAfterLength, after);
        if (m_TrackBeforeLength >= 1.0f) drawTrack(TrackBeforeImage, m_TrackBeforePosition, m_TrackBeforeLength, before);
    }
    DrawPart(m_Images[SecondArrowImage].Get(), secondBox.GetPosition(), secondBox.GetWidth(), secondBox.GetHeight(),
             arrowFrame(secondBox, SecondArrowNormal), depth, opacity, clip);
    // The thumb lies slightly above the track, and the arrow pictures further down slightly above
    // the thumb: depth + 0.001 and depth + 0.01.
    if (enabled)
        DrawPart(m_Images[ThumbImage].Get(), m_ThumbPosition, m_ThumbWidth, m_ThumbHeight, thumbFrame, depth + 0.001f,
                 opacity, clip);

    if (graphics == nullptr) return;
    graphics->SetOpacity(opacity);
    graphics->SetDepth(depth + 0.01f);
    graphics->SetLinear(true);
    graphics->SetColor(m_ModulationColor);
    graphics->SetClipRectangle(clip);
    DrawArrow(m_FirstArrowContext, firstBox, enabled ? m_FirstArrow : m_FirstArrowDisabled);
    DrawArrow(m_SecondArrowContext, secondBox, enabled ? m_SecondArrow : m_SecondArrowDisabled);
    // Linear filtering is switched off again because the Graphics object is shared with the other
    // controls.
    graphics->SetLinear(false);
}

// --- saved record --------------------------------------------------------------------------------

namespace {

void WritePoint(Core::File& file, const Math::Point2D& point) {
    file.WriteFloat(point.x);
    file.WriteFloat(point.y);
}

} // namespace

void ScrollBar::Save(Core::File& file) {
    Control::Save(file);
    m_ClipRectangle.Save(file);
    // The order of these points, and of the floats and flags below, is the record's format. Load()
    // lists the same fields in the same order, so a change here has to be made there too.
    for (const Math::Point2D* point : {&m_DragStart, &m_Origin, &m_TrackBeforePosition, &m_TrackAfterPosition,
                                       &m_FirstArrowPosition, &m_SecondArrowPosition, &m_ThumbPosition, &m_TrackStart})
        WritePoint(file, *point);
    for (const auto& image : m_Images) file.WriteObject(image.Get());
    file.WriteInt32(m_Orientation);
    file.WriteInt32(m_FrameBase);
    for (float value : {m_Minimum, m_Maximum, m_Value, m_SmallChange, m_LargeChange, m_DragStartValue, m_ArrowSize,
                        m_TrackLength, m_TrackBeforeLength, m_TrackAfterLength, m_ThumbWidth, m_ThumbHeight,
                        m_RepeatTimer})
        file.WriteFloat(value);
    for (bool flag : {m_Dragging, m_RepeatArrowDecrease, m_RepeatArrowIncrease, m_RepeatPageDecrease,
                      m_RepeatPageIncrease})
        file.WriteByte(flag ? 1 : 0);
}

void ScrollBar::Load(Core::File& file) {
    LoadScope scope(this);
    if (!LoadControl(file)) return;
    NRectangle clip;
    if (!clip.Load(file)) return;
    // Everything is read into locals first, so a record that ends early leaves the scroll bar's
    // own fields untouched. Eight points make 16 floats.
    float points[16];
    if (!file.ReadFloats(points, 16)) return;
    Core::SmartPointer<GuiImage> images[kImageCount];
    for (auto& image : images) {
        file >> image;
        if (file.HasFailed()) return;
    }
    std::int32_t orientation = 0;
    std::int32_t frameBase = 0;
    if (!file.ReadInt32(orientation) || !file.ReadInt32(frameBase)) return;
    float values[13];
    if (!file.ReadFloats(values, 13)) return;
    std::uint8_t flags[5];
    for (std::uint8_t& flag : flags)
        if (!file.ReadByte(flag)) return;

    m_ClipRectangle = clip;
    Math::Point2D* targets[] = {&m_DragStart, &m_Origin, &m_TrackBeforePosition, &m_TrackAfterPosition,
                                &m_FirstArrowPosition, &m_SecondArrowPosition, &m_ThumbPosition, &m_TrackStart};
    // Point n takes floats 2n and 2n + 1; the thumb position, index 6, gets points[12] and
    // points[13].
    for (int index = 0; index < 8; ++index) *targets[index] = Math::Point2D(points[2 * index], points[2 * index + 1]);
    for (int index = 0; index < kImageCount; ++index) m_Images[index] = images[index];
    // Unknown orientation values count as horizontal.
    m_Orientation = orientation == Vertical ? Vertical : Horizontal;
    m_FrameBase = frameBase;
    float* fields[] = {&m_Minimum, &m_Maximum, &m_Value, &m_SmallChange, &m_LargeChange, &m_DragStartValue,
                       &m_ArrowSize, &m_TrackLength, &m_TrackBeforeLength, &m_TrackAfterLength, &m_ThumbWidth,
                       &m_ThumbHeight, &m_RepeatTimer};
    for (int index = 0; index < 13; ++index) *fields[index] = values[index];
    m_Dragging = flags[0] != 0;
    m_RepeatArrowDecrease = flags[1] != 0;
    m_RepeatArrowIncrease = flags[2] != 0;
    m_RepeatPageDecrease = flags[3] != 0;
    m_RepeatPageIncrease = flags[4] != 0;
    // A damaged record must not bring back an empty range or values that are not numbers.
    if (!Finite(m_Minimum) || !Finite(m_Maximum) || !Finite(m_Value)) {
        m_Minimum = 0.0f;
        m_Maximum = 100.0f;
        m_Value = 0.0f;
    }
    if (!Finite(m_SmallChange) || !(m_SmallChange > 0.0f)) m_SmallChange = 1.0f;
    // Runs after the small change has been repaired, so the fallback is a finite number above
    // zero.
    if (!Finite(m_LargeChange) || !(m_LargeChange > 0.0f)) m_LargeChange = m_SmallChange;
    if (!Finite(m_ArrowSize)) m_ArrowSize = 16.0f;
    if (!Finite(m_RepeatTimer)) m_RepeatTimer = 0.0f;
    if (!(m_Maximum >= m_Minimum + 1.0f)) m_Maximum = m_Minimum + 1.0f;
    // An out-of-range saved value restarts at the minimum, unlike SetValueSilently(), which picks
    // the nearer end.
    if (m_Value < m_Minimum || m_Value > m_Maximum) m_Value = m_Minimum;
    LoadPictures();
}

} // namespace GUI
