// Script face of JointSpring: its "JointSpring" constructor (scripts hand the joint to the engine; no methods).
#include "physics/Joint.h"

#include "framework/script/LuaValues.h"

#include "lua.hpp"

namespace Physics2D {

namespace {
float Number(lua_State* state, int index) { return static_cast<float>(luaL_checknumber(state, index)); }
} // namespace

// (anchor {X, Y}, direction {X, Y}, stiffness, damping, errorReduction); fewer arguments
// give a joint with no rows.
JointSpring::JointSpring(lua_State* state) {
    if (lua_gettop(state) < 5 || !lua_istable(state, 1)) return;
    const Math::Point2D anchor = GetPoint2DFromLua(state, 1);
    const Math::Vector2D direction = GetVector2DFromLua(state, 2);
    const float stiffness = Number(state, 3);
    const float damping = Number(state, 4);
    const float errorReduction = Number(state, 5);
    *static_cast<JointNail*>(this) = JointNail(anchor, errorReduction);
    SetTypeAndRows(TypeSpring, 2);
    m_WorldAxis = direction;
    m_Stiffness = stiffness;
    m_Damping = damping;
}

int JointSpring::PushToLua(lua_State* state) { return PushUserdata(state, this, kScriptName); }

} // namespace Physics2D
