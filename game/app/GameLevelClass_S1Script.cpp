// Script face of GameLevelClass_S1: the level list of the game's classes.
#include "game/app/GameClassScriptMethods.h"
#include "game/app/GameLevelClass_S1.h"

GameLevelClass_S1::GameLevelClass_S1(lua_State* state) : GameLevelClass(state) {}

int GameLevelClass_S1::PushToLua(lua_State* state) { return PushUserdata(state, this, kScriptName); }

const LuaMethodEntry<GameLevelClass_S1> GameLevelClass_S1::s_ScriptMethods[] = {
    GAME_CLASS_LEVEL_SCRIPT_METHODS(LUA_METHOD_ENTRY, GameLevelClass_S1)
    {nullptr, nullptr},
};
