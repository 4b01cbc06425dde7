// The game framework's classes in scripts.
#include "bindings/LuaBinding.h"

#include "framework/GameObject.h"

namespace {
const ScriptClassRegistration<Kelvane::GameObject> s_GameObject(BindingSlot::GameObject);
} // namespace
