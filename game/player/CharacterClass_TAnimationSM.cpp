// The tutorial character's animation machine: the stage character's eleven states in the
// tutorial's order, with the steps that differ (no dust trail, no transformation, the
// tutorial spear and respawn point, the tutorial's own sleep flag). The steps that touch
// none of that are the stage character's own.
#include "game/app/MyGame.h"
#include "game/app/StateMachineTable.h"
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

constexpr float kRespawnTime = 0.1f;
constexpr float kAttackTime = 0.79f;
constexpr float kEatTime = 0.8f;
constexpr float kStandJumpHold = 0.1f;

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

// The stage character's transitions, state by state in the same order.
const TransitionRow<C> kTransitions[] = {
    {A::kRespawn, A::kAwaken, &C::Always, 0.0f},
    {A::kDead, A::kRespawn, &C::RespawnReady, 0.0f},
    {A::kDead, A::kAwaken, &C::SleepReady, 0.0f},
    {A::kCharge, A::kJump, &C::JumpKey, 0.0f},
    {A::kCharge, A::kWalk, &C::ChargeBroken, 0.0f},
    {A::kCharge, A::kDead, &C::DeadOrAsleep, 0.0f},
    {A::kAttack, A::kStand, &C::AttackReleased, 0.0f},
    {A::kAttack, A::kDead, &C::DeadOrAsleep, 0.0f},
    {A::kSquat, A::kStand, &C::SquatReleased, 0.0f},
    {A::kSquat, A::kEat, &C::HasEaten, 0.0f},
    {A::kSquat, A::kPick, &C::SpearReachable, 0.0f},
    {A::kSquat, A::kDead, &C::DeadOrAsleep, 0.0f},
    {A::kJump, A::kStand, &C::JumpOver, 0.0f},
    // Never taken; kept because saved games hold their records.
    {A::kJump, A::kAttack, &C::Never, 0.0f},
    {A::kJump, A::kWalk, &C::Never, 0.0f},
    {A::kJump, A::kDead, &C::DeadOrAsleep, 0.0f},
    {A::kEat, A::kSquat, &C::Always, 0.0f},
    {A::kEat, A::kDead, &C::DeadOrAsleep, 0.0f},
    {A::kPick, A::kStand, &C::PickOver, 0.0f},
    {A::kPick, A::kDead, &C::DeadOrAsleep, 0.0f},
    {A::kStand, A::kWalk, &C::IsMoving, 0.0f},
    {A::kStand, A::kJump, &C::StandJump, kStandJumpHold},
    {A::kStand, A::kSquat, &C::SquatAsked, 0.0f},
    {A::kStand, A::kAttack, &C::ThrowBegun, 0.0f},
    {A::kStand, A::kDead, &C::DeadOrAsleep, 0.0f},
    {A::kAwaken, A::kStand, &C::Awake, 0.0f},
    {A::kAwaken, A::kDead, &C::DiedAwake, 0.0f},
    {A::kWalk, A::kStand, &C::IsNotMoving, 0.0f},
    {A::kWalk, A::kJump, &C::JumpKey, 0.0f},
    {A::kWalk, A::kSquat, &C::SquatAsked, 0.0f},
    {A::kWalk, A::kAttack, &C::WalkAttack, 0.0f},
    {A::kWalk, A::kCharge, &C::ChargeReady, 0.0f},
    {A::kWalk, A::kDead, &C::DeadOrAsleep, 0.0f},
};

constexpr std::int32_t kWalkForce = 240;
constexpr std::int32_t kChargeWalkForce = 480;
constexpr std::int32_t kStrikeFrame = 3;
constexpr std::int32_t kTakeOffFrame = 3;
constexpr std::int32_t kHeldInAirFrame = 11;
constexpr std::int32_t kPickedFrame = 5;
constexpr std::int32_t kAsleepFrame = 21;
constexpr std::int32_t kSnoreStopFrame = 1;
constexpr float kPickUpExtraHeight = 10.0f;
constexpr float kFullFood = 100.0f;
constexpr float kGameOverFood = 1.0f;
constexpr double kDarkenStep = 0.01;
constexpr double kLightenStep = -0.02;

bool KeyHeld(int code) {
    const Input::Keyboard* keyboard = Input::Keyboard::GetInstance();
    return keyboard != nullptr && keyboard->IsPressed(code);
}

bool JumpKeyHeld() { return KeyHeld(C::kActionKey) || KeyHeld(C::kJumpKey); }

float Food() {
    const MyGame* game = GetMyGame();
    return game != nullptr ? game->food : 0.0f;
}

void PlaySound(const char* name) {
    if (Kelvane::Sound* sound = Kelvane::FindObject<Kelvane::Sound>(name)) sound->Play(true);
}

void AddOpacity(Kelvane::GameObject& object, double step) {
    object.SetOpacity(static_cast<float>(static_cast<double>(object.GetOpacity()) + step));
}

SpearClass_T* FindSpear() { return Kelvane::FindObject<SpearClass_T>("spear"); }

} // namespace

Core::SmartPointer<CharacterClass_T::Machine> BuildCharacterTAnimationSM(CharacterClass_T* owner) {
    return BuildStateMachine(kStates, kTransitions, A::kAwaken, 0.0f, owner, "AnimationSM");
}

// ---------------------------------------------------------------------------------------
// States

