// Script face of the HUD: the class "HUD" and the library "HUD" whose Get pushes the
// process-wide instance.
#include "gui/HUD.h"

#include "gui/ScriptArguments.h"
#include "math/ScriptSupport.h"

#include <cmath>

namespace GUI {

using namespace Math::Script;
using namespace ScriptArguments;

namespace {

// Lets Lua scripts work with the HUD through thin adapters. A script first gets the HUD object
// from Get, then calls the methods of the table on it. Each adapter reads its arguments from the
// state, forwards to an ordinary HUD method and returns how many values it pushed, which Lua takes
// as the number of results.
int LibraryGet(lua_State* state) {
    HUD* hud = HUD::GetInstance();
    if (hud == nullptr) return 0;
    return hud->PushToLua(state);
}

const luaL_Reg kLibraryFunctions[] = {
    {"Get", &LibraryGet},
    {nullptr, nullptr},
};

} // namespace

const luaL_Reg* HUD::GetScriptLibraryFunctions() { return kLibraryFunctions; }

int HUD::PushToLua(lua_State* state) { return Core::PushPointerUserdata(state, this, kScriptName); }

int HUD::ScriptShowCursor(lua_State* state) {
    bool value = false;
    if (BoolArgument(state, value)) ShowCursor(value);
    return 0;
}

int HUD::ScriptIsCursorVisible(lua_State* state) { return PushBool(state, m_CursorVisible); }

int HUD::ScriptAddForm(lua_State* state) {
    // The result of AddForm is dropped, so a script that passes a control that is not a form gets
    // no sign that nothing was added.
    if (HasArgument(state)) AddForm(Control::FromScript(state, kFirstArgument));
    return 0;
}

int HUD::ScriptGetForm(lua_State* state) {
    if (!HasArgument(state)) return 0;
    Control* form = nullptr;
    // The Lua type decides, not convertibility: the number 2 is an index, while the string "2" is
    // looked up as a form name.
    if (lua_type(state, kFirstArgument) == LUA_TNUMBER) {
        const double number = lua_tonumber(state, kFirstArgument);
        // Casting a double outside the range of long long is undefined, so NaN, infinities and
        // huge values are stopped first and find no form. The cast drops the fraction: 2.7 asks
        // for index 2.
        if (std::isfinite(number) && std::fabs(number) < 1e15) form = GetForm(static_cast<long long>(number));
    } else {
        Core::String name;
        if (StringArgument(state, name)) form = GetForm(name);
    }
    return form != nullptr ? form->PushToLua(state) : 0;
}

int HUD::ScriptIsLoading(lua_State* state) { return PushBool(state, m_Loading); }

const LuaMethodEntry<HUD> HUD::s_ScriptMethods[] = {
    {"ShowCursor", &HUD::ScriptShowCursor},
    {"IsCursorVisible", &HUD::ScriptIsCursorVisible},
    {"AddForm", &HUD::ScriptAddForm},
    {"GetForm", &HUD::ScriptGetForm},
    {"IsLoading", &HUD::ScriptIsLoading},
    {nullptr, nullptr},
};

} // namespace GUI
