// Script face of JointAngularMotor: its "JointAngularMotor" constructor (scripts hand the joint to the engine; no methods).
#include "physics/Joint.h"

#include "framework/script/LuaValues.h"

#include "lua.hpp"

namespace Physics2D {

namespace {
float Number(lua_State* state, int index) { return static_cast<float>(luaL_checknumber(state, index)); }
} // namespace

// (speed, maxTorque); fewer arguments give a joint with no rows.
JointAngularMotor::JointAngularMotor(lua_State* state) {
    if (lua_gettop(state) < 2) return;
    m_Speed = Number(state, 1);
    m_MaximumTorque = Number(state, 2);
    SetTypeAndRows(TypeAngularMotor, 1);
}

int JointAngularMotor::PushToLua(lua_State* state) { return PushUserdata(state, this, kScriptName); }

} // namespace Physics2D
