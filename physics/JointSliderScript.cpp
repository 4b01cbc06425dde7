// Script face of JointSlider: its "JointSlider" constructor (scripts hand the joint to the engine; no methods).
#include "physics/Joint.h"

#include "framework/script/SavedNumbers.h"

#include "lua.hpp"

namespace Physics2D {

// (axis {X, Y}, errorReduction); fewer arguments give a joint with no rows.
JointSlider::JointSlider(lua_State* state) {
    if (lua_gettop(state) < 2 || !lua_istable(state, 1)) return;
    const Math::Vector2D axis = ScriptNumbers::SavedVector(state, 1, "JointSlider's axis");
    const float errorReduction = ScriptNumbers::SavedNumber(state, 2, "JointSlider's error reduction");
    SetTypeAndRows(TypeSlider, 2);
    m_WorldAxis = axis;
    SetErrorReduction(errorReduction);
}

int JointSlider::PushToLua(lua_State* state) { return PushUserdata(state, this, kScriptName); }

} // namespace Physics2D
