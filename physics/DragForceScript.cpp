// Script face of DragForce: its "DragForce" constructor (no methods).
#include "physics/Forces.h"

#include "framework/script/SavedNumbers.h"

#include "lua.hpp"

namespace Physics2D {

// (linear, angular); with fewer arguments both stay 0.
DragForce::DragForce(lua_State* state) : Force(KindDrag) {
    if (lua_gettop(state) < 2) return;
    m_Linear = ScriptNumbers::SavedNumber(state, 1, "DragForce's linear coefficient");
    m_Angular = ScriptNumbers::SavedNumber(state, 2, "DragForce's angular coefficient");
}

int DragForce::PushToLua(lua_State* state) { return PushUserdata(state, this, kScriptName); }

int Forces::PushToLua(lua_State* state) { return Core::PushPointerUserdata(state, this, kScriptName); }

} // namespace Physics2D
