// Script face of JointSpring: its "JointSpring" constructor (scripts hand the joint to the engine; no methods).
#include "physics/Joint.h"

#include "framework/script/SavedNumbers.h"

#include "lua.hpp"

namespace Physics2D {

// (anchor {X, Y}, direction {X, Y}, stiffness, damping, errorReduction); fewer arguments
// give a joint with no rows.
JointSpring::JointSpring(lua_State* state) {
    if (lua_gettop(state) < 5 || !lua_istable(state, 1)) return;
    const Math::Point2D anchor = ScriptNumbers::SavedPoint(state, 1, "JointSpring's anchor");
    const Math::Vector2D direction = ScriptNumbers::SavedVector(state, 2, "JointSpring's direction");
    const float stiffness = ScriptNumbers::SavedNumber(state, 3, "JointSpring's stiffness");
    const float damping = ScriptNumbers::SavedNumber(state, 4, "JointSpring's damping");
    const float errorReduction = ScriptNumbers::SavedNumber(state, 5, "JointSpring's error reduction");
    *static_cast<JointNail*>(this) = JointNail(anchor, errorReduction);
    SetTypeAndRows(TypeSpring, 2);
    m_WorldAxis = direction;
    m_Stiffness = stiffness;
    m_Damping = damping;
}

int JointSpring::PushToLua(lua_State* state) { return PushUserdata(state, this, kScriptName); }

} // namespace Physics2D
