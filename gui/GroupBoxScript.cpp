// Script face of the GroupBox: "GroupBox", the control's methods and its own.
#include "gui/GroupBox.h"

#include "framework/script/LuaValues.h"
#include "gui/ScriptArguments.h"
#include "math/ScriptSupport.h"

namespace GUI {

using namespace Math::Script;
using namespace ScriptArguments;

// Exposes the group box to Lua: the constructor ignores its state and builds the default control,
// and the method table joins the shared control entries with the two accessors for drawing only
// the controls.
GroupBox::GroupBox(lua_State*) : GroupBox() {}

int GroupBox::PushToLua(lua_State* state) { return Core::Object::PushUserdata(state, this, kScriptName); }

int GroupBox::ScriptSetShowOnlyControls(lua_State* state) {
    bool value = false;
    // An argument that BoolArgument refuses leaves the setting as it was.
    if (BoolArgument(state, value)) SetShowOnlyControls(value);
    return 0;
}

int GroupBox::ScriptGetShowOnlyControls(lua_State* state) { return PushBool(state, GetShowOnlyControls()); }

// The null pair marks the end, so new entries go above it.
const LuaMethodEntry<GroupBox> GroupBox::s_ScriptMethods[] = {
    CONTROL_SCRIPT_METHODS(LUA_METHOD_ENTRY, GroupBox)
    CONTROL_UPDATE_POSITION_SCRIPT_METHOD(LUA_METHOD_ENTRY, GroupBox)
    {"SetShowOnlyControls", &GroupBox::ScriptSetShowOnlyControls},
    {"GetShowOnlyControls", &GroupBox::ScriptGetShowOnlyControls},
    {nullptr, nullptr},
};

} // namespace GUI
