// Script face of BBQFruitClass_T: the roast food's script constructor, then its machine;
// the sprite list of the game's classes, nothing of its own.
#include "bindings/LuaBinding.h"
#include "game/app/GameClassScriptMethods.h"
#include "game/world/BBQFruitClass_T.h"

BBQFruitClass_T::BBQFruitClass_T(lua_State* state) : BBQClass(state), pineSM(BuildPineSM(this)) {}

int BBQFruitClass_T::PushToLua(lua_State* state) { return PushUserdata(state, this, kScriptName); }

const LuaMethodEntry<BBQFruitClass_T> BBQFruitClass_T::s_ScriptMethods[] = {
    GAME_CLASS_SPRITE_SCRIPT_METHODS(LUA_METHOD_ENTRY, BBQFruitClass_T)
    {nullptr, nullptr},
};

namespace {
const ScriptClassRegistration<BBQFruitClass_T> s_BBQFruitClass_T(BindingSlot::BBQFruitClass_T);
} // namespace
