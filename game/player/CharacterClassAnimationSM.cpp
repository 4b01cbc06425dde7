// The character's animation machine: what the character is doing (sleeping and waking,
// standing, walking, charging, jumping, squatting, eating, picking up the spear,
// attacking, dying and respawning), with the animation, forces and flags of each state.
// Its key tests are all held keys: the struck keys belong to HandleInput.
#include "game/app/MyGame.h"
#include "game/app/StateMachineTable.h"
#include "game/player/CharacterClass.h"
#include "game/player/CharacterNeighbours.h"

#include "framework/ParticleSystem.h"
#include "framework/Sound.h"
#include "input/KeyCodes.h"
#include "input/Keyboard.h"

#include <algorithm>

namespace {

using C = CharacterClass;
using CharacterNeighbours::FindSprite;

// Seconds: an attack is seen through, and eating takes its time, whatever the keys do.
constexpr float kRespawnTime = 0.1f;
constexpr float kAttackTime = 0.79f;
constexpr float kEatTime = 0.8f;
// The standing jump key must be held this long (a tap does not jump).
constexpr float kStandJumpHold = 0.1f;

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

const TransitionRow<C> kTransitions[] = {
    {C::kRespawn, C::kAwaken, &C::Always, 0.0f},
    {C::kDead, C::kRespawn, &C::RespawnReady, 0.0f},
    {C::kDead, C::kAwaken, &C::SleepReady, 0.0f},
    {C::kCharge, C::kJump, &C::JumpKey, 0.0f},
    {C::kCharge, C::kWalk, &C::ChargeBroken, 0.0f},
    {C::kCharge, C::kDead, &C::DeadOrAsleep, 0.0f},
    {C::kAttack, C::kStand, &C::AttackReleased, 0.0f},
    {C::kAttack, C::kDead, &C::DeadOrAsleep, 0.0f},
    {C::kSquat, C::kStand, &C::SquatReleased, 0.0f},
    {C::kSquat, C::kEat, &C::HasEaten, 0.0f},
    {C::kSquat, C::kPick, &C::SpearReachable, 0.0f},
    {C::kSquat, C::kDead, &C::DeadOrAsleep, 0.0f},
    {C::kJump, C::kStand, &C::JumpOver, 0.0f},
    // Never taken; kept because saved games hold their records.
    {C::kJump, C::kAttack, &C::Never, 0.0f},
    {C::kJump, C::kWalk, &C::Never, 0.0f},
    {C::kJump, C::kDead, &C::DeadOrAsleep, 0.0f},
    {C::kEat, C::kSquat, &C::Always, 0.0f},
    {C::kEat, C::kDead, &C::DeadOrAsleep, 0.0f},
    {C::kPick, C::kStand, &C::PickOver, 0.0f},
    {C::kPick, C::kDead, &C::DeadOrAsleep, 0.0f},
    {C::kStand, C::kWalk, &C::IsMoving, 0.0f},
    {C::kStand, C::kJump, &C::StandJump, kStandJumpHold},
    {C::kStand, C::kSquat, &C::SquatAsked, 0.0f},
    {C::kStand, C::kAttack, &C::ThrowBegun, 0.0f},
    {C::kStand, C::kDead, &C::DeadOrAsleep, 0.0f},
    {C::kAwaken, C::kStand, &C::Awake, 0.0f},
    {C::kAwaken, C::kDead, &C::DiedAwake, 0.0f},
    {C::kWalk, C::kStand, &C::IsNotMoving, 0.0f},
    {C::kWalk, C::kJump, &C::JumpKey, 0.0f},
    {C::kWalk, C::kSquat, &C::SquatAsked, 0.0f},
    {C::kWalk, C::kAttack, &C::WalkAttack, 0.0f},
    {C::kWalk, C::kCharge, &C::ChargeReady, 0.0f},
    {C::kWalk, C::kDead, &C::DeadOrAsleep, 0.0f},
};

constexpr std::int32_t kWalkForce = 240;
constexpr std::int32_t kChargeWalkForce = 480;
constexpr std::int32_t kChargeJumpForce = 2200;
constexpr float kChargeAnimationSpeed = 2.0f;
// Frames of walking in one direction at power level 2 before the charge.
constexpr std::int32_t kChargeFrames = 120;
// The dust trail is put out of sight this far above the character, and at its feet.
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
// The pick-up box is this much taller than it is wide.
constexpr float kPickUpExtraHeight = 10.0f;
constexpr float kFullFood = 100.0f;
// At or below this much food the game is over: no respawn.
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

// Opacity steps are summed in double precision and stored in single, as the game's
// other fades do.
void AddOpacity(Kelvane::GameObject& object, double step) {
    object.SetOpacity(static_cast<float>(static_cast<double>(object.GetOpacity()) + step));
}

} // namespace

