// Script face of SpearClass: the sprite list of the game's classes.
#include "bindings/LuaBinding.h"
#include "game/app/GameClassScriptMethods.h"
#include "game/player/SpearClass.h"

int SpearClass::PushToLua(lua_State* state) { return PushUserdata(state, this, kScriptName); }

const LuaMethodEntry<SpearClass> SpearClass::s_ScriptMethods[] = {
    GAME_CLASS_SPRITE_SCRIPT_METHODS(LUA_METHOD_ENTRY, SpearClass)
    {nullptr, nullptr},
};

namespace {
const ScriptClassRegistration<SpearClass> s_SpearClass(BindingSlot::SpearClass);
} // namespace
