// Script face of the ScrollBar: "ScrollBar", the control's methods and its own.
#include "gui/ScrollBar.h"

#include "framework/script/LuaValues.h"
#include "gui/ScriptArguments.h"
#include "math/ScriptSupport.h"

namespace GUI {

using namespace Math::Script;
using namespace ScriptArguments;

namespace {

// Lets Lua scripts build a scroll bar and read or change its numbers. The first constructor
// argument picks the orientation: the number 1 gives a vertical bar, while 2, the string "1" or no
// argument gives a horizontal one. Setters read one number and hand it to the matching C++ setter,
// getters push one number, and s_ScriptMethods ties both to their script names.
std::int32_t OrientationArgument(lua_State* state) {
    if (state == nullptr || lua_gettop(state) < 1 || lua_type(state, 1) != LUA_TNUMBER) return ScrollBar::Horizontal;
    return lua_tonumber(state, 1) == 1.0 ? ScrollBar::Vertical : ScrollBar::Horizontal;
}

} // namespace

// Delegates to the orientation constructor, so bars made by scripts and by C++ are set up alike; a
// null state gives a horizontal bar.
ScrollBar::ScrollBar(lua_State* state) : ScrollBar(OrientationArgument(state)) {}

// Being virtual, this sends a bar out under its own script name even when it is pushed through a
// base pointer.
int ScrollBar::PushToLua(lua_State* state) { return Core::Object::PushUserdata(state, this, kScriptName); }

// When NumberArgument returns false the old step stays, and the 0 in `value` is not applied.
// Returning 0 tells Lua there are no results. The other setters follow the same pattern.
int ScrollBar::ScriptSetSmallChange(lua_State* state) {
    float value = 0.0f;
    if (NumberArgument(state, value)) SetSmallChange(value);
    return 0;
}

int ScrollBar::ScriptGetSmallChange(lua_State* state) { return PushNumber(state, GetSmallChange()); }

int ScrollBar::ScriptSetLargeChange(lua_State* state) {
    float value = 0.0f;
    if (NumberArgument(state, value)) SetLargeChange(value);
    return 0;
}

int ScrollBar::ScriptGetLargeChange(lua_State* state) { return PushNumber(state, GetLargeChange()); }

int ScrollBar::ScriptSetMinimum(lua_State* state) {
    float value = 0.0f;
    if (NumberArgument(state, value)) SetMinimum(value);
    return 0;
}

int ScrollBar::ScriptGetMinimum(lua_State* state) { return PushNumber(state, GetMinimum()); }

int ScrollBar::ScriptSetMaximum(lua_State* state) {
    float value = 0.0f;
    if (NumberArgument(state, value)) SetMaximum(value);
    return 0;
}

int ScrollBar::ScriptGetMaximum(lua_State* state) { return PushNumber(state, GetMaximum()); }

// Uses the notifying setter and not SetValueSilently, so a handler that calls SetValue from a
// script can cause another notification.
int ScrollBar::ScriptSetValue(lua_State* state) {
    float value = 0.0f;
    if (NumberArgument(state, value)) SetValueAndNotify(value);
    return 0;
}

int ScrollBar::ScriptGetValue(lua_State* state) { return PushNumber(state, GetValueFloat()); }

// The control's list binds SetModulationColor, SetPosition, SetOpacity, SetVisible and
// SetEnabled to the virtual operations, so the bar's own versions answer them.
const LuaMethodEntry<ScrollBar> ScrollBar::s_ScriptMethods[] = {
    CONTROL_UPDATE_POSITION_SCRIPT_METHOD(LUA_METHOD_ENTRY, ScrollBar)
    {"SetSmallChange", &ScrollBar::ScriptSetSmallChange},
    {"GetSmallChange", &ScrollBar::ScriptGetSmallChange},
    {"SetLargeChange", &ScrollBar::ScriptSetLargeChange},
    {"GetLargeChange", &ScrollBar::ScriptGetLargeChange},
    {"SetMinimum", &ScrollBar::ScriptSetMinimum},
    {"GetMinimum", &ScrollBar::ScriptGetMinimum},
    {"SetMaximum", &ScrollBar::ScriptSetMaximum},
    {"GetMaximum", &ScrollBar::ScriptGetMaximum},
    {"SetValue", &ScrollBar::ScriptSetValue},
    {"GetValue", &ScrollBar::ScriptGetValue},
    CONTROL_SCRIPT_METHODS(LUA_METHOD_ENTRY, ScrollBar)
    {nullptr, nullptr},
};

} // namespace GUI
