// Script face of Vines: the sprite list of the game's classes, nothing of its own.
#include "bindings/LuaBinding.h"
#include "game/app/GameClassScriptMethods.h"
#include "game/world/Vines.h"
#include "game/world/WorldObject.h"

Vines::Vines(lua_State* state) { WorldObject::TakeScriptAnimations(*this, state); }

int Vines::PushToLua(lua_State* state) { return PushUserdata(state, this, kScriptName); }

const LuaMethodEntry<Vines> Vines::s_ScriptMethods[] = {
    GAME_CLASS_SPRITE_SCRIPT_METHODS(LUA_METHOD_ENTRY, Vines)
    {nullptr, nullptr},
};

namespace {
const ScriptClassRegistration<Vines> s_Vines(BindingSlot::Vines);
} // namespace
