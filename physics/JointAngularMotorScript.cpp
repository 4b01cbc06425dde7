// Script face of JointAngularMotor: its "JointAngularMotor" constructor (scripts hand the joint to the engine; no methods).
#include "physics/Joint.h"

#include "framework/script/SavedNumbers.h"
#include "physics/PhysicsSettings.h"

#include "lua.hpp"

namespace Physics2D {

// (speed, maxTorque); fewer arguments give a joint with no rows.
JointAngularMotor::JointAngularMotor(lua_State* state) {
    if (lua_gettop(state) < 2) return;
    m_Speed = ScriptNumbers::SavedNumber(state, 1, "JointAngularMotor's speed");
    m_MaximumTorque =
        ScriptNumbers::RowBound(state, 2, "JointAngularMotor's maximum torque", PhysicsSettings::PlusInfinity);
    SetTypeAndRows(TypeAngularMotor, 1);
}

int JointAngularMotor::PushToLua(lua_State* state) { return PushUserdata(state, this, kScriptName); }

} // namespace Physics2D
