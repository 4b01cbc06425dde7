// Registers the keyboard and the mouse with the method tables of their classes.
#include "bindings/input/InputScripts.h"

#include "bindings/LuaBinding.h"

namespace {
const ScriptClassRegistration<Input::KeyboardImp> s_KeyboardImp(BindingSlot::KeyboardImp);
const ScriptClassRegistration<Input::MouseImp> s_MouseImp(BindingSlot::MouseImp);
} // namespace
