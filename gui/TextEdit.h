// A multi-line text control: typing at the end of the current line with key repeat while
// it has the input, Enter opening a line at the end of the text, scroll bars that come on
// when the text outgrows the view and follow the caret, and text loaded from a file.
#pragma once

#include "core/SmartPointer.h"
#include "gui/Caret.h"
#include "gui/Control.h"
#include "gui/GuiImage.h"
#include "gui/ScrollBar.h"
#include "gui/TextBreaker.h"

#include <cstdint>

namespace GUI {

class TextEdit : public Control {
    CORE_DECLARE_CLASS(GUI::TextEdit)

public:
    static constexpr const char* kScriptName = "TextEdit";
    // A bare text edit: no caret, scroll bars or skin.
    explicit TextEdit(lua_State* state);
    int PushToLua(lua_State* state) override;
    int ScriptSetTextFromFile(lua_State* state);
    static const LuaMethodEntry<TextEdit> s_ScriptMethods[];

    // Files larger than this are not loaded: the whole text is laid out as meshes.
    static constexpr std::uint64_t kMaxFileBytes = 1u << 20;
    // Width and height of the scroll bars.
    static constexpr float kBarSize = 16.0f;

    TextEdit();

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

    // The file's bytes as the text, read through the platform's path resolver. False, with
    // the text unchanged, when it cannot be opened or read or is larger than kMaxFileBytes.
    bool SetTextFromFile(const Core::String& path);

    const TextBreaker& GetLines() const { return m_Lines; }
    Caret* GetCaret() const { return m_Caret.Get(); }
    ScrollBar* GetHorizontalScrollBar() const { return m_HorizontalBar.Get(); }
    ScrollBar* GetVerticalScrollBar() const { return m_VerticalBar.Get(); }
    GuiImage* GetImage() const { return m_Image.Get(); }
    // The selection rectangles drawn in the last frame.
    const std::vector<NRectangle>& GetDrawnSelection() const { return m_Selection; }

    // One key's edit: Enter appends a line and steps the current line, Backspace erases at
    // the end of the current line, other keys append their character (Tab too).
    void HandleKey(int engineCode);
    void UpdateLayout();
    // Turns each bar on when the text is larger than the view that way, with the excess
    // as its maximum.
    void UpdateScrollBars();
    // Moves the bars so that the end of the current line is in view.
    void ScrollToCaret();
    void UpdateCaretPosition(std::uint32_t line);

private:
    // A bar's value while it is effectively enabled, else 0.
    static float BarValue(const ScrollBar* bar);
    // The bar's size while it is effectively visible, else 0.
    static float BarSpace(const ScrollBar* bar);
    void PlaceScrollBars();

    TextBreaker m_Lines;
    float m_RepeatTimer = 0.0f;
    float m_HoldTimer = 0.0f;
    float m_WidthCopy = 0.0f;
    float m_HeightCopy = 0.0f;
    Core::SmartPointer<Caret> m_Caret;
    std::uint32_t m_Reserved = 0;
    Core::SmartPointer<ScrollBar> m_HorizontalBar;
    Core::SmartPointer<ScrollBar> m_VerticalBar;
    Core::SmartPointer<GuiImage> m_Image;
    std::vector<NRectangle> m_Selection;
};

} // namespace GUI
