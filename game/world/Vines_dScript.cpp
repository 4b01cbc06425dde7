// Script face of Vines_d: the sprite list of the game's classes, nothing of its own.
#include "bindings/LuaBinding.h"
#include "game/app/GameClassScriptMethods.h"
#include "game/world/Vines_d.h"

int Vines_d::PushToLua(lua_State* state) { return PushUserdata(state, this, kScriptName); }

const LuaMethodEntry<Vines_d> Vines_d::s_ScriptMethods[] = {
    GAME_CLASS_SPRITE_SCRIPT_METHODS(LUA_METHOD_ENTRY, Vines_d)
    {nullptr, nullptr},
};

namespace {
const ScriptClassRegistration<Vines_d> s_Vines_d(BindingSlot::Vines_d);
} // namespace
