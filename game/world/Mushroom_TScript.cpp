// Script face of Mushroom_T: the roast food's script constructor, then "mush"; the sprite
// list of the game's classes.
#include "bindings/LuaBinding.h"
#include "game/app/GameClassScriptMethods.h"
#include "game/world/Mushroom_T.h"

Mushroom_T::Mushroom_T(lua_State* state) : BBQClass(state), mushSM(BuildMushroomTMushSM(this)) {}

int Mushroom_T::PushToLua(lua_State* state) { return PushUserdata(state, this, kScriptName); }

const LuaMethodEntry<Mushroom_T> Mushroom_T::s_ScriptMethods[] = {
    GAME_CLASS_SPRITE_SCRIPT_METHODS(LUA_METHOD_ENTRY, Mushroom_T)
    {nullptr, nullptr},
};

namespace {
const ScriptClassRegistration<Mushroom_T> s_Mushroom_T(BindingSlot::Mushroom_T);
} // namespace
