// The game framework's classes in scripts.
#include "bindings/LuaBinding.h"

#include "framework/GameObject.h"
#include "framework/Text.h"

namespace {
const ScriptClassRegistration<Kelvane::GameObject> s_GameObject(BindingSlot::GameObject);
const ScriptClassRegistration<Kelvane::Text> s_Text(BindingSlot::Text);
} // namespace
