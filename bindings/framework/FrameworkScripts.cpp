// The game framework's classes in scripts.
#include "bindings/LuaBinding.h"
#include "bindings/framework/GameScriptClass.h"

#include "framework/Camera.h"
#include "framework/GameObject.h"
#include "framework/Layer.h"
#include "framework/Level.h"
#include "framework/Viewport.h"

namespace {
const ScriptClassRegistration<Kelvane::Layer> s_Layer(BindingSlot::Layer);
const ScriptClassRegistration<Kelvane::Viewport> s_Viewport(BindingSlot::Viewport);
const ScriptClassRegistration<Kelvane::Camera> s_Camera(BindingSlot::Camera);
const ScriptClassRegistration<Kelvane::GameObject> s_GameObject(BindingSlot::GameObject);
const ScriptClassRegistration<Kelvane::Level> s_Level(BindingSlot::Level);
// The game is bound once, in the place of the game's own application class.
const ScriptClassRegistration<Kelvane::Game> s_Game(BindingSlot::MyGame);
} // namespace
