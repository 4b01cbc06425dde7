// Script face of BirdShitClass: the bird's script constructor and the sprite list of the game's
// classes, nothing of its own.
#include "bindings/LuaBinding.h"
#include "game/app/GameClassScriptMethods.h"
#include "game/world/BirdShitClass.h"

BirdShitClass::BirdShitClass(lua_State* state) : BirdClass(state) {}

int BirdShitClass::PushToLua(lua_State* state) { return PushUserdata(state, this, kScriptName); }

const LuaMethodEntry<BirdShitClass> BirdShitClass::s_ScriptMethods[] = {
    GAME_CLASS_SPRITE_SCRIPT_METHODS(LUA_METHOD_ENTRY, BirdShitClass)
    {nullptr, nullptr},
};

namespace {
const ScriptClassRegistration<BirdShitClass> s_BirdShitClass(BindingSlot::BirdShitClass);
} // namespace
