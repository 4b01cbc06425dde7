// Script face of the Button: "Button", the control's methods and its own.
#include "gui/Button.h"

#include "framework/script/LuaValues.h"
#include "gui/ScriptArguments.h"
#include "math/ScriptSupport.h"

namespace GUI {

using namespace Math::Script;
using namespace ScriptArguments;

Button::Button(lua_State*) : Button() {}

int Button::PushToLua(lua_State* state) { return Core::Object::PushUserdata(state, this, kScriptName); }

const LuaMethodEntry<Button> Button::s_ScriptMethods[] = {
    CONTROL_SCRIPT_METHODS(LUA_METHOD_ENTRY, Button)
    CONTROL_UPDATE_POSITION_SCRIPT_METHOD(LUA_METHOD_ENTRY, Button)
    {nullptr, nullptr},
};

} // namespace GUI
