// The stage-1 spear's MovingSM: the spear's states (SpearSteps.h) with the stage-1
// character and camera, the water, and a throw put back by Respawn that lands at once.
// The pick-up and the lying update are SpearClass's.
#include "game/player/SpearClass_S1.h"

#include "game/app/Camera0Class_S1.h"
#include "game/player/CharacterClass_S1.h"
#include "game/player/SpearSteps.h"

namespace {

// Past the waterfall's edge, high up, the spear has left the stage.
constexpr float kOffStageX = 1590.0f;
constexpr float kOffStageAboveY = 160.0f;
// Held out of sight below the character.
constexpr float kHeldBelow = 500.0f;

} // namespace

// No hold on the aim: a click starts a throw at any frame time.
Core::SmartPointer<SpearClass_S1::Machine> BuildSpear_S1MovingSM(SpearClass_S1* owner) {
    return SpearSteps::BuildMachine(owner, 0.0f);
}

// ---------------------------------------------------------------------------------------
// Conditions

bool SpearClass_S1::AimCondition(float) { return SpearSteps::Aim<CharacterClass_S1, Camera0Class_S1>(*this); }

// A spear put back during the throw lands at once.
bool SpearClass_S1::TouchCondition(float) { return SpearSteps::Touches(*this) || respawned; }

bool SpearClass_S1::CancelCondition(float) { return SpearSteps::Cancel<CharacterClass_S1>(*this); }

// ---------------------------------------------------------------------------------------
// States

void SpearClass_S1::HoldingEnter(float) {
    respawned = false;
    SpearSteps::HoldingEnter(*this);
    SpearSteps::KeepUnderCharacter(*this, kHeldBelow);
}

void SpearClass_S1::ThrowingEnter(float) { SpearSteps::ThrowingEnter<CharacterClass_S1>(*this); }

void SpearClass_S1::ThrowingUpdate(float) {
    SpearSteps::Fly<Camera0Class_S1>(*this);
    const bool offStage = GetPositionX() >= kOffStageX && GetPositionY() > kOffStageAboveY;
    if (SpearSteps::OutOfPlay(*this) || GetCollisionData().IsCollidedWithSprite("water", true) || offStage) {
        throwFrames = 0;
        Respawn(0, 0);
    }
}

void SpearClass_S1::ParticleEffectEnter(float) {
    SpearSteps::LetGoWhereItLanded(*this);
    if (respawned) Respawn(0, 0);
    SpearSteps::Land(*this);
}

void SpearClass_S1::NotHoldingEnter(float) {
    respawned = false;
    SpearSteps::LieFree(*this);
}
