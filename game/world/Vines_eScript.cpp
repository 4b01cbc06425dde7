// Script face of Vines_e: the sprite list of the game's classes, nothing of its own.
#include "bindings/LuaBinding.h"
#include "game/app/GameClassScriptMethods.h"
#include "game/world/Vines_e.h"

int Vines_e::PushToLua(lua_State* state) { return PushUserdata(state, this, kScriptName); }

const LuaMethodEntry<Vines_e> Vines_e::s_ScriptMethods[] = {
    GAME_CLASS_SPRITE_SCRIPT_METHODS(LUA_METHOD_ENTRY, Vines_e)
    {nullptr, nullptr},
};

namespace {
const ScriptClassRegistration<Vines_e> s_Vines_e(BindingSlot::Vines_e);
} // namespace
