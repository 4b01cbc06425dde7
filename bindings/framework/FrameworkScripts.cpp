// The game framework's classes in scripts.
#include "bindings/LuaBinding.h"

#include "framework/GameObject.h"
#include "framework/Sound.h"

namespace {
const ScriptClassRegistration<Kelvane::GameObject> s_GameObject(BindingSlot::GameObject);
const ScriptClassRegistration<Kelvane::Sound> s_Sound(BindingSlot::Sound);
} // namespace
