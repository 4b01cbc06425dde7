// Script face of Contact: its "Contact" constructor (scripts hand the joint to the engine; no methods).
#include "physics/Contact.h"

#include "framework/script/LuaValues.h"

#include "lua.hpp"

namespace Physics2D {

// No arguments are read: an empty contact that writes no rows.
Contact::Contact(lua_State*) {}

int Contact::PushToLua(lua_State* state) { return PushUserdata(state, this, kScriptName); }

} // namespace Physics2D
