// Script face of the PictureBox: "PictureBox", the control's methods and its own.
#include "gui/PictureBox.h"

#include "framework/script/LuaValues.h"
#include "gui/ScriptArguments.h"
#include "math/ScriptSupport.h"

namespace GUI {

using namespace Math::Script;
using namespace ScriptArguments;

// Connects Lua to the picture box: the table at the end maps script names to methods that unpack
// one argument or push one result. A setter called without a usable argument changes nothing and
// returns no values to the script.
PictureBox::PictureBox(lua_State*) : PictureBox() {}

int PictureBox::PushToLua(lua_State* state) { return Core::Object::PushUserdata(state, this, kScriptName); }

int PictureBox::ScriptSetPicture(lua_State* state) {
    Core::String value;
    // A number is refused here, since the argument's Lua type must be string.
    if (StringArgument(state, value)) SetPicture(value);
    return 0;
}

int PictureBox::ScriptGetPicture(lua_State* state) { return PushString(state, GetPicture()); }

int PictureBox::ScriptSetShowOnlyPicture(lua_State* state) {
    bool value = false;
    // Lua's truth rule applies: nil and false give false, while 0 gives true.
    if (BoolArgument(state, value)) SetShowOnlyPicture(value);
    return 0;
}

int PictureBox::ScriptGetShowOnlyPicture(lua_State* state) { return PushBool(state, GetShowOnlyPicture()); }

const LuaMethodEntry<PictureBox> PictureBox::s_ScriptMethods[] = {
    CONTROL_SCRIPT_METHODS(LUA_METHOD_ENTRY, PictureBox)
    CONTROL_UPDATE_POSITION_SCRIPT_METHOD(LUA_METHOD_ENTRY, PictureBox)
    {"SetPicture", &PictureBox::ScriptSetPicture},
    {"GetPicture", &PictureBox::ScriptGetPicture},
    {"SetShowOnlyPicture", &PictureBox::ScriptSetShowOnlyPicture},
    {"GetShowOnlyPicture", &PictureBox::ScriptGetShowOnlyPicture},
    {nullptr, nullptr},
};

} // namespace GUI
