// Script face of the TextEdit: "TextEdit", the control's methods and SetTextFromFile; SetText
// and GetText reach the lines through the control's virtual text operations.
#include "gui/TextEdit.h"

#include "gui/ScriptArguments.h"

namespace GUI {

using namespace ScriptArguments;

TextEdit::TextEdit(lua_State*) {}

int TextEdit::PushToLua(lua_State* state) { return Core::Object::PushUserdata(state, this, kScriptName); }

int TextEdit::ScriptSetTextFromFile(lua_State* state) {
    Core::String path;
    if (StringArgument(state, path)) SetTextFromFile(path);
    return 0;
}

const LuaMethodEntry<TextEdit> TextEdit::s_ScriptMethods[] = {
    CONTROL_SCRIPT_METHODS(LUA_METHOD_ENTRY, TextEdit)
    CONTROL_UPDATE_POSITION_SCRIPT_METHOD(LUA_METHOD_ENTRY, TextEdit)
    {"SetTextFromFile", &TextEdit::ScriptSetTextFromFile},
    {nullptr, nullptr},
};

} // namespace GUI
