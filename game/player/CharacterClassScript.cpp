// Script face of CharacterClass: its script constructor, the sprite list of the game's
// classes and its place in the binding order.
#include "bindings/LuaBinding.h"
#include "game/app/GameClassScriptMethods.h"
#include "game/player/CharacterClass.h"

CharacterClass::CharacterClass(lua_State* state) : Kelvane::Sprite(state) { BuildMachines(); }

int CharacterClass::PushToLua(lua_State* state) { return PushUserdata(state, this, kScriptName); }

const LuaMethodEntry<CharacterClass> CharacterClass::s_ScriptMethods[] = {
    GAME_CLASS_SPRITE_SCRIPT_METHODS(LUA_METHOD_ENTRY, CharacterClass)
    {nullptr, nullptr},
};

namespace {
const ScriptClassRegistration<CharacterClass> s_CharacterClass(BindingSlot::CharacterClass);
} // namespace
