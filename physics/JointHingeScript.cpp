// Script face of JointHinge: its "JointHinge" constructor (scripts hand the joint to the engine; no methods).
#include "physics/Joint.h"

#include "framework/script/SavedNumbers.h"

#include "lua.hpp"

namespace Physics2D {

// (anchor {X, Y}, limitDegrees, errorReduction); fewer arguments give a joint with no rows.
JointHinge::JointHinge(lua_State* state) {
    if (lua_gettop(state) < 3 || !lua_istable(state, 1)) return;
    const Math::Point2D anchor = ScriptNumbers::SavedPoint(state, 1, "JointHinge's anchor");
    const float limit = ScriptNumbers::SavedNumber(state, 2, "JointHinge's angle limit");
    const float errorReduction = ScriptNumbers::SavedNumber(state, 3, "JointHinge's error reduction");
    *static_cast<JointNail*>(this) = JointNail(anchor, errorReduction);
    SetTypeAndRows(TypeHinge, 2);
    m_AngleLimit = limit;
}

int JointHinge::PushToLua(lua_State* state) { return PushUserdata(state, this, kScriptName); }

} // namespace Physics2D
