// The bunny's object: construction, records and the per-frame step around its machine:
// the catch, the eating, the ground and the pits.
#include "game/world/BunnyClass.h"

#include "core/Memory.h"
#include "framework/FindObject.h"
#include "game/app/MyGame.h"
#include "game/player/CharacterClass.h"
#include "game/player/SpearClass.h"
#include "game/world/CritterSteps.h"
#include "game/world/RecordBounds.h"
#include "game/world/WorldObject.h"

#include <cmath>

CORE_IMPLEMENT_CLASS(BunnyClass, "BunnyClass")

namespace {

constexpr std::uint32_t kGroundLine = 0;
constexpr std::uint32_t kPitLine = 3;
// Pull of a bunny in the air, one more force every airborne frame.
constexpr float kAirGravity = 32.0f;
} // namespace

BunnyClass::BunnyClass() : animationSM(BuildAnimationSM(this)) {}

BunnyClass::BunnyClass(const BunnyClass& source)
    : Kelvane::Sprite(source), animationSM(WorldObject::CloneMachine(source.animationSM, this)) {}

Core::Object* BunnyClass::Clone() { return ENGINE_NEW BunnyClass(*this); }

// The record's checked values, for its writer and its reader alike. The machines compare the
// count and the duration in frames (duration x 32) and count on.
static void CheckBunnyRecord(Core::File& file, const BunnyFields& fields) {
    using namespace RecordBounds;
    Core::RecordCheck check(file, "the bunny");
    check.Within("count", fields.counter, 0, kLargestCount)
        .Within("duration", fields.duration, 0, BunnyClass::kLongestDuration)
        .Within("opacity", fields.opacity, kLowestOpacity, kHighestOpacity);
    CheckPlace(check, "start", fields.startX, fields.startY);
    CheckReachWindow(check, fields.reach, fields.biasLeft, fields.biasRight);
    CheckSavedVelocity(check, fields.savedVelocity);
}

void BunnyClass::Save(Core::File& file) {
    Kelvane::Sprite::Save(file);
    CheckBunnyRecord(file, *this);
    WorldObject::SaveOwnRecord(file, static_cast<BunnyFields&>(*this), animationSM);
}

void BunnyClass::Load(Core::File& file) {
    Kelvane::Sprite::Load(file);
    WorldObject::LoadOwnRecord(file, static_cast<BunnyFields&>(*this), animationSM);
    CheckBunnyRecord(file, *this);
}

void BunnyClass::AddToStateHash(Kelvane::StateHash& hash) {
    WorldObject::HashOwnState(hash, static_cast<const BunnyFields&>(*this), animationSM);
}

// It comes back where it was placed; the velocity of its last unpaused frame stays.
void BunnyClass::OnStart() {
    const Math::Vector2D velocity = savedVelocity;
    static_cast<BunnyFields&>(*this) = BunnyFields();
    savedVelocity = velocity;
    startX = static_cast<std::int32_t>(GetPositionX());
    startY = static_cast<std::int32_t>(GetPositionY());
}

bool BunnyClass::IsCaught() const {
    const auto* character = Kelvane::FindObject<CharacterClass>(WorldObject::kCharacterName);
    if (character != nullptr && GetVisible() &&
        WorldObject::IsCharacterWithinReach(*this, reach, biasLeft, biasRight, false) && (character->striking || dead))
        return true;
    if (!WorldObject::IsHitBySpear(*this)) return false;
    const auto* spear = Kelvane::FindObject<SpearClass>(WorldObject::kSpearName);
    return spear != nullptr && spear->flying;
}

void BunnyClass::Update(float dt) {
    if (CritterSteps::HoldWhilePaused(*this, savedVelocity, paused, wasPlaying)) return;
    WorldObject::UpdateMachine(animationSM, dt);
    WorldObject::UpdateReachBias(biasLeft, biasRight);
    if (IsCaught()) {
        dead = true;
        SetVelocity(Math::Vector2D(0.0f, 0.0f));
        RemoveAllForces();
        auto* character = Kelvane::FindObject<CharacterClass>(WorldObject::kCharacterName);
        if (character != nullptr && GetVisible() && WorldObject::IsCharacterSquatting() && character->squatRequested) {
            // Eating refreshes the spear's power without changing its level.
            character->ate = true;
            dead = false;
            character->ApplyPowerLevel();
            CritterSteps::FeedAndHide(*this, kFood);
        }
    }
    if (WorldObject::IsOnLine(*this, kGroundLine))
        RemoveAllForces();
    else
        WorldObject::AddGravity(*this, kAirGravity);
    if (WorldObject::IsOnLine(*this, kPitLine)) {
        // Back at the start at once, without a fade and in the same state.
        SetVisible(false);
        SetOldPositionXY(static_cast<float>(startX), static_cast<float>(startY));
        SetVisible(true);
        SetCurrentAnimationIndex(kStanding, false);
        counter = 0;
    }
}
