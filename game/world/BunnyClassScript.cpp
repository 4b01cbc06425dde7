// Script face of BunnyClass: the sprite list of the game's classes, nothing of its own.
#include "bindings/LuaBinding.h"
#include "game/app/GameClassScriptMethods.h"
#include "game/world/BunnyClass.h"
#include "game/world/WorldObject.h"

BunnyClass::BunnyClass(lua_State* state) : animationSM(BuildAnimationSM(this)) {
    WorldObject::TakeScriptAnimations(*this, state);
}

int BunnyClass::PushToLua(lua_State* state) { return PushUserdata(state, this, kScriptName); }

const LuaMethodEntry<BunnyClass> BunnyClass::s_ScriptMethods[] = {
    GAME_CLASS_SPRITE_SCRIPT_METHODS(LUA_METHOD_ENTRY, BunnyClass)
    {nullptr, nullptr},
};

namespace {
const ScriptClassRegistration<BunnyClass> s_BunnyClass(BindingSlot::BunnyClass);
} // namespace
