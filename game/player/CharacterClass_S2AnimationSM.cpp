// The last stage character's animation machine: the character's states in this class's
// order, with the jump off the cliff, the fall shown at full power, the death that begins
// the closing fade, and a spear that cannot be used once the view moves on towards the
// ending.
#include "framework/FindObject.h"
#include "framework/ParticleSystem.h"
#include "framework/Sound.h"
#include "game/app/Camera0Class_S2.h"
#include "game/app/MyGame.h"
#include "game/app/StateMachineTable.h"
#include "game/player/CharacterClass_S2.h"
#include "game/player/CharacterAnimationSteps.h"
#include "game/player/CharacterAnimationTransitions.h"
#include "game/player/CharacterNeighbours.h"
#include "game/player/SpearClass_S2.h"
#include "input/Keyboard.h"

#include <algorithm>

namespace {

using C = CharacterClass_S2;
using CharacterNeighbours::FindSprite;
using namespace CharacterSteps;

constexpr float kRespawnTime = 0.1f;
constexpr float kAttackTime = 0.79f;
constexpr float kEatTime = 0.8f;

// Rows stand in the order of AnimationState_S2, whose indices saved games keep, so a row cannot be
// moved or inserted without breaking them.
const StateRow<C> kStates[] = {
    {"SQUAT", 0.0f, &C::SquatEnter, nullptr, nullptr},
    {"STAND", 0.0f, &C::StandEnter, nullptr, nullptr},
    {"DEAD", 0.0f, &C::DeadEnter, &C::DeadUpdate, nullptr},
    {"ATK", kAttackTime, &C::AttackEnter, &C::AttackUpdate, nullptr},
    {"PICK", 0.0f, &C::PickEnter, nullptr, nullptr},
    {"EAT", kEatTime, &C::EatEnter, nullptr, nullptr},
    {"JUMP", 0.0f, &C::JumpEnter, &C::JumpUpdate, nullptr},
    {"WALK", 0.0f, &C::WalkEnter, nullptr, &C::WalkExit},
    {"A_CHARGE", 0.0f, &C::ChargeEnter, nullptr, nullptr},
    {"RESPAWN", kRespawnTime, &C::RespawnEnter, nullptr, &C::RespawnExit},
    {"AWAKEN", 0.0f, &C::AwakenEnter, &C::AwakenUpdate, nullptr},
};

// This class's state indices under the names the shared transition table uses.
struct States {
    static constexpr std::int32_t kRespawn = CharacterClass_S2::kRespawn_S2;
    static constexpr std::int32_t kDead = CharacterClass_S2::kDead_S2;
    static constexpr std::int32_t kCharge = CharacterClass_S2::kCharge_S2;
    static constexpr std::int32_t kAttack = CharacterClass_S2::kAttack_S2;
    static constexpr std::int32_t kSquat = CharacterClass_S2::kSquat_S2;
    static constexpr std::int32_t kJump = CharacterClass_S2::kJump_S2;
    static constexpr std::int32_t kEat = CharacterClass_S2::kEat_S2;
    static constexpr std::int32_t kPick = CharacterClass_S2::kPick_S2;
    static constexpr std::int32_t kStand = CharacterClass_S2::kStand_S2;
    static constexpr std::int32_t kAwaken = CharacterClass_S2::kAwaken_S2;
    static constexpr std::int32_t kWalk = CharacterClass_S2::kWalk_S2;
};

// The rows are shared through a template, so what is special to this stage lies in the condition
// methods below, such as StandJump and JumpOver, and not in the table.
const auto& kTransitions = CharacterAnimationTransitions<C, States>::rows;

// From this frame of the jump, a jump at full power shows the hovering fall.
constexpr std::int32_t kHoverFromFrame = 6;
// Has to equal CharacterClass_S2::kFullPowerLevel, the level at which the hovering fall is shown.
constexpr std::int32_t kFullPower = 4;
// Dying below this, the ending is over: the game's food tells the levels machine so.
constexpr float kEndingDepth = -1500.0f;
constexpr float kEndingFood = -100.0f;
// The same x from which Update shows the hovering fall at full power; the two values have to
// change together.
constexpr float kCliffEdgeX = 1660.0f;

// Once the camera pushes its left limit, the spear is out of the game.
bool ViewMovesOn() {
    const Camera0Class_S2* camera = Kelvane::FindObject<Camera0Class_S2>("camera0");
    // With no camera found the view counts as not moved, and the spear stays usable.
    return camera != nullptr && camera->minX > 0;
}

} // namespace

