// Script face of BullClass: the sprite list of the game's classes.
#include "bindings/LuaBinding.h"
#include "game/app/GameClassScriptMethods.h"
#include "game/world/BullClass.h"

BullClass::BullClass(lua_State* state) : aggroSM(BuildAggroSM(this)) { WorldObject::TakeScriptAnimations(*this, state); }

int BullClass::PushToLua(lua_State* state) { return PushUserdata(state, this, kScriptName); }

const LuaMethodEntry<BullClass> BullClass::s_ScriptMethods[] = {
    GAME_CLASS_SPRITE_SCRIPT_METHODS(LUA_METHOD_ENTRY, BullClass)
    {nullptr, nullptr},
};

namespace {
const ScriptClassRegistration<BullClass> s_BullClass(BindingSlot::BullClass);
} // namespace
