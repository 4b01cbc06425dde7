// Script face of BirdClass: the sprite list of the game's classes, nothing of its own.
#include "bindings/LuaBinding.h"
#include "game/app/GameClassScriptMethods.h"
#include "game/world/BirdClass.h"
#include "game/world/WorldObject.h"

BirdClass::BirdClass(lua_State* state) : birdSM(BuildBirdSM(this)) { WorldObject::TakeScriptAnimations(*this, state); }

int BirdClass::PushToLua(lua_State* state) { return PushUserdata(state, this, kScriptName); }

const LuaMethodEntry<BirdClass> BirdClass::s_ScriptMethods[] = {
    GAME_CLASS_SPRITE_SCRIPT_METHODS(LUA_METHOD_ENTRY, BirdClass)
    {nullptr, nullptr},
};

namespace {
const ScriptClassRegistration<BirdClass> s_BirdClass(BindingSlot::BirdClass);
} // namespace
