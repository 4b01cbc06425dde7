// Script face of BullTreeClass: the sprite list of the game's classes.
#include "bindings/LuaBinding.h"
#include "game/app/GameClassScriptMethods.h"
#include "game/world/BullTreeClass.h"

// The machine is built in the initialiser list, so it already exists when the body takes the
// animations from the Lua arguments.
BullTreeClass::BullTreeClass(lua_State* state) : fallingSM(BuildBullTreeFallingSM(this)) {
    WorldObject::TakeScriptAnimations(*this, state);
}

int BullTreeClass::PushToLua(lua_State* state) { return PushUserdata(state, this, kScriptName); }

// The row of nulls stays last, as it marks the table's end.
const LuaMethodEntry<BullTreeClass> BullTreeClass::s_ScriptMethods[] = {
    GAME_CLASS_SPRITE_SCRIPT_METHODS(LUA_METHOD_ENTRY, BullTreeClass)
    {nullptr, nullptr},
};

namespace {
const ScriptClassRegistration<BullTreeClass> s_BullTreeClass(BindingSlot::BullTreeClass);
} // namespace
