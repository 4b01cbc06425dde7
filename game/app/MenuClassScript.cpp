// Script face of MenuClass: the level list of the game's classes.
#include "game/app/GameClassScriptMethods.h"
#include "game/app/MenuClass.h"

MenuClass::MenuClass(lua_State* state) : Kelvane::Level(state) {}

int MenuClass::PushToLua(lua_State* state) { return PushUserdata(state, this, kScriptName); }

const LuaMethodEntry<MenuClass> MenuClass::s_ScriptMethods[] = {
    GAME_CLASS_LEVEL_SCRIPT_METHODS(LUA_METHOD_ENTRY, MenuClass)
    {nullptr, nullptr},
};
