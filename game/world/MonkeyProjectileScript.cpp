// Script face of MonkeyProjectile: the monkey's script constructor; the sprite list of
// the game's classes, nothing of its own.
#include "bindings/LuaBinding.h"
#include "game/app/GameClassScriptMethods.h"
#include "game/world/MonkeyProjectile.h"

MonkeyProjectile::MonkeyProjectile(lua_State* state) : MonkeyClass(state) {}

int MonkeyProjectile::PushToLua(lua_State* state) { return PushUserdata(state, this, kScriptName); }

const LuaMethodEntry<MonkeyProjectile> MonkeyProjectile::s_ScriptMethods[] = {
    GAME_CLASS_SPRITE_SCRIPT_METHODS(LUA_METHOD_ENTRY, MonkeyProjectile)
    {nullptr, nullptr},
};

namespace {
const ScriptClassRegistration<MonkeyProjectile> s_MonkeyProjectile(BindingSlot::MonkeyProjectile);
} // namespace
