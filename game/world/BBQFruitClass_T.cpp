// The pineapple's object: construction, records and the per-frame step around PINE_SM:
// held still while the character is within reach, eaten when it squats there.
#include "game/world/BBQFruitClass_T.h"

#include "collision/DynamicObject.h"
#include "core/Memory.h"
#include "framework/FindObject.h"
#include "game/app/MyGame.h"
#include "game/player/CharacterClass_T.h"
#include "game/world/WorldObject.h"

CORE_IMPLEMENT_CLASS(BBQFruitClass_T, "BBQFruitClass_T")

BBQFruitClass_T::BBQFruitClass_T() : pineSM(BuildPineSM(this)) {}

BBQFruitClass_T::BBQFruitClass_T(const BBQFruitClass_T& source)
    : BBQClass(source), pineSM(WorldObject::CloneMachine(source.pineSM, this)) {}

Core::Object* BBQFruitClass_T::Clone() { return ENGINE_NEW BBQFruitClass_T(*this); }

void BBQFruitClass_T::Save(Core::File& file) {
    BBQClass::Save(file);
    WorldObject::SaveMachines(file, pineSM);
}

void BBQFruitClass_T::Load(Core::File& file) {
    BBQClass::Load(file);
    WorldObject::LoadMachines(file, pineSM);
}

void BBQFruitClass_T::OnStart() {
    reach = WorldObject::kReach;
    biasLeft = 0;
    biasRight = 0;
    paused = false;
}

void BBQFruitClass_T::Update(float dt) {
    if (WorldObject::HoldWhilePaused(*this, savedVelocity, paused)) return;
    savedVelocity = WorldObject::CurrentVelocity(*this);
    WorldObject::UpdateMachine(pineSM, dt);
    WorldObject::UpdateReachBias(biasLeft, biasRight);
    auto* character = Kelvane::FindObject<CharacterClass_T>(WorldObject::kCharacterName);
    if (character == nullptr) return;
    if (!WorldObject::IsCharacterWithinReach(*this, reach, biasLeft, biasRight, true)) return;
    // After the machine: a falling pineapple that comes within reach hangs where it is
    // while the character stays.
    SetVelocity(Math::Vector2D(0.0f, 0.0f));
    RemoveAllForces();
    if (!WorldObject::IsCharacterSquatting() || !character->squatRequested) return;
    character->ate = true;
    character->ApplyPowerLevel();
    if (MyGame* game = GetMyGame()) game->food += kFood;
    if (Collision2D::DynamicObject* collision = character->GetCollisionObject()) {
        collision->SetZCollision(kEatenCharacterZ);
        collision->SetCanCollid(kEatenCharacterZ, true);
    }
    Destroy();
}
