// The pineapple's object: construction, records and the per-frame step around PINE_SM:
// held still while the character is within reach, eaten when it squats there.
#include "game/world/BBQFruitClass_T.h"

#include "collision/DynamicObject.h"
#include "core/Memory.h"
#include "framework/FindObject.h"
#include "game/app/MyGame.h"
#include "game/player/CharacterClass_T.h"
#include "game/world/CritterSteps.h"
#include "game/world/RecordBounds.h"
#include "game/world/WorldObject.h"

#include <cmath>

CORE_IMPLEMENT_CLASS(BBQFruitClass_T, "BBQFruitClass_T")

BBQFruitClass_T::BBQFruitClass_T() : pineSM(BuildPineSM(this)) {}

BBQFruitClass_T::BBQFruitClass_T(const BBQFruitClass_T& source)
    : BBQClass(source), pineSM(WorldObject::CloneMachine(source.pineSM, this)) {}

Core::Object* BBQFruitClass_T::Clone() { return ENGINE_NEW BBQFruitClass_T(*this); }

// The record's checked values, for its writer and its reader alike.
static void CheckPineappleRecord(Core::File& file, const BBQFruitFields& fields) {
    Core::RecordCheck check(file, "the pineapple");
    RecordBounds::CheckSavedVelocity(check, fields.savedVelocity);
}

void BBQFruitClass_T::Save(Core::File& file) {
    BBQClass::Save(file);
    CheckPineappleRecord(file, *this);
    WorldObject::SaveOwnRecord(file, static_cast<BBQFruitFields&>(*this), pineSM);
}

void BBQFruitClass_T::Load(Core::File& file) {
    BBQClass::Load(file);
    WorldObject::LoadOwnRecord(file, static_cast<BBQFruitFields&>(*this), pineSM);
    CheckPineappleRecord(file, *this);
}

void BBQFruitClass_T::AddToStateHash(Kelvane::StateHash& hash) {
    BBQClass::AddToStateHash(hash);
    WorldObject::HashOwnState(hash, static_cast<const BBQFruitFields&>(*this), pineSM);
}

void BBQFruitClass_T::OnStart() {
    BBQClass::OnStart();
    paused = false;
}

void BBQFruitClass_T::Update(float dt) {
    if (WorldObject::HoldWhilePaused(*this, savedVelocity, paused)) return;
    savedVelocity = WorldObject::CurrentVelocity(*this);
    WorldObject::UpdateMachine(pineSM, dt);
    WorldObject::UpdateReachBias(biasLeft, biasRight);
    // After the machine: a falling pineapple that comes within reach hangs where it is
    // while the character stays.
    auto* character = CritterSteps::CharacterHoldingFood<CharacterClass_T>(*this, true);
    if (character == nullptr) return;
    CritterSteps::FeedWithPower(*character, kFood);
    if (Collision2D::DynamicObject* collision = character->GetCollisionObject()) {
        collision->SetZCollision(kEatenCharacterZ);
        collision->SetCanCollid(kEatenCharacterZ, true);
    }
    Destroy();
}
