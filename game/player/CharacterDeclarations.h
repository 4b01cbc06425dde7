// The member declarations that the character classes repeat. A variant keeps its own
// functions of the base's names (its own machines call them, with its own animation and
// state indices), so each class declares the same list; the lists are written once here
// and spelled out in each class.
#pragma once

// AnimationSM's state steps that every stage character has, in the order of its states.
#define CHARACTER_ANIMATION_STEPS      \
    void RespawnEnter(float dt);       \
    void RespawnExit(float dt);        \
    void DeadEnter(float dt);          \
    void DeadUpdate(float dt);         \
    void ChargeEnter(float dt);        \
    void AttackEnter(float dt);        \
    void AttackUpdate(float dt);       \
    void SquatEnter(float dt);         \
    void JumpEnter(float dt);          \
    void JumpUpdate(float dt);         \
    void EatEnter(float dt);           \
    void PickEnter(float dt);          \
    void StandEnter(float dt);         \
    void AwakenEnter(float dt);        \
    void AwakenUpdate(float dt);       \
    void WalkEnter(float dt);

// AnimationSM's transition conditions, and the "charger" gauge after `chargeCounter`.
#define CHARACTER_ANIMATION_CONDITIONS \
    bool Always(float dt);             \
    bool Never(float dt);              \
    bool DeadOrAsleep(float dt);       \
    bool DiedAwake(float dt);          \
    bool RespawnReady(float dt);       \
    bool SleepReady(float dt);         \
    bool JumpKey(float dt);            \
    bool StandJump(float dt);          \
    bool ChargeBroken(float dt);       \
    bool IsMoving(float dt);           \
    bool IsNotMoving(float dt);        \
    bool SquatAsked(float dt);         \
    bool SquatReleased(float dt);      \
    bool HasEaten(float dt);           \
    bool SpearReachable(float dt);     \
    bool ThrowBegun(float dt);         \
    bool WalkAttack(float dt);         \
    bool AttackReleased(float dt);     \
    bool ChargeReady(float dt);        \
    bool JumpOver(float dt);           \
    bool PickOver(float dt);           \
    bool Awake(float dt);              \
    void UpdateChargeGauge();

// GameSM's steps: playing, winning, leaving the level.
#define CHARACTER_GAME_STEPS           \
    void TransitEnter(float dt);       \
    void TransitUpdate(float dt);      \
    void PlayEnter(float dt);          \
    void PlayUpdate(float dt);         \
    void WinEnter(float dt);           \
    void WinUpdate(float dt);          \
    bool TouchesGoal(float dt);

// PlatformSM's steps: on the ground or in the air.
#define CHARACTER_PLATFORM_STEPS       \
    void InTheAirEnter(float dt);      \
    void InTheAirUpdate(float dt);     \
    void OnTheGroundEnter(float dt);   \
    void OnTheGroundUpdate(float dt);  \
    bool TouchesGround(float dt);      \
    bool JumpWasStarted(float dt);     \
    bool TouchesNoGround(float dt);
