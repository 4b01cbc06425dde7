// The parts of the binding template shared by every class.
#include "bindings/LuaBinding.h"

namespace ScriptBinding {

int CollectNothing(lua_State*) { return 0; }

} // namespace ScriptBinding
