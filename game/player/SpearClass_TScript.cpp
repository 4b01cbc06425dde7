// Script face of SpearClass_T: the sprite list of the game's classes.
#include "bindings/LuaBinding.h"
#include "game/app/GameClassScriptMethods.h"
#include "game/player/SpearClass_T.h"

int SpearClass_T::PushToLua(lua_State* state) { return PushUserdata(state, this, kScriptName); }

const LuaMethodEntry<SpearClass_T> SpearClass_T::s_ScriptMethods[] = {
    GAME_CLASS_SPRITE_SCRIPT_METHODS(LUA_METHOD_ENTRY, SpearClass_T)
    {nullptr, nullptr},
};

namespace {
const ScriptClassRegistration<SpearClass_T> s_SpearClass_T(BindingSlot::SpearClass_T);
} // namespace
