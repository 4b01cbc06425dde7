// The stage-1 character's animation machine: the base character's eleven states and
// transitions, stored in this class's order, with walls that end a charge and a jump, a
// slide that may jump, and no tree.
#include "game/app/MyGame.h"
#include "game/app/StateMachineTable.h"
#include "game/player/CharacterClass_S1.h"
#include "game/player/CharacterAnimationSteps.h"
#include "game/player/CharacterAnimationTransitions.h"
#include "game/player/CharacterNeighbours.h"
#include "game/player/SpearClass_S1.h"

#include "framework/ParticleSystem.h"
#include "framework/Sound.h"
#include "input/KeyCodes.h"
#include "input/Keyboard.h"

#include <algorithm>

namespace {

using C = CharacterClass_S1;
using namespace CharacterSteps;

constexpr float kRespawnTime = 0.1f;
constexpr float kAttackTime = 0.79f;
constexpr float kEatTime = 0.8f;

// Row order has to match AnimationState_S1: row 0, RESPAWN, is kRespawn_S1 and row 10, WALK, is
// kWalk_S1. The States struct below and the kAwaken_S1 handed to the builder use those same
// indices, so moving a row without its enumerator would bind transitions to the wrong states.
const StateRow<C> kStates[] = {
    {"RESPAWN", kRespawnTime, &C::RespawnEnter, nullptr, &C::RespawnExit},
    {"A_CHARGE", 0.0f, &C::ChargeEnter, &C::ChargeUpdate, nullptr},
    {"JUMP", 0.0f, &C::JumpEnter, &C::JumpUpdate, nullptr},
    {"EAT", kEatTime, &C::EatEnter, nullptr, nullptr},
    {"SQUAT", 0.0f, &C::SquatEnter, nullptr, nullptr},
    {"DEAD", 0.0f, &C::DeadEnter, &C::DeadUpdate, nullptr},
    {"PICK", 0.0f, &C::PickEnter, nullptr, nullptr},
    {"STAND", 0.0f, &C::StandEnter, nullptr, nullptr},
    {"ATK", kAttackTime, &C::AttackEnter, &C::AttackUpdate, nullptr},
    {"AWAKEN", 0.0f, &C::AwakenEnter, &C::AwakenUpdate, nullptr},
    {"WALK", 0.0f, &C::WalkEnter, &C::WalkUpdate, &C::WalkExit},
};

// This class's state indices under the names the shared transition table uses.
struct States {
    static constexpr std::int32_t kRespawn = CharacterClass_S1::kRespawn_S1;
    static constexpr std::int32_t kDead = CharacterClass_S1::kDead_S1;
    static constexpr std::int32_t kCharge = CharacterClass_S1::kCharge_S1;
    static constexpr std::int32_t kAttack = CharacterClass_S1::kAttack_S1;
    static constexpr std::int32_t kSquat = CharacterClass_S1::kSquat_S1;
    static constexpr std::int32_t kJump = CharacterClass_S1::kJump_S1;
    static constexpr std::int32_t kEat = CharacterClass_S1::kEat_S1;
    static constexpr std::int32_t kPick = CharacterClass_S1::kPick_S1;
    static constexpr std::int32_t kStand = CharacterClass_S1::kStand_S1;
    static constexpr std::int32_t kAwaken = CharacterClass_S1::kAwaken_S1;
    static constexpr std::int32_t kWalk = CharacterClass_S1::kWalk_S1;
};

const auto& kTransitions = CharacterAnimationTransitions<C, States>::rows;

constexpr float kOutOfSight = 1000.0f;
constexpr float kFeet = -32.0f;

// Searched by name at each call, so no pointer is kept between updates. Both users, HideDust and
// ChargeUpdate, do nothing when the search gives null.
Kelvane::ParticleSystem* FindDust() { return Kelvane::FindObject<Kelvane::ParticleSystem>("slidePS"); }

// Parks the dust 1000 above the character and leaves its visible flag alone: at y -272 it goes to
// 728. The charge state has no exit step, so the entry steps of the dead, jump and walk states
// call this; otherwise the dust would stay where the last charge update put it.
void HideDust(const Kelvane::GameObject& self) {
    if (Kelvane::ParticleSystem* dust = FindDust()) dust->SetPositionXY(self.GetPositionX(), self.GetPositionY() + kOutOfSight);
}

// Serves ChargeBroken and JumpOver. ChargeReady tests the same segment itself, on the collision
// data it has already fetched for the rock.
bool TouchesWall(const Kelvane::GameObject& self) {
    return self.GetCollisionData().IsCollidedWithLineSegment(C::kWallSegment);
}

} // namespace

