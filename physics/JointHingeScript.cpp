// Script face of JointHinge: its "JointHinge" constructor (scripts hand the joint to the engine; no methods).
#include "physics/Joint.h"

#include "framework/script/LuaValues.h"

#include "lua.hpp"

namespace Physics2D {

namespace {
float Number(lua_State* state, int index) { return static_cast<float>(luaL_checknumber(state, index)); }
} // namespace

// (anchor {X, Y}, limitDegrees, errorReduction); fewer arguments give a joint with no rows.
JointHinge::JointHinge(lua_State* state) {
    if (lua_gettop(state) < 3 || !lua_istable(state, 1)) return;
    *static_cast<JointNail*>(this) = JointNail(GetPoint2DFromLua(state, 1), Number(state, 3));
    SetTypeAndRows(TypeHinge, 2);
    m_AngleLimit = Number(state, 2);
}

int JointHinge::PushToLua(lua_State* state) { return PushUserdata(state, this, kScriptName); }

} // namespace Physics2D
