// The roast food's object: held still while the character is within reach, eaten when it
// squats there.
#include "game/world/BBQClass.h"

#include "core/Memory.h"
#include "framework/FindObject.h"
#include "game/app/MyGame.h"
#include "game/player/CharacterClass.h"
#include "game/world/CritterSteps.h"
#include "game/world/RecordBounds.h"
#include "game/world/WorldObject.h"

// Each unpaused update shifts the reach window, then uses it to look for an eating character, and
// on success feeds it and destroys the food. The window fields are the only state added to the
// sprite, so record, hash and start all work on the BBQFields part alone.
CORE_IMPLEMENT_CLASS(BBQClass, "BBQClass")

Core::Object* BBQClass::Clone() { return ENGINE_NEW BBQClass(*this); }

// The record's checked values, for its writer and its reader alike.
static void CheckRoastRecord(Core::File& file, const BBQFields& fields) {
    Core::RecordCheck check(file, "the roast");
    RecordBounds::CheckReachWindow(check, fields.reach, fields.biasLeft, fields.biasRight);
}

void BBQClass::Save(Core::File& file) {
    Kelvane::Sprite::Save(file);
    // Checked before writing here but after reading in Load, where the fields are filled only
    // then.
    CheckRoastRecord(file, *this);
    WorldObject::SaveOwnRecord(file, static_cast<BBQFields&>(*this));
}

void BBQClass::Load(Core::File& file) {
    Kelvane::Sprite::Load(file);
    WorldObject::LoadOwnRecord(file, static_cast<BBQFields&>(*this));
    CheckRoastRecord(file, *this);
}

void BBQClass::AddToStateHash(Kelvane::StateHash& hash) {
    WorldObject::HashOwnState(hash, static_cast<const BBQFields&>(*this));
}

void BBQClass::OnStart() { static_cast<BBQFields&>(*this) = BBQFields(); }

void BBQClass::Update(float dt) {
    (void)dt;
    if (WorldObject::SkipWhilePaused()) return;
    WorldObject::UpdateReachBias(biasLeft, biasRight);
    auto* character = CritterSteps::CharacterHoldingFood<CharacterClass>(*this, false);
    if (character == nullptr) return;
    // kFood is bound at compile time to this class's 50: a derived class that declares its own
    // value needs its own Update.
    CritterSteps::FeedWithPower(*character, kFood);
    Destroy();
}