// Built for CharacterClass because BuildMachines_S1 stores the result in the AnimationSM member
// inherited from there. The steps are members of CharacterClass_S1, so the owner has to be one.
Core::SmartPointer<CharacterClass_S1::Machine> BuildCharacter_S1AnimationSM(CharacterClass_S1* owner) {
    return BuildStateMachineAs<CharacterClass>(kStates, kTransitions, C::kAwaken_S1, 0.0f, owner, "AnimationSM");
}

void CharacterClass_S1::UpdateChargeGauge() { CharacterSteps::UpdateChargeGauge(*this); }

// ---------------------------------------------------------------------------------------
// States

void CharacterClass_S1::RespawnEnter(float) { CharacterSteps::RespawnEnter(*this); }

void CharacterClass_S1::RespawnExit(float) { SetVisible(true); }

void CharacterClass_S1::DeadEnter(float) {
    walkForce = kWalkForce;
    // The state also serves a character who is asleep: Die is then skipped, while the walk force
    // and the dust are reset either way.
    if (!asleep) CharacterSteps::Die(*this);
    HideDust(*this);
}

void CharacterClass_S1::DeadUpdate(float) { CharacterSteps::DeadUpdate(*this); }

void CharacterClass_S1::ChargeEnter(float) { CharacterSteps::ChargeEnter(*this, walkDirection); }

void CharacterClass_S1::ChargeUpdate(float) {
    Kelvane::ParticleSystem* dust = FindDust();
    if (dust == nullptr) return;
    // HideDust moves the dust without hiding it, so this matters only when something else left it
    // invisible; after that a charge just has to bring it back to the feet, 32 below the
    // character's position.
    if (!dust->GetVisible()) dust->SetVisible(true);
    dust->SetOldPositionXY(GetPositionX(), GetPositionY() + kFeet);
}

void CharacterClass_S1::AttackEnter(float) { CharacterSteps::AttackEnter(*this); }

void CharacterClass_S1::AttackUpdate(float) { CharacterSteps::AttackUpdate(*this); }

void CharacterClass_S1::SquatEnter(float) { CharacterSteps::SquatEnter(*this); }

void CharacterClass_S1::JumpEnter(float) {
    CharacterSteps::JumpEnter(*this, true);
    HideDust(*this);
}

void CharacterClass_S1::JumpUpdate(float) { CharacterSteps::JumpUpdate(*this); }

void CharacterClass_S1::EatEnter(float) { CharacterSteps::EatEnter(*this); }

void CharacterClass_S1::PickEnter(float) {
    // ApplyPowerLevel clears morphDone when the shown level changes. A pick entered before the
    // transformation is over starts nothing here, although the machine is in the PICK state all
    // the same.
    if (!morphDone) return;
    CharacterSteps::PickEnter<SpearClass_S1>(*this);
}

void CharacterClass_S1::StandEnter(float) { CharacterSteps::StandEnter(*this); }

void CharacterClass_S1::AwakenEnter(float) { CharacterSteps::AwakenEnter(*this); }

