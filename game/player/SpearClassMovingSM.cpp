// The spear's MovingSM: held, thrown, landing and lying free, with the aim that drives the
// cursor, the flight, the wall, the landing burst and the pick-up.
#include "game/player/SpearClass.h"

#include "game/app/StateMachineTable.h"

namespace {

const StateRow<SpearClass> kStates[] = {
    {"HOLDING", 0.0f, &SpearClass::HoldingEnter, nullptr, nullptr},
    {"THROWING", 0.0f, &SpearClass::ThrowingEnter, &SpearClass::ThrowingUpdate, nullptr},
    {"PARTICLE_EFFECT", 0.39f, &SpearClass::ParticleEffectEnter, nullptr, nullptr},
    {"NOTHOLDING", 0.0f, &SpearClass::NotHoldingEnter, &SpearClass::NotHoldingUpdate, nullptr},
};

// A click is seen in one frame only, so the aim's hold is met only by a frame of at least
// 0.01 s.
const TransitionRow<SpearClass> kTransitions[] = {
    {SpearClass::kHolding, SpearClass::kThrowing, &SpearClass::AimCondition, 0.01f},
    {SpearClass::kThrowing, SpearClass::kParticleEffect, &SpearClass::TouchCondition, 0.0f},
    {SpearClass::kThrowing, SpearClass::kHolding, &SpearClass::CancelCondition, 0.4f},
    {SpearClass::kParticleEffect, SpearClass::kNotHolding, &SpearClass::Always, 0.0f},
    {SpearClass::kNotHolding, SpearClass::kHolding, &SpearClass::PickUpCondition, 0.0f},
};

} // namespace

Core::SmartPointer<Kelvane::StateMachine<SpearClass>> BuildSpearMovingSM(SpearClass* owner) {
    return BuildStateMachine(kStates, kTransitions, SpearClass::kNotHolding, 0.0f, owner, "MovingSM");
}

void SpearClass::HoldingEnter(float) {}
void SpearClass::ThrowingEnter(float) {}
void SpearClass::ThrowingUpdate(float) {}
void SpearClass::ParticleEffectEnter(float) {}
void SpearClass::NotHoldingEnter(float) {}
void SpearClass::NotHoldingUpdate(float) {}
bool SpearClass::AimCondition(float) { return false; }
bool SpearClass::TouchCondition(float) { return false; }
bool SpearClass::CancelCondition(float) { return false; }
bool SpearClass::PickUpCondition(float) { return false; }
bool SpearClass::Always(float) { return true; }
