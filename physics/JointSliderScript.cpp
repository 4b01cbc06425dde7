// Script face of JointSlider: its "JointSlider" constructor (scripts hand the joint to the engine; no methods).
#include "physics/Joint.h"

#include "framework/script/LuaValues.h"

#include "lua.hpp"

namespace Physics2D {

namespace {
float Number(lua_State* state, int index) { return static_cast<float>(luaL_checknumber(state, index)); }
} // namespace

// (axis {X, Y}, errorReduction); fewer arguments give a joint with no rows.
JointSlider::JointSlider(lua_State* state) {
    if (lua_gettop(state) < 2 || !lua_istable(state, 1)) return;
    const Math::Vector2D axis = GetVector2DFromLua(state, 1);
    const float errorReduction = Number(state, 2);
    SetTypeAndRows(TypeSlider, 2);
    m_WorldAxis = axis;
    SetErrorReduction(errorReduction);
}

int JointSlider::PushToLua(lua_State* state) { return PushUserdata(state, this, kScriptName); }

} // namespace Physics2D