// Done on each update and not just on entry, because ApplyPowerLevel can clear morphDone at a
// later moment. OnStart, too, sets the flag before it applies the power level, which may clear it
// again.
void CharacterClass_S1::AwakenUpdate(float) {
    // No transformation is shown while the character sleeps.
    morphDone = true;
    CharacterSteps::AwakenUpdate(*this);
}

void CharacterClass_S1::WalkEnter(float) {
    CharacterSteps::WalkEnter(*this);
    HideDust(*this);
}

void CharacterClass_S1::WalkUpdate(float) { CharacterSteps::WalkUpdate(*this); }

void CharacterClass_S1::WalkExit(float) { UpdateChargeGauge(); }

// ---------------------------------------------------------------------------------------
// Conditions

bool CharacterClass_S1::Always(float) { return true; }

bool CharacterClass_S1::Never(float) { return false; }

bool CharacterClass_S1::DeadOrAsleep(float) { return dead || asleep; }

// Differs from DeadOrAsleep in both sleeping cases: asleep makes that one true and this one false,
// whether or not dead is set.
bool CharacterClass_S1::DiedAwake(float) { return dead && !asleep; }

bool CharacterClass_S1::RespawnReady(float) { return CharacterSteps::RespawnReady(*this); }

// The comparison is strict: food equal to kGameOverFood does not count as enough.
bool CharacterClass_S1::SleepReady(float) { return asleep && Food() > kGameOverFood; }

// Reads the held key, not a fresh press, so a key kept down passes at every check for as long as
// canJump is set.
bool CharacterClass_S1::JumpKey(float) { return JumpKeyHeld() && canJump; }

bool CharacterClass_S1::StandJump(float) { return CharacterSteps::StandJump(*this); }

// A wall ends a charge at once.
bool CharacterClass_S1::ChargeBroken(float) {
    // The wall is tested first, and a touch skips the shared check. That check gets the same
    // walkDirection field that ChargeEnter is given.
    return TouchesWall(*this) || CharacterSteps::ChargeBroken(*this, walkDirection);
}

bool CharacterClass_S1::IsMoving(float) { return moving; }

bool CharacterClass_S1::IsNotMoving(float) { return !moving; }

bool CharacterClass_S1::SquatAsked(float) { return squatRequested; }

// Reads the key itself, whereas SquatAsked reads the squatRequested flag; the two can differ at a
// given moment.
bool CharacterClass_S1::SquatReleased(float) { return !KeyHeld(kSquatKey); }

bool CharacterClass_S1::HasEaten(float) { return ate; }

bool CharacterClass_S1::SpearReachable(float) { return CharacterSteps::SpearReachable<SpearClass_S1>(*this); }

bool CharacterClass_S1::ThrowBegun(float) { return CharacterSteps::ThrowBegun<SpearClass_S1>(*this); }

bool CharacterClass_S1::WalkAttack(float) { return CharacterSteps::WalkAttack<SpearClass_S1>(*this); }

bool CharacterClass_S1::AttackReleased(float) { return !KeyHeld(kActionKey); }

// A rock or a wall in the way starts the count again.
bool CharacterClass_S1::ChargeReady(float) {
    // A condition with a side effect: merely evaluating it at a rock or wall zeroes chargeCounter,
    // and this happens before the shared test runs. The climbing states use the same counter for
    // their settling frames, which is why ClimbEnter zeroes it as well.
    const Kelvane::CollisionData data = GetCollisionData();
    if (data.IsCollidedWithSprite("rock", true) || data.IsCollidedWithLineSegment(kWallSegment)) chargeCounter = 0;
    return CharacterSteps::ChargeReady(*this);
}

// A wall ends the jump animation.
bool CharacterClass_S1::JumpOver(float) { return CharacterSteps::JumpOver(*this) || TouchesWall(*this); }

bool CharacterClass_S1::PickOver(float) { return CharacterSteps::PickOver(*this); }

// Holds on exactly this frame; an earlier or a later one gives false.
bool CharacterClass_S1::Awake(float) { return GetCurrentFrameIndex() == kAwakeFrame; }
