// The hole bunny's object: construction, records and the per-frame step: its machine
// once the character has come far enough, the catch and the eating.
#include "game/world/GBunnyClass.h"

#include "core/Memory.h"
#include "framework/FindObject.h"
#include "game/app/MyGame.h"
#include "game/player/CharacterClass.h"
#include "game/world/CritterSteps.h"
#include "game/world/WorldObject.h"

CORE_IMPLEMENT_CLASS(GBunnyClass, "GBunnyClass")

namespace {

// The holes wake up once the character has been this far right.
constexpr double kWakeX = 1060.0;

} // namespace

GBunnyClass::GBunnyClass() : holeAnimationSM(BuildAnimationSM(this)) {}

// The machine is cloned for `this` so that its steps act on the copy, not on the source.
// GBunnyFields is not in the list, so a copy begins with its default values.
GBunnyClass::GBunnyClass(const GBunnyClass& source)
    : BunnyClass(source), holeAnimationSM(WorldObject::CloneMachine(source.holeAnimationSM, this)) {}

Core::Object* GBunnyClass::Clone() { return ENGINE_NEW GBunnyClass(*this); }

void GBunnyClass::Save(Core::File& file) {
    BunnyClass::Save(file);
    WorldObject::SaveOwnRecord(file, static_cast<GBunnyFields&>(*this), holeAnimationSM);
}

void GBunnyClass::Load(Core::File& file) {
    BunnyClass::Load(file);
    // Reads in the order Save writes: the bunny's part first, then this class's own.
    WorldObject::LoadOwnRecord(file, static_cast<GBunnyFields&>(*this), holeAnimationSM);
}

void GBunnyClass::AddToStateHash(Kelvane::StateHash& hash) {
    BunnyClass::AddToStateHash(hash);
    WorldObject::HashOwnState(hash, static_cast<const GBunnyFields&>(*this), holeAnimationSM);
}

void GBunnyClass::OnStart() {
    BunnyClass::OnStart();
    // Assigns only the GBunnyFields part; the machine is left as it is.
    static_cast<GBunnyFields&>(*this) = GBunnyFields();
}

void GBunnyClass::Update(float dt) {
    if (CritterSteps::HoldWhilePaused(*this, savedVelocity, paused, wasPlaying)) return;
    const Kelvane::Sprite* characterSprite = WorldObject::FindCharacterSprite();
    // `active` latches: the bunny stays awake when the character walks back or is gone.
    if (active || (characterSprite != nullptr && characterSprite->GetPositionX() >= kWakeX)) {
        active = true;
        WorldObject::UpdateMachine(holeAnimationSM, dt);
    }
    WorldObject::UpdateReachBias(biasLeft, biasRight);
    if (!IsCaught()) return;
    // The machine has already run this frame, so its IsDead transition to DYING sees this at the
    // next update at the earliest.
    dead = true;
    SetVelocity(Math::Vector2D(0.0f, 0.0f));
    RemoveAllForces();
    auto* character = Kelvane::FindObject<CharacterClass>(WorldObject::kCharacterName);
    // Edible only once DyingUpdate has switched to the kDead animation, so not while it is still
    // dying.
    if (character == nullptr || GetCurrentAnimationIndex() != kDead || !GetVisible() ||
        !WorldObject::IsCharacterSquatting() || !character->squatRequested)
        return;
    character->ate = true;
    character->powerLevel = kPowerLevel;
    // Left set, this would send the bunny from STAND straight back to DYING after it respawns.
    dead = false;
    character->ApplyPowerLevel();
    // Hiding it also drives the machine: IsHidden leads to RESPAWN, which counts 3000 frames
    // before StandEnter shows the bunny again.
    CritterSteps::FeedAndHide(*this, kFood);
    SetCurrentAnimationIndex(kShown, false);
}
