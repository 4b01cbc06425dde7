// The game framework's classes in scripts.
#include "bindings/LuaBinding.h"

#include "framework/GameObject.h"
#include "framework/Layer.h"

namespace {
const ScriptClassRegistration<Kelvane::Layer> s_Layer(BindingSlot::Layer);
const ScriptClassRegistration<Kelvane::GameObject> s_GameObject(BindingSlot::GameObject);
} // namespace
