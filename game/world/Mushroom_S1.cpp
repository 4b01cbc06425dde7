// The stage mushroom's object: construction, records and the per-frame step around "mush".
#include "game/world/Mushroom_S1.h"

#include "core/Memory.h"
#include "framework/FindObject.h"
#include "game/app/MyGame.h"
#include "game/player/CharacterClass_S1.h"
#include "game/world/CritterSteps.h"
#include "game/world/WorldObject.h"

// Wraps the roast food's object with a regrowth machine and its two fields. Each unpaused update
// steps the machine first, then checks reach, visibility and squatting before the mushroom is
// eaten. Records and the state hash take the base class's part first, then this class's own.
CORE_IMPLEMENT_CLASS(Mushroom_S1, "Mushroom_S1")

Mushroom_S1::Mushroom_S1() : mushSM(BuildMushSM(this)) {}

// The cloned machine gets the copy as its owner. MushroomFields start at their defaults, so a copy
// made in "grow" at count 700 counts its 1200 frames from 0.
Mushroom_S1::Mushroom_S1(const Mushroom_S1& source)
    : BBQClass(source), mushSM(WorldObject::CloneMachine(source.mushSM, this)) {}

Core::Object* Mushroom_S1::Clone() { return ENGINE_NEW Mushroom_S1(*this); }

void Mushroom_S1::Save(Core::File& file) {
    BBQClass::Save(file);
    // Checked before writing, whereas Load can check only after reading; a count of 1201 is
    // refused either way.
    MushroomMachine::CheckRecord<Mushroom_S1>(file, *this);
    WorldObject::SaveOwnRecord(file, static_cast<MushroomFields&>(*this), mushSM);
}

void Mushroom_S1::Load(Core::File& file) {
    BBQClass::Load(file);
    WorldObject::LoadOwnRecord(file, static_cast<MushroomFields&>(*this), mushSM);
    MushroomMachine::CheckRecord<Mushroom_S1>(file, *this);
}

void Mushroom_S1::AddToStateHash(Kelvane::StateHash& hash) {
    BBQClass::AddToStateHash(hash);
    WorldObject::HashOwnState(hash, static_cast<const MushroomFields&>(*this), mushSM);
}

void Mushroom_S1::OnStart() { BBQClass::OnStart(); }

void Mushroom_S1::Update(float dt) {
    if (WorldObject::SkipWhilePaused()) return;
    // Runs before the character is looked up, so mushrooms grow back even with no character in the
    // level.
    WorldObject::UpdateMachine(mushSM, dt);
    WorldObject::UpdateReachBias(biasLeft, biasRight);
    auto* character = Kelvane::FindObject<CharacterClass_S1>(WorldObject::kCharacterName);
    // A level without the stage character has nobody to feed.
    if (character == nullptr) return;
    if (!WorldObject::IsCharacterWithinReach(*this, reach, biasLeft, biasRight, true)) return;
    // Hidden it is growing back; fully transparent it has not begun to come up.
    if (!GetVisible() || GetOpacity() <= 0.0f) return;
    if (!WorldObject::IsCharacterSquatting() || !character->squatRequested) return;
    CritterSteps::EatMushroom(*this, *character, GetName() == kPoisonousName);
}
