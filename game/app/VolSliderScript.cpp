// Script face of VolSlider: the sprite list of the game's classes.
#include "game/app/GameClassScriptMethods.h"
#include "game/app/VolSlider.h"

VolSlider::VolSlider(lua_State* state) : Kelvane::Sprite(state) {}

int VolSlider::PushToLua(lua_State* state) { return PushUserdata(state, this, kScriptName); }

const LuaMethodEntry<VolSlider> VolSlider::s_ScriptMethods[] = {
    GAME_CLASS_SPRITE_SCRIPT_METHODS(LUA_METHOD_ENTRY, VolSlider)
    {nullptr, nullptr},
};