void CharacterClass_T::RespawnEnter(float) {
    MoveToRespawnPoint();
    SetVisible(false);
    asleep = true;
    MyGame* game = GetMyGame();
    if (game != nullptr && game->food <= 0.0f) game->food = kFullFood;
}

void CharacterClass_T::DeadEnter(float) {
    if (asleep) return;
    SetCurrentAnimationIndex(kDieAnimation, false);
    Play(true);
    RemoveAllForces();
    SetVelocity(Math::Vector2D(0.0f, 0.0f));
    PlaySound("die");
}

void CharacterClass_T::DeadUpdate(float) {
    RemoveAllForces();
    ApplyGravity();
    if (asleep) return;
    Kelvane::Sprite* fade = FindSprite("fade");
    if (fade != nullptr && fade->GetOpacity() < 1.0f) {
        fade->SetVisible(true);
        AddOpacity(*fade, kDarkenStep);
    }
}

void CharacterClass_T::AttackEnter(float) {
    SetCurrentAnimationIndex(kAttackAnimation, false);
    walkForce = kWalkForce;
    ApplyPowerLevel();
}

void CharacterClass_T::JumpEnter(float) {
    SetCurrentAnimationIndex(kJumpAnimation, false);
    SetAnimationSpeed(1.0f);
    chargeCounter = 0;
    UpdateChargeGauge();
    // Out of a charge or off a slide the take-off comes at once.
    if (walkForce == kChargeWalkForce || sliding) Jump();
    PlaySound("jump");
}

void CharacterClass_T::JumpUpdate(float) {
    const std::int32_t frame = GetCurrentFrameIndex();
    const bool crouching = !jumpStarted && walkForce != kChargeWalkForce;
    if (frame <= 2 && frame >= 0 && crouching) forceX = 0;
    if (frame == kTakeOffFrame && crouching) Jump();
    if (GetCurrentAnimationIndex() == kJumpAnimation && frame == kHeldInAirFrame) Pause();
    if (!jumpStarted && !inAir) Play(true);
    ApplyGravity();
    ApplyMoveForce();
}

void CharacterClass_T::PickEnter(float) {
    SetCurrentAnimationIndex(kPickAnimation, false);
    striking = false;
    squatRequested = false;
    if (SpearClass_T* spear = FindSpear()) spear->owned = true;
    PlaySound("throw");
}

void CharacterClass_T::StandEnter(float) {
    SetCurrentAnimationIndex(kStandAnimation, false);
    striking = false;
    squatRequested = false;
    Play(true);
    walkForce = kWalkForce;
    ApplyPowerLevel();
    throwRequested = false;
    asleep = false;
    chargeCounter = 0;
    UpdateChargeGauge();
}

void CharacterClass_T::AwakenUpdate(float) {
    if (GetCurrentFrameIndex() == kAsleepFrame) {
        SetCurrentFrameIndex(0, false);
        Pause();
    }
    Kelvane::Sound* snore = Kelvane::FindObject<Kelvane::Sound>("snore");
    if (snore != nullptr && GetCurrentFrameIndex() == kSnoreStopFrame) snore->Pause();
    if (dead) asleep = false;
    Kelvane::Sprite* fade = FindSprite("fade");
    if (fade == nullptr) return;
    if (fade->GetVisible() && fade->GetOpacity() > 0.0f)
        AddOpacity(*fade, kLightenStep);
    else
        fade->SetVisible(false);
}

void CharacterClass_T::WalkEnter(float) {
    SetCurrentAnimationIndex(kWalkAnimation, false);
    SetAnimationSpeed(1.0f);
    Play(true);
    walkForce = kWalkForce;
    chargeCounter = 0;
    ApplyPowerLevel();
    UpdateChargeGauge();
}

void CharacterClass_T::WalkExit(float) { UpdateChargeGauge(); }

// ---------------------------------------------------------------------------------------
// Conditions

bool CharacterClass_T::DeadOrAsleep(float) { return dead || asleep; }

bool CharacterClass_T::DiedAwake(float) { return dead && !asleep; }

bool CharacterClass_T::SleepReady(float) { return asleep && Food() > kGameOverFood; }

bool CharacterClass_T::StandJump(float) {
    return canJump && JumpKeyHeld() && !inAir && !jumpStarted && controlsEnabled;
}

bool CharacterClass_T::SpearReachable(float) {
    const SpearClass_T* spear = FindSpear();
    if (spear == nullptr || !spear->GetVisible() || spear->owned || spear->flying) return false;
    const float reach = static_cast<float>(spear->pickUpReach);
    const float x = GetPositionX();
    const float y = GetPositionY();
    return spear->GetPositionX() - reach <= x && x <= spear->GetPositionX() + reach &&
           spear->GetPositionY() - reach - kPickUpExtraHeight <= y &&
           y <= spear->GetPositionY() + reach + kPickUpExtraHeight;
}

bool CharacterClass_T::ThrowBegun(float) {
    if (!throwRequested) return false;
    const SpearClass_T* spear = FindSpear();
    return spear != nullptr && spear->inHand && spear->owned;
}

bool CharacterClass_T::WalkAttack(float) {
    if (striking) return true;
    const SpearClass_T* spear = FindSpear();
    return KeyHeld(kActionKey) && spear != nullptr && spear->inHand;
}

bool CharacterClass_T::PickOver(float) { return GetCurrentFrameIndex() == kPickedFrame; }
