// The game framework's classes in scripts.
#include "bindings/LuaBinding.h"
#include "bindings/framework/GameScriptClass.h"

#include "framework/Camera.h"
#include "framework/GameObject.h"
#include "framework/Layer.h"
#include "framework/Level.h"
#include "framework/CircleEmitter.h"
#include "framework/DiskEmitter.h"
#include "framework/FilledRectangleEmitter.h"
#include "framework/LineEmitter.h"
#include "framework/ParticleEmitter.h"
#include "framework/ParticleSystem.h"
#include "framework/PointEmitter.h"
#include "framework/RectangleEmitter.h"
#include "framework/Sprite.h"
#include "framework/SpriteAnimation.h"
#include "framework/Text.h"
#include "framework/TileBank.h"
#include "framework/TileMap.h"
#include "framework/Sound.h"
#include "framework/Viewport.h"

namespace {
// These objects are in an unnamed namespace, so no other source file can refer to them. If this
// file is built into a static library, the linker has to be told to keep it, or none of these
// classes is registered.
const ScriptClassRegistration<Kelvane::TileBankEntry> s_TileBankEntry(BindingSlot::TileBankEntry);
const ScriptClassRegistration<Kelvane::TileBank> s_TileBank(BindingSlot::TileBank);
const ScriptClassRegistration<Kelvane::Layer> s_Layer(BindingSlot::Layer);
// Each class needs a slot of its own. Were this one given BindingSlot::Layer, s_Layer, constructed
// just before it, would already hold the slot; the second owner would be refused with a message on
// standard error, and scripts would have no viewport class.
const ScriptClassRegistration<Kelvane::Viewport> s_Viewport(BindingSlot::Viewport);
const ScriptClassRegistration<Kelvane::Camera> s_Camera(BindingSlot::Camera);
const ScriptClassRegistration<Kelvane::GameObject> s_GameObject(BindingSlot::GameObject);
const ScriptClassRegistration<Kelvane::SpriteAnimation> s_SpriteAnimation(BindingSlot::SpriteAnimation);
const ScriptClassRegistration<Kelvane::Sprite> s_Sprite(BindingSlot::Sprite);
const ScriptClassRegistration<Kelvane::Text> s_Text(BindingSlot::Text);
// Not the tile map of collision/TileMap.h: that is Collision2D::TileMap, registered separately in
// the slot CollisionTileMap.
const ScriptClassRegistration<Kelvane::TileMap> s_TileMap(BindingSlot::TileMap);
const ScriptClassRegistration<Kelvane::Sound> s_Sound(BindingSlot::Sound);
const ScriptClassRegistration<Kelvane::Level> s_Level(BindingSlot::Level);
const ScriptClassRegistration<Kelvane::ParticleEmitter> s_ParticleEmitter(BindingSlot::ParticleEmitter);
const ScriptClassRegistration<Kelvane::PointEmitter> s_PointEmitter(BindingSlot::PointEmitter);
const ScriptClassRegistration<Kelvane::LineEmitter> s_LineEmitter(BindingSlot::LineEmitter);
const ScriptClassRegistration<Kelvane::CircleEmitter> s_CircleEmitter(BindingSlot::CircleEmitter);
const ScriptClassRegistration<Kelvane::DiskEmitter> s_DiskEmitter(BindingSlot::DiskEmitter);
const ScriptClassRegistration<Kelvane::RectangleEmitter> s_RectangleEmitter(BindingSlot::RectangleEmitter);
const ScriptClassRegistration<Kelvane::FilledRectangleEmitter> s_FilledRectangleEmitter(
    BindingSlot::FilledRectangleEmitter);
// A further framework class needs its header included above, a slot of its own and one such
// object; RunScriptRegistrations then picks it up without being changed.
const ScriptClassRegistration<Kelvane::ParticleSystem> s_ParticleSystem(BindingSlot::ParticleSystem);
// The game is bound in the place of the game's own application class while the program
// has none: the application class takes the place over when it is linked in.
const ScriptClassRegistration<Kelvane::Game> s_Game(BindingSlot::MyGame, ScriptRegistration::Kind::StandIn);
} // namespace
