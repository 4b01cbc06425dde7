// Script face of BirdGlowClass: the bird's script constructor and the sprite list of the game's
// classes, nothing of its own.
#include "bindings/LuaBinding.h"
#include "game/app/GameClassScriptMethods.h"
#include "game/world/BirdGlowClass.h"

BirdGlowClass::BirdGlowClass(lua_State* state) : BirdClass(state) {}

int BirdGlowClass::PushToLua(lua_State* state) { return PushUserdata(state, this, kScriptName); }

const LuaMethodEntry<BirdGlowClass> BirdGlowClass::s_ScriptMethods[] = {
    GAME_CLASS_SPRITE_SCRIPT_METHODS(LUA_METHOD_ENTRY, BirdGlowClass)
    {nullptr, nullptr},
};

namespace {
const ScriptClassRegistration<BirdGlowClass> s_BirdGlowClass(BindingSlot::BirdGlowClass);
} // namespace
