// Script face of TreeClass: the sprite list of the game's classes.
#include "bindings/LuaBinding.h"
#include "game/app/GameClassScriptMethods.h"
#include "game/world/TreeClass.h"

TreeClass::TreeClass(lua_State* state) : fallingSM(BuildTreeFallingSM(this)) {
    WorldObject::TakeScriptAnimations(*this, state);
}

int TreeClass::PushToLua(lua_State* state) { return PushUserdata(state, this, kScriptName); }

const LuaMethodEntry<TreeClass> TreeClass::s_ScriptMethods[] = {
    GAME_CLASS_SPRITE_SCRIPT_METHODS(LUA_METHOD_ENTRY, TreeClass)
    {nullptr, nullptr},
};

namespace {
const ScriptClassRegistration<TreeClass> s_TreeClass(BindingSlot::TreeClass);
} // namespace
