// The stage-1 character's animation machine: the base character's eleven states and
// transitions on this class's members, stored in this class's order, with walls that
// end a charge and a jump, a slide that may jump, and no tree.
#include "game/app/MyGame.h"
#include "game/app/StateMachineTable.h"
#include "game/player/CharacterClass_S1.h"
#include "game/player/CharacterNeighbours.h"
#include "game/player/SpearClass_S1.h"

#include "framework/ParticleSystem.h"
#include "framework/Sound.h"
#include "input/KeyCodes.h"
#include "input/Keyboard.h"

#include <algorithm>

namespace {

using C = CharacterClass_S1;
using CharacterNeighbours::FindSprite;

constexpr float kRespawnTime = 0.1f;
constexpr float kAttackTime = 0.79f;
constexpr float kEatTime = 0.8f;
constexpr float kStandJumpHold = 0.1f;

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

// The base character's transitions, in its order.
const TransitionRow<C> kTransitions[] = {
    {C::kRespawn_S1, C::kAwaken_S1, &C::Always, 0.0f},
    {C::kDead_S1, C::kRespawn_S1, &C::RespawnReady, 0.0f},
    {C::kDead_S1, C::kAwaken_S1, &C::SleepReady, 0.0f},
    {C::kCharge_S1, C::kJump_S1, &C::JumpKey, 0.0f},
    {C::kCharge_S1, C::kWalk_S1, &C::ChargeBroken, 0.0f},
    {C::kCharge_S1, C::kDead_S1, &C::DeadOrAsleep, 0.0f},
    {C::kAttack_S1, C::kStand_S1, &C::AttackReleased, 0.0f},
    {C::kAttack_S1, C::kDead_S1, &C::DeadOrAsleep, 0.0f},
    {C::kSquat_S1, C::kStand_S1, &C::SquatReleased, 0.0f},
    {C::kSquat_S1, C::kEat_S1, &C::HasEaten, 0.0f},
    {C::kSquat_S1, C::kPick_S1, &C::SpearReachable, 0.0f},
    {C::kSquat_S1, C::kDead_S1, &C::DeadOrAsleep, 0.0f},
    {C::kJump_S1, C::kStand_S1, &C::JumpOver, 0.0f},
    // Never taken; kept because saved games hold their records.
    {C::kJump_S1, C::kAttack_S1, &C::Never, 0.0f},
    {C::kJump_S1, C::kWalk_S1, &C::Never, 0.0f},
    {C::kJump_S1, C::kDead_S1, &C::DeadOrAsleep, 0.0f},
    {C::kEat_S1, C::kSquat_S1, &C::Always, 0.0f},
    {C::kEat_S1, C::kDead_S1, &C::DeadOrAsleep, 0.0f},
    {C::kPick_S1, C::kStand_S1, &C::PickOver, 0.0f},
    {C::kPick_S1, C::kDead_S1, &C::DeadOrAsleep, 0.0f},
    {C::kStand_S1, C::kWalk_S1, &C::IsMoving, 0.0f},
    {C::kStand_S1, C::kJump_S1, &C::StandJump, kStandJumpHold},
    {C::kStand_S1, C::kSquat_S1, &C::SquatAsked, 0.0f},
    {C::kStand_S1, C::kAttack_S1, &C::ThrowBegun, 0.0f},
    {C::kStand_S1, C::kDead_S1, &C::DeadOrAsleep, 0.0f},
    {C::kAwaken_S1, C::kStand_S1, &C::Awake, 0.0f},
    {C::kAwaken_S1, C::kDead_S1, &C::DiedAwake, 0.0f},
    {C::kWalk_S1, C::kStand_S1, &C::IsNotMoving, 0.0f},
    {C::kWalk_S1, C::kJump_S1, &C::JumpKey, 0.0f},
    {C::kWalk_S1, C::kSquat_S1, &C::SquatAsked, 0.0f},
    {C::kWalk_S1, C::kAttack_S1, &C::WalkAttack, 0.0f},
    {C::kWalk_S1, C::kCharge_S1, &C::ChargeReady, 0.0f},
    {C::kWalk_S1, C::kDead_S1, &C::DeadOrAsleep, 0.0f},
};

constexpr std::int32_t kWalkForce = 240;
constexpr std::int32_t kChargeWalkForce = 480;
constexpr std::int32_t kChargeJumpForce = 2200;
constexpr float kChargeAnimationSpeed = 2.0f;
constexpr std::int32_t kChargeFrames = 120;
constexpr float kOutOfSight = 1000.0f;
constexpr float kFeet = -32.0f;
constexpr std::int32_t kStrikeFrame = 3;
constexpr std::int32_t kTakeOffFrame = 3;
constexpr std::int32_t kHeldInAirFrame = 11;
constexpr std::int32_t kLandedFrame = 13;
constexpr std::int32_t kPickedFrame = 5;
constexpr std::int32_t kDeathOverFrame = 11;
constexpr std::int32_t kAwakeFrame = 10;
constexpr std::int32_t kLyingDownFrame = 11;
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
bool BothWalkKeysHeld() { return KeyHeld(C::kLeftKey) && KeyHeld(C::kRightKey); }

float Food() {
    const MyGame* game = GetMyGame();
    return game != nullptr ? game->food : 0.0f;
}

void PlaySound(const char* name) {
    if (Kelvane::Sound* sound = Kelvane::FindObject<Kelvane::Sound>(name)) sound->Play(true);
}

Kelvane::ParticleSystem* FindDust() { return Kelvane::FindObject<Kelvane::ParticleSystem>("slidePS"); }
SpearClass_S1* FindSpear() { return Kelvane::FindObject<SpearClass_S1>("spear"); }

void AddOpacity(Kelvane::GameObject& object, double step) {
    object.SetOpacity(static_cast<float>(static_cast<double>(object.GetOpacity()) + step));
}

bool TouchesWall(const Kelvane::GameObject& self) {
    return self.GetCollisionData().IsCollidedWithLineSegment(C::kWallSegment);
}

} // namespace

