// The spear's MovingSM: held, thrown, landing and lying free, with the aim that drives the
// cursor, the flight, the wall, the landing burst and the pick-up.
#include "game/player/SpearClass.h"

#include "framework/FindObject.h"
#include "framework/ParticleSystem.h"
#include "framework/Sound.h"
#include "framework/Sprite.h"
#include "game/app/Camera0Class.h"
#include "game/app/StateMachineTable.h"
#include "game/player/CharacterClass.h"

namespace {

using Kelvane::FindObject;
using Kelvane::Sprite;

Sprite* FindSprite(const char* name) { return FindObject<Sprite>(Core::String(name)); }
CharacterClass* FindCharacter() { return FindObject<CharacterClass>(Core::String("character")); }
Camera0Class* FindCamera() { return FindObject<Camera0Class>(Core::String("camera0")); }

// Static line-segment user ids the spear reacts to.
constexpr std::uint32_t kGround = 0;
constexpr std::uint32_t kWall = 2;
constexpr std::uint32_t kOutOfPlay = 3;
// A throw that has not landed after this many frames, or a spear this low, is put back.
constexpr std::int32_t kLongestThrowFrames = 300;
constexpr float kLowestY = -500.0f;
// A throw the character never released is given up after this many frames.
constexpr std::int32_t kReleaseWaitFrames = 30;
constexpr float kHandAbove = 20.0f;
constexpr float kFacingLeftOffset = -180.0f;
// Landing places of the bull stage: while the character has no power, a spear landing
// beyond the bull's stretch or behind the start is put back near the start.
constexpr float kBeyondBullX = 1230.0f;
constexpr float kBullEdgeX = 1200.0f;
constexpr float kBullEdgeLowestY = -200.0f;
constexpr float kBehindStartX = -560.0f;
constexpr std::int32_t kNearStartX = 128;
constexpr std::int32_t kNearStartY = -234;
// Without a bull, a spear landing left of this goes back to the default point.
constexpr float kNoBullReturnX = 1435.0f;
// Rotations at which the spear meets the ground tail first or flat.
constexpr float kTailFirstFrom = 270.0f;
constexpr float kFlatUpTo = 90.0f;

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

// ---------------------------------------------------------------------------------------
// Conditions

bool SpearClass::AimCondition(float) {
    CharacterClass* character = FindCharacter();
    Sprite* cursor = FindSprite("cursor");
    const Sprite* dialog = FindSprite("yesno");
    if (character == nullptr || cursor == nullptr || dialog == nullptr) return false;
    std::int32_t dx = 0;
    std::int32_t dy = 0;
    AimVector(FindCamera(), *character, dx, dy);
    AimInputs inputs;
    inputs.asleep = CharacterClass::asleep;
    inputs.squatRequested = character->squatRequested;
    inputs.dead = character->dead;
    inputs.controlsEnabled = character->controlsEnabled;
    inputs.inAir = character->inAir;
    inputs.moving = character->moving;
    return Aim(*character, inputs, *cursor, *dialog, dx, flying);
}

bool SpearClass::TouchCondition(float) {
    return GetCollisionData().IsCollidedWithLineSegment(kGround) && GetVisible();
}

bool SpearClass::CancelCondition(float) {
    CharacterClass* character = FindCharacter();
    if (character == nullptr) return false;
    if (throwFrames > kReleaseWaitFrames && character->GetCurrentAnimationIndex() != kCharacterAttack && inHand) {
        character->throwRequested = false;
        return true;
    }
    return !character->throwRequested && inHand;
}

bool SpearClass::PickUpCondition(float) {
    const Sprite* character = FindSprite("character");
    return character != nullptr && character->GetCurrentAnimationIndex() == kCharacterPickUp;
}

bool SpearClass::Always(float) { return true; }

// ---------------------------------------------------------------------------------------
// States

void SpearClass::HoldingEnter(float) {
    inHand = true;
    flying = false;
    owned = true;
    SetVisible(false);
    SetRotationAngle(kHoldRotation);
    if (Sprite* arrow = FindSprite("spearArrow")) arrow->SetVisible(false);
}

void SpearClass::ThrowingEnter(float) {
    throwFrames = 0;
    CharacterClass* character = FindCharacter();
    if (character != nullptr) {
        SetOldPosition(Math::Point2D(character->GetPositionX(), character->GetPositionY() + kHandAbove));
        // The character's attack follows from this.
        character->throwRequested = true;
        angleOffset = character->GetFlipHorizontal() ? kFacingLeftOffset : 0.0f;
    }
    SetRotationAngle(angleOffset + kHoldRotation);
    if (Sprite* cursor = FindSprite("cursor")) {
        cursor->Play(false);
        cursor->SetCurrentFrameIndex(kCursorNoThrow, false);
    }
}

void SpearClass::ThrowingUpdate(float) {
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
        // The direction is taken once, at the release: moving the mouse does not steer.
        if (!flying) Launch(dx, dy);
        flying = true;
        flightAngle = TurnWithFlight(flightAngle, angleOffset);
        if (GetCollisionData().IsCollidedWithLineSegment(kWall)) {
            PushBackFromWall();
            MakeTouchBurst();
        }
    }
    if (throwFrames >= kLongestThrowFrames || GetPositionY() <= kLowestY ||
        GetCollisionData().IsCollidedWithLineSegment(kOutOfPlay)) {
        throwFrames = 0;
        // The machine stays in THROWING: the spear falls from the respawn point and lands.
        Respawn(0, 0);
    }
}

void SpearClass::ParticleEffectEnter(float) {
    inHand = false;
    flying = false;
    owned = false;
    const float x = GetPositionX();
    const float y = GetPositionY();
    if (FindSprite("bull") != nullptr) {
        const CharacterClass* character = FindCharacter();
        const bool farOff = x > kBeyondBullX || (x > kBullEdgeX && x <= kBeyondBullX && y >= kBullEdgeLowestY) ||
                            x < kBehindStartX;
        if (character != nullptr && character->powerLevel < 1 && farOff) Respawn(kNearStartX, kNearStartY);
    } else if (x < kNoBullReturnX) {
        Respawn(0, 0);
    }
    const float rotation = GetRotationAngle();
    badLanding = rotation >= kTailFirstFrom || rotation <= kFlatUpTo;
    Stop();
    if (!badLanding) {
        MakeTouchBurst();
        if (auto* landing = FindObject<Kelvane::Sound>(Core::String("spearLanding"))) landing->Play(true);
    }
    badLanding = false;
}

void SpearClass::NotHoldingEnter(float) {
    inHand = false;
    flying = false;
    owned = false;
    if (Sprite* cursor = FindSprite("cursor")) cursor->SetCurrentFrameIndex(kCursorNoThrow, false);
    Stop();
    if (auto* touch = FindObject<Kelvane::ParticleSystem>(Core::String("spearTouch"))) touch->SetVisible(false);
    ShowArrow();
}

void SpearClass::NotHoldingUpdate(float) { Stop(); }
