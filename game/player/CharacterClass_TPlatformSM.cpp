// The tutorial character's platform machine: the stage character's, except that a slide
// keeps the controls, shows the tutorial's slide animation and can be jumped off.
#include "game/app/StateMachineTable.h"
#include "game/player/CharacterClass_T.h"
#include "game/player/CharacterPlatformSteps.h"
#include "game/player/GroundUnderFeet.h"

#include "framework/FindObject.h"
#include "framework/ParticleSystem.h"
#include "input/Keyboard.h"
#include "physics/Forces.h"

namespace {

using C = CharacterClass_T;
using P = CharacterClass_T::PlatformState;

const StateRow<C> kStates[] = {
    {"OnTheGround", 0.0f, &C::OnTheGroundEnter, &C::OnTheGroundUpdate, nullptr},
    {"InTheAir", 0.0f, &C::InTheAirEnter, &C::InTheAirUpdate, nullptr},
};

constexpr float kTakeOffHold = 0.09f;

// A started jump leaves the ground at once, while ground that is merely lost must stay missing for
// 0.09 s, so a brief gap in contact is not taken for a fall.
const TransitionRow<C> kTransitions[] = {
    {P::kInTheAir, P::kOnTheGround, &C::TouchesGround, 0.0f},
    {P::kOnTheGround, P::kInTheAir, &C::JumpWasStarted, 0.0f},
    {P::kOnTheGround, P::kInTheAir, &C::TouchesNoGround, kTakeOffHold},
};

constexpr std::int32_t kSlidePush = -40;
// Assigned whole to forceY, unlike the shared jump step, which adds gravity to jumpForce: with the
// shared starting values that gives 1710 + 100 = 1810.
constexpr std::int32_t kSlideJump = 3000;
// The dust trail: out of sight above the character, or just above it on a slide.
constexpr float kDustOnGround = 600.0f;
constexpr float kDustOnSlide = -40.0f;
constexpr float kDustAfterJump = 1000.0f;

Kelvane::ParticleSystem* FindDust() { return Kelvane::FindObject<Kelvane::ParticleSystem>("slidePS"); }

bool KeyHeld(int code) {
    const Input::Keyboard* keyboard = Input::Keyboard::GetInstance();
    return keyboard != nullptr && keyboard->IsPressed(code);
}

} // namespace

Core::SmartPointer<CharacterClass_T::Machine> BuildCharacterTPlatformSM(CharacterClass_T* owner) {
    return BuildStateMachineAs<CharacterClass>(kStates, kTransitions, P::kOnTheGround, 0.0f, owner, "PlatformSM");
}

void CharacterClass_T::OnTheGroundEnter(float dt) {
    CharacterClass::OnTheGroundEnter(dt);
    sliding = false;
    // Landing gives the controls back to the living; for a dead character they stay as they were.
    if (!dead) controlsEnabled = true;
}

void CharacterClass_T::OnTheGroundUpdate(float) {
    CharacterSteps::HoldOnGround(*this);
    if (Kelvane::ParticleSystem* dust = FindDust()) dust->SetPositionXY(GetPositionX(), GetPositionY() + kDustOnGround);
}

void CharacterClass_T::InTheAirUpdate(float) {
    GroundUnderFeet::LetGoOfFalseFooting(*this, kGroundSegment);
    const Kelvane::CollisionData data = GetCollisionData();
    // Ground contact wins over slide contact, so touching both does not count as sliding.
    if (data.IsCollidedWithLineSegment(kSlideSegment) && !data.IsCollidedWithLineSegment(kGroundSegment)) {
        if (!dead && GetCurrentAnimationIndex() != kTutorialSlideAnimation)
            SetCurrentAnimationIndex(kTutorialSlideAnimation, false);
        if (Kelvane::ParticleSystem* dust = FindDust()) {
            if (!dust->GetVisible()) dust->SetVisible(true);
            dust->SetOldPositionXY(GetPositionX(), GetPositionY() + kDustOnSlide);
        }
        // The shared frame start zeroes forceY before this machine runs, so the push is set again
        // on each frame of contact.
        forceY = kSlidePush;
        sliding = true;
        controlsEnabled = true;
    }
    // The slide flag outlasts the contact: until a landing or this jump clears it, a held key
    // still jumps. The shared key handlers return early while it is set, so the keys are read
    // here.
    if (!dead && sliding && (KeyHeld(kActionKey) || KeyHeld(kJumpKey))) {
        SetCurrentAnimationIndex(kJumpAnimation, false);
        Play(true);
        forceY = kSlideJump;
        sliding = false;
        if (Kelvane::ParticleSystem* dust = FindDust())
            dust->SetPositionXY(GetPositionX(), GetPositionY() + kDustAfterJump);
    }
    // The shared gravity step first removes all forces, so the move force has to come after it or
    // it would be lost.
    ApplyGravity();
    ApplyMoveForce();
}
