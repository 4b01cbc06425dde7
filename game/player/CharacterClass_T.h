// The tutorial's player character: the stage character without bull, tree or
// transformation, which can jump off a slide and wins only at a goal segment once the
// pineapple has given it collision Z 10. Its three machines are built from its own tables
// and held in CharacterClass's places. Its state is CharacterClassFields; it has no fields
// of its own.
#pragma once

#include "game/player/CharacterClass.h"

class CharacterClass_T : public CharacterClass {
    CORE_DECLARE_CLASS(CharacterClass_T)
public:
    static constexpr const char* kScriptName = "CharacterClass_T";
    static constexpr bool kHasObjectScript = false;

    // The tutorial's slide animation (the stage character's fear animation index).
    static constexpr std::int32_t kTutorialSlideAnimation = 10;
    // The collision Z the pineapple gives; the goal counts only with it.
    static constexpr std::uint8_t kGoalZ = 10;

    // State indices of its own machines, in builder order (saved games keep them).
    struct AnimState {
        enum : std::int32_t {
            kAttack = 0,
            kJump = 1,
            kCharge = 2,
            kWalk = 3,
            kSquat = 4,
            kEat = 5,
            kPick = 6,
            kDead = 7,
            kRespawn = 8,
            kAwaken = 9,
            kStand = 10,
        };
    };
    struct PlatformState {
        enum : std::int32_t { kOnTheGround = 0, kInTheAir = 1 };
    };
    struct GameState {
        enum : std::int32_t { kTransit = 0, kPlay = 1, kWin = 2 };
    };

    // The CharacterClass part, with this class's machines in place of its own.
    CharacterClass_T();
    explicit CharacterClass_T(lua_State* state);
    // The CharacterClass part, which copies the machines.
    CharacterClass_T(const CharacterClass_T& source);
    CharacterClass_T& operator=(const CharacterClass_T&) = delete;
    ~CharacterClass_T() override;

    int PushToLua(lua_State* state) override;
    Core::Object* Clone() override;
    // The CharacterClass part's record (sprite, the places of that class's three machines
    // and the fields), then its own three machines.
    void Save(Core::File& file) override;
    void Load(Core::File& file) override;
    // The fields' start values at power level 0, out of reach of the goal's Z 10.
    void OnStart() override;
    // The "power" indicator at the read-back level; no "morpher" rides on this character.
    void RebuildAfterLoad() override;
    void Update(float dt) override;

    void HandleInput() override;
    void ApplyMoveForce() override;
    void MoveToRespawnPoint() override;
    void ApplyPowerLevel() override;
    // A deadly segment or a fall below y -500 kills; there is no bull here.
    void CheckDeath() override;

    // PlatformSM (CharacterClass_TPlatformSM.cpp).
    void OnTheGroundEnter(float dt);
    void OnTheGroundUpdate(float dt);
    void InTheAirUpdate(float dt);

    // GameSM (CharacterClass_TGameSM.cpp).
    void TransitUpdate(float dt);
    void PlayUpdate(float dt);
    bool TouchesGoal(float dt);

    // AnimationSM (CharacterClass_TAnimationSM.cpp): the steps that differ from the
    // stage character's; the others are shared.
    void RespawnEnter(float dt);
    void DeadEnter(float dt);
    void DeadUpdate(float dt);
    void AttackEnter(float dt);
    void JumpEnter(float dt);
    void JumpUpdate(float dt);
    void PickEnter(float dt);
    void StandEnter(float dt);
    void AwakenUpdate(float dt);
    void WalkEnter(float dt);
    void WalkExit(float dt);
    bool DeadOrAsleep(float dt);
    bool DiedAwake(float dt);
    bool SleepReady(float dt);
    bool StandJump(float dt);
    bool SpearReachable(float dt);
    bool ThrowBegun(float dt);
    bool WalkAttack(float dt);
    bool PickOver(float dt);

    static const LuaMethodEntry<CharacterClass_T> s_ScriptMethods[];

private:
    void BuildOwnMachines();
    void UpdatePowerCopy();
    void UpdateEmotion();
};

Core::SmartPointer<CharacterClass_T::Machine> BuildCharacterTPlatformSM(CharacterClass_T* owner);
Core::SmartPointer<CharacterClass_T::Machine> BuildCharacterTAnimationSM(CharacterClass_T* owner);
Core::SmartPointer<CharacterClass_T::Machine> BuildCharacterTGameSM(CharacterClass_T* owner);
