// Script face of GBunnyClass: the sprite list of the game's classes, nothing of its own.
#include "game/app/GameClassScriptMethods.h"
#include "game/world/GBunnyClass.h"

int GBunnyClass::PushToLua(lua_State* state) { return PushUserdata(state, this, kScriptName); }

const LuaMethodEntry<GBunnyClass> GBunnyClass::s_ScriptMethods[] = {
    GAME_CLASS_SPRITE_SCRIPT_METHODS(LUA_METHOD_ENTRY, GBunnyClass)
    {nullptr, nullptr},
};
