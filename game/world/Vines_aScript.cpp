// Script face of Vines_a: the sprite list of the game's classes, nothing of its own.
#include "bindings/LuaBinding.h"
#include "game/app/GameClassScriptMethods.h"
#include "game/world/Vines_a.h"

int Vines_a::PushToLua(lua_State* state) { return PushUserdata(state, this, kScriptName); }

const LuaMethodEntry<Vines_a> Vines_a::s_ScriptMethods[] = {
    GAME_CLASS_SPRITE_SCRIPT_METHODS(LUA_METHOD_ENTRY, Vines_a)
    {nullptr, nullptr},
};

namespace {
const ScriptClassRegistration<Vines_a> s_Vines_a(BindingSlot::Vines_a);
} // namespace
