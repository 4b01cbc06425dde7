// Text box: typing with key repeat, horizontal scrolling, layout, drawing and the saved
// record.
#include "gui/TextBox.h"

#include "core/File.h"
#include "gui/Graphics.h"
#include "gui/HUD.h"
#include "gui/ResourcePaths.h"
#include "input/KeyCodes.h"
#include "input/Keyboard.h"

namespace GUI {

// Works in two passes per frame. PreUpdate takes at most one key, edits the end of the current
// line in m_Lines, adjusts the scroll offset and places the caret. PostUpdate draws the skin,
// passes place, scroll offset and clip to m_Lines through UpdateLayout, and then has the lines
// drawn. The text itself lives in m_Lines; the box keeps the timers, the offset, the caret and the
// skin image. Caret and image can be null, so the methods check them before use.
CORE_IMPLEMENT_CLASS(GUI::TextBox, "GUI::TextBox")

bool TakeTypedKey(float& repeatTimer, float& holdTimer, int& engineCode) {
    const Input::Keyboard* keyboard = Input::Keyboard::GetInstance();
    if (keyboard == nullptr) return false;
    if (keyboard->GetTriggered(engineCode)) {
        repeatTimer = 0.0f;
        holdTimer = 0.0f;
        return true;
    }
    // The repeat timer also runs during the initial delay, so the first repeat comes once the hold
    // timer reaches 0.5. After that only the repeat timer restarts: at 60 frames a second it
    // passes 0.03 on the second frame (0.033), so the key acts every other frame.
    if (holdTimer >= kKeyRepeatDelay && repeatTimer > kKeyRepeatInterval) {
        repeatTimer = 0.0f;
        return keyboard->GetPressed(engineCode);
    }
    return false;
}

void EraseAtLineEnd(TextBreaker& lines) {
    const std::uint32_t current = lines.GetCurrentLine();
    // The line is edited as a copy and stored through SetLine, which also updates its width and
    // mesh.
    Core::String line = lines.GetLine(current);
    if (!line.empty()) {
        line.pop_back();
        lines.SetLine(current, line);
        return;
    }
    lines.RemoveLine(current);
    if (current > 0) lines.SetCurrentLine(current - 1);
}

void TypeAtLineEnd(TextBreaker& lines, int engineCode) {
    const Input::Keyboard* keyboard = Input::Keyboard::GetInstance();
    const char character = keyboard != nullptr ? keyboard->GetKeyAsChar(engineCode) : 0;
    // Zero covers both a missing keyboard and a key without a character; it must not reach the
    // text as a null character.
    if (character == 0) return;
    const std::uint32_t current = lines.GetCurrentLine();
    lines.SetLine(current, lines.GetLine(current) + Core::String(&character, 1));
}

bool DrawTextControlSkin(const Control& control, GuiImage* image, float opacity) {
    Graphics* graphics = Graphics::GetInstance();
    if (graphics == nullptr) return false;
    const Math::Point2D at = control.GetAbsolutePosition();
    const float width = control.GetWidth();
    const float height = control.GetHeight();
    NRectangle area;
    if (!NRectangle::Intersect(area, NRectangle(at.x, at.y, width, height), control.GetDrawClipRectangle()))
        area = NRectangle();
    // The reset precedes the settings below, which it would otherwise undo.
    graphics->ResetState();
    graphics->SetDepth(control.GetDepth());
    graphics->SetOpacity(opacity);
    graphics->SetClipRectangle(area);
    if (image != nullptr) {
        image->SetPosition(at);
        image->SetModulationColor(control.GetModulationColor());
        image->SetWidth(width);
        image->SetHeight(height);
        image->SetDepth(control.GetDepth());
        image->SetOpacity(opacity);
        image->Draw(area);
    }
    return true;
}

TextBox::TextBox() {
    HUD* hud = HUD::GetInstance();
    // While the HUD is loading, the box stays without caret, image and lines; Load can supply them
    // from the record.
    if (hud != nullptr && hud->IsLoading()) return;
    m_RepeatTimer = 0.0f;
    m_HoldTimer = 0.0f;
    // Created before the font is set, because OnFontChanged sizes only a caret that exists.
    m_Caret = ENGINE_NEW Caret();
    SetFont("DefaultFont");
    m_ScrollOffset = 0.0f;
    m_WidthCopy = m_Width;
    m_HeightCopy = m_Height;
    m_TextAreaWidth = m_Width;
    m_Skin = "DefaultTextBoxSkin";
    m_Image = ENGINE_NEW GuiImage(GetSkinPathFromName(m_Skin), Math::Point2D(m_Width, m_Height));
    m_Cursor = ENGINE_NEW Cursor(GetCursorPathFromName("EditCursor.png"));
    m_Cursor->SetHotSpot(Math::Point2D(0.0f, 32.0f));
    // Typing appends to an existing line, so even an empty box holds one.
    m_Lines.AppendLine(Core::String());
    m_Lines.SetCurrentLine(0);
}

void TextBox::SetText(const Core::String& text) {
    m_Lines.SetText(text);
    UpdateLayout();
}

void TextBox::SetTextAreaWidth(float width) {
    // The limit is the width copied at the last resize or load, and a NaN fails both comparisons.
    if (width >= 0.0f && width <= m_WidthCopy) m_TextAreaWidth = width;
}

void TextBox::Focus() {
    Control::Focus();
    TakeInput();
}

void TextBox::Unfocus() { Control::Unfocus(); }

void TextBox::HandleKey(int engineCode) {
    // Stopped before the typing branch, so neither key can add a character to the single line.
    if (engineCode == Input::kKeyEnter || engineCode == Input::kKeyTab) return;
    if (engineCode == Input::kKeyBackspace) {
        EraseAtLineEnd(m_Lines);
    } else {
        TypeAtLineEnd(m_Lines, engineCode);
    }
}

void TextBox::PreUpdate(float seconds) {
    // The timers stand still unless the box has both the focus and the input.
    if (!IsInputControl() || !m_Focused) return;
    m_RepeatTimer += seconds;
    m_HoldTimer += seconds;
    if (m_Lines.GetLineCount() == 0) {
        m_Lines.AppendLine(Core::String());
        m_Lines.SetCurrentLine(0);
        UpdateScroll();
    }
    int key = 0;
    if (TakeTypedKey(m_RepeatTimer, m_HoldTimer, key)) {
        HandleKey(key);
        UpdateScroll();
    }
    // Placed every frame, key or not, since the control may have moved.
    UpdateCaretPosition(m_Lines.GetCurrentLine());
    if (!m_Caret) return;
    m_Caret->SetDepth(m_Depth + 0.5f);
    m_Caret->SetOpacity(GetEffectiveOpacity());
    m_Caret->Update(seconds);
}

void TextBox::UpdateScroll() {
    if (!m_Caret) return;
    const float half = m_Width * 0.5f;
    const float textWidth = m_Lines.MeasureWidth(m_Lines.GetText());
    NRectangle visible(0.0f, 0.0f, m_Caret->GetRectangle().GetWidth(), m_Caret->GetRectangle().GetHeight());
    if (!visible.IsValid()) return;
    visible.SetLeft(visible.GetLeft() + m_ScrollOffset);
    if (visible.GetLeft() > textWidth) {
        m_ScrollOffset = m_ScrollOffset - (visible.GetLeft() - textWidth) - half;
    } else if (visible.GetRight() < textWidth) {
        m_ScrollOffset = (textWidth - visible.GetRight()) + m_ScrollOffset + half;
    }
    // UpdateLayout subtracts the offset, so a negative one would push the start of the text to the
    // right.
    if (m_ScrollOffset < 0.0f) m_ScrollOffset = 0.0f;
}

void TextBox::UpdateLayout() {
    const Math::Point2D at = GetAbsolutePosition();
    NRectangle centre(at.x, at.y, m_Width, m_Height);
    // A skin without frames has no slices: the text then takes the whole control.
    if (m_Image && m_Image->GetFrameCount() > 0) {
        // Position and size go to the image before its centre slice is read, so that the slice
        // matches the control's current place.
        m_Image->SetPosition(at);
        m_Image->SetWidth(m_Width);
        m_Image->SetHeight(m_Height);
        const TRectangle& slice = m_Image->GetSlice(GuiImage::Centre);
        centre = NRectangle(slice.GetLeft(), slice.GetBottom(), slice.GetWidth(), slice.GetHeight());
    }
    // Only the layout moves with the scrolling: with the centre at 10 and an offset of 30 the text
    // starts at -20, and the unmoved clip rectangle cuts off what lies left of 10.
    m_Lines.SetLayoutRectangle(
        NRectangle(centre.GetLeft() - m_ScrollOffset, centre.GetBottom(), centre.GetWidth(), centre.GetHeight()));
    NRectangle clip;
    if (!NRectangle::Intersect(clip, centre, GetDrawClipRectangle())) clip = NRectangle();
    m_Lines.SetClipRectangle(clip);
    if (m_Caret) m_Caret->SetClipRectangle(clip);
}

void TextBox::UpdateCaretPosition(std::uint32_t line) {
    if (!m_Caret) return;
    const Math::Point2D at = GetAbsolutePosition();
    const float lineHeight = m_Lines.GetLineHeight();
    float x = at.x + m_Lines.MeasureWidth(m_Lines.GetText()) + 1.0f - m_ScrollOffset;
    const float y = at.y + m_Height + 2.0f - static_cast<float>(line + 1) * lineHeight;
    // Keeps a caret of width 2 inside the right edge.
    if (x >= at.x + m_Width) x = at.x + m_Width - 2.0f;
    m_Caret->SetPosition(Math::Point2D(x, y));
}

void TextBox::PostUpdate(float) {
    if (!GetEffectiveVisible()) return;
    const float opacity = GetEffectiveOpacity();
    if (!DrawTextControlSkin(*this, m_Image.Get(), opacity)) return;
    // Done after the skin and before the lines, so that they are drawn with this frame's position
    // and scroll offset.
    UpdateLayout();
    m_Lines.SetDepth(m_Depth + 0.002f);
    m_Lines.SetColor(m_TextModulationColor);
    m_Lines.SetOpacity(opacity);
    m_Lines.Draw();
}

void TextBox::OnFontChanged() {
    // The lines get the font first, because the line height below is read from them.
    m_Lines.SetFont(m_Font);
    const float lineHeight = m_Lines.GetLineHeight();
    if (m_Font) SetHeight(lineHeight);
    if (m_Caret) {
        // A line height of 20 gives a caret of 16, which leaves two units free above and below it.
        m_Caret->SetHeight(lineHeight - 4.0f);
        m_Caret->SetWidth(2.0f);
    }
    UpdateScroll();
}

// The Resize delegates are not raised: the box keeps itself one line high.
void TextBox::OnResize() {
    if (m_Font) m_Height = m_Font->GetLineHeight();
    m_WidthCopy = m_Width;
    m_HeightCopy = m_Height;
    // A narrower text area set earlier is lost on every resize.
    m_TextAreaWidth = m_WidthCopy;
    if (m_Image) {
        m_Image->SetWidth(m_Width);
        m_Image->SetHeight(m_Height);
    }
}

void TextBox::OnSkinChanged() {
    // A box made by a script has no image yet, so an empty one is created to clone from.
    if (!m_Image) m_Image = ENGINE_NEW GuiImage(Core::String(), Math::Point2D(m_Width, m_Height));
    m_Image = m_Image->CloneWithSkin(GetSkinPathFromName(m_Skin));
}

void TextBox::UpdatePosition() {
    // The rectangles come first, since the layout is computed from the absolute position.
    RecomputeRectangles();
    UpdateLayout();
    for (const auto& child : m_Children) child->UpdatePosition();
}

void TextBox::Save(Core::File& file) {
    // Load reads these fields in exactly this order, so both must change together.
    Control::Save(file);
    m_Lines.Save(file);
    file.WriteFloat(m_ScrollOffset);
    file.WriteFloat(m_TextAreaWidth);
    file.WriteFloat(m_RepeatTimer);
    file.WriteFloat(m_HoldTimer);
    file.WriteFloat(m_WidthCopy);
    file.WriteFloat(m_HeightCopy);
    file.WriteObject(m_Caret.Get());
    file.WriteObject(m_Image.Get());
}

void TextBox::Load(Core::File& file) {
    LoadScope scope(this);
    if (!LoadControl(file)) return;
    // The breaker's record holds no font, so it takes the one just loaded with the control.
    m_Lines.SetFont(m_Font);
    if (!m_Lines.Load(file)) return;
    float values[6];
    if (!file.ReadFloats(values, 6)) return;
    Core::SmartPointer<Caret> caret;
    Core::SmartPointer<GuiImage> image;
    file >> caret;
    if (file.HasFailed()) return;
    file >> image;
    if (file.HasFailed()) return;
    // Assigned only after the last read succeeded; a failure above leaves these members alone,
    // though the control part and the lines may already be replaced.
    m_ScrollOffset = values[0];
    m_TextAreaWidth = values[1];
    m_RepeatTimer = values[2];
    m_HoldTimer = values[3];
    m_WidthCopy = values[4];
    m_HeightCopy = values[5];
    m_Caret = caret;
    m_Image = image;
}

} // namespace GUI
