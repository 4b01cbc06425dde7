// The tutorial spear's MovingSM: the stage spear's states (SpearSteps.h) on the tutorial
// character and camera, without the bull stage's landing rules; its out-of-play test is in
// Update. The hold, touch, pick-up and lying steps are SpearClass's.
#include "game/player/SpearClass_T.h"

#include "game/app/Camera0Class_T.h"
#include "game/player/CharacterClass_T.h"
#include "game/player/SpearSteps.h"

// No hold on the aim: a click starts a throw at any frame time.
Core::SmartPointer<SpearClass::Machine> BuildSpearTMovingSM(SpearClass_T* owner) {
    return SpearSteps::BuildMachine(owner, 0.0f);
}

bool SpearClass_T::AimCondition(float) { return SpearSteps::Aim<CharacterClass_T, Camera0Class_T>(*this); }

bool SpearClass_T::CancelCondition(float) { return SpearSteps::Cancel<CharacterClass_T>(*this); }

void SpearClass_T::ThrowingEnter(float) { SpearSteps::ThrowingEnter<CharacterClass_T>(*this); }

void SpearClass_T::ThrowingUpdate(float) { SpearSteps::Fly<Camera0Class_T>(*this); }

void SpearClass_T::ParticleEffectEnter(float) {
    SpearSteps::LetGoWhereItLanded(*this);
    SpearSteps::Land(*this);
}
