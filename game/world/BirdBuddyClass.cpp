// The golden bird's companion: construction, records, the per-frame step around its own
// BirdSM and the eating of its meat.
#include "game/world/BirdBuddyClass.h"

#include "collision/DynamicObject.h"
#include "core/Memory.h"
#include "framework/FindObject.h"
#include "game/app/MyGame.h"
#include "game/player/CharacterClass_S2.h"
#include "game/world/BirdSteps.h"
#include "game/world/CritterSteps.h"
#include "game/world/WorldObject.h"

CORE_IMPLEMENT_CLASS(BirdBuddyClass, "BirdBuddyClass")

namespace {
// The companions fly at this Z and must not collide with each other.
constexpr std::uint8_t kCompanionZ = 1;
// An eaten companion is put this far above where it lay, out of the way.
constexpr float kEatenRise = 1000.0f;
} // namespace

BirdBuddyClass::BirdBuddyClass() : buddySM(BuildBuddySM(this)) { reach = WorldObject::kReach; }

BirdBuddyClass::BirdBuddyClass(const BirdBuddyClass& source)
    : BirdClass(source), buddySM(WorldObject::CloneMachine(source.buddySM, this)) {
    reach = WorldObject::kReach;
}

Core::Object* BirdBuddyClass::Clone() { return ENGINE_NEW BirdBuddyClass(*this); }

void BirdBuddyClass::Save(Core::File& file) {
    BirdClass::Save(file);
    WorldObject::SaveMachines(file, buddySM);
}

void BirdBuddyClass::Load(Core::File& file) {
    BirdClass::Load(file);
    WorldObject::LoadMachines(file, buddySM);
}

void BirdBuddyClass::AddToStateHash(Kelvane::StateHash& hash) {
    BirdClass::AddToStateHash(hash);
    if (buddySM)
        hash.AddRecord(*buddySM);
    else
        hash.AddBool(false);
}

void BirdBuddyClass::OnStart() {
    BirdSteps::Start(*this);
    if (Collision2D::DynamicObject* collision = GetCollisionObject()) collision->SetCanCollid(kCompanionZ, false);
}

// The start's refusal of the other companions, and the Z and spear setting that the last
// FLY or DROP entry gave (MEAT and RESPAWN follow a DROP). A machine that has not yet
// entered its state has given neither; its next update does.
void BirdBuddyClass::RebuildAfterLoad() {
    Collision2D::DynamicObject* collision = GetCollisionObject();
    if (collision == nullptr) return;
    collision->SetCanCollid(kCompanionZ, false);
    if (!buddySM || buddySM->IsEntering()) return;
    if (buddySM->GetCurrentIndex() == kFly)
        SetFlyingCollision(*collision);
    else
        SetFallingCollision(*collision);
}

void BirdBuddyClass::Update(float dt) {
    if (CritterSteps::HoldWhilePaused(*this, savedVelocity, paused, wasPlaying)) return;
    WorldObject::UpdateMachine(buddySM, dt);
    WorldObject::UpdateReachBias(biasLeft, biasRight);
    if (!edible) return;
    auto* character = CritterSteps::EatingCharacter<CharacterClass_S2>(*this, false);
    if (character == nullptr) return;
    character->ate = true;
    edible = false;
    CritterSteps::FeedAndHide(*this, kFood);
    SetOldPositionXY(0.0f, GetPositionY() + kEatenRise);
}
