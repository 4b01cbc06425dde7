// Script face of MonkeyClass: the sprite list of the game's classes, nothing of its own.
#include "bindings/LuaBinding.h"
#include "game/app/GameClassScriptMethods.h"
#include "game/world/MonkeyClass.h"
#include "game/world/WorldObject.h"

MonkeyClass::MonkeyClass(lua_State* state) : atkSM(BuildAtkSM(this)) { WorldObject::TakeScriptAnimations(*this, state); }

int MonkeyClass::PushToLua(lua_State* state) { return PushUserdata(state, this, kScriptName); }

const LuaMethodEntry<MonkeyClass> MonkeyClass::s_ScriptMethods[] = {
    GAME_CLASS_SPRITE_SCRIPT_METHODS(LUA_METHOD_ENTRY, MonkeyClass)
    {nullptr, nullptr},
};

namespace {
const ScriptClassRegistration<MonkeyClass> s_MonkeyClass(BindingSlot::MonkeyClass);
} // namespace
