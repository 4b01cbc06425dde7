// Script face of Vines_b: the sprite list of the game's classes, nothing of its own.
#include "bindings/LuaBinding.h"
#include "game/app/GameClassScriptMethods.h"
#include "game/world/Vines_b.h"

int Vines_b::PushToLua(lua_State* state) { return PushUserdata(state, this, kScriptName); }

const LuaMethodEntry<Vines_b> Vines_b::s_ScriptMethods[] = {
    GAME_CLASS_SPRITE_SCRIPT_METHODS(LUA_METHOD_ENTRY, Vines_b)
    {nullptr, nullptr},
};

namespace {
const ScriptClassRegistration<Vines_b> s_Vines_b(BindingSlot::Vines_b);
} // namespace
