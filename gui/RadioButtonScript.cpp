// Script face of the RadioButton: "RadioButton", the control's methods and its own.
#include "gui/RadioButton.h"

#include "framework/script/LuaValues.h"
#include "gui/ScriptArguments.h"
#include "math/ScriptSupport.h"

namespace GUI {

using namespace Math::Script;
using namespace ScriptArguments;

// Lets Lua create a radio button, which ignores the state passed in, and call its methods through
// the table below.
RadioButton::RadioButton(lua_State*) : RadioButton() {}

int RadioButton::PushToLua(lua_State* state) { return Core::Object::PushUserdata(state, this, kScriptName); }

// ScriptSetChecked and ScriptGetChecked are not declared by RadioButton itself; they are
// inherited.
const LuaMethodEntry<RadioButton> RadioButton::s_ScriptMethods[] = {
    CONTROL_SCRIPT_METHODS(LUA_METHOD_ENTRY, RadioButton)
    CONTROL_UPDATE_POSITION_SCRIPT_METHOD(LUA_METHOD_ENTRY, RadioButton)
    {"SetChecked", &RadioButton::ScriptSetChecked},
    {"GetChecked", &RadioButton::ScriptGetChecked},
    {nullptr, nullptr},
};

} // namespace GUI
