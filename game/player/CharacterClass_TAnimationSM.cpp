// The tutorial character's animation machine: the stage character's eleven states in the
// tutorial's order, with the steps that differ (no dust trail, no transformation, the
// tutorial spear and respawn point, no death while asleep). The steps that touch none of
// that are the stage character's own.
#include "game/app/MyGame.h"
#include "game/app/StateMachineTable.h"
#include "game/player/CharacterAnimationSteps.h"
#include "game/player/CharacterAnimationTransitions.h"
#include "game/player/CharacterClass_T.h"
#include "game/player/CharacterNeighbours.h"
#include "game/player/SpearClass_T.h"

#include "framework/FindObject.h"
#include "framework/Sound.h"
#include "input/Keyboard.h"

namespace {

using C = CharacterClass_T;
using A = CharacterClass_T::AnimState;
using CharacterNeighbours::FindSprite;
using namespace CharacterSteps;

constexpr float kRespawnTime = 0.1f;
constexpr float kAttackTime = 0.79f;
constexpr float kEatTime = 0.8f;

// Row order must match AnimState, whose numbers are also kept in saved games; a row inserted in
// the middle would shift the states after it. Entries that CharacterClass_T does not declare, such
// as AttackUpdate, ChargeEnter and RespawnExit, are inherited members, whose pointers convert to
// the derived class.
const StateRow<C> kStates[] = {
    {"ATK", kAttackTime, &C::AttackEnter, &C::AttackUpdate, nullptr},
    {"JUMP", 0.0f, &C::JumpEnter, &C::JumpUpdate, nullptr},
    {"A_CHARGE", 0.0f, &C::ChargeEnter, nullptr, nullptr},
    {"WALK", 0.0f, &C::WalkEnter, nullptr, &C::WalkExit},
    {"SQUAT", 0.0f, &C::SquatEnter, nullptr, nullptr},
    {"EAT", kEatTime, &C::EatEnter, nullptr, nullptr},
    {"PICK", 0.0f, &C::PickEnter, nullptr, nullptr},
    {"DEAD", 0.0f, &C::DeadEnter, &C::DeadUpdate, nullptr},
    {"RESPAWN", kRespawnTime, &C::RespawnEnter, nullptr, &C::RespawnExit},
    {"AWAKEN", 0.0f, &C::AwakenEnter, &C::AwakenUpdate, nullptr},
    {"STAND", 0.0f, &C::StandEnter, nullptr, nullptr},
};

// The transition rows come from a template filled in with this class and its state numbers, so the
// tutorial's different state order needs no table of its own. It is a reference to the shared
// rows, not a copy; a change to them reaches whatever else uses the template.
const auto& kTransitions = CharacterAnimationTransitions<C, A>::rows;

} // namespace

Core::SmartPointer<CharacterClass_T::Machine> BuildCharacterTAnimationSM(CharacterClass_T* owner) {
    // The machine starts in AWAKEN, not in STAND.
    return BuildStateMachineAs<CharacterClass>(kStates, kTransitions, A::kAwaken, 0.0f, owner, "AnimationSM");
}

// ---------------------------------------------------------------------------------------
// States

void CharacterClass_T::RespawnEnter(float) { CharacterSteps::RespawnEnter(*this); }

void CharacterClass_T::DeadEnter(float) {
    // DeadOrAsleep is true for a sleeper as well, so this state can be entered without a death.
    // The guard keeps Die from running then; DeadUpdate still runs on each update.
    if (asleep) return;
    CharacterSteps::Die(*this);
}

void CharacterClass_T::DeadUpdate(float) { CharacterSteps::DeadUpdate(*this); }

void CharacterClass_T::AttackEnter(float) { CharacterSteps::AttackEnter(*this); }

void CharacterClass_T::JumpEnter(float) { CharacterSteps::JumpEnter(*this, true); }

void CharacterClass_T::JumpUpdate(float) { CharacterSteps::JumpUpdate(*this); }

// The spear type is a template argument. PickEnter, SpearReachable, ThrowBegun and WalkAttack all
// have to name SpearClass_T, or the character would reach for one kind of spear and throw another.
void CharacterClass_T::PickEnter(float) { CharacterSteps::PickEnter<SpearClass_T>(*this); }

void CharacterClass_T::StandEnter(float) { CharacterSteps::StandEnter(*this); }

void CharacterClass_T::AwakenUpdate(float) { CharacterSteps::AwakenUpdate(*this); }

void CharacterClass_T::WalkEnter(float) { CharacterSteps::WalkEnter(*this); }

// The gauge is brought up to date on leaving the walk, whichever state follows, because exit steps
// do not depend on the transition taken.
void CharacterClass_T::WalkExit(float) { UpdateChargeGauge(); }

// ---------------------------------------------------------------------------------------
// Conditions

bool CharacterClass_T::DeadOrAsleep(float) { return dead || asleep; }

// Narrower than DeadOrAsleep: a character that is both dead and asleep does not count here, in
// line with the guard in DeadEnter.
bool CharacterClass_T::DiedAwake(float) { return dead && !asleep; }

// The comparison is strict: food exactly at kGameOverFood no longer lets the sleeper go on.
bool CharacterClass_T::SleepReady(float) { return asleep && Food() > kGameOverFood; }

bool CharacterClass_T::StandJump(float) { return CharacterSteps::StandJump(*this); }

bool CharacterClass_T::SpearReachable(float) { return CharacterSteps::SpearReachable<SpearClass_T>(*this); }

bool CharacterClass_T::ThrowBegun(float) { return CharacterSteps::ThrowBegun<SpearClass_T>(*this); }

bool CharacterClass_T::WalkAttack(float) { return CharacterSteps::WalkAttack<SpearClass_T>(*this); }

// PICK has no duration in its row, so its end is read from the animation. The test is for equality
// and holds only while exactly that frame is showing.
bool CharacterClass_T::PickOver(float) { return GetCurrentFrameIndex() == kPickedFrame; }