Core::SmartPointer<CharacterClass_S1::Machine> BuildCharacter_S1AnimationSM(CharacterClass_S1* owner) {
    return BuildStateMachine(kStates, kTransitions, C::kAwaken_S1, 0.0f, owner, "AnimationSM");
}

void CharacterClass_S1::UpdateChargeGauge() {
    Kelvane::Sprite* gauge = FindSprite("charger");
    if (gauge == nullptr) return;
    const std::int32_t c = chargeCounter;
    constexpr float kSmallest = 0.3f;
    gauge->SetScale(std::max(static_cast<float>(c) / static_cast<float>(kChargeFrames), kSmallest), 1.0f);
    const std::int32_t left = kChargeFrames - c;
    float x = 0.0f;
    if (gauge->GetScaleX() > kSmallest) {
        x = static_cast<float>(-(left / 2) - (left / 3) - 177);
    } else {
        const float rest = static_cast<float>(left);
        x = -177.0f - 30.0f * (1.0f - static_cast<float>(c) / 36.0f) - rest / 2.0f - rest / 3.0f;
    }
    gauge->SetPositionXY(x, GetPositionY());
}

// ---------------------------------------------------------------------------------------
// States

void CharacterClass_S1::RespawnEnter(float) {
    MoveToRespawnPoint();
    SetVisible(false);
    asleep = true;
    MyGame* game = GetMyGame();
    if (game != nullptr && game->food <= 0.0f) game->food = kFullFood;
}

void CharacterClass_S1::RespawnExit(float) { SetVisible(true); }

void CharacterClass_S1::DeadEnter(float) {
    walkForce = kWalkForce;
    if (!asleep) {
        SetCurrentAnimationIndex(kDieAnimation, false);
        Play(true);
        RemoveAllForces();
        SetVelocity(Math::Vector2D(0.0f, 0.0f));
        PlaySound("die");
    }
    if (Kelvane::ParticleSystem* dust = FindDust()) dust->SetPositionXY(GetPositionX(), GetPositionY() + kOutOfSight);
}

