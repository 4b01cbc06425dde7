// Script face of GameLevelClass_T: the level list of the game's classes.
#include "game/app/GameClassScriptMethods.h"
#include "game/app/GameLevelClass_T.h"

GameLevelClass_T::GameLevelClass_T(lua_State* state) : GameLevelClass(state) {}

int GameLevelClass_T::PushToLua(lua_State* state) { return PushUserdata(state, this, kScriptName); }

const LuaMethodEntry<GameLevelClass_T> GameLevelClass_T::s_ScriptMethods[] = {
    GAME_CLASS_LEVEL_SCRIPT_METHODS(LUA_METHOD_ENTRY, GameLevelClass_T)
    {nullptr, nullptr},
};
