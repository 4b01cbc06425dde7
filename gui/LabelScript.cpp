// Script face of the Label: "Label", the control's methods and its own.
#include "gui/Label.h"

#include "framework/script/LuaValues.h"
#include "gui/ScriptArguments.h"
#include "math/ScriptSupport.h"

namespace GUI {

using namespace Math::Script;
using namespace ScriptArguments;

// Gives Lua scripts the label: the constructor taking a state builds the same label as the default
// one, and the adapters read or set the show-only-text flag.
Label::Label(lua_State*) : Label() {}

int Label::PushToLua(lua_State* state) { return Core::Object::PushUserdata(state, this, kScriptName); }

int Label::ScriptSetShowOnlyText(lua_State* state) {
    bool value = false;
    if (BoolArgument(state, value)) SetShowOnlyText(value);
    return 0;
}

int Label::ScriptGetShowOnlyText(lua_State* state) { return PushBool(state, GetShowOnlyText()); }

// The macros supply the common control methods for Label, the next rows add its own, and the null
// pair ends the table.
const LuaMethodEntry<Label> Label::s_ScriptMethods[] = {
    CONTROL_SCRIPT_METHODS(LUA_METHOD_ENTRY, Label)
    CONTROL_UPDATE_POSITION_SCRIPT_METHOD(LUA_METHOD_ENTRY, Label)
    {"SetShowOnlyText", &Label::ScriptSetShowOnlyText},
    {"GetShowOnlyText", &Label::ScriptGetShowOnlyText},
    {nullptr, nullptr},
};

} // namespace GUI
