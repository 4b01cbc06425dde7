// Script face of JointFixed: its "JointFixed" constructor (scripts hand the joint to the engine; no methods).
#include "physics/Joint.h"

#include "framework/script/SavedNumbers.h"

#include "lua.hpp"

namespace Physics2D {

// (errorReduction); without it a joint with no rows.
JointFixed::JointFixed(lua_State* state) {
    SetTypeAndRows(TypeNone, 0);
    if (lua_gettop(state) < 1) return;
    SetErrorReduction(ScriptNumbers::SavedNumber(state, 1, "JointFixed's error reduction"));
    SetTypeAndRows(TypeFixed, 3);
}

int JointFixed::PushToLua(lua_State* state) { return PushUserdata(state, this, kScriptName); }

} // namespace Physics2D
