// The keyboard's face to scripts ("KeyboardImp"): the keyboard at stack index 1, arguments
// from 2; a call whose arguments do not fit returns no values.
#include "input/KeyboardImp.h"

#include <lua.hpp>

namespace Input {

// Gives scripts named access to the keyboard's queries: a wrapper reads the Lua arguments, calls
// the C++ query on this object and pushes the answer. The pressed, triggered, down and up wrappers
// share one helper that takes the query as a member pointer.
const LuaMethodEntry<KeyboardImp> KeyboardImp::s_ScriptMethods[] = {
    INPUT_STATE_SCRIPT_METHODS(LUA_METHOD_ENTRY, KeyboardImp)
    {"AnyKey", &KeyboardImp::ScriptAnyKey},
    {"GetPressed", &KeyboardImp::ScriptGetPressed},
    {"GetTriggered", &KeyboardImp::ScriptGetTriggered},
    {"GetKeyAsChar", &KeyboardImp::ScriptGetKeyAsChar},
    {nullptr, nullptr},
};

int KeyboardImp::ScriptFlagQuery(lua_State* state, bool (KeyboardImp::*query)(int) const) {
    // lua_isnumber also accepts a numeric string, so "30" passes and is read as 30.
    if (lua_gettop(state) < kFirstScriptArgument || !lua_isnumber(state, kFirstScriptArgument)) return 0;
    const int code = static_cast<int>(lua_tointeger(state, kFirstScriptArgument));
    // A code that GetVirtualKey maps below 0 still returns one value, false; only a missing or
    // non-numeric argument returns none.
    lua_pushboolean(state, (this->*query)(code));
    return 1;
}

int KeyboardImp::ScriptIsPressed(lua_State* state) {
    return ScriptFlagQuery(state, &KeyboardImp::IsPressed);
}

int KeyboardImp::ScriptIsTriggered(lua_State* state) {
    return ScriptFlagQuery(state, &KeyboardImp::IsTriggered);
}

int KeyboardImp::ScriptIsDown(lua_State* state) {
    return ScriptFlagQuery(state, &KeyboardImp::IsDown);
}

int KeyboardImp::ScriptIsUp(lua_State* state) {
    return ScriptFlagQuery(state, &KeyboardImp::IsUp);
}

int KeyboardImp::ScriptAnyKey(lua_State* state) {
    lua_pushboolean(state, AnyKey());
    return 1;
}

int KeyboardImp::ScriptGetPressed(lua_State* state) {
    int code = 0;
    // With no key found the script gets no value, so the initial 0 is never mistaken for a key
    // code.
    if (!GetPressed(code)) return 0;
    lua_pushnumber(state, code);
    return 1;
}

int KeyboardImp::ScriptGetTriggered(lua_State* state) {
    int code = 0;
    if (!GetTriggered(code)) return 0;
    lua_pushnumber(state, code);
    return 1;
}

int KeyboardImp::ScriptGetKeyAsChar(lua_State* state) {
    if (lua_gettop(state) < kFirstScriptArgument || !lua_isnumber(state, kFirstScriptArgument)) return 0;
    const int code = static_cast<int>(lua_tointeger(state, kFirstScriptArgument));
    // Going through unsigned char keeps the number within 0 to 255 where char is signed; 'a' gives
    // 97, a key without a character 0.
    lua_pushnumber(state, static_cast<unsigned char>(GetKeyAsChar(code)));
    return 1;
}

} // namespace Input
