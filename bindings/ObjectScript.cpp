// Registers "Object": scripts can create bare objects and pass them on.
#include "bindings/ObjectScript.h"

#include "bindings/LuaBinding.h"

namespace {
const ScriptClassRegistration<Core::Object> s_Object(BindingSlot::Object);
} // namespace
