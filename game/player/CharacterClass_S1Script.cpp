// Script face of CharacterClass_S1: its script constructor and the sprite list of the
// game's classes.
#include "bindings/LuaBinding.h"
#include "game/app/GameClassScriptMethods.h"
#include "game/player/CharacterClass_S1.h"

// The base part builds its machines only when animations were given; this class's own
// are always built.
CharacterClass_S1::CharacterClass_S1(lua_State* state) : CharacterClass(state) {
    BuildMachines_S1();
    powerLevel = kStartPowerLevel;
}

int CharacterClass_S1::PushToLua(lua_State* state) { return PushUserdata(state, this, kScriptName); }

const LuaMethodEntry<CharacterClass_S1> CharacterClass_S1::s_ScriptMethods[] = {
    GAME_CLASS_SPRITE_SCRIPT_METHODS(LUA_METHOD_ENTRY, CharacterClass_S1)
    {nullptr, nullptr},
};

namespace {
const ScriptClassRegistration<CharacterClass_S1> s_CharacterClass_S1(BindingSlot::CharacterClass_S1);
} // namespace
