// The tutorial spear's MovingSM: the stage spear's states on the tutorial character and
// camera, without the bull stage's landing rules; its out-of-play test is in Update.
#include "game/player/SpearClass_T.h"

#include "framework/FindObject.h"
#include "framework/ParticleSystem.h"
#include "framework/Sound.h"
#include "framework/Sprite.h"
#include "game/app/Camera0Class_T.h"
#include "game/app/StateMachineTable.h"
#include "game/player/CharacterClass_T.h"

namespace {

using Kelvane::FindObject;
using Kelvane::Sprite;
using S = SpearClass_T;

Sprite* FindSprite(const char* name) { return FindObject<Sprite>(Core::String(name)); }
CharacterClass_T* FindCharacter() { return FindObject<CharacterClass_T>(Core::String("character")); }
Camera0Class_T* FindCamera() { return FindObject<Camera0Class_T>(Core::String("camera0")); }

constexpr std::uint32_t kWall = 2;
constexpr std::int32_t kReleaseWaitFrames = 30;
constexpr float kHandAbove = 20.0f;
constexpr float kFacingLeftOffset = -180.0f;
constexpr float kTailFirstFrom = 270.0f;
constexpr float kFlatUpTo = 90.0f;

const StateRow<S> kStates[] = {
    {"HOLDING", 0.0f, &S::HoldingEnter, nullptr, nullptr},
    {"THROWING", 0.0f, &S::ThrowingEnter, &S::ThrowingUpdate, nullptr},
    {"PARTICLE_EFFECT", 0.39f, &S::ParticleEffectEnter, nullptr, nullptr},
    {"NOTHOLDING", 0.0f, &S::NotHoldingEnter, &S::NotHoldingUpdate, nullptr},
};

// No hold on the aim: a click starts a throw at any frame time.
const TransitionRow<S> kTransitions[] = {
    {S::kHolding, S::kThrowing, &S::AimCondition, 0.0f},
    {S::kThrowing, S::kParticleEffect, &S::TouchCondition, 0.0f},
    {S::kThrowing, S::kHolding, &S::CancelCondition, 0.4f},
    {S::kParticleEffect, S::kNotHolding, &S::Always, 0.0f},
    {S::kNotHolding, S::kHolding, &S::PickUpCondition, 0.0f},
};

} // namespace

Core::SmartPointer<Kelvane::StateMachine<SpearClass_T>> BuildSpearTMovingSM(SpearClass_T* owner) {
    return BuildStateMachine(kStates, kTransitions, S::kNotHolding, 0.0f, owner, "MovingSM");
}

bool SpearClass_T::AimCondition(float) {
    CharacterClass_T* character = FindCharacter();
    Sprite* cursor = FindSprite("cursor");
    const Sprite* dialog = FindSprite("yesno");
    if (character == nullptr || cursor == nullptr || dialog == nullptr) return false;
    std::int32_t dx = 0;
    std::int32_t dy = 0;
    AimVector(FindCamera(), *character, dx, dy);
    AimInputs inputs;
    inputs.asleep = CharacterClass_T::asleep;
    inputs.squatRequested = character->squatRequested;
    inputs.dead = character->dead;
    inputs.controlsEnabled = character->controlsEnabled;
    inputs.inAir = character->inAir;
    inputs.moving = character->moving;
    return Aim(*character, inputs, *cursor, *dialog, dx, flying);
}

bool SpearClass_T::CancelCondition(float) {
    CharacterClass_T* character = FindCharacter();
    if (character == nullptr) return false;
    if (throwFrames > kReleaseWaitFrames && character->GetCurrentAnimationIndex() != kCharacterAttack && inHand) {
        character->throwRequested = false;
        return true;
    }
    return !character->throwRequested && inHand;
}

void SpearClass_T::HoldingEnter(float) {
    inHand = true;
    flying = false;
    owned = true;
    SetVisible(false);
    SetRotationAngle(kHoldRotation);
    if (Sprite* arrow = FindSprite("spearArrow")) arrow->SetVisible(false);
}

void SpearClass_T::ThrowingEnter(float) {
    throwFrames = 0;
    if (CharacterClass_T* character = FindCharacter()) {
        SetOldPosition(Math::Point2D(character->GetPositionX(), character->GetPositionY() + kHandAbove));
        character->throwRequested = true;
        angleOffset = character->GetFlipHorizontal() ? kFacingLeftOffset : 0.0f;
    }
    SetRotationAngle(angleOffset + kHoldRotation);
    if (Sprite* cursor = FindSprite("cursor")) {
        cursor->Play(false);
        cursor->SetCurrentFrameIndex(kCursorNoThrow, false);
    }
}

void SpearClass_T::ThrowingUpdate(float) {
    ++throwFrames;
    const Sprite* character = FindSprite("character");
    if (character != nullptr && character->GetCurrentAnimationIndex() == kCharacterAttack &&
        character->GetCurrentFrameIndex() == kReleaseFrame && !GetVisible()) {
        SetVisible(true);
        inHand = false;
    }
    if (!GetVisible()) return;
    std::int32_t dx = 0;
    std::int32_t dy = 0;
    AimVector(FindCamera(), *this, dx, dy);
    ApplyFlightForces();
    if (!flying) Launch(dx, dy);
    flying = true;
    flightAngle = TurnWithFlight(flightAngle, angleOffset);
    if (GetCollisionData().IsCollidedWithLineSegment(kWall)) {
        PushBackFromWall();
        MakeTouchBurst();
    }
}

void SpearClass_T::ParticleEffectEnter(float) {
    inHand = false;
    flying = false;
    owned = false;
    const float rotation = GetRotationAngle();
    badLanding = rotation >= kTailFirstFrom || rotation <= kFlatUpTo;
    Stop();
    if (!badLanding) {
        MakeTouchBurst();
        if (auto* landing = FindObject<Kelvane::Sound>(Core::String("spearLanding"))) landing->Play(true);
    }
    badLanding = false;
}

void SpearClass_T::NotHoldingEnter(float) {
    inHand = false;
    flying = false;
    owned = false;
    if (Sprite* cursor = FindSprite("cursor")) cursor->SetCurrentFrameIndex(kCursorNoThrow, false);
    Stop();
    if (auto* touch = FindObject<Kelvane::ParticleSystem>(Core::String("spearTouch"))) touch->SetVisible(false);
    ShowArrow();
}
