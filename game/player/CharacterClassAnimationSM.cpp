// The character's animation machine: what the character is doing (sleeping and waking,
// standing, walking, charging, jumping, squatting, eating, picking up the spear,
// attacking, dying and respawning), with the animation, forces and flags of each state.
// Its key tests are all held keys: the struck keys belong to HandleInput.
#include "game/app/MyGame.h"
#include "game/app/StateMachineTable.h"
#include "game/player/CharacterClass.h"
#include "game/player/CharacterAnimationSteps.h"
#include "game/player/CharacterAnimationTransitions.h"
#include "game/player/CharacterNeighbours.h"

#include "framework/ParticleSystem.h"
#include "framework/Sound.h"
#include "input/KeyCodes.h"
#include "input/Keyboard.h"

#include <algorithm>

namespace {

using C = CharacterClass;
using namespace CharacterSteps;

// Seconds: an attack is seen through, and eating takes its time, whatever the keys do.
constexpr float kRespawnTime = 0.1f;
constexpr float kAttackTime = 0.79f;
constexpr float kEatTime = 0.8f;

// The row number is the state's index, so the rows must keep the order of AnimationState: WALK,
// the eleventh row, is kWalk = 10. Saved games hold these indices, and a row put in the middle
// would shift the meaning of all after it. The columns are the name, the state's time in seconds,
// then the enter, update and exit steps, null where a state has none.
const StateRow<C> kStates[] = {
    {"RESPAWN", kRespawnTime, &C::RespawnEnter, nullptr, &C::RespawnExit},
    {"DEAD", 0.0f, &C::DeadEnter, &C::DeadUpdate, nullptr},
    {"A_CHARGE", 0.0f, &C::ChargeEnter, &C::ChargeUpdate, nullptr},
    {"ATK", kAttackTime, &C::AttackEnter, &C::AttackUpdate, nullptr},
    {"SQUAT", 0.0f, &C::SquatEnter, nullptr, nullptr},
    {"JUMP", 0.0f, &C::JumpEnter, &C::JumpUpdate, nullptr},
    {"EAT", kEatTime, &C::EatEnter, nullptr, nullptr},
    {"PICK", 0.0f, &C::PickEnter, nullptr, nullptr},
    {"STAND", 0.0f, &C::StandEnter, nullptr, nullptr},
    {"AWAKEN", 0.0f, &C::AwakenEnter, &C::AwakenUpdate, nullptr},
    {"WALK", 0.0f, &C::WalkEnter, &C::WalkUpdate, nullptr},
};

const auto& kTransitions = CharacterAnimationTransitions<C, C>::rows;

// The dust trail is put out of sight this far above the character, and at its feet.
constexpr float kOutOfSight = 1000.0f;
constexpr float kFeet = -32.0f;

// Looked up by name at every use, so no pointer is kept that could outlive the object. The result
// may be null, and callers must test it.
Kelvane::ParticleSystem* FindDust() { return Kelvane::FindObject<Kelvane::ParticleSystem>("slidePS"); }

// Moves the trail away instead of clearing its visible flag: with the character at y 50 it goes to
// y 1050. Without a trail in the level nothing happens.
void HideDust(const Kelvane::GameObject& self) {
    if (Kelvane::ParticleSystem* dust = FindDust()) dust->SetPositionXY(self.GetPositionX(), self.GetPositionY() + kOutOfSight);
}

} // namespace

// The machine begins in AWAKEN, in keeping with the fields' start values, where the character is
// asleep.
Core::SmartPointer<CharacterClass::Machine> BuildCharacterAnimationSM(CharacterClass* owner) {
    return BuildStateMachine(kStates, kTransitions, C::kAwaken, 0.0f, owner, "AnimationSM");
}

// The qualified name is needed here and in the steps below: inside the class the plain name would
// find the member itself and hide the shared function.
void CharacterClass::UpdateChargeGauge() { CharacterSteps::UpdateChargeGauge(*this); }

// ---------------------------------------------------------------------------------------
// States

void CharacterClass::RespawnEnter(float) { CharacterSteps::RespawnEnter(*this); }

void CharacterClass::RespawnExit(float) { SetVisible(true); }

// The walk force is put back first, since a charge may have left it at 480. A sleeping character
// can come here too, and it must not go through the steps of a death; the dust is hidden either
// way.
void CharacterClass::DeadEnter(float) {
    walkForce = kWalkForce;
    if (!asleep) CharacterSteps::Die(*this);
    HideDust(*this);
}

void CharacterClass::DeadUpdate(float) { CharacterSteps::DeadUpdate(*this); }

void CharacterClass::ChargeEnter(float) { CharacterSteps::ChargeEnter(*this, walkDirection); }

// Keeps the trail at the feet, 32 below the character's centre: at y 100 it is placed at y 68.
// This undoes the distance HideDust put between them, and the visible flag is switched on only
// when it is still off.
void CharacterClass::ChargeUpdate(float) {
    Kelvane::ParticleSystem* dust = FindDust();
    if (dust == nullptr) return;
    if (!dust->GetVisible()) dust->SetVisible(true);
    dust->SetOldPositionXY(GetPositionX(), GetPositionY() + kFeet);
}

