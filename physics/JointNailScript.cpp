// Script face of JointNail: its "JointNail" constructor (scripts hand the joint to the engine; no methods).
#include "physics/Joint.h"

#include "framework/script/SavedNumbers.h"

#include "lua.hpp"

namespace Physics2D {

// (anchor {X, Y}, errorReduction)
JointNail::JointNail(lua_State* state)
    : JointNail(ScriptNumbers::SavedPoint(state, 1, "JointNail's anchor"),
                ScriptNumbers::SavedNumber(state, 2, "JointNail's error reduction")) {}

int JointNail::PushToLua(lua_State* state) { return PushUserdata(state, this, kScriptName); }

} // namespace Physics2D
