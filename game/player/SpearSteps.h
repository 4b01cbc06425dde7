// The spear's MovingSM steps, written once for the spear and its stage variants, which
// share SpearClass's members. Each stage's own machine calls them from its own steps with
// the stage's character and camera classes as template arguments. What a stage does
// differently (its landing places, its out-of-play tests) stays in the stage's own file
// around these calls.
#pragma once

#include "collision/DynamicObject.h"
#include "core/String.h"
#include "framework/FindObject.h"
#include "framework/ParticleSystem.h"
#include "framework/Sound.h"
#include "framework/Sprite.h"
#include "game/app/StateMachineTable.h"
#include "game/player/GroundContacts.h"
#include "game/player/SpearClass.h"
#include "game/player/SpearOutOfGround.h"

#include <cstdint>

// A friend of SpearClass: the steps use its protected helpers on any of its variants.
struct SpearSteps {
    // Static line-segment user ids the spear reacts to.
    static constexpr std::uint32_t kGround = 0;
    static constexpr std::uint32_t kWall = 2;
    static constexpr std::uint32_t kOutOfPlay = 3;
    // A spear this low is put back, as is a throw of SpearClass::kLongestThrowFrames.
    static constexpr float kLowestY = -500.0f;
    // A throw the character never released is given up after this many frames.
    static constexpr std::int32_t kReleaseWaitFrames = 30;
    static constexpr float kHandAbove = 20.0f;
    static constexpr float kFacingLeftOffset = -180.0f;
    // Rotations at which the spear meets the ground tail first or flat.
    static constexpr float kTailFirstFrom = 270.0f;
    static constexpr float kFlatUpTo = 90.0f;

    static Kelvane::Sprite* FindSprite(const char* name) {
        return Kelvane::FindObject<Kelvane::Sprite>(Core::String(name));
    }
    template <class Character>
    static Character* FindCharacter() {
        return Kelvane::FindObject<Character>(Core::String("character"));
    }
    template <class Camera>
    static Camera* FindCamera() {
        return Kelvane::FindObject<Camera>(Core::String("camera0"));
    }

    // MovingSM over the four states, starting at NOTHOLDING, with `Spear`'s steps, for
    // SpearClass's place. `aimHold` is the time the aim condition must hold (the stages
    // differ in it).
    template <class Spear>
    static Core::SmartPointer<SpearClass::Machine> BuildMachine(Spear* owner, float aimHold) {
        using S = Spear;
        const StateRow<S> states[] = {
            {"HOLDING", 0.0f, &S::HoldingEnter, nullptr, nullptr},
            {"THROWING", 0.0f, &S::ThrowingEnter, &S::ThrowingUpdate, nullptr},
            {"PARTICLE_EFFECT", 0.39f, &S::ParticleEffectEnter, nullptr, nullptr},
            {"NOTHOLDING", 0.0f, &S::NotHoldingEnter, &S::NotHoldingUpdate, nullptr},
        };
        const TransitionRow<S> transitions[] = {
            {S::kHolding, S::kThrowing, &S::AimCondition, aimHold},
            {S::kThrowing, S::kParticleEffect, &S::TouchCondition, 0.0f},
            {S::kThrowing, S::kHolding, &S::CancelCondition, 0.4f},
            {S::kParticleEffect, S::kNotHolding, &S::Always, 0.0f},
            {S::kNotHolding, S::kHolding, &S::PickUpCondition, 0.0f},
        };
        return BuildStateMachineAs<SpearClass>(states, transitions, S::kNotHolding, 0.0f, owner, "MovingSM");
    }

    // The aim condition: the stage's character seen through the stage's camera.
    // `refused` may turn the aim down for where the character stands.
    template <class Character, class Camera, class Refused>
    static bool Aim(const SpearClass& self, Refused refused) {
        Character* character = FindCharacter<Character>();
        Kelvane::Sprite* cursor = FindSprite("cursor");
        const Kelvane::Sprite* dialog = FindSprite("yesno");
        if (character == nullptr || cursor == nullptr || dialog == nullptr) return false;
        if (refused(*character)) return false;
        std::int32_t dx = 0;
        std::int32_t dy = 0;
        SpearClass::AimVector(FindCamera<Camera>(), *character, dx, dy);
        SpearClass::AimInputs inputs;
        inputs.asleep = character->asleep;
        inputs.squatRequested = character->squatRequested;
        inputs.dead = character->dead;
        inputs.controlsEnabled = character->controlsEnabled;
        inputs.inAir = character->inAir;
        inputs.moving = character->moving;
        return SpearClass::Aim(*character, inputs, *cursor, *dialog, dx, self.flying);
    }
    template <class Character, class Camera>
    static bool Aim(const SpearClass& self) {
        return Aim<Character, Camera>(self, [](const Character&) { return false; });
    }

    // The spear, shown, touches ground that reaches under its centre. Its tail or point on
    // the end of a ground line, its centre over a pit, is no landing: it would lie there
    // in the air, out of the hunter's reach. It flies on, off the edge.
    static bool Touches(const SpearClass& self) {
        if (!self.GetVisible()) return false;
        bool underIt = false;
        GroundContacts::ForEach(self, kGround,
                                [&](const GroundContacts::Contact& contact) { underIt |= contact.underCentre; });
        return underIt;
    }

