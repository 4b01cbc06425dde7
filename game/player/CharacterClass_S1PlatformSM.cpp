// The stage-1 character's platform machine: on the ground, in the air (sliding, the
// slide jump and walls that damp pushing), climbing one of six vines, or on the slope.
// The climbing states are in CharacterClass_S1Climbing.cpp.
#include "game/app/StateMachineTable.h"
#include "game/player/CharacterClass_S1.h"
#include "game/player/CharacterNeighbours.h"
#include "game/player/CharacterPlatformSteps.h"
#include "game/player/GroundUnderFeet.h"

#include "collision/DynamicObject.h"
#include "framework/ParticleSystem.h"
#include "input/Keyboard.h"
#include "physics/Forces.h"

namespace {

using C = CharacterClass_S1;
using CharacterNeighbours::FindSprite;

// No row has an exit function, so whatever must be undone on leaving a state is done elsewhere:
// LeaveSlope, a transition condition, calls LeaveClimb before it answers true. The six vines share
// ClimbEnter and differ in their update.
const StateRow<C> kStates[] = {
    {"Static_Sloped", 0.0f, &C::SlopeEnter, &C::SlopeUpdate, nullptr},
    {"Climb_Vc0", 0.0f, &C::ClimbEnter, &C::ClimbUpdateVc, nullptr},
    {"Climb_Ve0", 0.0f, &C::ClimbEnter, &C::ClimbUpdateVe, nullptr},
    {"Climb_Vb0", 0.0f, &C::ClimbEnter, &C::ClimbUpdateVb, nullptr},
    {"Climb_Vd0", 0.0f, &C::ClimbEnter, &C::ClimbUpdateVd, nullptr},
    {"Climbing_V0", 0.0f, &C::ClimbEnter, &C::ClimbUpdateV, nullptr},
    {"Climb_Va0", 0.0f, &C::ClimbEnter, &C::ClimbUpdateVa, nullptr},
    {"OnTheGround", 0.0f, &C::GroundEnter, &C::GroundUpdate, nullptr},
    {"InTheAir", 0.0f, &C::AirEnter, &C::AirUpdate, nullptr},
};

// The ground must be missing this long before the character is in the air.
constexpr float kTakeOffHold = 0.1f;

// Vines and the slope can be entered from the ground and from the air, but each is left for
// OnTheGround alone. A climber that ends up with nothing below it therefore passes through the
// ground state first.
const TransitionRow<C> kTransitions[] = {
    {C::kOnTheGround_S1, C::kInTheAir_S1, &C::JumpWasStarted, 0.0f},
    {C::kOnTheGround_S1, C::kInTheAir_S1, &C::TouchesNoGround, kTakeOffHold},
    {C::kOnTheGround_S1, C::kClimbV, &C::GroundToV, 0.0f},
    {C::kOnTheGround_S1, C::kStaticSloped, &C::GroundToSlope, 0.0f},
    {C::kOnTheGround_S1, C::kClimbVa, &C::GroundToVa, 0.0f},
    {C::kOnTheGround_S1, C::kClimbVb, &C::GroundToVb, 0.0f},
    {C::kOnTheGround_S1, C::kClimbVc, &C::GroundToVc, 0.0f},
    {C::kOnTheGround_S1, C::kClimbVd, &C::GroundToVd, 0.0f},
    {C::kOnTheGround_S1, C::kClimbVe, &C::GroundToVe, 0.0f},
    {C::kInTheAir_S1, C::kOnTheGround_S1, &C::TouchesGround, 0.0f},
    {C::kInTheAir_S1, C::kClimbV, &C::AirToV, 0.0f},
    {C::kInTheAir_S1, C::kStaticSloped, &C::AirToSlope, 0.0f},
    {C::kInTheAir_S1, C::kClimbVa, &C::AirToVa, 0.0f},
    {C::kInTheAir_S1, C::kClimbVb, &C::AirToVb, 0.0f},
    {C::kInTheAir_S1, C::kClimbVc, &C::AirToVc, 0.0f},
    {C::kInTheAir_S1, C::kClimbVd, &C::AirToVd, 0.0f},
    {C::kInTheAir_S1, C::kClimbVe, &C::AirToVe, 0.0f},
    {C::kClimbV, C::kOnTheGround_S1, &C::LeaveV, 0.0f},
    {C::kClimbVa, C::kOnTheGround_S1, &C::LeaveVa, 0.0f},
    {C::kClimbVb, C::kOnTheGround_S1, &C::LeaveVb, 0.0f},
    {C::kClimbVc, C::kOnTheGround_S1, &C::LeaveVc, 0.0f},
    {C::kClimbVd, C::kOnTheGround_S1, &C::LeaveVd, 0.0f},
    {C::kClimbVe, C::kOnTheGround_S1, &C::LeaveVe, 0.0f},
    {C::kStaticSloped, C::kOnTheGround_S1, &C::LeaveSlope, 0.0f},
};

constexpr std::int32_t kFirstAirFrame = 4;   // landing from above this frame...
constexpr std::int32_t kLastAirFrame = 11;   // ...and below this one skips to the landing
constexpr std::int32_t kLandingFrame = 11;
// Added to the character's y to park the dust far above it.
constexpr float kOutOfSight = 1000.0f;
constexpr float kDustBelowFeet = -40.0f;
constexpr std::int32_t kSlidePush = -24;
constexpr std::int32_t kSlideJumpForce = 1700;
constexpr float kSlideJumpSpeed = 24.0f;
constexpr std::int32_t kWallDamping = 16;
// The slope's climbing speeds and the hop off its top.
constexpr float kSlopeSideways = 4.0f;
constexpr float kSlopeUpwards = 6.0f;
constexpr float kSlopeTopLeave = 56.0f;
// Half the width, and kSlopeEndHeight half the height, of the box around the slope's top in which
// GroundToSlope accepts a climb down.
constexpr float kSlopeEndReach = 10.0f;
constexpr float kSlopeEndHeight = 60.0f;
constexpr float kMarkerHeight = 100.0f;
constexpr std::int32_t kHopForce = 500;
constexpr std::uint8_t kClimbZ = 2;

// Without a keyboard instance each key reads as not pressed, so the callers need no check of their
// own.
bool KeyHeld(int code) {
    const Input::Keyboard* keyboard = Input::Keyboard::GetInstance();
    return keyboard != nullptr && keyboard->IsPressed(code);
}

bool KeyStruck(int code) {
    const Input::Keyboard* keyboard = Input::Keyboard::GetInstance();
    return keyboard != nullptr && keyboard->IsTriggered(code);
}

Kelvane::ParticleSystem* FindDust() { return Kelvane::FindObject<Kelvane::ParticleSystem>("slidePS"); }

// The slope's sprite and its end marker, by the slope's number.
Kelvane::Sprite* FindSlope(std::int32_t number) {
    return FindSprite(("static_s" + std::to_string(number)).c_str());
}
Kelvane::Sprite* FindSlopeEnd(std::int32_t number) {
    return FindSprite(("static_s" + std::to_string(number) + "end").c_str());
}
// The top of the slope: the end marker's y plus its scaled height.
float SlopeTop(const Kelvane::Sprite& end) { return end.GetPositionY() + kMarkerHeight * end.GetScaleY(); }

} // namespace

