// The projectile's object: its flight, hit, fall, landing and eating.
#include "game/world/MonkeyProjectile.h"

#include "collision/DynamicObject.h"
#include "core/Memory.h"
#include "framework/FindObject.h"
#include "game/app/MyGame.h"
#include "game/player/CharacterClass_S1.h"
#include "game/world/DebrisBurst.h"
#include "game/world/RecordBounds.h"
#include "game/world/WorldObject.h"

#include <cmath>

CORE_IMPLEMENT_CLASS(MonkeyProjectile, "MonkeyProjectile")

namespace {

// A spin read from a record, in degrees per second: a throw gives at most 360 either way,
// and a knock or a fall adds little to that.
constexpr float kLargestSpin = 1.0e4f;

} // namespace

Core::Object* MonkeyProjectile::Clone() { return ENGINE_NEW MonkeyProjectile(*this); }

// The record's checked values, for its writer and its reader alike.
static void CheckProjectileRecord(Core::File& file, const MonkeyProjectileFields& fields) {
    Core::RecordCheck(file, "the monkey's projectile")
        .Within("saved spin", fields.savedAngularVelocity, -kLargestSpin, kLargestSpin);
}

void MonkeyProjectile::Save(Core::File& file) {
    MonkeyClass::Save(file);
    CheckProjectileRecord(file, *this);
    WorldObject::SaveOwnRecord(file, static_cast<MonkeyProjectileFields&>(*this));
}

void MonkeyProjectile::Load(Core::File& file) {
    MonkeyClass::Load(file);
    WorldObject::LoadOwnRecord(file, static_cast<MonkeyProjectileFields&>(*this));
    CheckProjectileRecord(file, *this);
}

void MonkeyProjectile::AddToStateHash(Kelvane::StateHash& hash) {
    MonkeyClass::AddToStateHash(hash);
    WorldObject::HashOwnState(hash, static_cast<const MonkeyProjectileFields&>(*this));
}

// The monkey's counters stay as they are: a projectile never runs the monkey's machine.
void MonkeyProjectile::OnStart() {
    paused = false;
    wasPlaying = false;
    falling = false;
}

void MonkeyProjectile::Update(float dt) {
    (void)dt;
    if (HoldWhilePaused()) return;
    savedVelocity = WorldObject::CurrentVelocity(*this);
    GetAngularVelocity(savedAngularVelocity);
    const std::int32_t kind = GetCurrentAnimationIndex();
    auto* character = Kelvane::FindObject<CharacterClass_S1>(WorldObject::kCharacterName);
    // Destroy only asks: the rest of the frame still runs.
    if (kind == kHarmful && character != nullptr && WorldObject::IsTouching(*this, WorldObject::kCharacterName)) {
        character->dead = true;
        Destroy();
    }
    SetUpCollision(kind);
    if (WorldObject::IsHitBySpear(*this) || WorldObject::IsOnLine(*this, kTreeLine)) {
        falling = true;
        RemoveAllForces();
        WorldObject::AddGravity(*this, kFallGravity);
    }
    if (WorldObject::IsOnLine(*this, kGroundLine) && GetPositionY() < kLandingY) {
        RemoveAllForces();
        SetVelocity(Math::Vector2D(0.0f, 0.0f));
        SetAngularVelocity(0.0f);
        if (kind == kHarmful) {
            DebrisBurst::Spawn(DebrisBurst::Kind::Projectile, Math::Point2D(static_cast<float>(GetPositionX()),
                                                                            static_cast<float>(GetPositionY())));
            Destroy();
        }
    }
    if (kind != kFruit || character == nullptr) return;
    std::int32_t biasLeft = 0;
    std::int32_t biasRight = 0;
    WorldObject::UpdateReachBias(biasLeft, biasRight);
    if (!WorldObject::IsCharacterWithinReach(*this, WorldObject::kReach, biasLeft, biasRight, true)) return;
    if (!WorldObject::IsCharacterSquatting() || !character->squatRequested) return;
    // The fruit feeds and re-applies the spear's power without changing it.
    character->ate = true;
    character->ApplyPowerLevel();
    if (MyGame* game = GetMyGame()) game->food += kFood;
    Destroy();
}

void MonkeyProjectile::SetUpCollision(std::int32_t kind) {
    Collision2D::DynamicObject* collision = GetCollisionObject();
    if (collision == nullptr) return;
    // A fruit that came down out of the throwing height lies out of everybody's way.
    const bool lyingFruit = kind == kFruit && GetPositionY() < kLyingY;
    collision->SetZCollision(lyingFruit ? kFallingZ : kCharacterZ);
    collision->SetCanCollid(kCharacterZ, false);
    collision->SetCanCollid(kSpearZ, true);
    collision->SetCanCollid(kFallingZ, false);
}

bool MonkeyProjectile::HoldWhilePaused() {
    if (WorldObject::IsGamePaused()) {
        if (!paused) SetAngularVelocity(0.0f);
        WorldObject::HoldAndFreezeWhilePaused(*this, savedVelocity, paused, wasPlaying);
        return true;
    }
    if (!paused) return false;
    // A knocked-down projectile lost its gravity to the pause and gets it back.
    if (wasPlaying) Play(true);
    if (falling) WorldObject::AddGravity(*this, kFallGravity);
    SetAngularVelocity(savedAngularVelocity);
    SetVelocity(savedVelocity);
    paused = false;
    return false;
}
