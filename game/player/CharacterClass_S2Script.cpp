// Script face of CharacterClass_S2: its script constructor and the sprite list of the
// game's classes.
#include "bindings/LuaBinding.h"
#include "game/app/GameClassScriptMethods.h"
#include "game/player/CharacterClass_S2.h"

CharacterClass_S2::CharacterClass_S2(lua_State* state) : CharacterClass(state) {
    BuildMachines();
    powerLevel = kStartPowerLevel;
}

int CharacterClass_S2::PushToLua(lua_State* state) { return PushUserdata(state, this, kScriptName); }

const LuaMethodEntry<CharacterClass_S2> CharacterClass_S2::s_ScriptMethods[] = {
    GAME_CLASS_SPRITE_SCRIPT_METHODS(LUA_METHOD_ENTRY, CharacterClass_S2)
    {nullptr, nullptr},
};

namespace {
const ScriptClassRegistration<CharacterClass_S2> s_CharacterClass_S2(BindingSlot::CharacterClass_S2);
} // namespace