Core::SmartPointer<CharacterClass_S1::Machine> BuildCharacter_S1PlatformSM(CharacterClass_S1* owner) {
    return BuildStateMachineAs<CharacterClass>(kStates, kTransitions, C::kOnTheGround_S1, 0.0f, owner, "PlatformSM");
}

// ---------------------------------------------------------------------------------------
// Ground and air

void CharacterClass_S1::GroundEnter(float) {
    inAir = false;
    // Forces and speed left from the air go before the ground update runs, so a landing does not
    // carry on sideways.
    RemoveAllForces();
    SetVelocity(Math::Vector2D(0.0f, 0.0f));
    jumpsDone = 0;
    sliding = false;
    // A slide or a climb may have changed the controls; a living character gets them back on
    // landing, a dead one does not.
    if (!dead) controlsEnabled = true;
    const std::int32_t frame = GetCurrentFrameIndex();
    // Both bounds are exclusive: landing at frame 7 skips to 11, while at frame 4 the animation
    // plays on from where it is.
    if (GetCurrentAnimationIndex() == kJumpAnimation && frame > kFirstAirFrame && frame < kLastAirFrame)
        SetCurrentFrameIndex(kLandingFrame, false);
    if (!dead && GetCurrentAnimationIndex() == kSlideAnimation) SetCurrentAnimationIndex(kStandAnimation, false);
}

