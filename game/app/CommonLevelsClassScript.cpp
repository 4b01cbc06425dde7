// Script face of CommonLevelsClass: the level list of the game's classes.
#include "game/app/CommonLevelsClass.h"
#include "game/app/GameClassScriptMethods.h"

CommonLevelsClass::CommonLevelsClass(lua_State* state) : Kelvane::Level(state) {}

int CommonLevelsClass::PushToLua(lua_State* state) { return PushUserdata(state, this, kScriptName); }

const LuaMethodEntry<CommonLevelsClass> CommonLevelsClass::s_ScriptMethods[] = {
    GAME_CLASS_LEVEL_SCRIPT_METHODS(LUA_METHOD_ENTRY, CommonLevelsClass)
    {nullptr, nullptr},
};
