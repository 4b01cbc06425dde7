// Script face of JointHinge: its "JointHinge" constructor (scripts hand the joint to the engine; no methods).
#include "physics/Joint.h"

#include "framework/script/SavedNumbers.h"
#include "math/SavedValueBounds.h"

#include "lua.hpp"

namespace Physics2D {

namespace {
// Degrees in a turn: the relative angle a limit is compared with is less than it either way.
constexpr float kLimitTurn = 360.0f;
} // namespace

// (anchor {X, Y}, limitDegrees, errorReduction); fewer arguments give a joint with no rows.
JointHinge::JointHinge(lua_State* state) {
    if (lua_gettop(state) < 3 || !lua_istable(state, 1)) return;
    const Math::Point2D anchor = ScriptNumbers::SavedPoint(state, 1, "JointHinge's anchor");
    // A relative angle stays within a turn either way; a limit below minus a turn would push
    // the bodies by an excess as large as the limit itself, past what a saved body may hold.
    const float limit =
        ScriptNumbers::NumberWithin(state, 2, "JointHinge's angle limit", -kLimitTurn, Math::kLargestSavedValue);
    const float errorReduction = ScriptNumbers::SavedNumber(state, 3, "JointHinge's error reduction");
    *static_cast<JointNail*>(this) = JointNail(anchor, errorReduction);
    SetTypeAndRows(TypeHinge, 2);
    m_AngleLimit = limit;
}

int JointHinge::PushToLua(lua_State* state) { return PushUserdata(state, this, kScriptName); }

} // namespace Physics2D
