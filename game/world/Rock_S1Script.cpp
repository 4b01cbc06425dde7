// Script face of Rock_S1: the sprite list of the game's classes, nothing of its own.
#include "bindings/LuaBinding.h"
#include "game/app/GameClassScriptMethods.h"
#include "game/world/Rock_S1.h"
#include "game/world/WorldObject.h"

Rock_S1::Rock_S1(lua_State* state) { WorldObject::TakeScriptAnimations(*this, state); }

int Rock_S1::PushToLua(lua_State* state) { return PushUserdata(state, this, kScriptName); }

const LuaMethodEntry<Rock_S1> Rock_S1::s_ScriptMethods[] = {
    GAME_CLASS_SPRITE_SCRIPT_METHODS(LUA_METHOD_ENTRY, Rock_S1)
    {nullptr, nullptr},
};

namespace {
const ScriptClassRegistration<Rock_S1> s_Rock_S1(BindingSlot::Rock_S1);
} // namespace
