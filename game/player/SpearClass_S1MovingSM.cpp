// The stage-1 spear's MovingSM: the base spear's hold, throw, landing and lying states
// with the stage-1 character and camera, the water, and a throw put back by Respawn that
// lands at once.
#include "game/player/SpearClass_S1.h"

#include "framework/FindObject.h"
#include "framework/ParticleSystem.h"
#include "framework/Sound.h"
#include "framework/Sprite.h"
#include "game/app/Camera0Class_S1.h"
#include "game/app/StateMachineTable.h"
#include "game/player/CharacterClass_S1.h"

namespace {

using Kelvane::FindObject;
using Kelvane::Sprite;
using S = SpearClass_S1;

Sprite* FindSprite(const char* name) { return FindObject<Sprite>(Core::String(name)); }
CharacterClass_S1* FindCharacter() { return FindObject<CharacterClass_S1>(Core::String("character")); }
Camera0Class_S1* FindCamera() { return FindObject<Camera0Class_S1>(Core::String("camera0")); }

constexpr std::uint32_t kGround = 0;
constexpr std::uint32_t kWall = 2;
constexpr std::uint32_t kOutOfPlay = 3;
constexpr std::int32_t kLongestThrowFrames = 300;
constexpr float kLowestY = -500.0f;
constexpr std::int32_t kReleaseWaitFrames = 30;
constexpr float kHandAbove = 20.0f;
constexpr float kFacingLeftOffset = -180.0f;
// Past the waterfall's edge, high up, the spear has left the stage.
constexpr float kOffStageX = 1590.0f;
constexpr float kOffStageAboveY = 160.0f;
// Held out of sight below the character.
constexpr float kHeldBelow = 500.0f;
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

Core::SmartPointer<SpearClass_S1::Machine> BuildSpear_S1MovingSM(SpearClass_S1* owner) {
    return BuildStateMachine(kStates, kTransitions, S::kNotHolding, 0.0f, owner, "MovingSM");
}

// ---------------------------------------------------------------------------------------
// Conditions

bool SpearClass_S1::AimCondition(float) {
    CharacterClass_S1* character = FindCharacter();
    Sprite* cursor = FindSprite("cursor");
    const Sprite* dialog = FindSprite("yesno");
    if (character == nullptr || cursor == nullptr || dialog == nullptr) return false;
    std::int32_t dx = 0;
    std::int32_t dy = 0;
    AimVector(FindCamera(), *character, dx, dy);
    AimInputs inputs;
    inputs.asleep = CharacterClass_S1::asleep;
    inputs.squatRequested = character->squatRequested;
    inputs.dead = character->dead;
    inputs.controlsEnabled = character->controlsEnabled;
    inputs.inAir = character->inAir;
    inputs.moving = character->moving;
    return Aim(*character, inputs, *cursor, *dialog, dx, flying);
}

// A spear put back during the throw lands at once.
bool SpearClass_S1::TouchCondition(float) {
    return (GetCollisionData().IsCollidedWithLineSegment(kGround) && GetVisible()) || respawned;
}

bool SpearClass_S1::CancelCondition(float) {
    CharacterClass_S1* character = FindCharacter();
    if (character == nullptr) return false;
    if (throwFrames > kReleaseWaitFrames && character->GetCurrentAnimationIndex() != kCharacterAttack && inHand) {
        character->throwRequested = false;
        return true;
    }
    return !character->throwRequested && inHand;
}

bool SpearClass_S1::PickUpCondition(float) {
    const Sprite* character = FindSprite("character");
    return character != nullptr && character->GetCurrentAnimationIndex() == kCharacterPickUp;
}

bool SpearClass_S1::Always(float) { return true; }

// ---------------------------------------------------------------------------------------
// States

void SpearClass_S1::HoldingEnter(float) {
    inHand = true;
    flying = false;
    owned = true;
    respawned = false;
    SetVisible(false);
    SetRotationAngle(kHoldRotation);
    if (Sprite* arrow = FindSprite("spearArrow")) arrow->SetVisible(false);
    if (const Sprite* character = FindSprite("character"))
        SetOldPosition(Math::Point2D(character->GetPositionX(), character->GetPositionY() - kHeldBelow));
}

void SpearClass_S1::ThrowingEnter(float) {
    throwFrames = 0;
    CharacterClass_S1* character = FindCharacter();
    if (character != nullptr) {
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

void SpearClass_S1::ThrowingUpdate(float) {
    ++throwFrames;
    const Sprite* character = FindSprite("character");
    if (character != nullptr && character->GetCurrentAnimationIndex() == kCharacterAttack &&
        character->GetCurrentFrameIndex() == kReleaseFrame && !GetVisible()) {
        SetVisible(true);
        inHand = false;
    }
    if (GetVisible()) {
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
    const Kelvane::CollisionData data = GetCollisionData();
    const bool offStage = GetPositionX() >= kOffStageX && GetPositionY() > kOffStageAboveY;
    if (throwFrames >= kLongestThrowFrames || GetPositionY() <= kLowestY ||
        data.IsCollidedWithLineSegment(kOutOfPlay) || data.IsCollidedWithSprite("water", true) || offStage) {
        throwFrames = 0;
        Respawn(0, 0);
    }
}

void SpearClass_S1::ParticleEffectEnter(float) {
    inHand = false;
    flying = false;
    owned = false;
    if (respawned) Respawn(0, 0);
    const float rotation = GetRotationAngle();
    badLanding = rotation >= kTailFirstFrom || rotation <= kFlatUpTo;
    Stop();
    if (!badLanding) {
        MakeTouchBurst();
        if (auto* landing = FindObject<Kelvane::Sound>(Core::String("spearLanding"))) landing->Play(true);
    }
    badLanding = false;
}

void SpearClass_S1::NotHoldingEnter(float) {
    inHand = false;
    flying = false;
    owned = false;
    respawned = false;
    if (Sprite* cursor = FindSprite("cursor")) cursor->SetCurrentFrameIndex(kCursorNoThrow, false);
    Stop();
    if (auto* touch = FindObject<Kelvane::ParticleSystem>(Core::String("spearTouch"))) touch->SetVisible(false);
    ShowArrow();
}

void SpearClass_S1::NotHoldingUpdate(float) { Stop(); }
