// The last stage spear's MovingSM: the spear's states (SpearSteps.h) with the stage's
// character and camera, the throw refused past the cliff's edge, a throw out of play ended
// at once (as is one landed past the barrier before the cliff), and the spear raised high
// above the character when it is picked up. The pick-up and the lying update are
// SpearClass's.
#include "game/player/SpearClass_S2.h"

#include "game/app/Camera0Class_S2.h"
#include "game/player/CharacterClass_S2.h"
#include "game/player/SpearSteps.h"

namespace {

// Held, the spear waits far above the character, out of everything's way.
constexpr float kHeldAbove = 500.0f;
// No throw starts from beyond the cliff's edge.
constexpr float kCliffEdgeX = 1600.0f;
// The hunter, without the golden bird's power, stands no farther right than the barrier
// before the cliff's edge: a spear that lands beyond it is put back where it starts, as a
// lost one is, or the stage could not be finished.
constexpr float kBarrierX = 1620.0f;

} // namespace

// No hold on the aim: a click starts the throw whatever the frame's length.
Core::SmartPointer<SpearClass_S2::Machine> BuildSpearMovingSM_S2(SpearClass_S2* owner) {
    return SpearSteps::BuildMachine(owner, 0.0f);
}

bool SpearClass_S2::AimCondition(float) {
    return SpearSteps::Aim<CharacterClass_S2, Camera0Class_S2>(
        *this, [](const CharacterClass_S2& character) { return character.GetPositionX() >= kCliffEdgeX; });
}

bool SpearClass_S2::TouchCondition(float) { return SpearSteps::Touches(*this) || respawned; }

bool SpearClass_S2::CancelCondition(float) { return SpearSteps::Cancel<CharacterClass_S2>(*this); }

void SpearClass_S2::HoldingEnter(float) {
    SpearSteps::HoldingEnter(*this);
    SpearSteps::KeepUnderCharacter(*this, kHeldAbove);
}

void SpearClass_S2::ThrowingEnter(float) { SpearSteps::ThrowingEnter<CharacterClass_S2>(*this); }

void SpearClass_S2::ThrowingUpdate(float) {
    SpearSteps::Fly<Camera0Class_S2>(*this);
    // Respawn marks the throw as over: the landing follows at the next update.
    if (SpearSteps::OutOfPlay(*this)) Respawn(0, 0);
}

void SpearClass_S2::ParticleEffectEnter(float) {
    SpearSteps::LetGoWhereItLanded(*this);
    if (respawned || GetPositionX() > kBarrierX) Respawn(0, 0);
    SpearSteps::Land(*this);
}

void SpearClass_S2::NotHoldingEnter(float) {
    respawned = false;
    SpearSteps::LieFree(*this);
}
