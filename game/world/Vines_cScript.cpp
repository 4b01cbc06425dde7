// Script face of Vines_c: the sprite list of the game's classes, nothing of its own.
#include "bindings/LuaBinding.h"
#include "game/app/GameClassScriptMethods.h"
#include "game/world/Vines_c.h"

int Vines_c::PushToLua(lua_State* state) { return PushUserdata(state, this, kScriptName); }

const LuaMethodEntry<Vines_c> Vines_c::s_ScriptMethods[] = {
    GAME_CLASS_SPRITE_SCRIPT_METHODS(LUA_METHOD_ENTRY, Vines_c)
    {nullptr, nullptr},
};

namespace {
const ScriptClassRegistration<Vines_c> s_Vines_c(BindingSlot::Vines_c);
} // namespace
