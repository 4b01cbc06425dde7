// Script face of BBQClass: the sprite list of the game's classes, nothing of its own.
#include "bindings/LuaBinding.h"
#include "game/app/GameClassScriptMethods.h"
#include "game/world/BBQClass.h"
#include "game/world/WorldObject.h"

BBQClass::BBQClass(lua_State* state) { WorldObject::TakeScriptAnimations(*this, state); }

int BBQClass::PushToLua(lua_State* state) { return PushUserdata(state, this, kScriptName); }

const LuaMethodEntry<BBQClass> BBQClass::s_ScriptMethods[] = {
    GAME_CLASS_SPRITE_SCRIPT_METHODS(LUA_METHOD_ENTRY, BBQClass)
    {nullptr, nullptr},
};

namespace {
const ScriptClassRegistration<BBQClass> s_BBQClass(BindingSlot::BBQClass);
} // namespace
