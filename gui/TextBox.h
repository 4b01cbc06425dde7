// A one-line text entry: typing at the end of the text with key repeat while the box is
// focused and has the input, a blinking caret, and horizontal scrolling that keeps the
// end of the text in view.
#pragma once

#include "core/SmartPointer.h"
#include "gui/Caret.h"
#include "gui/Control.h"
#include "gui/GuiImage.h"
#include "gui/TextBreaker.h"

namespace GUI {

// Key repeat of the text controls: a held key repeats after the delay, then at most once
// per frame and no faster than the interval.
constexpr float kKeyRepeatDelay = 0.5f;
constexpr float kKeyRepeatInterval = 0.03f;

// The key that acts in this frame, with both timers already advanced by the frame: a key
// that went down (both timers restart), else the held key once the repeat is due (the
// repeat timer restarts whether or not a key is held). False when no key acts.
bool TakeTypedKey(float& repeatTimer, float& holdTimer, int& engineCode);
// Backspace at the end of the current line: its last character goes, or, on an empty
// line, the line itself, the current line stepping back when it can.
void EraseAtLineEnd(TextBreaker& lines);
// The key's character (Shift, Caps Lock and Num Lock applied) appended to the current
// line; nothing for a key without one.
void TypeAtLineEnd(TextBreaker& lines, int engineCode);
// The first part of a text control's frame: the graphics state reset to the control's
// depth and opacity and clipped to its visible area, and its skin stretched over it.
// False, with nothing drawn, when there is no graphics.
bool DrawTextControlSkin(const Control& control, GuiImage* image, float opacity);

class TextBox : public Control {
    CORE_DECLARE_CLASS(GUI::TextBox)

public:
    static constexpr const char* kScriptName = "TextBox";
    // A bare text box: no caret, skin or font until a script gives them.
    explicit TextBox(lua_State* state);
    int PushToLua(lua_State* state) override;
    static const LuaMethodEntry<TextBox> s_ScriptMethods[];

    TextBox();

    void Save(Core::File& file) override;
    void Load(Core::File& file) override;

    void SetText(const Core::String& text) override;
    const Core::String& GetText() const override { return m_Lines.GetText(); }
    void OnResize() override;
    void OnSkinChanged() override;
    void OnFontChanged() override;
    void PreUpdate(float seconds) override;
    void PostUpdate(float seconds) override;
    void UpdatePosition() override;
    // Focus, then take the input.
    void Focus() override;
    void Unfocus() override;

    // Stored when it lies between 0 and the width.
    void SetTextAreaWidth(float width);
    float GetTextAreaWidth() const { return m_TextAreaWidth; }
    float GetScrollOffset() const { return m_ScrollOffset; }
    const TextBreaker& GetLines() const { return m_Lines; }
    Caret* GetCaret() const { return m_Caret.Get(); }
    GuiImage* GetImage() const { return m_Image.Get(); }

    // One key's edit: Backspace removes the last character (or the empty line), other
    // keys append their character; Enter, Tab and keys without a character do nothing.
    void HandleKey(int engineCode);
    // Scrolls so that the end of the text is inside the visible area.
    void UpdateScroll();
    void UpdateLayout();
    void UpdateCaretPosition(std::uint32_t line);

private:
    TextBreaker m_Lines;
    float m_ScrollOffset = 0.0f;
    float m_TextAreaWidth = 0.0f;
    float m_RepeatTimer = 0.0f;
    float m_HoldTimer = 0.0f;
    float m_WidthCopy = 0.0f;
    float m_HeightCopy = 0.0f;
    Core::SmartPointer<Caret> m_Caret;
    Core::SmartPointer<GuiImage> m_Image;
};

} // namespace GUI
