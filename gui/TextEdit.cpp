// Text edit: typing with key repeat, the scroll bars and scrolling to the caret, layout,
// drawing, loading a file and the saved record.
#include "gui/TextEdit.h"

#include "core/File.h"
#include "gui/Graphics.h"
#include "gui/HUD.h"
#include "gui/ResourcePaths.h"
#include "gui/TextBox.h"
#include "input/KeyCodes.h"

#include <cmath>

namespace GUI {

// Turns typed keys into edits at the end of the current line and keeps the text, its scroll bars
// and its caret in step. While the control has the input, PreUpdate applies a key, renews the
// bars' ranges, scrolls, then places the caret; PostUpdate lays the lines out from the bars'
// values and draws them. The bars hold the scroll offsets, which layout, scrolling and caret
// placement all read. Caret, bars and image may be null, so the methods check them before use.
CORE_IMPLEMENT_CLASS(GUI::TextEdit, "GUI::TextEdit")

TextEdit::TextEdit() {
    HUD* hud = HUD::GetInstance();
    // While the HUD is loading, the control stays without caret, bars or image, and Load can
    // supply them from the saved record.
    if (hud != nullptr && hud->IsLoading()) return;
    m_HorizontalBar = ENGINE_NEW ScrollBar(ScrollBar::Horizontal);
    m_VerticalBar = ENGINE_NEW ScrollBar(ScrollBar::Vertical);
    m_Caret = ENGINE_NEW Caret();
    SetFont("DefaultFont");
    m_WidthCopy = 64.0f;
    m_HeightCopy = 64.0f;
    m_Reserved = 0;
    m_RepeatTimer = 0.0f;
    m_HoldTimer = 0.0f;
    // The bars act for the text edit: pressing one gives it the focus and the input.
    m_VerticalBar->SetSubControl(true);
    m_HorizontalBar->SetSubControl(true);
    PlaceScrollBars();
    AddControl(m_VerticalBar.Get());
    AddControl(m_HorizontalBar.Get());
    m_VerticalBar->SetVisible(true);
    m_HorizontalBar->SetVisible(true);
    m_Caret->SetHeight(m_Lines.GetLineHeight());
    m_Caret->SetWidth(2.0f);
    m_Image = ENGINE_NEW GuiImage(GetSkinPathFromName("DefaultTextEditSkin"), Math::Point2D(m_Width, m_Height));
    m_Cursor = ENGINE_NEW Cursor(GetCursorPathFromName("EditCursor.png"));
    m_Cursor->SetHotSpot(Math::Point2D(0.0f, 32.0f));
    UpdateLayout();
    UpdateScrollBars();
}

float TextEdit::BarValue(const ScrollBar* bar) {
    // A disabled bar may still hold an old value; counting it as 0 puts text that fits back at its
    // unscrolled place.
    return bar != nullptr && bar->GetEffectiveEnabled() ? bar->GetValueFloat() : 0.0f;
}

float TextEdit::BarSpace(const ScrollBar* bar) {
    return bar != nullptr && bar->GetEffectiveVisible() ? kBarSize : 0.0f;
}

void TextEdit::PlaceScrollBars() {
    if (!m_HorizontalBar || !m_VerticalBar) return;
    // The two bars meet without overlapping: at a width of 200 the horizontal one spans x 1 to 183
    // and the vertical one x 183 to 199.
    m_VerticalBar->SetPosition(m_Width - 17.0f, 16.0f);
    m_VerticalBar->SetControlSize(Math::Point2D(kBarSize, m_Height - 18.0f));
    m_HorizontalBar->SetPosition(1.0f, 1.0f);
    m_HorizontalBar->SetControlSize(Math::Point2D(m_Width - 18.0f, kBarSize));
    // A bar's origin and thumb follow its position only at its position update.
    m_VerticalBar->UpdatePosition();
    m_HorizontalBar->UpdatePosition();
}

void TextEdit::SetText(const Core::String& text) {
    m_Lines.SetText(text);
    // Visibility comes before the layout because BarSpace reserves room only for a visible bar.
    if (m_HorizontalBar) m_HorizontalBar->SetVisible(true);
    if (m_VerticalBar) m_VerticalBar->SetVisible(true);
    UpdateLayout();
    UpdateScrollBars();
}

bool TextEdit::SetTextFromFile(const Core::String& path) {
    Core::DiskFile file(path.c_str(), Core::DiskFile::ReadMode);
    if (file.HasFailed()) return false;
    const std::uint64_t size = file.GetBytesLeft();
    // The size is checked before the string is resized, so an oversized file costs no allocation.
    // A file of exactly kMaxFileBytes passes.
    if (size > kMaxFileBytes) return false;
    Core::String text;
    text.resize(static_cast<std::size_t>(size));
    if (size > 0) file.Read(&text[0], text.size());
    // The bytes went into a local string, so a failed read returns before the control's text is
    // touched.
    if (file.HasFailed()) return false;
    SetText(text);
    return true;
}

void TextEdit::Focus() {
    Control::Focus();
    TakeInput();
}

void TextEdit::Unfocus() { Control::Unfocus(); }

void TextEdit::HandleKey(int engineCode) {
    const std::uint32_t current = m_Lines.GetCurrentLine();
    if (engineCode == Input::kKeyEnter) {
        m_Lines.AppendLine(Core::String());
        m_Lines.SetCurrentLine(current + 1);
    } else if (engineCode == Input::kKeyBackspace) {
        EraseAtLineEnd(m_Lines);
    } else {
        TypeAtLineEnd(m_Lines, engineCode);
    }
}

void TextEdit::PreUpdate(float seconds) {
    // Both timers stand still while another control has the input.
    if (!IsInputControl()) return;
    m_RepeatTimer += seconds;
    m_HoldTimer += seconds;
    if (m_Lines.GetLineCount() == 0) {
        m_Lines.AppendLine(Core::String());
        m_Lines.SetCurrentLine(0);
        UpdateScrollBars();
        ScrollToCaret();
    }
    int key = 0;
    if (TakeTypedKey(m_RepeatTimer, m_HoldTimer, key)) {
        HandleKey(key);
        // The bars' ranges are renewed before scrolling, so that the new scroll value is set
        // against the maximum of the edited text.
        UpdateScrollBars();
        ScrollToCaret();
    }
    // This runs without a key too, since a bar may have moved since the last frame; after a key it
    // uses the scrolled values.
    UpdateCaretPosition(m_Lines.GetCurrentLine());
    if (!m_Caret) return;
    m_Caret->SetDepth(m_Depth + 0.3f);
    m_Caret->SetOpacity(GetEffectiveOpacity());
    m_Caret->Update(seconds);
}

void TextEdit::UpdateLayout() {
    const Math::Point2D at = GetAbsolutePosition();
    const float barWidth = BarSpace(m_VerticalBar.Get());
    const float barHeight = BarSpace(m_HorizontalBar.Get());
    const float horizontal = BarValue(m_HorizontalBar.Get());
    const float vertical = BarValue(m_VerticalBar.Get());
    // Line 0 sits at the layout's top: a larger vertical value moves the text up, a larger
    // horizontal one moves it left.
    m_Lines.SetLayoutRectangle(NRectangle(at.x - horizontal + 1.0f, at.y + barHeight + vertical, m_Width - barWidth,
                                          m_Height - barHeight));
    const NRectangle view(at.x, at.y + barHeight - 1.0f, m_Width - barWidth, m_Height - barHeight);
    NRectangle clip;
    // Without an overlap the lines and the caret get a default rectangle, not whatever the failed
    // intersection left in clip.
    if (!NRectangle::Intersect(clip, view, GetDrawClipRectangle())) clip = NRectangle();
    m_Lines.SetClipRectangle(clip);
    if (m_Caret) m_Caret->SetClipRectangle(clip);
}

void TextEdit::UpdateScrollBars() {
    if (!m_HorizontalBar || !m_VerticalBar) return;
    // The excess is what does not fit beside the bar: text 250 wide in a control 200 wide gives
    // 250 - (200 - 16) = 66, the largest horizontal scroll.
    const float dx = m_Lines.GetWidestLine() - (m_Width - kBarSize);
    const float dy = m_Lines.GetTextHeight() - (m_Height - kBarSize);
    if (dx > 0.0f) {
        m_HorizontalBar->SetEnabled(true);
        m_HorizontalBar->SetMaximum(dx);
    } else {
        m_HorizontalBar->SetEnabled(false);
    }
    if (dy > 0.0f) {
        m_VerticalBar->SetEnabled(true);
        m_VerticalBar->SetMaximum(dy);
    } else {
        m_VerticalBar->SetEnabled(false);
    }
    m_HorizontalBar->SetWidth(m_Width - 17.0f);
    m_VerticalBar->SetPosition(m_Width - 17.0f, 16.0f);
    m_VerticalBar->SetHeight(m_Height - 17.0f);
    m_HorizontalBar->UpdatePosition();
    m_VerticalBar->UpdatePosition();
}

void TextEdit::ScrollToCaret() {
    if (!m_HorizontalBar || !m_VerticalBar || !m_Caret) return;
    const std::uint32_t current = m_Lines.GetCurrentLine();
    // Text coordinates: origin at the text's top-left, y up, so the lines lie below 0.
    const float lineHeight = m_Lines.GetLineHeight();
    // The caret stands at the end of the current line, so the width of the whole line is its x.
    const float caretX = m_Lines.MeasureWidth(m_Lines.GetLine(current));
    const float caretY = -static_cast<float>(current + 1) * lineHeight;
    const float horizontal = m_HorizontalBar->GetValueFloat();
    const float vertical = m_VerticalBar->GetValueFloat();
    const float viewWidth = m_Caret->GetRectangle().GetWidth();
    const float viewHeight = m_Caret->GetRectangle().GetHeight();
    // The view reaches down from its top at -vertical.
    const NRectangle view(horizontal, -vertical - viewHeight, viewWidth, viewHeight);
    if (!view.IsValid()) return;
    // A caret outside the view is brought about half a view inside it, so the next few characters
    // do not scroll again.
    const float halfWidth = (m_Width - kBarSize) * 0.5f;
    if (view.GetLeft() > caretX) {
        m_HorizontalBar->SetValueAndNotify(horizontal - (view.GetLeft() - caretX) - halfWidth);
    } else if (view.GetRight() < caretX) {
        // With a width of 216, a view 200 wide at value 0 and the caret at 250, the new value is
        // 50 + 0 + 100 = 150, which leaves the caret 100 from the left edge.
        m_HorizontalBar->SetValueAndNotify((caretX - view.GetRight()) + horizontal + halfWidth);
    }
    const float halfHeight = (m_Height - kBarSize) * 0.5f;
    if (view.GetBottom() > caretY) {
        // The signs differ from the horizontal case because y falls as the text goes down while
        // the bar's value grows.
        m_VerticalBar->SetValueAndNotify(std::fabs(view.GetBottom() - caretY) + vertical + halfHeight);
    } else if (view.GetTop() < caretY) {
        m_VerticalBar->SetValueAndNotify(vertical - std::fabs(caretY - view.GetTop()) - halfHeight);
    }
}

void TextEdit::UpdateCaretPosition(std::uint32_t line) {
    if (!m_Caret) return;
    const Math::Point2D at = GetAbsolutePosition();
    float x = at.x + m_Lines.MeasureWidth(m_Lines.GetLine(line)) - BarValue(m_HorizontalBar.Get());
    // The layout's top edge also works out to at.y + m_Height plus the vertical value, since the
    // bar's height cancels out there; the caret therefore stays on its line whether or not the bar
    // is visible.
    const float y = at.y + m_Height + BarValue(m_VerticalBar.Get()) -
                    static_cast<float>(line + 1) * m_Lines.GetLineHeight();
    // A caret at or past the vertical bar's strip is held just before it: at a width of 200, any x
    // from 184 on becomes 182, and the caret, 2 wide, ends at 184.
    if (x >= at.x + m_Width - kBarSize) x = at.x + m_Width - 18.0f;
    m_Caret->SetPosition(Math::Point2D(x, y));
}

void TextEdit::PostUpdate(float) {
    if (!GetEffectiveVisible()) return;
    Graphics* graphics = Graphics::GetInstance();
    if (graphics == nullptr) return;
    const float opacity = GetEffectiveOpacity();
    if (m_HorizontalBar) m_HorizontalBar->SetOpacity(opacity);
    if (m_VerticalBar) m_VerticalBar->SetOpacity(opacity);
    DrawTextControlSkin(*this, m_Image.Get(), opacity);
    // Depths rise from the selection at 0.1 through the text at 0.2 to the caret at 0.3, which
    // sets their stacking order.
    graphics->SetDepth(m_Depth + 0.1f);
    graphics->SetColor(Math::Color(0.0f, 0.0f, 1.0f, 1.0f));
    m_Lines.GetSelectionRectangles(m_Selection);
    for (const NRectangle& rectangle : m_Selection) graphics->DrawRectangle(rectangle);
    // Laying out in each drawn frame picks up the bars' current values, so dragging a bar moves
    // the text without a handler here.
    UpdateLayout();
    m_Lines.SetDepth(m_Depth + 0.2f);
    m_Lines.SetOpacity(opacity);
    m_Lines.SetColor(m_TextModulationColor);
    m_Lines.Draw();
}

// The Resize delegates are not raised and the bars' ranges stay until the next edit.
void TextEdit::OnResize() {
    if (!m_HorizontalBar || !m_VerticalBar || !m_Image) return;
    // In this class the copies are only stored and saved; layout and scrolling use m_Width and
    // m_Height.
    m_WidthCopy = m_Width;
    m_HeightCopy = m_Height;
    PlaceScrollBars();
    m_VerticalBar->SetVisible(true);
    m_HorizontalBar->SetVisible(true);
    if (m_Caret) {
        m_Caret->SetHeight(m_Lines.GetLineHeight());
        m_Caret->SetWidth(2.0f);
    }
    m_Image->SetWidth(m_Width);
    m_Image->SetHeight(m_Height);
}

void TextEdit::OnFontChanged() {
    // The lines take the font first, because the caret's height and the bars' ranges are then
    // derived from their new measurements.
    m_Lines.SetFont(m_Font);
    if (m_Caret) {
        m_Caret->SetHeight(m_Lines.GetLineHeight());
        m_Caret->SetWidth(2.0f);
    }
    if (m_HorizontalBar) m_HorizontalBar->SetVisible(true);
    if (m_VerticalBar) m_VerticalBar->SetVisible(true);
    UpdateLayout();
    UpdateScrollBars();
}

void TextEdit::OnSkinChanged() {
    // CloneWithSkin needs an image to start from, so a control without one first gets an image of
    // its own size.
    if (!m_Image) m_Image = ENGINE_NEW GuiImage(Core::String(), Math::Point2D(m_Width, m_Height));
    m_Image = m_Image->CloneWithSkin(GetSkinPathFromName(m_Skin));
}

void TextEdit::UpdatePosition() {
    // The control's own rectangles come first, as the text layout and the children are placed
    // relative to them.
    RecomputeRectangles();
    UpdateLayout();
    for (const auto& child : m_Children) child->UpdatePosition();
}

void TextEdit::Save(Core::File& file) {
    // Load reads these fields back in exactly this order, so a change here needs the same change
    // there.
    Control::Save(file);
    m_Lines.Save(file);
    file.WriteFloat(m_RepeatTimer);
    file.WriteFloat(m_HoldTimer);
    file.WriteFloat(m_WidthCopy);
    file.WriteFloat(m_HeightCopy);
    file.WriteObject(m_Caret.Get());
    file.WriteUInt32(m_Reserved);
    file.WriteObject(m_HorizontalBar.Get());
    file.WriteObject(m_VerticalBar.Get());
    file.WriteObject(m_Image.Get());
}

void TextEdit::Load(Core::File& file) {
    LoadScope scope(this);
    if (!LoadControl(file)) return;
    // The font comes from the control's part of the record and is handed to the lines before they
    // load.
    m_Lines.SetFont(m_Font);
    if (!m_Lines.Load(file)) return;
    float values[4];
    // One read covers the four floats that Save writes singly: repeat timer, hold timer, width
    // copy and height copy.
    if (!file.ReadFloats(values, 4)) return;
    Core::SmartPointer<Caret> caret;
    file >> caret;
    if (file.HasFailed()) return;
    std::uint32_t reserved = 0;
    if (!file.ReadUInt32(reserved)) return;
    Core::SmartPointer<ScrollBar> horizontal;
    Core::SmartPointer<ScrollBar> vertical;
    Core::SmartPointer<GuiImage> image;
    file >> horizontal;
    if (file.HasFailed()) return;
    file >> vertical;
    if (file.HasFailed()) return;
    file >> image;
    if (file.HasFailed()) return;
    // The members are assigned only after every read has succeeded, so a truncated record leaves
    // the old caret, bars, image and timers in place; the control's part and the lines have
    // already been loaded by then.
    m_RepeatTimer = values[0];
    m_HoldTimer = values[1];
    m_WidthCopy = values[2];
    m_HeightCopy = values[3];
    m_Caret = caret;
    m_Reserved = reserved;
    m_HorizontalBar = horizontal;
    m_VerticalBar = vertical;
    m_Image = image;
}

} // namespace GUI
