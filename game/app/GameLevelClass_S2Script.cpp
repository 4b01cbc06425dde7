// Script face of GameLevelClass_S2: the level list of the game's classes.
#include "game/app/GameClassScriptMethods.h"
#include "game/app/GameLevelClass_S2.h"

GameLevelClass_S2::GameLevelClass_S2(lua_State* state) : GameLevelClass(state) {}

int GameLevelClass_S2::PushToLua(lua_State* state) { return PushUserdata(state, this, kScriptName); }

const LuaMethodEntry<GameLevelClass_S2> GameLevelClass_S2::s_ScriptMethods[] = {
    GAME_CLASS_LEVEL_SCRIPT_METHODS(LUA_METHOD_ENTRY, GameLevelClass_S2)
    {nullptr, nullptr},
};
