// Script face of GBunnyClass: the bunny's script constructor, then its own machine; the
// sprite list of the game's classes, nothing of its own.
#include "bindings/LuaBinding.h"
#include "game/app/GameClassScriptMethods.h"
#include "game/world/GBunnyClass.h"

GBunnyClass::GBunnyClass(lua_State* state) : BunnyClass(state), holeAnimationSM(BuildAnimationSM(this)) {}

int GBunnyClass::PushToLua(lua_State* state) { return PushUserdata(state, this, kScriptName); }

const LuaMethodEntry<GBunnyClass> GBunnyClass::s_ScriptMethods[] = {
    GAME_CLASS_SPRITE_SCRIPT_METHODS(LUA_METHOD_ENTRY, GBunnyClass)
    {nullptr, nullptr},
};

namespace {
const ScriptClassRegistration<GBunnyClass> s_GBunnyClass(BindingSlot::GBunnyClass);
} // namespace
