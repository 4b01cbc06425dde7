// The game framework's classes in scripts.
#include "bindings/LuaBinding.h"

#include "framework/Camera.h"
#include "framework/GameObject.h"
#include "framework/Layer.h"
#include "framework/Level.h"
#include "framework/Sound.h"
#include "framework/Viewport.h"

namespace {
const ScriptClassRegistration<Kelvane::Layer> s_Layer(BindingSlot::Layer);
const ScriptClassRegistration<Kelvane::Viewport> s_Viewport(BindingSlot::Viewport);
const ScriptClassRegistration<Kelvane::Camera> s_Camera(BindingSlot::Camera);
const ScriptClassRegistration<Kelvane::GameObject> s_GameObject(BindingSlot::GameObject);
const ScriptClassRegistration<Kelvane::Sound> s_Sound(BindingSlot::Sound);
const ScriptClassRegistration<Kelvane::Level> s_Level(BindingSlot::Level);
} // namespace
