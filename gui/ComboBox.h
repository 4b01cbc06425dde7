// A text box showing the current choice, a small button at its right end and a list of
// choices that slides open below it over other controls. The button toggles the list, a
// click in the list or Enter takes the entry into the text box, and Escape, a press
// anywhere else or the loss of focus close it.
#pragma once

#include "core/SmartPointer.h"
#include "gui/Button.h"
#include "gui/Control.h"
#include "gui/ListBox.h"
#include "gui/TextBox.h"

namespace GUI {

// The combo box's own selection event: called with the combo box and the entry's index.
using ComboSelectionEvent = EventList2<Control*, unsigned int>;

class ComboBox : public Control {
    CORE_DECLARE_CLASS(GUI::ComboBox)

public:
    static constexpr const char* kScriptName = "ComboBox";
    // The whole default combo box.
    explicit ComboBox(lua_State* state);
    int PushToLua(lua_State* state) override;
    int ScriptAddItem(lua_State* state);
    int ScriptRemoveItem(lua_State* state);
    int ScriptClearItems(lua_State* state);
    int ScriptGetItem(lua_State* state);
    int ScriptGetItemsCount(lua_State* state);
    int ScriptGetSelectedString(lua_State* state);
    int ScriptGetSelectedData(lua_State* state);
    int ScriptGetSelectedIndex(lua_State* state);
    static const LuaMethodEntry<ComboBox> s_ScriptMethods[];

    // Pixels per second the list slides open.
    static constexpr float kDropSpeed = 780.0f;

    ComboBox();

    void Save(Core::File& file) override;
    void Load(Core::File& file) override;

    // The text box's text; the control's own text stays what it was.
    void SetText(const Core::String& text) override;
    void SetModulationColor(const Math::Color& color) override;
    void OnResize() override;
    void OnSkinChanged() override;
    void OnFontChanged() override;
    void OnOutsideClick() override;
    void PreUpdate(float seconds) override;
    void PostUpdate(float seconds) override;
    void Focus() override;
    void Unfocus() override;
    // The parts are not tab stops of their own.
    void FocusNextTabStop() override {}
    void FocusCurrentTabStop() override {}
    void FocusFirstTabStop() override {}

    // Bound to the parts' events.
    void ToggleDropDown(Control* sender);
    void OnListClick(Control* sender);
    void OnListSelectionChanged(ListBox* sender, unsigned int index);

    void AddItem(ListItem* item);
    void RemoveItem(ListItem* item);
    // Empties the list and the text box.
    void ClearItems();

    ComboSelectionEvent& GetSelectionEvent() { return m_SelectionChanged; }
    TextBox* GetTextBox() const { return m_TextBox.Get(); }
    ListBox* GetListBox() const { return m_ListBox.Get(); }
    Button* GetButton() const { return m_Button.Get(); }
    bool IsDropped() const { return m_Dropped; }
    bool IsAnimating() const { return m_Animating; }
    float GetDropDownHeight() const { return m_DropDownHeight; }
    const NRectangle& GetDropDownClipRectangle() const { return m_ClipRectangle; }

private:
    void Close();
    void WireParts();

    ComboSelectionEvent m_SelectionChanged;
    NRectangle m_ClipRectangle;
    Core::SmartPointer<TextBox> m_TextBox;
    Core::SmartPointer<ListBox> m_ListBox;
    Core::SmartPointer<Button> m_Button;
    float m_DropDownHeight = 0.0f;
    bool m_Dropped = false;
    bool m_Animating = false;
};

} // namespace GUI
