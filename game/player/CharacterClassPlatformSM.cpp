// The character's platform machine: on the ground or in the air, the matching gravity and
// this frame's movement force, slide segments and the landing.
#include "game/app/StateMachineTable.h"
#include "game/player/CharacterClass.h"
#include "game/player/CharacterPlatformSteps.h"
#include "game/player/GroundUnderFeet.h"

#include "physics/Forces.h"

namespace {

using C = CharacterClass;

const StateRow<C> kStates[] = {
    {"InTheAir", 0.0f, &C::InTheAirEnter, &C::InTheAirUpdate, nullptr},
    {"OnTheGround", 0.0f, &C::OnTheGroundEnter, &C::OnTheGroundUpdate, nullptr},
};

// A take-off is only believed once the ground has been missing for a while: the
// character bumps over seams and small steps without losing its footing.
constexpr float kTakeOffHold = 0.09f;

const TransitionRow<C> kTransitions[] = {
    {C::kInTheAir, C::kOnTheGround, &C::TouchesGround, 0.0f},
    {C::kOnTheGround, C::kInTheAir, &C::JumpWasStarted, 0.0f},
    {C::kOnTheGround, C::kInTheAir, &C::TouchesNoGround, kTakeOffHold},
};

// The extra downward push on a slope.
constexpr std::int32_t kSlidePush = -40;

} // namespace

Core::SmartPointer<CharacterClass::Machine> BuildCharacterPlatformSM(CharacterClass* owner) {
    return BuildStateMachine(kStates, kTransitions, C::kOnTheGround, 0.0f, owner, "PlatformSM");
}

void CharacterClass::InTheAirEnter(float) { inAir = true; }

void CharacterClass::InTheAirUpdate(float) {
    GroundUnderFeet::LetGoOfFalseFooting(*this, kGroundSegment);
    const Kelvane::CollisionData data = GetCollisionData();
    if (data.IsCollidedWithLineSegment(kSlideSegment) && !data.IsCollidedWithLineSegment(kGroundSegment)) {
        if (!dead) SetCurrentAnimationIndex(kSlideAnimation, false);
        forceY = kSlidePush;
        sliding = true;
        controlsEnabled = false;
    }
    ApplyGravity();
    ApplyMoveForce();
}

void CharacterClass::OnTheGroundEnter(float) {
    CharacterSteps::Land(*this);
}

void CharacterClass::OnTheGroundUpdate(float) {
    CharacterSteps::HoldOnGround(*this);
}

// Ground met from behind (a wall's top corner at the character's head) is no ground.
bool CharacterClass::TouchesGround(float) { return GroundUnderFeet::Touches(*this, kGroundSegment); }

bool CharacterClass::JumpWasStarted(float) { return jumpStarted; }

bool CharacterClass::TouchesNoGround(float) { return !GroundUnderFeet::Touches(*this, kGroundSegment); }