void CharacterClass_S1::GroundUpdate(float) {
    if (GetCurrentAnimationIndex() == kOverTheTopAnimation) return;
    CharacterSteps::HoldOnGround(*this);
    if (Kelvane::ParticleSystem* dust = FindDust()) {
        // The dust is moved only when it is lower than the parking height. With the character at y
        // 200, dust at 900 goes to 1200 and dust at 1300 stays.
        if (dust->GetPositionY() < GetPositionY() + kOutOfSight)
            dust->SetPositionXY(GetPositionX(), GetPositionY() + kOutOfSight);
    }
    // The jump animation is not over at touchdown: its landing frames play here on the ground, and
    // from frame 13 the character stands.
    if (GetCurrentAnimationIndex() == kJumpAnimation && GetCurrentFrameIndex() >= 13) {
        SetCurrentAnimationIndex(kStandAnimation, false);
        Play(true);
    }
}

void CharacterClass_S1::AirEnter(float) { inAir = true; }

void CharacterClass_S1::AirUpdate(float) {
    // Returning here also skips gravity and the move force, so neither is applied while this
    // animation is shown.
    if (GetCurrentAnimationIndex() == kOverTheTopAnimation) return;
    GroundUnderFeet::LetGoOfFalseFooting(*this, kGroundSegment);
    const Kelvane::CollisionData data = GetCollisionData();
    const bool ground = data.IsCollidedWithLineSegment(kGroundSegment);
    // Ground wins over the slide: a character touching both segments neither starts sliding nor
    // has its push damped below.
    if (data.IsCollidedWithLineSegment(kSlideSegment) && !ground) {
        if (!dead && GetCurrentAnimationIndex() != kSlideAnimation) SetCurrentAnimationIndex(kSlideAnimation, false);
        if (Kelvane::ParticleSystem* dust = FindDust()) {
            if (!dust->GetVisible()) dust->SetVisible(true);
            dust->SetOldPositionXY(GetPositionX(), GetPositionY() + kDustBelowFeet);
        }
        // An assignment, not an addition: it replaces the vertical force, so what was left of a
        // jump does not hold the character up on the slide.
        forceY = kSlidePush;
        // Stays set after the contact ends, until the slide jump or GroundEnter clears it, so the
        // jump below still works in a frame without contact.
        sliding = true;
        controlsEnabled = true;
    }
    // Tests for a held key, not a fresh press: a key already down when the slide begins jumps in
    // the same update.
    if (!dead && sliding && (KeyHeld(kActionKey) || KeyHeld(kJumpKey))) {
        SetCurrentAnimationIndex(kJumpAnimation, false);
        Play(true);
        // Replaces the slide's -24 set a few lines above, so this has to come after the slide
        // block.
        forceY = kSlideJumpForce;
        // Off the slide to the right, whichever way the character faces.
        SetVelocity(Math::Vector2D(kSlideJumpSpeed, 0.0f));
        // Without this, a key still held would set the jump force again in each later update, even
        // away from the slide.
        sliding = false;
        if (Kelvane::ParticleSystem* dust = FindDust())
            dust->SetPositionXY(GetPositionX(), GetPositionY() + kOutOfSight);
    }
    // Integer division: the push against a wall is truncated towards zero.
    if ((data.IsCollidedWithSprite("rock", true) || data.IsCollidedWithLineSegment(kWallSegment)) && !ground)
        forceX = forceX / kWallDamping;
    // These come last so that forceX and forceY already hold what the slide, the jump and the wall
    // made of them.
    ApplyGravity();
    ApplyMoveForce();
}

bool CharacterClass_S1::JumpWasStarted(float) { return jumpStarted; }

// Ground met from behind (the pool's far wall's top corner at the character's head) is no
// ground.
bool CharacterClass_S1::TouchesNoGround(float) { return !GroundUnderFeet::Touches(*this, kGroundSegment); }

// The exact opposite of TouchesNoGround, but without its hold time: landing counts at once, while
// losing the ground must last 0.1.
bool CharacterClass_S1::TouchesGround(float) { return GroundUnderFeet::Touches(*this, kGroundSegment); }

// ---------------------------------------------------------------------------------------
// The slope

bool CharacterClass_S1::GroundToSlope(float) {
    if (dead) return false;
    constexpr std::int32_t kSlope = 0;
    // A level without its slope marker has no slope to climb.
    if (const Kelvane::Sprite* end = FindSlopeEnd(kSlope)) {
        const float ex = end->GetPositionX();
        const float top = SlopeTop(*end);
        const float x = GetPositionX();
        const float y = GetPositionY();
        // With the marker at x 500, y 200 and a vertical scale of 1, the top is 300, and the
        // character must be between x 490 and 510 and between y 240 and 360, bounds excluded.
        if (ex - kSlopeEndReach < x && x < ex + kSlopeEndReach && top - kSlopeEndHeight < y &&
            y < top + kSlopeEndHeight) {
            climbIndex = kSlope;
            // Inside the box the squat request alone decides, since this return skips the touch
            // test below: at the top the character can climb down but not up.
            return squatRequested;
        }
    }
    // Away from the top the slope is entered as from the air, by touching it with the jump key.
    return AirToSlope(0.0f);
}

