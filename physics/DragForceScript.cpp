// Script face of DragForce: its "DragForce" constructor (no methods).
#include "physics/Forces.h"

#include "lua.hpp"

namespace Physics2D {

// (linear, angular); with fewer arguments both stay 0.
DragForce::DragForce(lua_State* state) : Force(KindDrag) {
    if (lua_gettop(state) < 2) return;
    m_Linear = static_cast<float>(luaL_checknumber(state, 1));
    m_Angular = static_cast<float>(luaL_checknumber(state, 2));
}

int DragForce::PushToLua(lua_State* state) { return PushUserdata(state, this, kScriptName); }

int Forces::PushToLua(lua_State* state) { return Core::PushPointerUserdata(state, this, kScriptName); }

} // namespace Physics2D
