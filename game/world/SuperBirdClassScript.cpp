// Script face of SuperBirdClass: the sprite list of the game's classes, nothing of its own.
#include "bindings/LuaBinding.h"
#include "game/app/GameClassScriptMethods.h"
#include "game/world/SuperBirdClass.h"
#include "game/world/WorldObject.h"

SuperBirdClass::SuperBirdClass(lua_State* state) : BirdClass(state), goldenSM(BuildGoldenSM(this)) {
    reach = WorldObject::kReach;
}

int SuperBirdClass::PushToLua(lua_State* state) { return PushUserdata(state, this, kScriptName); }

const LuaMethodEntry<SuperBirdClass> SuperBirdClass::s_ScriptMethods[] = {
    GAME_CLASS_SPRITE_SCRIPT_METHODS(LUA_METHOD_ENTRY, SuperBirdClass)
    {nullptr, nullptr},
};

namespace {
const ScriptClassRegistration<SuperBirdClass> s_SuperBirdClass(BindingSlot::SuperBirdClass);
} // namespace