Core::SmartPointer<C::Machine> BuildCharacterAnimationSM_S2(CharacterClass_S2* owner) {
    // The character begins in AWAKEN, not in the first row.
    return BuildStateMachineAs<CharacterClass>(kStates, kTransitions, C::kAwaken_S2, 0.0f, owner, "AnimationSM");
}

void CharacterClass_S2::UpdateChargeGauge() { CharacterSteps::UpdateChargeGauge(*this); }

// ---------------------------------------------------------------------------------------
// States

void CharacterClass_S2::RespawnEnter(float) { CharacterSteps::RespawnEnter(*this); }

void CharacterClass_S2::RespawnExit(float) { SetVisible(true); }

void CharacterClass_S2::DeadEnter(float) {
    // A sleeper can be in this state without having died, so it gets neither the ending's fade nor
    // Die.
    if (asleep) return;
    // A death at y -1600 closes the ending; one at -900 is an ordinary death and goes straight to
    // Die.
    if (GetPositionY() < kEndingDepth) {
        if (MyGame* game = GetMyGame()) game->food = kEndingFood;
        if (Kelvane::Sprite* fade = FindSprite("fade")) fade->SetCurrentAnimationIndex(1, false);
    }
    CharacterSteps::Die(*this);
}

void CharacterClass_S2::DeadUpdate(float) { CharacterSteps::DeadUpdate(*this); }

// The charge needs power level 2, which this stage never has; `tookOff` holds the
// facing in its place, as the records have always laid it out.
void CharacterClass_S2::ChargeEnter(float) { CharacterSteps::ChargeEnter(*this, tookOff); }

void CharacterClass_S2::AttackEnter(float) { CharacterSteps::AttackEnter(*this); }

void CharacterClass_S2::AttackUpdate(float) { CharacterSteps::AttackUpdate(*this); }

void CharacterClass_S2::SquatEnter(float) { CharacterSteps::SquatEnter(*this); }

void CharacterClass_S2::JumpEnter(float) {
    // The flag is cleared for each new jump, so that JumpUpdate holds the character still again
    // until take-off.
    CharacterSteps::JumpEnter(*this, true);
    tookOff = false;
}

void CharacterClass_S2::JumpUpdate(float) {
    // Read once, before Jump and the animation changes below; the pause test further down reads
    // the frame afresh because the animation may have changed by then.
    const std::int32_t frame = GetCurrentFrameIndex();
    // True while the jump is still being prepared: none has started and the character does not
    // move at the charge's walk force.
    const bool crouching = !jumpStarted && walkForce != kChargeWalkForce;
    // Frames 0 to 2 come before the leap, and without this the character would be pushed sideways
    // while it crouches. Once tookOff is set the push is left alone.
    if (frame <= 2 && frame >= 0 && crouching && !tookOff) forceX = 0;
    if (frame == kTakeOffFrame && crouching) {
        Jump();
        tookOff = true;
    }
    // Asking for the jump animation makes the switch happen once; repeated, it would set the
    // hovering fall again in each update.
    if (powerLevel == kFullPower && GetCurrentAnimationIndex() == kJumpAnimation && frame >= kHoverFromFrame)
        SetCurrentAnimationIndex(kHoverFallAnimation, false);
    // The hovering fall is not paused here: after the switch above the animation is no longer the
    // jump's.
    if (GetCurrentAnimationIndex() == kJumpAnimation && GetCurrentFrameIndex() == kHeldInAirFrame) Pause();
    // Back on the ground, the animation paused in the air runs on, so that it can reach the landed
    // frame JumpOver waits for.
    if (!jumpStarted && !inAir) Play(true);
    // Applied after the take-off and after forceX was cleared, so both count in this same update.
    ApplyGravity();
    ApplyMoveForce();
}

void CharacterClass_S2::EatEnter(float) { CharacterSteps::EatEnter(*this); }

void CharacterClass_S2::PickEnter(float) { CharacterSteps::PickEnter<SpearClass_S2>(*this); }