Core::SmartPointer<CharacterClass::Machine> BuildCharacterAnimationSM(CharacterClass* owner) {
    return BuildStateMachine(kStates, kTransitions, C::kAwaken, 0.0f, owner, "AnimationSM");
}

void CharacterClass::UpdateChargeGauge() {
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
        // At its smallest the gauge keeps sliding left as the count falls.
        const float rest = static_cast<float>(left);
        x = -177.0f - 30.0f * (1.0f - static_cast<float>(c) / 36.0f) - rest / 2.0f - rest / 3.0f;
    }
    gauge->SetPositionXY(x, GetPositionY());
}

// ---------------------------------------------------------------------------------------
// States

void CharacterClass::RespawnEnter(float) {
    MoveToRespawnPoint();
    SetVisible(false);
    asleep = true;
    MyGame* game = GetMyGame();
    if (game != nullptr && game->food <= 0.0f) game->food = kFullFood;
}

void CharacterClass::RespawnExit(float) { SetVisible(true); }

void CharacterClass::DeadEnter(float) {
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

void CharacterClass::DeadUpdate(float) {
    RemoveAllForces();
    ApplyGravity();
    if (asleep) return;
    Kelvane::Sprite* fade = FindSprite("fade");
    if (fade != nullptr && fade->GetOpacity() < 1.0f) {
        fade->SetVisible(true);
        AddOpacity(*fade, kDarkenStep);
    }
}

void CharacterClass::ChargeEnter(float) {
    SetAnimationSpeed(kChargeAnimationSpeed);
    walkForce = kChargeWalkForce;
    jumpForce = kChargeJumpForce;
    walkDirection = facingLeft;
}

void CharacterClass::ChargeUpdate(float) {
    Kelvane::ParticleSystem* dust = FindDust();
    if (dust == nullptr) return;
    if (!dust->GetVisible()) dust->SetVisible(true);
    dust->SetOldPositionXY(GetPositionX(), GetPositionY() + kFeet);
}

void CharacterClass::AttackEnter(float) {
    SetCurrentAnimationIndex(kAttackAnimation, false);
    walkForce = kWalkForce;
    ApplyPowerLevel();
}

void CharacterClass::AttackUpdate(float) {
    if (!throwRequested && GetCurrentFrameIndex() == kStrikeFrame) striking = true;
}

void CharacterClass::SquatEnter(float) {
    SetCurrentAnimationIndex(kSquatAnimation, false);
    ate = false;
    chargeCounter = 0;
    UpdateChargeGauge();
}

void CharacterClass::JumpEnter(float) {
    SetCurrentAnimationIndex(kJumpAnimation, false);
    SetAnimationSpeed(1.0f);
    chargeCounter = 0;
    UpdateChargeGauge();
    // Out of a charge the take-off comes at once, without the crouch.
    if (walkForce == kChargeWalkForce) Jump();
    PlaySound("jump");
    if (Kelvane::ParticleSystem* dust = FindDust()) dust->SetPositionXY(GetPositionX(), GetPositionY() + kOutOfSight);
}

void CharacterClass::JumpUpdate(float) {
    const std::int32_t frame = GetCurrentFrameIndex();
    const bool crouching = !jumpStarted && walkForce != kChargeWalkForce;
    // No walking while crouching to jump.
    if (frame <= 2 && frame >= 0 && crouching) forceX = 0;
    if (frame == kTakeOffFrame && crouching) Jump();
    if (GetCurrentAnimationIndex() == kJumpAnimation && frame == kHeldInAirFrame) Pause();
    // Resumes on landing: the landing frames follow.
    if (!jumpStarted && !inAir) Play(true);
    ApplyGravity();
    ApplyMoveForce();
}

void CharacterClass::EatEnter(float) {
    SetCurrentAnimationIndex(kEatAnimation, false);
    PlaySound("eat");
}

void CharacterClass::PickEnter(float) {
    // While a transformation is pending the spear stays where it lies.
    if (!morphDone) return;
    SetCurrentAnimationIndex(kPickAnimation, false);
    striking = false;
    squatRequested = false;
    CharacterNeighbours::TakeSpear();
    PlaySound("throw");
}

void CharacterClass::StandEnter(float) {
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

void CharacterClass::AwakenEnter(float) {
    chargeCounter = 0;
    UpdateChargeGauge();
    SetCurrentAnimationIndex(kSleepAnimation, false);
    sliding = false;
    controlsEnabled = true;
    squatRequested = false;
    if (!dead) {
        // Lies down: the frames after the wake-up ones.
        SetCurrentFrameIndex(kLyingDownFrame, false);
        Play(true);
    } else {
        // Back from a respawn: already lying asleep.
        Pause();
    }
    PlaySound("snore");
    dead = false;
}

void CharacterClass::AwakenUpdate(float) {
    if (GetCurrentFrameIndex() == kAsleepFrame) {
        // Asleep: a wake-up key plays the frames from 0.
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

void CharacterClass::WalkEnter(float) {
    SetCurrentAnimationIndex(kWalkAnimation, false);
    SetAnimationSpeed(1.0f);
    Play(true);
    walkForce = kWalkForce;
    chargeCounter = 0;
    ApplyPowerLevel();
    UpdateChargeGauge();
    if (Kelvane::ParticleSystem* dust = FindDust()) dust->SetPositionXY(GetPositionX(), GetPositionY() + kOutOfSight);
}

void CharacterClass::WalkUpdate(float) {
    if (walkDirection != facingLeft || BothWalkKeysHeld()) {
        chargeCounter = 0;
        walkDirection = facingLeft;
    }
}

// ---------------------------------------------------------------------------------------
// Conditions

bool CharacterClass::Always(float) { return true; }

bool CharacterClass::Never(float) { return false; }

bool CharacterClass::DeadOrAsleep(float) { return dead || asleep; }

bool CharacterClass::DiedAwake(float) { return dead && !asleep; }

bool CharacterClass::RespawnReady(float) {
    return GetCurrentAnimationIndex() == kDieAnimation && GetCurrentFrameIndex() == kDeathOverFrame &&
           Food() > kGameOverFood;
}

bool CharacterClass::SleepReady(float) { return asleep && Food() > kGameOverFood; }

bool CharacterClass::JumpKey(float) { return JumpKeyHeld() && canJump; }

bool CharacterClass::StandJump(float) {
    return !CharacterNeighbours::TreeIsFalling() && canJump && JumpKeyHeld() && !inAir && !jumpStarted &&
           controlsEnabled;
}

bool CharacterClass::ChargeBroken(float) { return walkDirection != facingLeft || BothWalkKeysHeld() || !moving; }

bool CharacterClass::IsMoving(float) { return moving; }

bool CharacterClass::IsNotMoving(float) { return !moving; }

bool CharacterClass::SquatAsked(float) { return squatRequested; }

bool CharacterClass::SquatReleased(float) { return !KeyHeld(kSquatKey); }

bool CharacterClass::HasEaten(float) { return ate; }

bool CharacterClass::SpearReachable(float) {
    const CharacterNeighbours::SpearView spear = CharacterNeighbours::LookAtSpear();
    if (!spear.found || !spear.visible || spear.owned || spear.flying) return false;
    const float reach = static_cast<float>(spear.pickUpReach);
    const float x = GetPositionX();
    const float y = GetPositionY();
    return spear.x - reach <= x && x <= spear.x + reach && spear.y - reach - kPickUpExtraHeight <= y &&
           y <= spear.y + reach + kPickUpExtraHeight;
}

bool CharacterClass::ThrowBegun(float) {
    if (!throwRequested) return false;
    const CharacterNeighbours::SpearView spear = CharacterNeighbours::LookAtSpear();
    return spear.inHand && spear.owned;
}

bool CharacterClass::WalkAttack(float) {
    if (striking) return true;
    return KeyHeld(kActionKey) && CharacterNeighbours::LookAtSpear().inHand;
}

bool CharacterClass::AttackReleased(float) { return !KeyHeld(kActionKey); }

bool CharacterClass::ChargeReady(float) {
    if (powerLevel != 2) return false;
    ++chargeCounter;
    UpdateChargeGauge();
    return chargeCounter >= kChargeFrames;
}

bool CharacterClass::JumpOver(float) {
    return GetCurrentFrameIndex() == kLandedFrame || GetCurrentAnimationIndex() != kJumpAnimation;
}

bool CharacterClass::PickOver(float) {
    return GetCurrentFrameIndex() == kPickedFrame || GetCurrentAnimationIndex() != kPickAnimation;
}

bool CharacterClass::Awake(float) { return GetCurrentFrameIndex() == kAwakeFrame; }
