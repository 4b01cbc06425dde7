// Script face of JointNail: its "JointNail" constructor (scripts hand the joint to the engine; no methods).
#include "physics/Joint.h"

#include "framework/script/LuaValues.h"

#include "lua.hpp"

namespace Physics2D {

namespace {
float Number(lua_State* state, int index) { return static_cast<float>(luaL_checknumber(state, index)); }
} // namespace

// (anchor {X, Y}, errorReduction)
JointNail::JointNail(lua_State* state) : JointNail(GetPoint2DFromLua(state, 1), Number(state, 2)) {}

int JointNail::PushToLua(lua_State* state) { return PushUserdata(state, this, kScriptName); }

} // namespace Physics2D
