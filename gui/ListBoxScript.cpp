// Script face of the ListBox: "ListBox", the control's methods and its entries.
#include "gui/ListBox.h"

#include "core/ScriptUserdata.h"
#include "gui/ScriptArguments.h"
#include "math/ScriptSupport.h"

#include <cmath>

namespace GUI {

using namespace Math::Script;
using namespace ScriptArguments;

// Lets scripts fill and query a list box. The helpers at the top turn a script argument into an
// entry or an index, giving null or false when it does not fit, and push entries or data back with
// nil standing for null. Each bound method then does its work through a C++ method of ListBox and
// returns how many values it left on the Lua stack.
ListItem* ListItemArgument(lua_State* state) {
    if (!HasArgument(state)) return nullptr;
    void* object = Core::ToScriptObject(state, kFirstArgument, ListItem::kScriptName);
    // The untyped pointer must become a Core::Object first, since dynamic_cast cannot start from
    // void.
    return object != nullptr ? dynamic_cast<ListItem*>(static_cast<Core::Object*>(object)) : nullptr;
}

// An index argument truncated to a whole number; false for anything that is no index.
bool ListIndexArgument(lua_State* state, std::size_t& index) {
    if (!HasArgument(state) || !IsNumber(state, kFirstArgument)) return false;
    const double number = std::trunc(lua_tonumber(state, kFirstArgument));
    // The negated test also rejects NaN, and the upper bound keeps the cast within 32 bits. 2.9
    // gives 2, and -0.5 truncates to -0.0, which passes as 0.
    if (!(number >= 0.0) || number > 4.0e9) return false;
    index = static_cast<std::size_t>(number);
    return true;
}

// Pushes an entry, or nil when there is none.
int PushListItem(lua_State* state, ListItem* item) {
    if (item == nullptr) {
        lua_pushnil(state);
        return 1;
    }
    return item->PushToLua(state);
}

int PushListData(lua_State* state, Core::Object* data) {
    if (data == nullptr) {
        lua_pushnil(state);
        return 1;
    }
    return data->PushToLua(state);
}

// Arguments a script gives to the constructor have no effect.
ListBox::ListBox(lua_State*) : ListBox() {}

int ListBox::PushToLua(lua_State* state) { return Core::Object::PushUserdata(state, this, kScriptName); }

int ListBox::ScriptAddItem(lua_State* state) {
    AddItem(ListItemArgument(state));
    return 0;
}

int ListBox::ScriptRemoveItem(lua_State* state) {
    if (ListItem* item = ListItemArgument(state)) RemoveItem(item);
    return 0;
}

int ListBox::ScriptClearItems(lua_State*) {
    ClearItems();
    return 0;
}

int ListBox::ScriptGetItem(lua_State* state) {
    if (!HasArgument(state)) return 0;
    std::size_t index = 0;
    // With three entries, GetItem(2.7) pushes entry 2, while GetItem(3) and GetItem("x") push nil.
    // Without an argument nothing is pushed.
    return PushListItem(state, ListIndexArgument(state, index) ? GetItem(index) : nullptr);
}

int ListBox::ScriptGetItemsCount(lua_State* state) { return PushNumber(state, static_cast<float>(GetItemsCount())); }

int ListBox::ScriptGetSelectedString(lua_State* state) { return PushString(state, GetSelectedString()); }

int ListBox::ScriptGetSelectedData(lua_State* state) { return PushListData(state, GetSelectedData()); }

int ListBox::ScriptGetSelectedIndex(lua_State* state) {
    // Pushed as stored, with no check against the count, so a script has to compare it with
    // GetItemsCount.
    lua_pushnumber(state, static_cast<double>(GetSelectedIndex()));
    return 1;
}

const LuaMethodEntry<ListBox> ListBox::s_ScriptMethods[] = {
    CONTROL_SCRIPT_METHODS(LUA_METHOD_ENTRY, ListBox)
    CONTROL_UPDATE_POSITION_SCRIPT_METHOD(LUA_METHOD_ENTRY, ListBox)
    {"AddItem", &ListBox::ScriptAddItem},
    {"RemoveItem", &ListBox::ScriptRemoveItem},
    {"ClearItems", &ListBox::ScriptClearItems},
    {"GetItem", &ListBox::ScriptGetItem},
    {"GetItemsCount", &ListBox::ScriptGetItemsCount},
    {"GetSelectedString", &ListBox::ScriptGetSelectedString},
    {"GetSelectedData", &ListBox::ScriptGetSelectedData},
    {"GetSelectedIndex", &ListBox::ScriptGetSelectedIndex},
    {nullptr, nullptr},
};

} // namespace GUI
