// The bull's object: construction, records and the per-frame step around its machine.
#include "game/world/BullClass.h"

#include "core/Memory.h"
#include "framework/FindObject.h"
#include "game/app/MyGame.h"
#include "game/player/CharacterClass.h"
#include "game/player/SpearClass.h"
#include "game/world/RecordBounds.h"

#include <cmath>
#include <limits>

CORE_IMPLEMENT_CLASS(BullClass, "BullClass")

namespace {

// Pixels either side of the bull within which the character eats it.
constexpr double kEatReach = 30.0;
constexpr float kEatenFood = 100.0f;
constexpr std::int32_t kEatenPowerLevel = 2;
// Pull of a bull in the air, added once more every frame until it lands.
constexpr float kAirGravity = 10.0f;
constexpr std::uint32_t kGroundLine = 0;
constexpr std::uint32_t kWallLine = 2;
// The character gets its jump back at the far left of the stretch, facing left.
constexpr double kJumpBackX = 1600.0;

CharacterClass* FindCharacter() { return Kelvane::FindObject<CharacterClass>(WorldObject::kCharacterName); }

} // namespace

BullClass::BullClass() : aggroSM(BuildAggroSM(this)) {}

BullClass::BullClass(const BullClass& source)
    : Kelvane::Sprite(source), aggroSM(WorldObject::CloneMachine(source.aggroSM, this)) {}

Core::Object* BullClass::Clone() { return ENGINE_NEW BullClass(*this); }

// The record's checked values, for its writer and its reader alike. The chase range is a
// distance within the stage.
static void CheckBullRecord(Core::File& file, const BullFields& fields) {
    Core::RecordCheck check(file, "the bull");
    check.Within("range", fields.range, 0, RecordBounds::kLargestWholeCoordinate);
    RecordBounds::CheckSavedVelocity(check, fields.savedVelocity);
}

void BullClass::Save(Core::File& file) {
    Kelvane::Sprite::Save(file);
    CheckBullRecord(file, *this);
    WorldObject::SaveOwnRecord(file, static_cast<BullFields&>(*this), aggroSM);
}

void BullClass::Load(Core::File& file) {
    Kelvane::Sprite::Load(file);
    WorldObject::LoadOwnRecord(file, static_cast<BullFields&>(*this), aggroSM);
    CheckBullRecord(file, *this);
}

void BullClass::AddToStateHash(Kelvane::StateHash& hash) {
    WorldObject::HashOwnState(hash, static_cast<const BullFields&>(*this), aggroSM);
}

void BullClass::OnStart() { static_cast<BullFields&>(*this) = BullFields(); }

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

// Eaten: a dead bull within 30 px of the squatting character feeds it and gives its spear
// power level 2; the bull then leaves the level at the layer's next update.
void BullClass::CheckEaten() {
    if (!dead) return;
    CharacterClass* character = FindCharacter();
    if (character == nullptr) return;
    if (std::fabs(static_cast<double>(GetPositionX()) - character->GetPositionX()) > kEatReach) return;
    if (character->GetCurrentAnimationIndex() != WorldObject::kSquatAnimation || !character->squatRequested) return;
    character->ate = true;
    character->powerLevel = kEatenPowerLevel;
    character->ApplyPowerLevel();
    if (MyGame* game = GetMyGame()) game->food += kEatenFood;
    Destroy();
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

// A spear lying free ahead of an idle or walking bull that it has not hit goes back to
// its respawn place, every frame these hold.
void BullClass::ReturnSpear() {
    SpearClass* spear = Kelvane::FindObject<SpearClass>(WorldObject::kSpearName);
    if (spear == nullptr || IsCharacterDead() || GetCurrentAnimationIndex() >= kDeadAnimation) return;
    if (spear->inHand || spear->flying || hitBySpear) return;
    if (static_cast<double>(spear->GetPositionX()) < static_cast<double>(GetPositionX()) - range) return;
    spear->Respawn(0, 0);
}

void BullClass::CheckSpearHit() {
    const SpearClass* spear = Kelvane::FindObject<SpearClass>(WorldObject::kSpearName);
    if (spear != nullptr && spear->flying && WorldObject::IsHitBySpear(*this)) hitBySpear = true;
}

void BullClass::GiveJumpBackFarLeft() {
    CharacterClass* character = FindCharacter();
    if (character != nullptr && character->GetPositionX() <= kJumpBackX && character->GetFlipHorizontal())
        character->canJump = true;
}

// ---------------------------------------------------------------------------------------
// The character, looked up by name on every use

void BullClass::SetCharacterCanJump(bool canJump) {
    if (CharacterClass* character = FindCharacter()) character->canJump = canJump;
}

// Without a character there is nobody to chase: it counts as dead, and its x as no
// number, which no distance test passes.
bool BullClass::IsCharacterDead() const {
    const CharacterClass* character = FindCharacter();
    return character == nullptr || character->dead;
}

bool BullClass::HasCharacterJumped() const {
    const CharacterClass* character = FindCharacter();
    return character != nullptr && character->jumpStarted;
}

double BullClass::CharacterX() const {
    const CharacterClass* character = FindCharacter();
    return character != nullptr ? character->GetPositionX() : std::numeric_limits<double>::quiet_NaN();
}