    // The throw is given up: the character never released it, or dropped the request.
    template <class Character>
    static bool Cancel(const SpearClass& self) {
        Character* character = FindCharacter<Character>();
        if (character == nullptr) return false;
        if (self.throwFrames > kReleaseWaitFrames &&
            character->GetCurrentAnimationIndex() != SpearClass::kCharacterAttack && self.inHand) {
            character->throwRequested = false;
            return true;
        }
        return !character->throwRequested && self.inHand;
    }

    static void HoldingEnter(SpearClass& self) {
        self.inHand = true;
        self.flying = false;
        self.owned = true;
        self.SetVisible(false);
        self.SetRotationAngle(SpearClass::kHoldRotation);
        if (Kelvane::Sprite* arrow = FindSprite("spearArrow")) arrow->SetVisible(false);
    }

    // Held, the spear waits at the character's x, `below` lower in y, out of everything's way.
    static void KeepUnderCharacter(SpearClass& self, float below) {
        if (const Kelvane::Sprite* character = FindSprite("character"))
            self.SetOldPosition(Math::Point2D(character->GetPositionX(), character->GetPositionY() - below));
    }

    template <class Character>
    static void ThrowingEnter(SpearClass& self) {
        self.throwFrames = 0;
        if (Character* character = FindCharacter<Character>()) {
            self.SetOldPosition(Math::Point2D(character->GetPositionX(), character->GetPositionY() + kHandAbove));
            // The character's attack follows from this.
            character->throwRequested = true;
            self.angleOffset = character->GetFlipHorizontal() ? kFacingLeftOffset : 0.0f;
        }
        self.SetRotationAngle(self.angleOffset + SpearClass::kHoldRotation);
        if (Kelvane::Sprite* cursor = FindSprite("cursor")) {
            cursor->Play(false);
            cursor->SetCurrentFrameIndex(SpearClass::kCursorNoThrow, false);
        }
    }

    // One frame of the throw: counted, shown at the character's release, then flying.
    template <class Camera>
    static void Fly(SpearClass& self) {
        ++self.throwFrames;
        const Kelvane::Sprite* character = FindSprite("character");
        if (character != nullptr && character->GetCurrentAnimationIndex() == SpearClass::kCharacterAttack &&
            character->GetCurrentFrameIndex() == SpearClass::kReleaseFrame && !self.GetVisible()) {
            self.SetVisible(true);
            self.inHand = false;
        }
        if (!self.GetVisible()) return;
        std::int32_t dx = 0;
        std::int32_t dy = 0;
        SpearClass::AimVector(FindCamera<Camera>(), self, dx, dy);
        self.ApplyFlightForces();
        // The direction is taken once, at the release: moving the mouse does not steer.
        if (!self.flying) self.Launch(dx, dy);
        self.flying = true;
        self.flightAngle = self.TurnWithFlight(self.flightAngle, self.angleOffset);
        if (self.GetCollisionData().IsCollidedWithLineSegment(kWall)) {
            self.PushBackFromWall();
            SpearClass::MakeTouchBurst();
        }
    }

    // The throw has gone on too long, too low or out of play.
    static bool OutOfPlay(const SpearClass& self) {
        return self.throwFrames >= SpearClass::kLongestThrowFrames || self.GetPositionY() <= kLowestY ||
               self.GetCollisionData().IsCollidedWithLineSegment(kOutOfPlay);
    }

    // Neither held nor thrown any more.
    static void LetGo(SpearClass& self) {
        self.inHand = false;
        self.flying = false;
        self.owned = false;
    }

    // The landing's first step on every stage: out of the ground it may have gone through
    // (a spear buried tail first is out of the squatting character's reach), and let go.
    static void LetGoWhereItLanded(SpearClass& self) {
        SpearOutOfGround::Lift(self, kGround);
        LetGo(self);
    }

    // The landing: a burst and a sound unless the spear meets the ground tail first or flat.
    static void Land(SpearClass& self) {
        const float rotation = self.GetRotationAngle();
        self.badLanding = rotation >= kTailFirstFrom || rotation <= kFlatUpTo;
        self.Stop();
        if (!self.badLanding) {
            SpearClass::MakeTouchBurst();
            if (auto* landing = Kelvane::FindObject<Kelvane::Sound>(Core::String("spearLanding"))) landing->Play(true);
        }
        self.badLanding = false;
    }

    // The respawn of the stages whose throw ends at once when the spear is put back
    // (`respawned`): stopped, then at (x, y) with collisions on the ground again, or for
    // (0, 0) at `defaultPlace()`.
    template <class Spear, class DefaultPlace>
    static void RespawnEndingThrow(Spear& self, std::int32_t x, std::int32_t y, DefaultPlace defaultPlace) {
        self.respawned = true;
        self.throwFrames = 0;
        self.Stop();
        Math::Point2D place(static_cast<float>(x), static_cast<float>(y));
        if (x == 0 && y == 0) {
            place = defaultPlace();
        } else if (Collision2D::DynamicObject* collision = self.GetCollisionObject()) {
            collision->SetCanCollid(0, true);
        }
        self.PlaceAt(place);
    }

    // Lying free: no aim, no burst, the arrow above it.
    static void LieFree(SpearClass& self) {
        LetGo(self);
        if (Kelvane::Sprite* cursor = FindSprite("cursor"))
            cursor->SetCurrentFrameIndex(SpearClass::kCursorNoThrow, false);
        self.Stop();
        if (auto* touch = Kelvane::FindObject<Kelvane::ParticleSystem>(Core::String("spearTouch")))
            touch->SetVisible(false);
        self.ShowArrow();
    }
};
