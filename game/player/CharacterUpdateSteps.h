// The per-frame steps (input, forces, the emotion bubble, "morpher" and the "pCopy" pop)
// that the character classes share. Every variant has its own operations of the base's
// names (ApplyPowerLevel, HandleInput, ApplyMoveForce, ...), so a step is a template over
// the owning class, called from that class's member function: `self.ApplyPowerLevel()`
// then reaches the variant's own; the fields are the one copy of CharacterClassFields.
#pragma once

#include "core/Memory.h"
#include "core/SmartPointer.h"
#include "framework/CurrentLevel.h"
#include "framework/Layer.h"
#include "framework/FindObject.h"
#include "framework/Level.h"
#include "framework/Sound.h"
#include "framework/Sprite.h"
#include "game/player/CharacterNeighbours.h"
#include "input/Keyboard.h"
#include "math/Point2D.h"
#include "math/Vector2D.h"
#include "physics/Forces.h"

#include <cstdint>

namespace CharacterSteps {

// The dialog is on screen while its y is at or below this.
constexpr float kDialogShownY = 400.0f;
constexpr float kMoveForceLife = 1.0f / 85.0f;
// "morpher" stands this far above the character's centre, and this far ahead of it
// while walking.
constexpr float kMorpherRise = 26.0f;
constexpr float kMorpherLead = 14.0f;
constexpr float kEmotionAboveAwake = 32.0f;
constexpr float kEmotionBelowAsleep = -10.0f;
constexpr float kPowerCopyLife = 0.8f;
constexpr float kPowerCopyGrowth = 0.125f;
constexpr float kPowerCopyFade = 0.025f;
constexpr std::int32_t kMorphEndFrame = 8;
constexpr std::int32_t kStartWalkForce = 240;
constexpr std::int32_t kStartJumpForce = 1710;
constexpr std::int32_t kStartGravity = 100;
// What is left of the horizontal speed after each frame: the speed over this.
constexpr float kHorizontalDamping = 1.41f;
// The glow a transformation leaves where it began: a copy of "birdcharge", smaller and
// faint.
constexpr float kGlowScale = 0.75f;
constexpr float kGlowOpacity = 0.4f;

inline bool IsKeyHeld(int code) {
    const Input::Keyboard* keyboard = Input::Keyboard::GetInstance();
    return keyboard != nullptr && keyboard->IsPressed(code);
}

inline bool IsKeyStruck(int code) {
    const Input::Keyboard* keyboard = Input::Keyboard::GetInstance();
    return keyboard != nullptr && keyboard->IsTriggered(code);
}

// The "pCopy" of the power indicator grows and fades out, a step a frame.
inline void GrowPowerCopy() {
    Kelvane::Sprite* copy = CharacterNeighbours::FindSprite("pCopy");
    if (copy == nullptr) return;
    copy->SetScale(copy->GetScaleX() + kPowerCopyGrowth, copy->GetScaleY() + kPowerCopyGrowth);
    copy->SetOpacity(copy->GetOpacity() - kPowerCopyFade);
}

// A new power level: a copy of the indicator, "pCopy", is put on layer 0 to grow and
// fade out. A copy that no layer takes is released here.
inline void AddPowerCopy(Kelvane::Sprite& power) {
    Core::SmartPointer<Kelvane::GameObject> copy(dynamic_cast<Kelvane::GameObject*>(power.Clone()));
    if (copy.Get() == nullptr) return;
    copy->SetName("pCopy");
    copy->SetLifeTime(kPowerCopyLife);
    copy->SetPosition(power.GetPositionRef());
    Kelvane::Level* level = Kelvane::GetCurrentLevel();
    Kelvane::Layer* layer = level != nullptr ? level->GetLayer(0) : nullptr;
    if (layer != nullptr) layer->AddGameObject(copy.Get(), false, nullptr);
}

// The glow of a transformation: a copy of the bird's "birdcharge" template, named
// "birdchargeCopy", put on layer 1 at `place`. A copy that no layer takes is released here.
inline void AddGlowCopy(const Math::Point2D& place) {
    Kelvane::GameObject* glow = CharacterNeighbours::FindGlowTemplate();
    if (glow == nullptr) return;
    Core::SmartPointer<Kelvane::GameObject> copy(dynamic_cast<Kelvane::GameObject*>(glow->Clone()));
    if (copy.Get() == nullptr) return;
    copy->SetName("birdchargeCopy");
    copy->SetPosition(place);
    copy->SetScale(kGlowScale, kGlowScale);
    copy->SetOpacity(kGlowOpacity);
    Kelvane::Level* level = Kelvane::GetCurrentLevel();
    Kelvane::Layer* layer = level != nullptr ? level->GetLayer(1) : nullptr;
    if (layer != nullptr) layer->AddGameObject(copy.Get(), false, nullptr);
}

// The emotion bubble: fear while the jump is refused, the sleep bubble while asleep.
// Where `fearOnKeys`, a jump key while afraid also shows the fear animation and takes
// the controls away.
template <class Character>
void UpdateEmotion(Character& self, bool fearOnKeys) {
    Kelvane::Sprite* emotion = CharacterNeighbours::FindSprite("emotion");
    Kelvane::Sprite* named = CharacterNeighbours::FindSprite("character");
    if (emotion == nullptr || named == nullptr) return;
    if (!self.canJump && !self.dead && !self.asleep) {
        emotion->SetPositionY(named->GetPositionY() + kEmotionAboveAwake);
        emotion->SetVisible(true);
        emotion->Play(true);
        emotion->SetCurrentAnimationIndex(1, false);
        if (fearOnKeys && (IsKeyHeld(Character::kActionKey) || IsKeyHeld(Character::kJumpKey))) {
            self.SetCurrentAnimationIndex(Character::kFearAnimation, false);
            self.controlsEnabled = false;
        }
    } else if (self.asleep && named->GetCurrentFrameIndex() == 0) {
        emotion->SetPositionY(named->GetPositionY() + kEmotionBelowAsleep);
        emotion->SetVisible(true);
        emotion->Play(true);
        emotion->SetCurrentAnimationIndex(0, false);
    } else {
        emotion->SetVisible(false);
        emotion->Play(false);
    }
}

// "morpher" follows the character while it stands or walks, and hides otherwise.
template <class Character>
void UpdateMorpher(Character& self) {
    Kelvane::Sprite* morpher = CharacterNeighbours::FindSprite("morpher");
    if (morpher == nullptr) return;
    morpher->SetFlipHorizontal(self.facingLeft);
    const float x = self.GetPositionX();
    const float y = self.GetPositionY() + kMorpherRise;
    switch (self.GetCurrentAnimationIndex()) {
    case Character::kStandAnimation:
        morpher->SetPositionXY(x, y);
        morpher->SetVisible(true);
        break;
    case Character::kWalkAnimation:
        morpher->SetPositionXY(self.facingLeft ? x - kMorpherLead : x + kMorpherLead, y);
        morpher->SetVisible(true);
        break;
    default: morpher->SetVisible(false); break;
    }
}

// The jump impulse when a jump is left and allowed, on the ground, once a frame.
template <class Character>
void Jump(Character& self) {
    if (self.jumpsDone < self.maxJumps && self.canJump && !self.jumpStarted && !self.inAir) {
        self.forceY = self.jumpForce + self.gravity;
        self.jumpStarted = true;
        ++self.jumpsDone;
    }
}

template <class Character>
void ApplyGravity(Character& self) {
    self.RemoveAllForces();
    std::uint32_t index = 0;
    self.AddForce(Core::SmartPointer<Physics2D::Force>(ENGINE_NEW Physics2D::GravityForce(
                      Math::Vector2D(0.0f, -1.0f), static_cast<float>(self.gravity))),
                  index);
}

// This frame's (forceX, forceY) for 1/85 s.
template <class Character>
void PushMoveForce(Character& self) {
    std::uint32_t index = 0;
    self.AddForce(Core::SmartPointer<Physics2D::Force>(ENGINE_NEW Physics2D::ConstantForce(
                      Math::Vector2D(static_cast<float>(self.forceX), static_cast<float>(self.forceY)),
                      kMoveForceLife)),
                  index);
}

// The keys of a character whose sleeper every key wakes (the key plays its animation,
// the wake-up frames). `blocked`, where given, takes the keys away as well; where
// `actionWakes`, a struck action key wakes it too.
template <class Character>
void HandleInputAnyKeyWakes(Character& self, bool (*blocked)(), bool actionWakes) {
    const Kelvane::Sprite* dialog = CharacterNeighbours::FindSprite("yesno");
    if (dialog != nullptr && dialog->GetPositionY() <= kDialogShownY) return;
    const bool left = IsKeyHeld(Character::kLeftKey);
    const bool right = IsKeyHeld(Character::kRightKey);
    if (!self.controlsEnabled || self.dead || self.striking || self.sliding || (blocked != nullptr && blocked()) ||
        (left && right))
        return;

    Kelvane::Sprite* named = CharacterNeighbours::FindSprite("character");
    const auto wake = [named] {
        if (named != nullptr) named->Play(true);
    };
    const bool jumpStruck = IsKeyStruck(Character::kJumpKey);
    const bool free = !self.squatRequested && !self.striking && !self.sliding;
    if (left && free && !jumpStruck) {
        if (self.asleep) {
            wake();
        } else {
            self.forceX -= self.walkForce;
            self.moving = true;
            self.facingLeft = true;
        }
    }
    if (right && free && !jumpStruck) {
        if (self.asleep) {
            wake();
        } else {
            self.forceX += self.walkForce;
            self.moving = true;
            self.facingLeft = false;
        }
    }
    if ((jumpStruck && free) || (actionWakes && IsKeyStruck(Character::kActionKey))) {
        if (self.asleep) wake();
    }
    if (IsKeyHeld(Character::kSquatKey) && !jumpStruck && free) {
        if (self.asleep)
            wake();
        else if (!self.inAir)
            self.squatRequested = true;
    }
    if (IsKeyStruck(Character::kSleepKey) && !jumpStruck && free && !self.dead && !self.moving && !self.inAir)
        self.asleep = true;
}

// The keys of a character whose sleeper only the jump key (W) wakes; `struck` tells a key
// struck this frame.
template <class Character>
void HandleInputJumpWakes(Character& self, bool (*struck)(int)) {
    const Kelvane::Sprite* dialog = CharacterNeighbours::FindSprite("yesno");
    if (dialog != nullptr && dialog->GetPositionY() <= kDialogShownY) return;
    const bool left = IsKeyHeld(Character::kLeftKey);
    const bool right = IsKeyHeld(Character::kRightKey);
    if (!self.controlsEnabled || self.dead || self.striking || self.sliding || (left && right)) return;

    const bool jumpStruck = struck(Character::kJumpKey);
    const bool free = !self.squatRequested && !self.striking && !self.sliding;
    if (self.asleep) {
        if (jumpStruck && free) {
            if (Kelvane::Sprite* named = CharacterNeighbours::FindSprite("character")) named->Play(true);
        }
        return;
    }
    if (left && free && !jumpStruck) {
        self.forceX -= self.walkForce;
        self.moving = true;
        self.facingLeft = true;
    }
    if (right && free && !jumpStruck) {
        self.forceX += self.walkForce;
        self.moving = true;
        self.facingLeft = false;
    }
    if (IsKeyHeld(Character::kSquatKey) && !jumpStruck && free && !self.inAir) self.squatRequested = true;
    if (struck(Character::kSleepKey) && !jumpStruck && free && !self.dead && !self.moving && !self.inAir)
        self.asleep = true;
}

// "morpher" is mounted above the character, to follow it.
template <class Character>
void MountMorpher(Character& self) {
    if (Kelvane::Sprite* morpher = CharacterNeighbours::FindSprite("morpher")) {
        morpher->SetPositionXY(self.GetPositionX(), self.GetPositionY() + kMorpherRise);
        self.Mount(*morpher);
    }
}

// After a load: "morpher" rides on the character again when nothing carries it, where it
// stands (its own record placed it; UpdateMorpher moves it on).
inline void RemountMorpher(Kelvane::GameObject& self) {
    Kelvane::Sprite* morpher = CharacterNeighbours::FindSprite("morpher");
    if (morpher != nullptr && morpher->GetMountParent() == nullptr) self.Mount(*morpher);
}

// After a load: the "power" indicator shows `level`, as ApplyPowerLevel left it, but
// without the pop and the transformation that a change of level plays. A level above
// the class's `highest` is one its ApplyPowerLevel ignores, and so is this.
inline void ShowPowerLevel(std::int32_t level, std::int32_t highest) {
    if (level < 0 || level > highest) return;
    if (Kelvane::Sprite* power = CharacterNeighbours::FindSprite("power")) power->SetCurrentFrameIndex(level, false);
}

// The transformation after a power change, once squatting, eating and picking the spear
// up are over: the "morp" sound with a glow (`makeGlow`, once a transformation), the morph
// animation and "morpher" at the new level; where `takesControls`, the controls are off
// until it ends. At its last frame the character stands again. (A pick-up that the morph
// cut short left the spear marked as taken while it still lay there, for good.)
template <class Character, class GlowMaker>
void Transform(Character& self, GlowMaker makeGlow, bool takesControls) {
    const std::int32_t animation = self.GetCurrentAnimationIndex();
    if (!self.morphDone && animation != Character::kSquatAnimation && animation != Character::kEatAnimation &&
        animation != Character::kPickAnimation) {
        // Once a transformation, by the character's own flag: whether the sound still
        // plays depends on the sound device's clock, which a replay does not repeat.
        Kelvane::Sound* sound = Kelvane::FindObject<Kelvane::Sound>("morp");
        if (!self.morphBegun && sound != nullptr) {
            makeGlow();
            sound->Play(true);
        }
        self.morphBegun = true;
        self.SetCurrentAnimationIndex(Character::kMorphAnimation, false);
        if (Kelvane::Sprite* morpher = CharacterNeighbours::FindSprite("morpher"))
            morpher->SetCurrentFrameIndex(self.powerLevel, false);
        if (takesControls) self.controlsEnabled = false;
    }
    if (self.GetCurrentAnimationIndex() == Character::kMorphAnimation && self.GetCurrentFrameIndex() >= kMorphEndFrame) {
        self.controlsEnabled = true;
        self.SetCurrentAnimationIndex(Character::kStandAnimation, false);
        self.morphDone = true;
        self.morphBegun = false;
    }
}

// The start of every character's frame once the pause lets it run: the velocity kept for
// the next pause, the frame's forces cleared, the input read, then the platform machine,
// the horizontal damping, and the animation and game machines. What follows differs by
// stage.
template <class C>
void RunMachines(C& self, float dt) {
    self.GetVelocity(self.savedVelocity);
    self.forceX = 0;
    self.forceY = 0;
    self.moving = false;
    self.jumpStarted = false;
    self.HandleInput();

    self.PlatformSM->UpdateWithOwner(dt);
    Math::Vector2D velocity;
    if (self.GetVelocity(velocity)) self.SetVelocity(Math::Vector2D(velocity.x / kHorizontalDamping, velocity.y));
    self.AnimationSM->UpdateWithOwner(dt);
    self.GameSM->UpdateWithOwner(dt);
}

} // namespace CharacterSteps
