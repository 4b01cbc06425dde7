// The parts of the binding template shared by every class.
#include "bindings/LuaBinding.h"

namespace ScriptBinding {

int ForwardedCallScope::s_Depth = 0;

int RaiseScriptError(lua_State* script, lua_State* caller) {
    const char* message = lua_tostring(script, -1);
    lua_pushstring(caller, message != nullptr ? message : "error in the object's script");
    lua_pop(script, 1);
    return lua_error(caller);
}

} // namespace ScriptBinding
