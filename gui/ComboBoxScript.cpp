// Script face of the ComboBox: "ComboBox", the control's methods and its list's entries.
#include "gui/ComboBox.h"

#include "gui/ScriptArguments.h"
#include "math/ScriptSupport.h"

namespace GUI {

using namespace Math::Script;
using namespace ScriptArguments;

// Gives scripts the combo box with the entry functions of its list. Each function reads its
// arguments from the Lua stack, calls the combo box or its list box, and returns how many results
// it pushed. Where there is no list box, the getters fall back to an empty string, a null item or
// 0.
ComboBox::ComboBox(lua_State*) : ComboBox() {}

int ComboBox::PushToLua(lua_State* state) { return Core::Object::PushUserdata(state, this, kScriptName); }

int ComboBox::ScriptAddItem(lua_State* state) {
    // An argument that yields no list item is ignored, and the script gets no result either way.
    if (ListItem* item = ListItemArgument(state)) AddItem(item);
    return 0;
}

int ComboBox::ScriptRemoveItem(lua_State* state) {
    if (ListItem* item = ListItemArgument(state)) RemoveItem(item);
    return 0;
}

int ComboBox::ScriptClearItems(lua_State*) {
    ClearItems();
    return 0;
}

int ComboBox::ScriptGetItem(lua_State* state) {
    // Without an argument nothing is returned; with an unusable index, a null item goes to
    // PushListItem instead.
    if (!HasArgument(state)) return 0;
    std::size_t index = 0;
    return PushListItem(state, m_ListBox && ListIndexArgument(state, index) ? m_ListBox->GetItem(index) : nullptr);
}

int ComboBox::ScriptGetItemsCount(lua_State* state) {
    return PushNumber(state, m_ListBox ? static_cast<float>(m_ListBox->GetItemsCount()) : 0.0f);
}

int ComboBox::ScriptGetSelectedString(lua_State* state) {
    return PushString(state, m_ListBox ? m_ListBox->GetSelectedString() : Core::String());
}

int ComboBox::ScriptGetSelectedData(lua_State* state) {
    return PushListData(state, m_ListBox ? m_ListBox->GetSelectedData() : nullptr);
}

int ComboBox::ScriptGetSelectedIndex(lua_State* state) {
    // Pushed as a double: a float, as used for the count, holds whole numbers exactly only up to
    // 16,777,216. A missing list gives 0, the same number as the first entry.
    lua_pushnumber(state, m_ListBox ? static_cast<double>(m_ListBox->GetSelectedIndex()) : 0.0);
    return 1;
}

// SetText and SetModulationColor of the control's list reach the combo box's own
// versions through the virtual operations.
const LuaMethodEntry<ComboBox> ComboBox::s_ScriptMethods[] = {
    CONTROL_SCRIPT_METHODS(LUA_METHOD_ENTRY, ComboBox)
    CONTROL_UPDATE_POSITION_SCRIPT_METHOD(LUA_METHOD_ENTRY, ComboBox)
    {"AddItem", &ComboBox::ScriptAddItem},
    {"RemoveItem", &ComboBox::ScriptRemoveItem},
    {"ClearItems", &ComboBox::ScriptClearItems},
    {"GetItem", &ComboBox::ScriptGetItem},
    {"GetItemsCount", &ComboBox::ScriptGetItemsCount},
    {"GetSelectedString", &ComboBox::ScriptGetSelectedString},
    {"GetSelectedData", &ComboBox::ScriptGetSelectedData},
    {"GetSelectedIndex", &ComboBox::ScriptGetSelectedIndex},
    {nullptr, nullptr},
};

} // namespace GUI
