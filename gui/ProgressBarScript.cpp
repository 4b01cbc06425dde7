// Script face of the ProgressBar: "ProgressBar", the control's methods and its own.
#include "gui/ProgressBar.h"

#include "framework/script/LuaValues.h"
#include "gui/ScriptArguments.h"
#include "math/ScriptSupport.h"

namespace GUI {

using namespace Math::Script;
using namespace ScriptArguments;

// Connects Lua to the progress bar: the table at the end maps script names to methods that read
// one number or push one back. A setter without a usable number leaves the bar as it was.
ProgressBar::ProgressBar(lua_State*) : ProgressBar() {}

int ProgressBar::PushToLua(lua_State* state) { return Core::Object::PushUserdata(state, this, kScriptName); }

int ProgressBar::ScriptSetMinimum(lua_State* state) {
    float value = 0.0f;
    // The current value is not fitted to the new limit.
    if (NumberArgument(state, value)) SetMinimum(value);
    return 0;
}

int ProgressBar::ScriptGetMinimum(lua_State* state) { return PushNumber(state, GetMinimum()); }

int ProgressBar::ScriptSetMaximum(lua_State* state) {
    float value = 0.0f;
    if (NumberArgument(state, value)) SetMaximum(value);
    return 0;
}

int ProgressBar::ScriptGetMaximum(lua_State* state) { return PushNumber(state, GetMaximum()); }

int ProgressBar::ScriptSetValue(lua_State* state) {
    float value = 0.0f;
    // SetValue() clamps to the range of that moment, so scripts should set the range first. On a
    // default bar, SetValue(150) followed by SetMaximum(200) leaves the value at 100.
    if (NumberArgument(state, value)) SetValue(value);
    return 0;
}

int ProgressBar::ScriptGetValue(lua_State* state) { return PushNumber(state, GetValue()); }

const LuaMethodEntry<ProgressBar> ProgressBar::s_ScriptMethods[] = {
    CONTROL_SCRIPT_METHODS(LUA_METHOD_ENTRY, ProgressBar)
    CONTROL_UPDATE_POSITION_SCRIPT_METHOD(LUA_METHOD_ENTRY, ProgressBar)
    {"SetMinimum", &ProgressBar::ScriptSetMinimum},
    {"GetMinimum", &ProgressBar::ScriptGetMinimum},
    {"SetMaximum", &ProgressBar::ScriptSetMaximum},
    {"GetMaximum", &ProgressBar::ScriptGetMaximum},
    {"SetValue", &ProgressBar::ScriptSetValue},
    {"GetValue", &ProgressBar::ScriptGetValue},
    {nullptr, nullptr},
};

} // namespace GUI
