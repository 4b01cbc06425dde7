// The tutorial mushroom's object: construction, records, and the eating around "mush".
#include "game/world/Mushroom_T.h"

#include "core/Memory.h"
#include "framework/FindObject.h"
#include "game/app/MyGame.h"
#include "game/player/CharacterClass_T.h"
#include "game/world/CritterSteps.h"
#include "game/world/WorldObject.h"

// Lets one mushroom be eaten repeatedly: each unpaused Update steps the "mush" machine first, then
// looks for a character to eat it. Hiding and regrowth meet only through the object's own state,
// which copies, records and the state hash carry along with the machine.
CORE_IMPLEMENT_CLASS(Mushroom_T, "Mushroom_T")

Mushroom_T::Mushroom_T() : mushSM(BuildMushroomTMushSM(this)) {}

// The cloned machine gets this object as its owner, so its steps act on the copy.
Mushroom_T::Mushroom_T(const Mushroom_T& source)
    : BBQClass(source), mushSM(WorldObject::CloneMachine(source.mushSM, this)) {}

Core::Object* Mushroom_T::Clone() { return ENGINE_NEW Mushroom_T(*this); }

void Mushroom_T::Save(Core::File& file) {
    BBQClass::Save(file);
    MushroomMachine::CheckRecord<Mushroom_T>(file, *this);
    WorldObject::SaveOwnRecord(file, static_cast<MushroomFields&>(*this), mushSM);
}

void Mushroom_T::Load(Core::File& file) {
    BBQClass::Load(file);
    WorldObject::LoadOwnRecord(file, static_cast<MushroomFields&>(*this), mushSM);
    // Checked after the read, since only then do the fields hold the record's values.
    MushroomMachine::CheckRecord<Mushroom_T>(file, *this);
}

void Mushroom_T::AddToStateHash(Kelvane::StateHash& hash) {
    BBQClass::AddToStateHash(hash);
    WorldObject::HashOwnState(hash, static_cast<const MushroomFields&>(*this), mushSM);
}

void Mushroom_T::OnStart() { BBQClass::OnStart(); }

void Mushroom_T::Update(float dt) {
    if (WorldObject::SkipWhilePaused()) return;
    // Runs before the eating, so a mushroom eaten in this frame begins its regrowth in a later
    // Update.
    WorldObject::UpdateMachine(mushSM, dt);
    WorldObject::UpdateReachBias(biasLeft, biasRight);
    // A level without the tutorial character has nobody to feed.
    auto* character = CritterSteps::EatingCharacter<CharacterClass_T>(*this, true);
    if (character == nullptr) return;
    CritterSteps::EatMushroom(*this, *character, GetName() == Core::String("pink"));
}
