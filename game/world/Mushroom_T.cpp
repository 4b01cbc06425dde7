// The tutorial mushroom's object: construction, records, and the eating around "mush".
#include "game/world/Mushroom_T.h"

#include "core/Memory.h"
#include "framework/FindObject.h"
#include "game/app/MyGame.h"
#include "game/player/CharacterClass_T.h"
#include "game/world/WorldObject.h"

CORE_IMPLEMENT_CLASS(Mushroom_T, "Mushroom_T")

Mushroom_T::Mushroom_T() : mushSM(BuildMushroomTMushSM(this)) {}

Mushroom_T::Mushroom_T(const Mushroom_T& source)
    : BBQClass(source), mushSM(WorldObject::CloneMachine(source.mushSM, this)) {}

Core::Object* Mushroom_T::Clone() { return ENGINE_NEW Mushroom_T(*this); }

void Mushroom_T::Save(Core::File& file) {
    BBQClass::Save(file);
    WorldObject::SaveMachines(file, mushSM);
}

void Mushroom_T::Load(Core::File& file) {
    BBQClass::Load(file);
    WorldObject::LoadMachines(file, mushSM);
}

void Mushroom_T::OnStart() {
    reach = WorldObject::kReach;
    biasLeft = 0;
    biasRight = 0;
}

void Mushroom_T::Update(float dt) {
    if (WorldObject::SkipWhilePaused()) return;
    WorldObject::UpdateMachine(mushSM, dt);
    WorldObject::UpdateReachBias(biasLeft, biasRight);
    auto* character = Kelvane::FindObject<CharacterClass_T>(WorldObject::kCharacterName);
    // A level without the tutorial character has nobody to feed.
    if (character == nullptr) return;
    if (!WorldObject::IsCharacterWithinReach(*this, reach, biasLeft, biasRight, true)) return;
    if (!GetVisible() || !WorldObject::IsCharacterSquatting() || !character->squatRequested) return;
    character->ate = true;
    character->ApplyPowerLevel();
    MyGame* game = GetMyGame();
    if (game != nullptr) game->food += kFood;
    SetVisible(false);
    SetPositionY(GetPositionY() - kSink);
    if (GetName() == Core::String("pink")) {
        if (game != nullptr) game->food -= kPoison;
        character->dead = true;
    }
}
