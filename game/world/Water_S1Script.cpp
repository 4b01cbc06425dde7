// Script face of Water_S1: the sprite list of the game's classes, nothing of its own.
#include "bindings/LuaBinding.h"
#include "game/app/GameClassScriptMethods.h"
#include "game/world/Water_S1.h"

Water_S1::Water_S1(lua_State* state) : Rock_S1(state) {}

int Water_S1::PushToLua(lua_State* state) { return PushUserdata(state, this, kScriptName); }

const LuaMethodEntry<Water_S1> Water_S1::s_ScriptMethods[] = {
    GAME_CLASS_SPRITE_SCRIPT_METHODS(LUA_METHOD_ENTRY, Water_S1)
    {nullptr, nullptr},
};

namespace {
const ScriptClassRegistration<Water_S1> s_Water_S1(BindingSlot::Water_S1);
} // namespace
