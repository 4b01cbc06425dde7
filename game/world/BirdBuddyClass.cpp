// The golden bird's companion: construction, records, the per-frame step around its own
// BirdSM and the eating of its meat.
#include "game/world/BirdBuddyClass.h"

#include "collision/DynamicObject.h"
#include "core/Memory.h"
#include "framework/FindObject.h"
#include "game/app/MyGame.h"
#include "game/player/CharacterClass_S2.h"
#include "game/world/WorldObject.h"

CORE_IMPLEMENT_CLASS(BirdBuddyClass, "BirdBuddyClass")

namespace {
// The companions fly at this Z and must not collide with each other.
constexpr std::uint8_t kCompanionZ = 1;
// An eaten companion is put this far above where it lay, out of the way.
constexpr float kEatenRise = 1000.0f;
} // namespace

BirdBuddyClass::BirdBuddyClass() : birdSM(BuildBuddySM(this)) {}

BirdBuddyClass::BirdBuddyClass(const BirdBuddyClass& source)
    : BirdClass(source), birdSM(WorldObject::CloneMachine(source.birdSM, this)) {}

Core::Object* BirdBuddyClass::Clone() { return ENGINE_NEW BirdBuddyClass(*this); }

void BirdBuddyClass::Save(Core::File& file) {
    BirdClass::Save(file);
    WorldObject::SaveMachines(file, birdSM);
}

void BirdBuddyClass::Load(Core::File& file) {
    BirdClass::Load(file);
    WorldObject::LoadMachines(file, birdSM);
}

void BirdBuddyClass::OnStart() {
    edible = false;
    startX = static_cast<std::int32_t>(GetPositionX());
    startY = static_cast<std::int32_t>(GetPositionY());
    reach = WorldObject::kReach;
    biasLeft = 0;
    biasRight = 0;
    if (Collision2D::DynamicObject* collision = GetCollisionObject()) collision->SetCanCollid(kCompanionZ, false);
}

void BirdBuddyClass::Update(float dt) {
    if (WorldObject::HoldAndFreezeWhilePaused(*this, savedVelocity, paused, wasPlaying)) return;
    savedVelocity = WorldObject::CurrentVelocity(*this);
    WorldObject::UpdateMachine(birdSM, dt);
    WorldObject::UpdateReachBias(biasLeft, biasRight);
    if (!edible) return;
    auto* character = Kelvane::FindObject<CharacterClass_S2>(Core::String(WorldObject::kCharacterName));
    if (character == nullptr) return;
    if (!WorldObject::IsCharacterWithinReach(*this, reach, biasLeft, biasRight, false)) return;
    if (!GetVisible() || !WorldObject::IsCharacterSquatting() || !character->squatRequested) return;
    character->ate = true;
    edible = false;
    if (MyGame* game = GetMyGame()) game->food += kFood;
    SetVisible(false);
    SetOldPositionXY(0.0f, GetPositionY() + kEatenRise);
}
