// Script face of GameLevelClass: the level list of the game's classes.
#include "game/app/GameClassScriptMethods.h"
#include "game/app/GameLevelClass.h"

GameLevelClass::GameLevelClass(lua_State* state) : Kelvane::Level(state) {}

int GameLevelClass::PushToLua(lua_State* state) { return PushUserdata(state, this, kScriptName); }

const LuaMethodEntry<GameLevelClass> GameLevelClass::s_ScriptMethods[] = {
    GAME_CLASS_LEVEL_SCRIPT_METHODS(LUA_METHOD_ENTRY, GameLevelClass)
    {nullptr, nullptr},
};
