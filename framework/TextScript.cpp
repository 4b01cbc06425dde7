// Script face of Kelvane::Text ("Text"): the object at stack index 1, the arguments
// after it; wrong or missing arguments change nothing and return no values.
#include "framework/Text.h"

#include "lua.hpp"

namespace Kelvane {

namespace {
// Builds a text from script arguments and adapts the text and HUD accessors to Lua's stack, where
// a method returns the number of results it pushed. Methods find the object at index 1 and their
// first argument at index 2, while the constructor reads its arguments from index 1.
constexpr int kFirst = 2;
int ArgumentCount(lua_State* state) { return lua_gettop(state) - 1; }
} // namespace

Text::Text(lua_State* state) : GameObject(state) {
    // Leaving before MakeEngineText keeps m_EngineText null, the state the accessors check for.
    if (lua_gettop(state) < 2) return;
    std::size_t textLength = 0;
    const char* text = luaL_checklstring(state, 1, &textLength);
    std::size_t fontLength = 0;
    const char* font = luaL_checklstring(state, 2, &fontLength);
    MakeEngineText(Core::String(text, textLength), Core::String(font, fontLength));
}

int Text::PushToLua(lua_State* state) { return PushUserdata(state, this, kScriptName); }

int Text::ScriptSetText(lua_State* state) {
    // lua_isstring accepts numbers too, so SetText(5) shows "5".
    if (ArgumentCount(state) < 1 || !lua_isstring(state, kFirst)) return 0;
    std::size_t length = 0;
    const char* text = lua_tolstring(state, kFirst, &length);
    SetText(Core::String(text, length));
    return 0;
}

int Text::ScriptGetText(lua_State* state) {
    const Core::String text = GetText();
    lua_pushlstring(state, text.data(), text.size());
    return 1;
}

int Text::ScriptSetHUDObject(lua_State* state) {
    if (ArgumentCount(state) < 1) return 0;
    // Lua counts every value but nil and false as true, so passing 0 turns the flag on.
    SetHUDObject(lua_toboolean(state, kFirst) != 0);
    return 0;
}

int Text::ScriptIsHUDObject(lua_State* state) {
    lua_pushboolean(state, IsHUDObject() ? 1 : 0);
    return 1;
}

// The null pair ends the table, so new entries go before it.
const LuaMethodEntry<Text> Text::s_ScriptMethods[] = {
    GAME_OBJECT_COMMON_SCRIPT_METHODS(LUA_METHOD_ENTRY, Text)
    {"SaveNetworkData", &Text::ScriptSaveNetworkData},
    {"LoadNetworkData", &Text::ScriptLoadNetworkData},
    {"SetText", &Text::ScriptSetText},
    {"GetText", &Text::ScriptGetText},
    {"SetHUDObject", &Text::ScriptSetHUDObject},
    {"IsHUDObject", &Text::ScriptIsHUDObject},
    {"Clone", &Text::ScriptClone},
    {nullptr, nullptr},
};

} // namespace Kelvane
