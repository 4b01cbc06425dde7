// Script face of SpearClass_S2: the sprite list of the game's classes.
#include "bindings/LuaBinding.h"
#include "game/app/GameClassScriptMethods.h"
#include "game/player/SpearClass_S2.h"

int SpearClass_S2::PushToLua(lua_State* state) { return PushUserdata(state, this, kScriptName); }

const LuaMethodEntry<SpearClass_S2> SpearClass_S2::s_ScriptMethods[] = {
    GAME_CLASS_SPRITE_SCRIPT_METHODS(LUA_METHOD_ENTRY, SpearClass_S2)
    {nullptr, nullptr},
};

namespace {
const ScriptClassRegistration<SpearClass_S2> s_SpearClass_S2(BindingSlot::SpearClass_S2);
} // namespace
