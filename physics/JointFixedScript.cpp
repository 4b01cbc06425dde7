// Script face of JointFixed: its "JointFixed" constructor (scripts hand the joint to the engine; no methods).
#include "physics/Joint.h"

#include "framework/script/LuaValues.h"

#include "lua.hpp"

namespace Physics2D {

namespace {
float Number(lua_State* state, int index) { return static_cast<float>(luaL_checknumber(state, index)); }
} // namespace

// (errorReduction); without it a joint with no rows.
JointFixed::JointFixed(lua_State* state) {
    SetTypeAndRows(TypeNone, 0);
    if (lua_gettop(state) < 1) return;
    SetErrorReduction(Number(state, 1));
    SetTypeAndRows(TypeFixed, 3);
}

int JointFixed::PushToLua(lua_State* state) { return PushUserdata(state, this, kScriptName); }

} // namespace Physics2D
