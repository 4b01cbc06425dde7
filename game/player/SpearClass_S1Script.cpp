// Script face of SpearClass_S1: its script constructor and the sprite list of the game's
// classes.
#include "bindings/LuaBinding.h"
#include "game/app/GameClassScriptMethods.h"
#include "game/player/SpearClass_S1.h"

SpearClass_S1::SpearClass_S1(lua_State* state) : SpearClass(state) { MovingSM = BuildSpear_S1MovingSM(this); }

int SpearClass_S1::PushToLua(lua_State* state) { return PushUserdata(state, this, kScriptName); }

const LuaMethodEntry<SpearClass_S1> SpearClass_S1::s_ScriptMethods[] = {
    GAME_CLASS_SPRITE_SCRIPT_METHODS(LUA_METHOD_ENTRY, SpearClass_S1)
    {nullptr, nullptr},
};

namespace {
const ScriptClassRegistration<SpearClass_S1> s_SpearClass_S1(BindingSlot::SpearClass_S1);
} // namespace