void CharacterClass_S1::DeadUpdate(float) {
    RemoveAllForces();
    ApplyGravity();
    if (asleep) return;
    Kelvane::Sprite* fade = FindSprite("fade");
    if (fade != nullptr && fade->GetOpacity() < 1.0f) {
        fade->SetVisible(true);
        AddOpacity(*fade, kDarkenStep);
    }
}

void CharacterClass_S1::ChargeEnter(float) {
    SetAnimationSpeed(kChargeAnimationSpeed);
    walkForce = kChargeWalkForce;
    jumpForce = kChargeJumpForce;
    walkDirection = facingLeft;
}

void CharacterClass_S1::ChargeUpdate(float) {
    Kelvane::ParticleSystem* dust = FindDust();
    if (dust == nullptr) return;
    if (!dust->GetVisible()) dust->SetVisible(true);
    dust->SetOldPositionXY(GetPositionX(), GetPositionY() + kFeet);
}

void CharacterClass_S1::AttackEnter(float) {
    SetCurrentAnimationIndex(kAttackAnimation, false);
    walkForce = kWalkForce;
    ApplyPowerLevel();
}

void CharacterClass_S1::AttackUpdate(float) {
    if (!throwRequested && GetCurrentFrameIndex() == kStrikeFrame) striking = true;
}

void CharacterClass_S1::SquatEnter(float) {
    SetCurrentAnimationIndex(kSquatAnimation, false);
    ate = false;
    chargeCounter = 0;
    UpdateChargeGauge();
}

void CharacterClass_S1::JumpEnter(float) {
    SetCurrentAnimationIndex(kJumpAnimation, false);
    SetAnimationSpeed(1.0f);
    chargeCounter = 0;
    UpdateChargeGauge();
    // Out of a charge or a slide the take-off comes at once.
    if (walkForce == kChargeWalkForce || sliding) Jump();
    PlaySound("jump");
    if (Kelvane::ParticleSystem* dust = FindDust()) dust->SetPositionXY(GetPositionX(), GetPositionY() + kOutOfSight);
}

void CharacterClass_S1::JumpUpdate(float) {
    const std::int32_t frame = GetCurrentFrameIndex();
    const bool crouching = !jumpStarted && walkForce != kChargeWalkForce;
    if (frame <= 2 && frame >= 0 && crouching) forceX = 0;
    if (frame == kTakeOffFrame && crouching) Jump();
    if (GetCurrentAnimationIndex() == kJumpAnimation && frame == kHeldInAirFrame) Pause();
    if (!jumpStarted && !inAir) Play(true);
    ApplyGravity();
    ApplyMoveForce();
}

void CharacterClass_S1::EatEnter(float) {
    SetCurrentAnimationIndex(kEatAnimation, false);
    PlaySound("eat");
}

void CharacterClass_S1::PickEnter(float) {
    if (!morphDone) return;
    SetCurrentAnimationIndex(kPickAnimation, false);
    striking = false;
    squatRequested = false;
    if (SpearClass_S1* spear = FindSpear()) spear->owned = true;
    PlaySound("throw");
}

