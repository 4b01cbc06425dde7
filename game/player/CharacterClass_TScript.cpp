// Script face of CharacterClass_T: its script constructor and the sprite list of the
// game's classes.
#include "bindings/LuaBinding.h"
#include "game/app/GameClassScriptMethods.h"
#include "game/player/CharacterClass_T.h"

CharacterClass_T::CharacterClass_T(lua_State* state) : CharacterClass(state) { BuildOwnMachines(); }

int CharacterClass_T::PushToLua(lua_State* state) { return PushUserdata(state, this, kScriptName); }

const LuaMethodEntry<CharacterClass_T> CharacterClass_T::s_ScriptMethods[] = {
    GAME_CLASS_SPRITE_SCRIPT_METHODS(LUA_METHOD_ENTRY, CharacterClass_T)
    {nullptr, nullptr},
};

namespace {
const ScriptClassRegistration<CharacterClass_T> s_CharacterClass_T(BindingSlot::CharacterClass_T);
} // namespace
