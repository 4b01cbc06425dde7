// The bull's object: construction, records and the per-frame step around its machine.
#include "game/world/BullClass.h"

#include "core/Memory.h"
#include "framework/FindObject.h"
#include "game/app/MyGame.h"

CORE_IMPLEMENT_CLASS(BullClass, "BullClass")

namespace {

// Pixels around the bull within which the character eats it.
constexpr double kEatReach = 30.0;
constexpr float kEatenFood = 100.0f;
constexpr std::int32_t kEatenPowerLevel = 2;
// Pull of a bull in the air, added once more every frame until it lands.
constexpr float kAirGravity = 10.0f;
constexpr std::uint32_t kGroundLine = 0;
constexpr std::uint32_t kWallLine = 2;
// The character gets its jump back at the far left of the stretch, facing left.
constexpr double kJumpBackX = 1600.0;
constexpr std::int32_t kDefaultRange = 300;

} // namespace

BullClass::BullClass() : aggroSM(BuildAggroSM(this)) {}

BullClass::BullClass(const BullClass& source)
    : Kelvane::Sprite(source), aggroSM(WorldObject::CloneMachine(source.aggroSM, this)) {}

Core::Object* BullClass::Clone() { return ENGINE_NEW BullClass(*this); }

void BullClass::Save(Core::File& file) {
    Kelvane::Sprite::Save(file);
    WorldObject::SaveMachines(file, aggroSM);
}

void BullClass::Load(Core::File& file) {
    Kelvane::Sprite::Load(file);
    WorldObject::LoadMachines(file, aggroSM);
}

void BullClass::OnStart() {
    dead = false;
    range = kDefaultRange;
    calm = false;
    hitBySpear = false;
    paused = false;
    wasPlaying = false;
}

void BullClass::Update(float dt) {
    if (WorldObject::HoldAndFreezeWhilePaused(*this, savedVelocity, paused, wasPlaying)) return;
    savedVelocity = WorldObject::CurrentVelocity(*this);
    WorldObject::UpdateMachine(aggroSM, dt);
    CheckEaten();
    ApplyGround();
    CheckWall();
    ReturnSpear();
    CheckSpearHit();
    GiveJumpBackFarLeft();
}

void BullClass::ApplyGround() {
    if (WorldObject::IsOnLine(*this, kGroundLine))
        RemoveAllForces();
    else
        WorldObject::AddGravity(*this, kAirGravity);
}

void BullClass::CheckWall() {
    if (!WorldObject::IsOnLine(*this, kWallLine)) return;
    RemoveAllForces();
    SetVelocity(Math::Vector2D(0.0f, 0.0f));
    dead = true;
}

// ---------------------------------------------------------------------------------------
// The character and the spear

void BullClass::CheckEaten() {}
void BullClass::ReturnSpear() {}
void BullClass::CheckSpearHit() {}
void BullClass::GiveJumpBackFarLeft() {}
void BullClass::SetCharacterCanJump(bool canJump) { (void)canJump; }
bool BullClass::IsCharacterDead() const { return false; }
bool BullClass::HasCharacterJumped() const { return false; }
double BullClass::CharacterX() const { return 0.0; }
double BullClass::CharacterSpriteX() const { return 0.0; }
