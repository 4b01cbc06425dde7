// The last stage spear's MovingSM: the spear's states on this class's members, with the
// throw refused past the cliff's edge, a throw out of play ended at once, and the spear
// raised high above the character when it is picked up.
#include "game/player/SpearClass_S2.h"

#include "framework/FindObject.h"
#include "framework/ParticleSystem.h"
#include "framework/Sound.h"
#include "framework/Sprite.h"
#include "game/app/Camera0Class_S2.h"
#include "game/app/StateMachineTable.h"
#include "game/player/CharacterClass_S2.h"

namespace {

using Kelvane::FindObject;
using Kelvane::Sprite;
using S = SpearClass_S2;

Sprite* FindSprite(const char* name) { return FindObject<Sprite>(Core::String(name)); }
CharacterClass_S2* FindCharacter() { return FindObject<CharacterClass_S2>(Core::String("character")); }
Camera0Class_S2* FindCamera() { return FindObject<Camera0Class_S2>(Core::String("camera0")); }

constexpr std::uint32_t kGround = 0;
constexpr std::uint32_t kWall = 2;
constexpr std::uint32_t kOutOfPlay = 3;
constexpr std::int32_t kLongestThrowFrames = 300;
constexpr float kLowestY = -500.0f;
constexpr std::int32_t kReleaseWaitFrames = 30;
constexpr float kHandAbove = 20.0f;
// Held, the spear waits far above the character, out of everything's way.
constexpr float kHeldAbove = 500.0f;
constexpr float kFacingLeftOffset = -180.0f;
// No throw starts from beyond the cliff's edge.
constexpr float kCliffEdgeX = 1600.0f;
constexpr float kTailFirstFrom = 270.0f;
constexpr float kFlatUpTo = 90.0f;

const StateRow<S> kStates[] = {
    {"HOLDING", 0.0f, &S::HoldingEnter, nullptr, nullptr},
    {"THROWING", 0.0f, &S::ThrowingEnter, &S::ThrowingUpdate, nullptr},
    {"PARTICLE_EFFECT", 0.39f, &S::ParticleEffectEnter, nullptr, nullptr},
    {"NOTHOLDING", 0.0f, &S::NotHoldingEnter, &S::NotHoldingUpdate, nullptr},
};

// No hold on the aim: a click starts the throw whatever the frame's length.
const TransitionRow<S> kTransitions[] = {
    {S::kHolding, S::kThrowing, &S::AimCondition, 0.0f},
    {S::kThrowing, S::kParticleEffect, &S::TouchCondition, 0.0f},
    {S::kThrowing, S::kHolding, &S::CancelCondition, 0.4f},
    {S::kParticleEffect, S::kNotHolding, &S::Always, 0.0f},
    {S::kNotHolding, S::kHolding, &S::PickUpCondition, 0.0f},
};

} // namespace

Core::SmartPointer<S::Machine> BuildSpearMovingSM_S2(SpearClass_S2* owner) {
    return BuildStateMachine(kStates, kTransitions, S::kNotHolding, 0.0f, owner, "MovingSM");
}

bool SpearClass_S2::AimCondition(float) {
    CharacterClass_S2* character = FindCharacter();
    Sprite* cursor = FindSprite("cursor");
    const Sprite* dialog = FindSprite("yesno");
    if (character == nullptr || cursor == nullptr || dialog == nullptr) return false;
    if (character->GetPositionX() >= kCliffEdgeX) return false;
    std::int32_t dx = 0;
    std::int32_t dy = 0;
    AimVector(FindCamera(), *character, dx, dy);
    AimInputs inputs;
    inputs.asleep = CharacterClass_S2::asleep;
    inputs.squatRequested = character->squatRequested;
    inputs.dead = character->dead;
    inputs.controlsEnabled = character->controlsEnabled;
    inputs.inAir = character->inAir;
    inputs.moving = character->moving;
    return Aim(*character, inputs, *cursor, *dialog, dx, flying);
}

bool SpearClass_S2::TouchCondition(float) {
    return (GetCollisionData().IsCollidedWithLineSegment(kGround) && GetVisible()) || respawned;
}

bool SpearClass_S2::CancelCondition(float) {
    CharacterClass_S2* character = FindCharacter();
    if (character == nullptr) return false;
    if (throwFrames > kReleaseWaitFrames && character->GetCurrentAnimationIndex() != kCharacterAttack && inHand) {
        character->throwRequested = false;
        return true;
    }
    return !character->throwRequested && inHand;
}

bool SpearClass_S2::PickUpCondition(float) {
    const Sprite* character = FindSprite("character");
    return character != nullptr && character->GetCurrentAnimationIndex() == kCharacterPickUp;
}

bool SpearClass_S2::Always(float) { return true; }

void SpearClass_S2::HoldingEnter(float) {
    inHand = true;
    flying = false;
    owned = true;
    SetVisible(false);
    SetRotationAngle(kHoldRotation);
    if (Sprite* arrow = FindSprite("spearArrow")) arrow->SetVisible(false);
    if (const Sprite* character = FindSprite("character"))
        SetOldPosition(Math::Point2D(character->GetPositionX(), character->GetPositionY() - kHeldAbove));
}

void SpearClass_S2::ThrowingEnter(float) {
    throwFrames = 0;
    CharacterClass_S2* character = FindCharacter();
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

void SpearClass_S2::ThrowingUpdate(float) {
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
    if (throwFrames >= kLongestThrowFrames || GetPositionY() <= kLowestY ||
        GetCollisionData().IsCollidedWithLineSegment(kOutOfPlay)) {
        // Respawn marks the throw as over: the landing follows at the next update.
        Respawn(0, 0);
    }
}

void SpearClass_S2::ParticleEffectEnter(float) {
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

void SpearClass_S2::NotHoldingEnter(float) {
    inHand = false;
    flying = false;
    owned = false;
    respawned = false;
    if (Sprite* cursor = FindSprite("cursor")) cursor->SetCurrentFrameIndex(kCursorNoThrow, false);
    Stop();
    if (auto* touch = FindObject<Kelvane::ParticleSystem>(Core::String("spearTouch"))) touch->SetVisible(false);
    ShowArrow();
}

void SpearClass_S2::NotHoldingUpdate(float) { Stop(); }
