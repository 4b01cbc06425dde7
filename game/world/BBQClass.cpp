// The roast food's object: held still while the character is within reach, eaten when it
// squats there.
#include "game/world/BBQClass.h"

#include "core/Memory.h"
#include "framework/FindObject.h"
#include "game/app/MyGame.h"
#include "game/player/CharacterClass.h"
#include "game/world/WorldObject.h"

CORE_IMPLEMENT_CLASS(BBQClass, "BBQClass")

Core::Object* BBQClass::Clone() { return ENGINE_NEW BBQClass(*this); }

void BBQClass::OnStart() {
    reach = WorldObject::kReach;
    biasLeft = 0;
    biasRight = 0;
}

void BBQClass::Update(float dt) {
    (void)dt;
    if (WorldObject::SkipWhilePaused()) return;
    WorldObject::UpdateReachBias(biasLeft, biasRight);
    auto* character = Kelvane::FindObject<CharacterClass>(WorldObject::kCharacterName);
    // A level without its character has nobody to feed.
    if (character == nullptr) return;
    if (!WorldObject::IsCharacterWithinReach(*this, reach, biasLeft, biasRight, false)) return;
    // Within reach the food waits for the character, whatever pushes it.
    SetVelocity(Math::Vector2D(0.0f, 0.0f));
    RemoveAllForces();
    if (!WorldObject::IsCharacterSquatting() || !character->squatRequested) return;
    character->ate = true;
    character->ApplyPowerLevel();
    if (MyGame* game = GetMyGame()) game->food += kFood;
    Destroy();
}