void CharacterClass::AttackEnter(float) { CharacterSteps::AttackEnter(*this); }

void CharacterClass::AttackUpdate(float) { CharacterSteps::AttackUpdate(*this); }

void CharacterClass::SquatEnter(float) { CharacterSteps::SquatEnter(*this); }

// A jump can cut a charge short, so the trail is hidden here as well.
void CharacterClass::JumpEnter(float) {
    CharacterSteps::JumpEnter(*this, false);
    HideDust(*this);
}

void CharacterClass::JumpUpdate(float) { CharacterSteps::JumpUpdate(*this); }

void CharacterClass::EatEnter(float) { CharacterSteps::EatEnter(*this); }

void CharacterClass::PickEnter(float) {
    // While a transformation is pending the spear stays where it lies.
    if (!morphDone) return;
    // Reached only when the pick-up really happens. Both flags are cleared because WalkAttack and
    // SquatAsked read them: a stale `striking` would start an attack without any key held.
    SetCurrentAnimationIndex(kPickAnimation, false);
    striking = false;
    squatRequested = false;
    CharacterNeighbours::TakeSpear();
    PlaySound("throw");
}

void CharacterClass::StandEnter(float) { CharacterSteps::StandEnter(*this); }

void CharacterClass::AwakenEnter(float) { CharacterSteps::AwakenEnter(*this); }

void CharacterClass::AwakenUpdate(float) { CharacterSteps::AwakenUpdate(*this); }

// A charge that falls back to walking would otherwise leave its dust behind.
void CharacterClass::WalkEnter(float) {
    CharacterSteps::WalkEnter(*this);
    HideDust(*this);
}

void CharacterClass::WalkUpdate(float) { CharacterSteps::WalkUpdate(*this); }

// ---------------------------------------------------------------------------------------
// Conditions

bool CharacterClass::Always(float) { return true; }

bool CharacterClass::Never(float) { return false; }

bool CharacterClass::DeadOrAsleep(float) { return dead || asleep; }

// `dead` alone is not enough, as it is also true before the first wake-up; `asleep` tells the two
// apart.
bool CharacterClass::DiedAwake(float) { return dead && !asleep; }

bool CharacterClass::RespawnReady(float) { return CharacterSteps::RespawnReady(*this); }

// The comparison is strict: with food exactly at kGameOverFood the character does not get ready.
bool CharacterClass::SleepReady(float) { return asleep && Food() > kGameOverFood; }

bool CharacterClass::JumpKey(float) { return JumpKeyHeld() && canJump; }

// The falling tree is tested first and blocks the jump whatever the keys say.
bool CharacterClass::StandJump(float) {
    return !CharacterNeighbours::TreeIsFalling() && CharacterSteps::StandJump(*this);
}

bool CharacterClass::ChargeBroken(float) { return CharacterSteps::ChargeBroken(*this, walkDirection); }

bool CharacterClass::IsMoving(float) { return moving; }

bool CharacterClass::IsNotMoving(float) { return !moving; }

bool CharacterClass::SquatAsked(float) { return squatRequested; }

// Reads the key itself, not `squatRequested`, which PickEnter may have cleared while the key is
// still down.
bool CharacterClass::SquatReleased(float) { return !KeyHeld(kSquatKey); }

bool CharacterClass::HasEaten(float) { return ate; }

// A box test with its edges included. With a reach of 20 and the spear at x 100, the character
// must stand from x 80 to 120; vertically the box is larger by kPickUpExtraHeight both above and
// below.
bool CharacterClass::SpearReachable(float) {
    const CharacterNeighbours::SpearView spear = CharacterNeighbours::LookAtSpear();
    if (!spear.found || !spear.visible || spear.owned || spear.flying) return false;
    const float reach = static_cast<float>(spear.pickUpReach);
    const float x = GetPositionX();
    const float y = GetPositionY();
    return spear.x - reach <= x && x <= spear.x + reach && spear.y - reach - kPickUpExtraHeight <= y &&
           y <= spear.y + reach + kPickUpExtraHeight;
}

// The request alone does not count: the spear must also be in hand and owned at this moment.
bool CharacterClass::ThrowBegun(float) {
    if (!throwRequested) return false;
    const CharacterNeighbours::SpearView spear = CharacterNeighbours::LookAtSpear();
    return spear.inHand && spear.owned;
}

// A strike already under way passes without the key or the spear; otherwise the action key must be
// held with the spear in hand.
bool CharacterClass::WalkAttack(float) {
    if (striking) return true;
    return KeyHeld(kActionKey) && CharacterNeighbours::LookAtSpear().inHand;
}

bool CharacterClass::AttackReleased(float) { return !KeyHeld(kActionKey); }

bool CharacterClass::ChargeReady(float) { return CharacterSteps::ChargeReady(*this); }

bool CharacterClass::JumpOver(float) { return CharacterSteps::JumpOver(*this); }

bool CharacterClass::PickOver(float) { return CharacterSteps::PickOver(*this); }

// An exact match, so it holds only while that frame is showing, not after the animation has moved
// past it.
bool CharacterClass::Awake(float) { return GetCurrentFrameIndex() == kAwakeFrame; }
