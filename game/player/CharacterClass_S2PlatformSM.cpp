// The last stage character's platform machine: the tutorial's slide and slide jump, the
// damped push against a wall and, at full power, the hover.
#include "game/app/StateMachineTable.h"
#include "game/player/CharacterClass_S2.h"
#include "game/player/CharacterNeighbours.h"
#include "game/player/CharacterPlatformSteps.h"
#include "game/player/GroundUnderFeet.h"

#include "framework/ParticleSystem.h"
#include "input/Keyboard.h"
#include "physics/Forces.h"

namespace {

using C = CharacterClass_S2;

// Row order has to agree with kOnTheGround_S2 and kInTheAir_S2, which the transitions and the
// builder use as indices.
const StateRow<C> kStates[] = {
    {"OnTheGround", 0.0f, &C::OnTheGroundEnter, &C::OnTheGroundUpdate, nullptr},
    {"InTheAir", 0.0f, &C::InTheAirEnter, &C::InTheAirUpdate, nullptr},
};

constexpr float kTakeOffHold = 0.09f;

// Two ways lead off the ground. A started jump has no hold time, while lost contact carries 0.09,
// so that a short gap in the ground contact need not count as a fall.
const TransitionRow<C> kTransitions[] = {
    {C::kInTheAir_S2, C::kOnTheGround_S2, &C::TouchesGround, 0.0f},
    {C::kOnTheGround_S2, C::kInTheAir_S2, &C::JumpWasStarted, 0.0f},
    {C::kOnTheGround_S2, C::kInTheAir_S2, &C::TouchesNoGround, kTakeOffHold},
};

constexpr std::int32_t kSlidePush = -40;
constexpr std::int32_t kSlideJumpPush = 3000;
// The dust trail: at the feet while sliding, out of sight otherwise.
constexpr float kDustOnSlide = -40.0f;
constexpr float kDustOnGround = 600.0f;
constexpr float kDustAway = 1000.0f;
// A push against a wall in the air keeps this share.
constexpr std::int32_t kWallDamping = 16;
constexpr std::int32_t kFullPower = 4;

// Reports a key that is down, not one that has just been pressed, so it stays true for as long as
// either key is held. Without a keyboard it is false.
bool JumpKeyHeld() {
    const Input::Keyboard* keyboard = Input::Keyboard::GetInstance();
    return keyboard != nullptr && (keyboard->IsPressed(C::kActionKey) || keyboard->IsPressed(C::kJumpKey));
}

Kelvane::ParticleSystem* FindDust() { return Kelvane::FindObject<Kelvane::ParticleSystem>("slidePS"); }

} // namespace

Core::SmartPointer<C::Machine> BuildCharacterPlatformSM_S2(CharacterClass_S2* owner) {
    return BuildStateMachineAs<CharacterClass>(kStates, kTransitions, C::kOnTheGround_S2, 0.0f, owner, "PlatformSM");
}

void CharacterClass_S2::InTheAirEnter(float) { inAir = true; }

void CharacterClass_S2::InTheAirUpdate(float) {
    // Comes before the collision data is fetched, so that the segment tests below work with the
    // state it leaves behind.
    GroundUnderFeet::LetGoOfFalseFooting(*this, kGroundSegment);
    const Kelvane::CollisionData data = GetCollisionData();
    const bool onGround = data.IsCollidedWithLineSegment(kGroundSegment);
    // Ground wins over slide: where both segments are touched, no slide begins.
    if (data.IsCollidedWithLineSegment(kSlideSegment) && !onGround) {
        // The index check keeps the slide animation from being set again on every update; a dead
        // character keeps the animation it has.
        if (!dead && GetCurrentAnimationIndex() != kSlideAnimation_S2) SetCurrentAnimationIndex(kSlideAnimation_S2, false);
        if (Kelvane::ParticleSystem* dust = FindDust()) {
            if (!dust->GetVisible()) dust->SetVisible(true);
            dust->SetOldPositionXY(GetPositionX(), GetPositionY() + kDustOnSlide);
        }
        // A light downward force along the slide. The slide jump below may replace it with 3000 in
        // the same update, so the order of the two blocks matters.
        forceY = kSlidePush;
        sliding = true;
        controlsEnabled = true;
    }
    // sliding was possibly set just above, so a key already held on reaching the slide jumps at
    // once. The flag also outlasts the contact: until this jump or a landing clears it, the jump
    // is still available in the air.
    if (!dead && sliding && JumpKeyHeld()) {
        SetCurrentAnimationIndex(kJumpAnimation, false);
        Play(true);
        forceY = kSlideJumpPush;
        sliding = false;
        if (Kelvane::ParticleSystem* dust = FindDust()) dust->SetPositionXY(GetPositionX(), GetPositionY() + kDustAway);
    }
    // Applied on each airborne update with wall contact; a forceX of 160 becomes 10.
    if (data.IsCollidedWithLineSegment(kWallSegment) && !onGround) forceX /= kWallDamping;
    // The hover: at power level 4 a held jump key cancels the vertical speed and keeps the
    // horizontal one. It precedes ApplyGravity, so speed from earlier updates cannot build up
    // while the key is down.
    if (powerLevel == kFullPower && JumpKeyHeld()) {
        Math::Vector2D velocity;
        if (GetVelocity(velocity)) SetVelocity(Math::Vector2D(velocity.x, 0.0f));
    }
    // These two come last, after the slide, the slide jump and the wall have had their say on
    // forceX and forceY.
    ApplyGravity();
    ApplyMoveForce();
}

void CharacterClass_S2::OnTheGroundEnter(float) {
    CharacterSteps::Land(*this);
    // Ends the slide on landing; otherwise a jump key held during the next fall would trigger a
    // slide jump without a slide.
    sliding = false;
    // A transformation that is playing keeps the controls until it ends.
    if (!dead && GetCurrentAnimationIndex() != kMorphAnimation) controlsEnabled = true;
}

void CharacterClass_S2::OnTheGroundUpdate(float) {
    CharacterSteps::HoldOnGround(*this);
    // Repeated on every update so that the trail stays 600 above the character as it walks,
    // instead of remaining where the slide ended.
    if (Kelvane::ParticleSystem* dust = FindDust()) dust->SetPositionXY(GetPositionX(), GetPositionY() + kDustOnGround);
}

// Ground met from behind (the cliff's edge at the character's head) is no ground.
bool CharacterClass_S2::TouchesGround(float) { return GroundUnderFeet::Touches(*this, kGroundSegment); }

bool CharacterClass_S2::JumpWasStarted(float) { return jumpStarted; }

// The exact opposite of TouchesGround, using the same test, so the two directions cannot disagree
// about what counts as ground.
bool CharacterClass_S2::TouchesNoGround(float) { return !GroundUnderFeet::Touches(*this, kGroundSegment); }
