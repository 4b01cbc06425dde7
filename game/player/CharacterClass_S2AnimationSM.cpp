// The last stage character's animation machine: the character's states in this class's
// order, on its own members, with the jump off the cliff, the fall shown at full power,
// the death that begins the closing fade, and a spear that cannot be used once the view
// moves on towards the ending.
#include "framework/FindObject.h"
#include "framework/ParticleSystem.h"
#include "framework/Sound.h"
#include "game/app/Camera0Class_S2.h"
#include "game/app/MyGame.h"
#include "game/app/StateMachineTable.h"
#include "game/player/CharacterClass_S2.h"
#include "game/player/CharacterNeighbours.h"
#include "game/player/SpearClass_S2.h"
#include "input/Keyboard.h"

#include <algorithm>

namespace {

using C = CharacterClass_S2;
using CharacterNeighbours::FindSprite;

constexpr float kRespawnTime = 0.1f;
constexpr float kAttackTime = 0.79f;
constexpr float kEatTime = 0.8f;
constexpr float kStandJumpHold = 0.1f;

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

const TransitionRow<C> kTransitions[] = {
    {C::kRespawn_S2, C::kAwaken_S2, &C::Always, 0.0f},
    {C::kDead_S2, C::kRespawn_S2, &C::RespawnReady, 0.0f},
    {C::kDead_S2, C::kAwaken_S2, &C::SleepReady, 0.0f},
    {C::kCharge_S2, C::kJump_S2, &C::JumpKey, 0.0f},
    {C::kCharge_S2, C::kWalk_S2, &C::ChargeBroken, 0.0f},
    {C::kCharge_S2, C::kDead_S2, &C::DeadOrAsleep, 0.0f},
    {C::kAttack_S2, C::kStand_S2, &C::AttackReleased, 0.0f},
    {C::kAttack_S2, C::kDead_S2, &C::DeadOrAsleep, 0.0f},
    {C::kSquat_S2, C::kStand_S2, &C::SquatReleased, 0.0f},
    {C::kSquat_S2, C::kEat_S2, &C::HasEaten, 0.0f},
    {C::kSquat_S2, C::kPick_S2, &C::SpearReachable, 0.0f},
    {C::kSquat_S2, C::kDead_S2, &C::DeadOrAsleep, 0.0f},
    {C::kJump_S2, C::kStand_S2, &C::JumpOver, 0.0f},
    // Never taken; kept because saved games hold their records.
    {C::kJump_S2, C::kAttack_S2, &C::Never, 0.0f},
    {C::kJump_S2, C::kWalk_S2, &C::Never, 0.0f},
    {C::kJump_S2, C::kDead_S2, &C::DeadOrAsleep, 0.0f},
    {C::kEat_S2, C::kSquat_S2, &C::Always, 0.0f},
    {C::kEat_S2, C::kDead_S2, &C::DeadOrAsleep, 0.0f},
    {C::kPick_S2, C::kStand_S2, &C::PickOver, 0.0f},
    {C::kPick_S2, C::kDead_S2, &C::DeadOrAsleep, 0.0f},
    {C::kStand_S2, C::kWalk_S2, &C::IsMoving, 0.0f},
    {C::kStand_S2, C::kJump_S2, &C::StandJump, kStandJumpHold},
    {C::kStand_S2, C::kSquat_S2, &C::SquatAsked, 0.0f},
    {C::kStand_S2, C::kAttack_S2, &C::ThrowBegun, 0.0f},
    {C::kStand_S2, C::kDead_S2, &C::DeadOrAsleep, 0.0f},
    {C::kAwaken_S2, C::kStand_S2, &C::Awake, 0.0f},
    {C::kAwaken_S2, C::kDead_S2, &C::DiedAwake, 0.0f},
    {C::kWalk_S2, C::kStand_S2, &C::IsNotMoving, 0.0f},
    {C::kWalk_S2, C::kJump_S2, &C::JumpKey, 0.0f},
    {C::kWalk_S2, C::kSquat_S2, &C::SquatAsked, 0.0f},
    {C::kWalk_S2, C::kAttack_S2, &C::WalkAttack, 0.0f},
    {C::kWalk_S2, C::kCharge_S2, &C::ChargeReady, 0.0f},
    {C::kWalk_S2, C::kDead_S2, &C::DeadOrAsleep, 0.0f},
};

constexpr std::int32_t kWalkForce = 240;
constexpr std::int32_t kChargeWalkForce = 480;
constexpr std::int32_t kChargeJumpForce = 2200;
constexpr float kChargeAnimationSpeed = 2.0f;
constexpr std::int32_t kChargeFrames = 120;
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
// From this frame of the jump, a jump at full power shows the hovering fall.
constexpr std::int32_t kHoverFromFrame = 6;
constexpr std::int32_t kFullPower = 4;
constexpr float kPickUpExtraHeight = 10.0f;
constexpr float kFullFood = 100.0f;
constexpr float kGameOverFood = 1.0f;
// Dying below this, the ending is over: the game's food tells the levels machine so.
constexpr float kEndingDepth = -1500.0f;
constexpr float kEndingFood = -100.0f;
constexpr float kCliffEdgeX = 1660.0f;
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

void AddOpacity(Kelvane::GameObject& object, double step) {
    object.SetOpacity(static_cast<float>(static_cast<double>(object.GetOpacity()) + step));
}

SpearClass_S2* FindSpear() { return Kelvane::FindObject<SpearClass_S2>("spear"); }

// Once the camera pushes its left limit, the spear is out of the game.
bool ViewMovesOn() {
    const Camera0Class_S2* camera = Kelvane::FindObject<Camera0Class_S2>("camera0");
    return camera != nullptr && camera->minX > 0;
}

} // namespace

