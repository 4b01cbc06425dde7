// Script face of cursorClass: the sprite list of the game's classes.
#include "game/app/GameClassScriptMethods.h"
#include "game/app/cursorClass.h"

cursorClass::cursorClass(lua_State* state) : Kelvane::Sprite(state) {}

int cursorClass::PushToLua(lua_State* state) { return PushUserdata(state, this, kScriptName); }

const LuaMethodEntry<cursorClass> cursorClass::s_ScriptMethods[] = {
    GAME_CLASS_SPRITE_SCRIPT_METHODS(LUA_METHOD_ENTRY, cursorClass)
    {nullptr, nullptr},
};
