// Script face of DragForce: its "DragForce" constructor (no methods).
#include "physics/Forces.h"

#include "framework/script/SavedNumbers.h"
#include "math/SavedValueBounds.h"

#include "lua.hpp"

namespace Physics2D {

// (linear, angular); with fewer arguments both stay 0.
DragForce::DragForce(lua_State* state) : Force(KindDrag) {
    if (lua_gettop(state) < 2) return;
    // A negative coefficient pushes along the motion and speeds the body up without bound.
    m_Linear = ScriptNumbers::NumberWithin(state, 1, "DragForce's linear coefficient", 0.0f, Math::kLargestSavedValue);
    m_Angular = ScriptNumbers::NumberWithin(state, 2, "DragForce's angular coefficient", 0.0f, Math::kLargestSavedValue);
}

int DragForce::PushToLua(lua_State* state) { return PushUserdata(state, this, kScriptName); }

int Forces::PushToLua(lua_State* state) { return Core::PushPointerUserdata(state, this, kScriptName); }

} // namespace Physics2D