Core::SmartPointer<C::Machine> BuildCharacterAnimationSM_S2(CharacterClass_S2* owner) {
    return BuildStateMachine(kStates, kTransitions, C::kAwaken_S2, 0.0f, owner, "AnimationSM");
}

void CharacterClass_S2::UpdateChargeGauge() {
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

void CharacterClass_S2::RespawnEnter(float) {
    MoveToRespawnPoint();
    SetVisible(false);
    asleep = true;
    MyGame* game = GetMyGame();
    if (game != nullptr && game->food <= 0.0f) game->food = kFullFood;
}

void CharacterClass_S2::RespawnExit(float) { SetVisible(true); }

void CharacterClass_S2::DeadEnter(float) {
    if (asleep) return;
    if (GetPositionY() < kEndingDepth) {
        if (MyGame* game = GetMyGame()) game->food = kEndingFood;
        if (Kelvane::Sprite* fade = FindSprite("fade")) fade->SetCurrentAnimationIndex(1, false);
    }
    SetCurrentAnimationIndex(kDieAnimation, false);
    Play(true);
    RemoveAllForces();
    SetVelocity(Math::Vector2D(0.0f, 0.0f));
    PlaySound("die");
}

void CharacterClass_S2::DeadUpdate(float) {
    RemoveAllForces();
    ApplyGravity();
    if (asleep) return;
    Kelvane::Sprite* fade = FindSprite("fade");
    if (fade != nullptr && fade->GetOpacity() < 1.0f) {
        fade->SetVisible(true);
        AddOpacity(*fade, kDarkenStep);
    }
}

// The charge needs power level 2, which this stage never has; `tookOff` holds the
// facing in its place, as the records have always laid it out.
void CharacterClass_S2::ChargeEnter(float) {
    SetAnimationSpeed(kChargeAnimationSpeed);
    walkForce = kChargeWalkForce;
    jumpForce = kChargeJumpForce;
    tookOff = facingLeft;
}

void CharacterClass_S2::AttackEnter(float) {
    SetCurrentAnimationIndex(kAttackAnimation, false);
    walkForce = kWalkForce;
    ApplyPowerLevel();
}

void CharacterClass_S2::AttackUpdate(float) {
    if (!throwRequested && GetCurrentFrameIndex() == kStrikeFrame) striking = true;
}

void CharacterClass_S2::SquatEnter(float) {
    SetCurrentAnimationIndex(kSquatAnimation, false);
    ate = false;
    chargeCounter = 0;
    UpdateChargeGauge();
}

void CharacterClass_S2::JumpEnter(float) {
    SetCurrentAnimationIndex(kJumpAnimation, false);
    SetAnimationSpeed(1.0f);
    chargeCounter = 0;
    UpdateChargeGauge();
    if (walkForce == kChargeWalkForce || sliding) Jump();
    PlaySound("jump");
    tookOff = false;
}

void CharacterClass_S2::JumpUpdate(float) {
    const std::int32_t frame = GetCurrentFrameIndex();
    const bool crouching = !jumpStarted && walkForce != kChargeWalkForce;
    if (frame <= 2 && frame >= 0 && crouching && !tookOff) forceX = 0;
    if (frame == kTakeOffFrame && crouching) {
        Jump();
        tookOff = true;
    }
    if (powerLevel == kFullPower && GetCurrentAnimationIndex() == kJumpAnimation && frame >= kHoverFromFrame)
        SetCurrentAnimationIndex(kHoverFallAnimation, false);
    if (GetCurrentAnimationIndex() == kJumpAnimation && GetCurrentFrameIndex() == kHeldInAirFrame) Pause();
    if (!jumpStarted && !inAir) Play(true);
    ApplyGravity();
    ApplyMoveForce();
}

void CharacterClass_S2::EatEnter(float) {
    SetCurrentAnimationIndex(kEatAnimation, false);
    PlaySound("eat");
}

void CharacterClass_S2::PickEnter(float) {
    SetCurrentAnimationIndex(kPickAnimation, false);
    striking = false;
    squatRequested = false;
    if (SpearClass_S2* spear = FindSpear()) spear->owned = true;
    PlaySound("throw");
}

void CharacterClass_S2::StandEnter(float) {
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
    tookOff = false;
}

void CharacterClass_S2::AwakenEnter(float) {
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

void CharacterClass_S2::AwakenUpdate(float) {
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

void CharacterClass_S2::WalkEnter(float) {
    SetCurrentAnimationIndex(kWalkAnimation, false);
    SetAnimationSpeed(1.0f);
    Play(true);
    walkForce = kWalkForce;
    chargeCounter = 0;
    ApplyPowerLevel();
    UpdateChargeGauge();
}

void CharacterClass_S2::WalkExit(float) { UpdateChargeGauge(); }

// ---------------------------------------------------------------------------------------
// Conditions

bool CharacterClass_S2::Always(float) { return true; }

bool CharacterClass_S2::Never(float) { return false; }

bool CharacterClass_S2::DeadOrAsleep(float) { return dead || asleep; }

bool CharacterClass_S2::DiedAwake(float) { return dead && !asleep; }

bool CharacterClass_S2::RespawnReady(float) {
    return GetCurrentAnimationIndex() == kDieAnimation && GetCurrentFrameIndex() == kDeathOverFrame &&
           Food() > kGameOverFood;
}

bool CharacterClass_S2::SleepReady(float) { return asleep && Food() > kGameOverFood; }

bool CharacterClass_S2::JumpKey(float) { return JumpKeyHeld() && canJump; }

// Past the cliff's edge the character jumps off by itself.
bool CharacterClass_S2::StandJump(float) {
    if (GetPositionX() >= kCliffEdgeX) return true;
    return canJump && JumpKeyHeld() && !inAir && !jumpStarted && controlsEnabled;
}

bool CharacterClass_S2::ChargeBroken(float) { return tookOff != facingLeft || BothWalkKeysHeld() || !moving; }

bool CharacterClass_S2::IsMoving(float) { return moving; }

bool CharacterClass_S2::IsNotMoving(float) { return !moving; }

bool CharacterClass_S2::SquatAsked(float) { return squatRequested; }

bool CharacterClass_S2::SquatReleased(float) { return !KeyHeld(kSquatKey); }

bool CharacterClass_S2::HasEaten(float) { return ate; }

bool CharacterClass_S2::SpearReachable(float) {
    if (ViewMovesOn()) return false;
    const SpearClass_S2* spear = FindSpear();
    if (spear == nullptr || !spear->GetVisible() || spear->owned || spear->flying) return false;
    const float reach = static_cast<float>(spear->pickUpReach);
    const float sx = spear->GetPositionX();
    const float sy = spear->GetPositionY();
    const float x = GetPositionX();
    const float y = GetPositionY();
    return sx - reach <= x && x <= sx + reach && sy - reach - kPickUpExtraHeight <= y &&
           y <= sy + reach + kPickUpExtraHeight;
}

bool CharacterClass_S2::ThrowBegun(float) {
    if (ViewMovesOn() || !throwRequested) return false;
    const SpearClass_S2* spear = FindSpear();
    return spear != nullptr && spear->inHand && spear->owned;
}

bool CharacterClass_S2::WalkAttack(float) {
    if (striking) return true;
    const SpearClass_S2* spear = FindSpear();
    return KeyHeld(kActionKey) && spear != nullptr && spear->inHand;
}

bool CharacterClass_S2::AttackReleased(float) { return !KeyHeld(kActionKey); }

bool CharacterClass_S2::ChargeReady(float) {
    if (powerLevel != 2) return false;
    ++chargeCounter;
    UpdateChargeGauge();
    return chargeCounter >= kChargeFrames;
}

bool CharacterClass_S2::JumpOver(float) {
    if (GetCurrentFrameIndex() == kLandedFrame) return true;
    if (powerLevel != kFullPower) return GetCurrentAnimationIndex() != kJumpAnimation;
    return GetCurrentAnimationIndex() == kHoverFallAnimation &&
           GetCollisionData().IsCollidedWithLineSegment(kGroundSegment);
}

bool CharacterClass_S2::PickOver(float) { return GetCurrentFrameIndex() == kPickedFrame; }

bool CharacterClass_S2::Awake(float) { return GetCurrentFrameIndex() == kAwakeFrame; }
