// Script face of BirdBuddyClass: the sprite list of the game's classes, nothing of its own.
#include "bindings/LuaBinding.h"
#include "game/app/GameClassScriptMethods.h"
#include "game/world/BirdBuddyClass.h"
#include "game/world/WorldObject.h"

BirdBuddyClass::BirdBuddyClass(lua_State* state) : BirdClass(state), buddySM(BuildBuddySM(this)) {
    reach = WorldObject::kReach;
}

int BirdBuddyClass::PushToLua(lua_State* state) { return PushUserdata(state, this, kScriptName); }

const LuaMethodEntry<BirdBuddyClass> BirdBuddyClass::s_ScriptMethods[] = {
    GAME_CLASS_SPRITE_SCRIPT_METHODS(LUA_METHOD_ENTRY, BirdBuddyClass)
    {nullptr, nullptr},
};

namespace {
const ScriptClassRegistration<BirdBuddyClass> s_BirdBuddyClass(BindingSlot::BirdBuddyClass);
} // namespace