void CharacterClass_S2::StandEnter(float) {
    CharacterSteps::StandEnter(*this);
    // The charge uses this flag for its facing, so standing clears whatever a jump or a charge
    // left in it.
    tookOff = false;
}

void CharacterClass_S2::AwakenEnter(float) { CharacterSteps::AwakenEnter(*this); }

void CharacterClass_S2::AwakenUpdate(float) { CharacterSteps::AwakenUpdate(*this); }

void CharacterClass_S2::WalkEnter(float) { CharacterSteps::WalkEnter(*this); }

void CharacterClass_S2::WalkExit(float) { UpdateChargeGauge(); }

// ---------------------------------------------------------------------------------------
// Conditions

bool CharacterClass_S2::Always(float) { return true; }

bool CharacterClass_S2::Never(float) { return false; }

// Wider than DiedAwake, which leaves the sleeper out.
bool CharacterClass_S2::DeadOrAsleep(float) { return dead || asleep; }

bool CharacterClass_S2::DiedAwake(float) { return dead && !asleep; }

bool CharacterClass_S2::RespawnReady(float) { return CharacterSteps::RespawnReady(*this); }

// Being asleep is not enough: the food must also be above the game-over mark, and a value equal to
// it does not count.
bool CharacterClass_S2::SleepReady(float) { return asleep && Food() > kGameOverFood; }

bool CharacterClass_S2::JumpKey(float) { return JumpKeyHeld() && canJump; }

// Past the cliff's edge the character jumps off by itself.
bool CharacterClass_S2::StandJump(float) {
    // No key is asked for here, and x 1660 itself already counts; short of it the usual rules for
    // jumping from a stand apply.
    if (GetPositionX() >= kCliffEdgeX) return true;
    return CharacterSteps::StandJump(*this);
}

// Passes the facing that ChargeEnter was given tookOff to hold, so nothing may clear the flag
// while a charge lasts.
bool CharacterClass_S2::ChargeBroken(float) { return CharacterSteps::ChargeBroken(*this, tookOff); }

bool CharacterClass_S2::IsMoving(float) { return moving; }

bool CharacterClass_S2::IsNotMoving(float) { return !moving; }

bool CharacterClass_S2::SquatAsked(float) { return squatRequested; }

// Looks at the key itself and not at squatRequested, which SquatAsked uses to begin the squat.
bool CharacterClass_S2::SquatReleased(float) { return !KeyHeld(kSquatKey); }

bool CharacterClass_S2::HasEaten(float) { return ate; }

bool CharacterClass_S2::SpearReachable(float) {
    // Checked before the spear is looked for, so once the camera's left limit is above 0 no spear
    // can be picked up; ThrowBegun refuses in the same way.
    if (ViewMovesOn()) return false;
    return CharacterSteps::SpearReachable<SpearClass_S2>(*this);
}

bool CharacterClass_S2::ThrowBegun(float) {
    if (ViewMovesOn()) return false;
    return CharacterSteps::ThrowBegun<SpearClass_S2>(*this);
}

bool CharacterClass_S2::WalkAttack(float) { return CharacterSteps::WalkAttack<SpearClass_S2>(*this); }

bool CharacterClass_S2::AttackReleased(float) { return !KeyHeld(kActionKey); }

bool CharacterClass_S2::ChargeReady(float) { return CharacterSteps::ChargeReady(*this); }

bool CharacterClass_S2::JumpOver(float) {
    // The landed frame ends the jump at each power level, whatever animation is shown.
    if (GetCurrentFrameIndex() == kLandedFrame) return true;
    // Below full power any change away from the jump animation ends the state too.
    if (powerLevel != kFullPower) return GetCurrentAnimationIndex() != kJumpAnimation;
    // At full power JumpUpdate itself changes the animation in mid-air, so that change cannot mean
    // the jump is over: the hovering fall has to meet the ground segment.
    return GetCurrentAnimationIndex() == kHoverFallAnimation &&
           GetCollisionData().IsCollidedWithLineSegment(kGroundSegment);
}

// An exact match: the condition holds while that one frame is shown and not on later ones.
bool CharacterClass_S2::PickOver(float) { return GetCurrentFrameIndex() == kPickedFrame; }

bool CharacterClass_S2::Awake(float) { return GetCurrentFrameIndex() == kAwakeFrame; }
