// Script face of Mushroom_S1: the roast food's script constructor, then its machine; the
// sprite list of the game's classes, nothing of its own.
#include "bindings/LuaBinding.h"
#include "game/app/GameClassScriptMethods.h"
#include "game/world/Mushroom_S1.h"

Mushroom_S1::Mushroom_S1(lua_State* state) : BBQClass(state), mushSM(BuildMushSM(this)) {}

int Mushroom_S1::PushToLua(lua_State* state) { return PushUserdata(state, this, kScriptName); }

const LuaMethodEntry<Mushroom_S1> Mushroom_S1::s_ScriptMethods[] = {
    GAME_CLASS_SPRITE_SCRIPT_METHODS(LUA_METHOD_ENTRY, Mushroom_S1)
    {nullptr, nullptr},
};

namespace {
const ScriptClassRegistration<Mushroom_S1> s_Mushroom_S1(BindingSlot::Mushroom_S1);
} // namespace
