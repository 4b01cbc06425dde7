// Script face of the TextBox: "TextBox", the control's methods; SetText and GetText reach
// the box's lines through the control's virtual text operations.
#include "gui/TextBox.h"

namespace GUI {

TextBox::TextBox(lua_State*) {}

int TextBox::PushToLua(lua_State* state) { return Core::Object::PushUserdata(state, this, kScriptName); }

const LuaMethodEntry<TextBox> TextBox::s_ScriptMethods[] = {
    CONTROL_SCRIPT_METHODS(LUA_METHOD_ENTRY, TextBox)
    CONTROL_UPDATE_POSITION_SCRIPT_METHOD(LUA_METHOD_ENTRY, TextBox)
    {nullptr, nullptr},
};

} // namespace GUI
