// Script face of GravityForce: its "GravityForce" constructor (no methods).
#include "physics/Forces.h"

#include "framework/script/SavedNumbers.h"

#include "lua.hpp"

namespace Physics2D {

// (direction {X, Y}, acceleration); anything else gives direction (0, 0), acceleration 0.
GravityForce::GravityForce(lua_State* state) : Force(KindGravity) {
    if (lua_gettop(state) < 2 || !lua_istable(state, 1)) return;
    m_Acceleration = ScriptNumbers::SavedNumber(state, 2, "GravityForce's acceleration");
    m_Direction = ScriptNumbers::SavedVector(state, 1, "GravityForce's direction");
    m_Direction.Normalize();
}

int GravityForce::PushToLua(lua_State* state) { return PushUserdata(state, this, kScriptName); }

} // namespace Physics2D
