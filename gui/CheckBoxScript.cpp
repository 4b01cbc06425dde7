// Script face of the CheckBox: "CheckBox", the control's methods and its own.
#include "gui/CheckBox.h"

#include "framework/script/LuaValues.h"
#include "gui/ScriptArguments.h"
#include "math/ScriptSupport.h"

namespace GUI {

using namespace Math::Script;
using namespace ScriptArguments;

// Lets scripts create a check box and read or set its state; a box made from a script is the
// default one, and the Lua state passed in is not used.
CheckBox::CheckBox(lua_State*) : CheckBox() {}

int CheckBox::PushToLua(lua_State* state) { return Core::Object::PushUserdata(state, this, kScriptName); }

int CheckBox::ScriptSetChecked(lua_State* state) {
    bool value = false;
    // If the argument cannot be read as a boolean, the box keeps its state and the script gets no
    // result.
    if (BoolArgument(state, value)) SetChecked(value);
    return 0;
}

int CheckBox::ScriptGetChecked(lua_State* state) { return PushBool(state, GetChecked()); }

const LuaMethodEntry<CheckBox> CheckBox::s_ScriptMethods[] = {
    CONTROL_SCRIPT_METHODS(LUA_METHOD_ENTRY, CheckBox)
    CONTROL_UPDATE_POSITION_SCRIPT_METHOD(LUA_METHOD_ENTRY, CheckBox)
    {"SetChecked", &CheckBox::ScriptSetChecked},
    {"GetChecked", &CheckBox::ScriptGetChecked},
    {nullptr, nullptr},
};

} // namespace GUI
