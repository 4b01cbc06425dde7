// The animation machine's state steps and conditions that every character class runs the
// same way. Each variant has its own operations of the base's names (ApplyPowerLevel,
// MoveToRespawnPoint, Jump, ...) and its own animation indices, so a step is written once
// as a template over the owning class and called from that class's member function. What
// a class does differently stays in its own file.
#pragma once

#include "game/app/MyGame.h"
#include "game/player/CharacterClass.h"
#include "game/player/CharacterNeighbours.h"

#include "framework/FindObject.h"
#include "framework/Sound.h"
#include "input/Keyboard.h"
#include "math/Vector2D.h"

#include <algorithm>
#include <cstdint>

namespace CharacterSteps {

constexpr std::int32_t kWalkForce = 240;
constexpr std::int32_t kChargeWalkForce = 480;
constexpr std::int32_t kChargeJumpForce = 2200;
constexpr float kChargeAnimationSpeed = 2.0f;
// Frames of walking in one direction at power level 2 before the charge.
constexpr std::int32_t kChargeFrames = 120;
constexpr std::int32_t kStrikeFrame = 3;
constexpr std::int32_t kTakeOffFrame = 3;
constexpr std::int32_t kHeldInAirFrame = 11;
constexpr std::int32_t kLandedFrame = 13;
constexpr std::int32_t kPickedFrame = 5;
constexpr std::int32_t kDeathOverFrame = 11;
constexpr std::int32_t kAwakeFrame = 10;
constexpr std::int32_t kLyingDownFrame = 11;
constexpr std::int32_t kAsleepFrame = 21;
constexpr std::int32_t kSnoreStopFrame = 1;
// The pick-up box is this much taller than it is wide.
constexpr float kPickUpExtraHeight = 10.0f;
constexpr float kFullFood = 100.0f;
// At or below this much food the game is over: no respawn.
constexpr float kGameOverFood = 1.0f;
constexpr double kDarkenStep = 0.01;
constexpr double kLightenStep = -0.02;

inline bool KeyHeld(int code) {
    const Input::Keyboard* keyboard = Input::Keyboard::GetInstance();
    return keyboard != nullptr && keyboard->IsPressed(code);
}

inline bool JumpKeyHeld() { return KeyHeld(CharacterClass::kActionKey) || KeyHeld(CharacterClass::kJumpKey); }

// Down now and already down at the frame before: the key has been held through the whole
// of this frame. A frame that sees a key go down adds its length to a hold, though the key
// went down somewhere inside it; a long frame (a slow machine) then made a short tap count
// as a long one.
inline bool KeyHeldThroughTheFrame(int code) {
    const Input::Keyboard* keyboard = Input::Keyboard::GetInstance();
    return keyboard != nullptr && keyboard->IsPressed(code) && !keyboard->IsTriggered(code);
}
inline bool JumpKeyHeldThroughTheFrame() {
    return KeyHeldThroughTheFrame(CharacterClass::kActionKey) || KeyHeldThroughTheFrame(CharacterClass::kJumpKey);
}
inline bool BothWalkKeysHeld() { return KeyHeld(CharacterClass::kLeftKey) && KeyHeld(CharacterClass::kRightKey); }

inline float Food() {
    const MyGame* game = GetMyGame();
    return game != nullptr ? game->food : 0.0f;
}

inline void PlaySound(const char* name) {
    if (Kelvane::Sound* sound = Kelvane::FindObject<Kelvane::Sound>(name)) sound->Play(true);
}

// Opacity steps are summed in double precision and stored in single, as the game's
// other fades do.
inline void AddOpacity(Kelvane::GameObject& object, double step) {
    object.SetOpacity(static_cast<float>(static_cast<double>(object.GetOpacity()) + step));
}

// The "charger" gauge after the character's `chargeCounter`.
template <class Character>
void UpdateChargeGauge(Character& self) {
    Kelvane::Sprite* gauge = CharacterNeighbours::FindSprite("charger");
    if (gauge == nullptr) return;
    const std::int32_t c = self.chargeCounter;
    constexpr float kSmallest = 0.3f;
    gauge->SetScale(std::max(static_cast<float>(c) / static_cast<float>(kChargeFrames), kSmallest), 1.0f);
    const std::int32_t left = kChargeFrames - c;
    float x = 0.0f;
    if (gauge->GetScaleX() > kSmallest) {
        x = static_cast<float>(-(left / 2) - (left / 3) - 177);
    } else {
        // At its smallest the gauge keeps sliding left as the count falls.
        const float rest = static_cast<float>(left);
        x = -177.0f - 30.0f * (1.0f - static_cast<float>(c) / 36.0f) - rest / 2.0f - rest / 3.0f;
    }
    gauge->SetPositionXY(x, self.GetPositionY());
}

// ---------------------------------------------------------------------------------------
// States

template <class Character>
void RespawnEnter(Character& self) {
    self.MoveToRespawnPoint();
    self.SetVisible(false);
    self.asleep = true;
    MyGame* game = GetMyGame();
    if (game != nullptr && game->food <= 0.0f) game->food = kFullFood;
}

// The death itself: the die animation from a standstill, with its sound.
template <class Character>
void Die(Character& self) {
    self.SetCurrentAnimationIndex(Character::kDieAnimation, false);
    self.Play(true);
    self.RemoveAllForces();
    self.SetVelocity(Math::Vector2D(0.0f, 0.0f));
    PlaySound("die");
}

template <class Character>
void DeadUpdate(Character& self) {
    self.RemoveAllForces();
    self.ApplyGravity();
    if (self.asleep) return;
    Kelvane::Sprite* fade = CharacterNeighbours::FindSprite("fade");
    if (fade != nullptr && fade->GetOpacity() < 1.0f) {
        fade->SetVisible(true);
        AddOpacity(*fade, kDarkenStep);
    }
}

// `direction` keeps the facing the charge began with.
template <class Character>
void ChargeEnter(Character& self, bool& direction) {
    self.SetAnimationSpeed(kChargeAnimationSpeed);
    self.walkForce = kChargeWalkForce;
    self.jumpForce = kChargeJumpForce;
    direction = self.facingLeft;
}

template <class Character>
void AttackEnter(Character& self) {
    self.SetCurrentAnimationIndex(Character::kAttackAnimation, false);
    self.walkForce = kWalkForce;
    self.ApplyPowerLevel();
}

template <class Character>
void AttackUpdate(Character& self) {
    if (!self.throwRequested && self.GetCurrentFrameIndex() == kStrikeFrame) self.striking = true;
}

template <class Character>
void SquatEnter(Character& self) {
    self.SetCurrentAnimationIndex(Character::kSquatAnimation, false);
    self.ate = false;
    self.chargeCounter = 0;
    self.UpdateChargeGauge();
}

// Out of a charge (or a slide, where `slideTakesOff`) the take-off comes at once,
// without the crouch.
template <class Character>
void JumpEnter(Character& self, bool slideTakesOff) {
    self.SetCurrentAnimationIndex(Character::kJumpAnimation, false);
    self.SetAnimationSpeed(1.0f);
    self.chargeCounter = 0;
    self.UpdateChargeGauge();
    if (self.walkForce == kChargeWalkForce || (slideTakesOff && self.sliding)) self.Jump();
    PlaySound("jump");
}

template <class Character>
void JumpUpdate(Character& self) {
    const std::int32_t frame = self.GetCurrentFrameIndex();
    const bool crouching = !self.jumpStarted && self.walkForce != kChargeWalkForce;
    // No walking while crouching to jump.
    if (frame <= 2 && frame >= 0 && crouching) self.forceX = 0;
    if (frame == kTakeOffFrame && crouching) self.Jump();
    if (self.GetCurrentAnimationIndex() == Character::kJumpAnimation && frame == kHeldInAirFrame) self.Pause();
    // Resumes on landing: the landing frames follow.
    if (!self.jumpStarted && !self.inAir) self.Play(true);
    self.ApplyGravity();
    self.ApplyMoveForce();
}

template <class Character>
void EatEnter(Character& self) {
    self.SetCurrentAnimationIndex(Character::kEatAnimation, false);
    PlaySound("eat");
}

// The pick-up of the class's own spear, found by its name.
template <class Spear, class Character>
void PickEnter(Character& self) {
    self.SetCurrentAnimationIndex(Character::kPickAnimation, false);
    self.striking = false;
    self.squatRequested = false;
    if (Spear* spear = Kelvane::FindObject<Spear>("spear")) spear->owned = true;
    PlaySound("throw");
}

template <class Character>
void StandEnter(Character& self) {
    self.SetCurrentAnimationIndex(Character::kStandAnimation, false);
    self.striking = false;
    self.squatRequested = false;
    self.Play(true);
    self.walkForce = kWalkForce;
    self.ApplyPowerLevel();
    self.throwRequested = false;
    self.asleep = false;
    self.chargeCounter = 0;
    self.UpdateChargeGauge();
}

template <class Character>
void AwakenEnter(Character& self) {
    self.chargeCounter = 0;
    self.UpdateChargeGauge();
    self.SetCurrentAnimationIndex(Character::kSleepAnimation, false);
    self.sliding = false;
    self.controlsEnabled = true;
    self.squatRequested = false;
    if (!self.dead) {
        // Lies down: the frames after the wake-up ones.
        self.SetCurrentFrameIndex(kLyingDownFrame, false);
        self.Play(true);
    } else {
        // Back from a respawn: already lying asleep.
        self.Pause();
    }
    PlaySound("snore");
    self.dead = false;
}

template <class Character>
void AwakenUpdate(Character& self) {
    if (self.GetCurrentFrameIndex() == kAsleepFrame) {
        // Asleep: a wake-up key plays the frames from 0.
        self.SetCurrentFrameIndex(0, false);
        self.Pause();
    }
    Kelvane::Sound* snore = Kelvane::FindObject<Kelvane::Sound>("snore");
    if (snore != nullptr && self.GetCurrentFrameIndex() == kSnoreStopFrame) snore->Pause();
    if (self.dead) self.asleep = false;
    Kelvane::Sprite* fade = CharacterNeighbours::FindSprite("fade");
    if (fade == nullptr) return;
    if (fade->GetVisible() && fade->GetOpacity() > 0.0f)
        AddOpacity(*fade, kLightenStep);
    else
        fade->SetVisible(false);
}

template <class Character>
void WalkEnter(Character& self) {
    self.SetCurrentAnimationIndex(Character::kWalkAnimation, false);
    self.SetAnimationSpeed(1.0f);
    self.Play(true);
    self.walkForce = kWalkForce;
    self.chargeCounter = 0;
    self.ApplyPowerLevel();
    self.UpdateChargeGauge();
}

template <class Character>
void WalkUpdate(Character& self) {
    if (self.walkDirection != self.facingLeft || BothWalkKeysHeld()) {
        self.chargeCounter = 0;
        self.walkDirection = self.facingLeft;
    }
}

// ---------------------------------------------------------------------------------------
// Conditions

template <class Character>
bool RespawnReady(Character& self) {
    return self.GetCurrentAnimationIndex() == Character::kDieAnimation &&
           self.GetCurrentFrameIndex() == kDeathOverFrame && Food() > kGameOverFood;
}

template <class Character>
bool StandJump(Character& self) {
    // Only frames the key was held through count towards the standing jump's hold, so a
    // tap shorter than the hold never jumps, whatever the frame rate.
    return self.canJump && JumpKeyHeldThroughTheFrame() && !self.inAir && !self.jumpStarted && self.controlsEnabled;
}

template <class Character>
bool ChargeBroken(Character& self, bool direction) {
    return direction != self.facingLeft || BothWalkKeysHeld() || !self.moving;
}

// The class's own spear lies free within reach of the character's feet.
template <class Spear, class Character>
bool SpearReachable(Character& self) {
    const Spear* spear = Kelvane::FindObject<Spear>("spear");
    if (spear == nullptr || !spear->GetVisible() || spear->owned || spear->flying) return false;
    const float reach = static_cast<float>(spear->pickUpReach);
    const float x = self.GetPositionX();
    const float y = self.GetPositionY();
    const float sx = spear->GetPositionX();
    const float sy = spear->GetPositionY();
    return sx - reach <= x && x <= sx + reach && sy - reach - kPickUpExtraHeight <= y &&
           y <= sy + reach + kPickUpExtraHeight;
}

template <class Spear, class Character>
bool ThrowBegun(Character& self) {
    if (!self.throwRequested) return false;
    const Spear* spear = Kelvane::FindObject<Spear>("spear");
    return spear != nullptr && spear->inHand && spear->owned;
}

template <class Spear, class Character>
bool WalkAttack(Character& self) {
    if (self.striking) return true;
    const Spear* spear = Kelvane::FindObject<Spear>("spear");
    return KeyHeld(CharacterClass::kActionKey) && spear != nullptr && spear->inHand;
}

template <class Character>
bool ChargeReady(Character& self) {
    if (self.powerLevel != 2) return false;
    ++self.chargeCounter;
    self.UpdateChargeGauge();
    return self.chargeCounter >= kChargeFrames;
}

template <class Character>
bool JumpOver(Character& self) {
    return self.GetCurrentFrameIndex() == kLandedFrame ||
           self.GetCurrentAnimationIndex() != Character::kJumpAnimation;
}

template <class Character>
bool PickOver(Character& self) {
    return self.GetCurrentFrameIndex() == kPickedFrame ||
           self.GetCurrentAnimationIndex() != Character::kPickAnimation;
}

} // namespace CharacterSteps
