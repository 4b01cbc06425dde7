// The projectile's object: its flight, hit, fall, landing and eating.
#include "game/world/MonkeyProjectile.h"

#include "core/Memory.h"
#include "game/world/WorldObject.h"

CORE_IMPLEMENT_CLASS(MonkeyProjectile, "MonkeyProjectile")

namespace {

constexpr float kFallGravity = 32.0f;

} // namespace

Core::Object* MonkeyProjectile::Clone() { return ENGINE_NEW MonkeyProjectile(*this); }

void MonkeyProjectile::OnStart() {
    paused = false;
    wasPlaying = false;
    falling = false;
}

void MonkeyProjectile::Update(float dt) {
    (void)dt;
    if (HoldWhilePaused()) return;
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