bool CharacterClass_S1::AirToSlope(float) {
    if (dead) return false;
    constexpr std::int32_t kSlope = 0;
    if (!GetCollisionData().IsCollidedWithSprite(("static_s" + std::to_string(kSlope)).c_str(), true)) return false;
    // The condition itself records which slope was met, before the key is asked; SlopeUpdate and
    // LeaveSlope build their sprite names from it.
    climbIndex = kSlope;
    return KeyHeld(kJumpKey) || KeyStruck(kJumpKey);
}

void CharacterClass_S1::SlopeEnter(float) {
    climbDistX = 1000.0f;
    climbDistY = 1000.0f;
    chargeCounter = 0;
    climbOffsetX = 0.0f;
    // The climber gets its own collision Z, with 1 and 2 closed to it. LeaveClimb sets the Z back
    // to 0 and opens 1 again.
    if (Collision2D::DynamicObject* collision = GetCollisionObject()) {
        collision->SetCanCollid(1, false);
        collision->SetCanCollid(2, false);
        collision->SetZCollision(kClimbZ);
    }
}

void CharacterClass_S1::SlopeUpdate(float) {
    // A dead climber is left as it is here; LeaveSlope takes it out of the state.
    if (dead) return;
    if (GetCurrentAnimationIndex() != kClimbAnimation) {
        controlsEnabled = false;
        SetCurrentAnimationIndex(kClimbAnimation, false);
    }
    // Cleared in each update, so the climber moves only by the velocity set below and stops as
    // soon as the keys are released.
    RemoveAllForces();
    SetVelocity(Math::Vector2D(0.0f, 0.0f));
    if (const Kelvane::Sprite* slope = FindSlope(climbIndex)) SetRotationAngle(slope->GetRotationAngle());
    SetFlipHorizontal(false);
    const bool up = KeyHeld(kJumpKey);
    const bool down = KeyHeld(kSquatKey);
    if (!up && !down) {
        // The pause is more than looks: LeaveSlope reads IsPlaying to tell a climber at rest from
        // one that moves.
        Pause();
        return;
    }
    if (!IsPlaying()) Play(true);
    // Going down keeps moving right: the slope is climbed and left facing right.
    if (up && !down) SetVelocity(Math::Vector2D(kSlopeSideways, kSlopeUpwards));
    // With both keys held neither line applies: the velocity stays zero while the animation plays
    // on.
    if (down && !up) SetVelocity(Math::Vector2D(kSlopeSideways, -kSlopeUpwards));
}

bool CharacterClass_S1::LeaveSlope(float) {
    // Death ends the climb wherever the character is, and the collision and rotation changes still
    // have to be undone.
    if (dead) {
        LeaveClimb();
        return true;
    }
    const Kelvane::Sprite* end = FindSlopeEnd(climbIndex);
    // With the marker at y 200 and a scale of 1, the top is 300 and the character leaves above
    // 356. Without a marker this way out does not exist and only the ground ends the climb.
    const bool overTheTop = end != nullptr && GetPositionY() > SlopeTop(*end) + kSlopeTopLeave;
    // The jump key is excluded because a climb begun at the foot still touches the ground and
    // would end at once. A paused climber stays on too.
    const bool down = IsPlaying() && TouchesGround(0.0f) && !KeyHeld(kJumpKey);
    if (!down && !overTheTop) return false;
    SetCurrentAnimationIndex(kStandAnimation, false);
    if (overTheTop) {
        // The hop borrows jumpForce, so Jump must follow directly, before LeaveClimb reaches
        // ApplyPowerLevel.
        jumpForce = kHopForce;
        Jump();
    }
    LeaveClimb();
    return true;
}

// Undoes what SlopeEnter and SlopeUpdate changed: tilt, controls and collision. It has to run on
// each way out, as the state has no exit function.
void CharacterClass_S1::LeaveClimb() {
    SetRotationAngle(0.0f);
    controlsEnabled = true;
    chargeCounter = 0;
    if (Collision2D::DynamicObject* collision = GetCollisionObject()) {
        collision->SetZCollision(0);
        collision->SetCanCollid(1, true);
    }
    ApplyPowerLevel();
}