void CharacterClass_S1::StandEnter(float) {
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

void CharacterClass_S1::AwakenEnter(float) {
    chargeCounter = 0;
    UpdateChargeGauge();
    SetCurrentAnimationIndex(kSleepAnimation, false);
    sliding = false;
    controlsEnabled = true;
    squatRequested = false;
    if (!dead) {
        SetCurrentFrameIndex(kLyingDownFrame, false);
        Play(true);
    } else {
        Pause();
    }
    PlaySound("snore");
    dead = false;
}

void CharacterClass_S1::AwakenUpdate(float) {
    // No transformation is shown while the character sleeps.
    morphDone = true;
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

void CharacterClass_S1::WalkEnter(float) {
    SetCurrentAnimationIndex(kWalkAnimation, false);
    SetAnimationSpeed(1.0f);
    Play(true);
    walkForce = kWalkForce;
    chargeCounter = 0;
    ApplyPowerLevel();
    UpdateChargeGauge();
    if (Kelvane::ParticleSystem* dust = FindDust()) dust->SetPositionXY(GetPositionX(), GetPositionY() + kOutOfSight);
}

void CharacterClass_S1::WalkUpdate(float) {
    if (walkDirection != facingLeft || BothWalkKeysHeld()) {
        chargeCounter = 0;
        walkDirection = facingLeft;
    }
}

void CharacterClass_S1::WalkExit(float) { UpdateChargeGauge(); }

// ---------------------------------------------------------------------------------------
// Conditions

bool CharacterClass_S1::Always(float) { return true; }

bool CharacterClass_S1::Never(float) { return false; }

bool CharacterClass_S1::DeadOrAsleep(float) { return dead || asleep; }

bool CharacterClass_S1::DiedAwake(float) { return dead && !asleep; }

bool CharacterClass_S1::RespawnReady(float) {
    return GetCurrentAnimationIndex() == kDieAnimation && GetCurrentFrameIndex() == kDeathOverFrame &&
           Food() > kGameOverFood;
}

bool CharacterClass_S1::SleepReady(float) { return asleep && Food() > kGameOverFood; }

bool CharacterClass_S1::JumpKey(float) { return JumpKeyHeld() && canJump; }

bool CharacterClass_S1::StandJump(float) {
    return canJump && JumpKeyHeld() && !inAir && !jumpStarted && controlsEnabled;
}

// A wall ends a charge at once.
bool CharacterClass_S1::ChargeBroken(float) {
    return TouchesWall(*this) || walkDirection != facingLeft || BothWalkKeysHeld() || !moving;
}

bool CharacterClass_S1::IsMoving(float) { return moving; }

bool CharacterClass_S1::IsNotMoving(float) { return !moving; }

bool CharacterClass_S1::SquatAsked(float) { return squatRequested; }

bool CharacterClass_S1::SquatReleased(float) { return !KeyHeld(kSquatKey); }

bool CharacterClass_S1::HasEaten(float) { return ate; }

bool CharacterClass_S1::SpearReachable(float) {
    const SpearClass_S1* spear = FindSpear();
    if (spear == nullptr || !spear->GetVisible() || spear->owned || spear->flying) return false;
    const float reach = static_cast<float>(spear->pickUpReach);
    const float x = GetPositionX();
    const float y = GetPositionY();
    const float sx = spear->GetPositionX();
    const float sy = spear->GetPositionY();
    return sx - reach <= x && x <= sx + reach && sy - reach - kPickUpExtraHeight <= y &&
           y <= sy + reach + kPickUpExtraHeight;
}

bool CharacterClass_S1::ThrowBegun(float) {
    if (!throwRequested) return false;
    const SpearClass_S1* spear = FindSpear();
    return spear != nullptr && spear->inHand && spear->owned;
}

bool CharacterClass_S1::WalkAttack(float) {
    if (striking) return true;
    const SpearClass_S1* spear = FindSpear();
    return KeyHeld(kActionKey) && spear != nullptr && spear->inHand;
}

bool CharacterClass_S1::AttackReleased(float) { return !KeyHeld(kActionKey); }

// A rock or a wall in the way starts the count again.
bool CharacterClass_S1::ChargeReady(float) {
    const Kelvane::CollisionData data = GetCollisionData();
    if (data.IsCollidedWithSprite("rock", true) || data.IsCollidedWithLineSegment(kWallSegment)) chargeCounter = 0;
    if (powerLevel != 2) return false;
    ++chargeCounter;
    UpdateChargeGauge();
    return chargeCounter >= kChargeFrames;
}

// A wall ends the jump animation.
bool CharacterClass_S1::JumpOver(float) {
    return GetCurrentFrameIndex() == kLandedFrame || GetCurrentAnimationIndex() != kJumpAnimation ||
           TouchesWall(*this);
}

bool CharacterClass_S1::PickOver(float) {
    return GetCurrentFrameIndex() == kPickedFrame || GetCurrentAnimationIndex() != kPickAnimation;
}

bool CharacterClass_S1::Awake(float) { return GetCurrentFrameIndex() == kAwakeFrame; }
