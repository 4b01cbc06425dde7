// The player character of the waterfall stage: CharacterClass's look, keys, food, power
// and spear handling, with four power levels (vines climbable at 3), death in the water,
// walls that damp pushing, three respawn points chosen by x, and a platform machine that
// also climbs the vines and the slope. It shares the character's fields, adds its own for
// climbing, and runs three machines built from its own tables, held in the base part's
// places.
#pragma once

#include "framework/StateFields.h"
#include "game/player/CharacterClass.h"

#include <cstdint>

// The climb, this stage's own state beside CharacterClassFields: its record and the state
// hash hold these; OnStart sets these start values.
struct CharacterClass_S1Fields {
    float climbDistX = 1000.0f;         // to the followed vine segment
    float climbDistY = 1000.0f;
    std::int32_t climbIndex = -1;       // the followed segment's number, or the slope's
    float climbOffsetX = -1.0f;         // segment x minus character x while following
    bool climbFromTop = false;          // the climb began on top of the vine

    KELVANE_STATE_FIELDS("the hero", climbDistX, climbDistY, climbIndex, climbOffsetX, climbFromTop)
    // Refuses distances and an offset that place the character off the world, and an index
    // no segment's number could be (the steps to the next one never overflow).
    void CheckRecord(Core::RecordCheck& check) const;
};

class CharacterClass_S1 : public CharacterClass, public CharacterClass_S1Fields {
    CORE_DECLARE_CLASS(CharacterClass_S1)
public:
    static constexpr const char* kScriptName = "CharacterClass_S1";
    static constexpr bool kHasObjectScript = false;

    // The power level at the start (and of a character not started yet); 3 climbs vines.
    static constexpr std::int32_t kStartPowerLevel = 2;
    static constexpr std::int32_t kHighestPowerLevel = 3;
    std::int32_t GetHighestPowerLevel() const override { return kHighestPowerLevel; }

    // Static line segments of this stage: walls damp pushing.
    static constexpr std::uint32_t kWallSegment = 4;

    // Animations of this stage besides the base's.
    static constexpr std::int32_t kClimbAnimation = 12;
    static constexpr std::int32_t kOverTheTopAnimation = 14;

    // AnimationSM's states, in this class's order (saved games keep it).
    enum AnimationState_S1 : std::int32_t {
        kRespawn_S1 = 0,
        kCharge_S1 = 1,
        kJump_S1 = 2,
        kEat_S1 = 3,
        kSquat_S1 = 4,
        kDead_S1 = 5,
        kPick_S1 = 6,
        kStand_S1 = 7,
        kAttack_S1 = 8,
        kAwaken_S1 = 9,
        kWalk_S1 = 10,
    };
    // PlatformSM's states, in the machine's order.
    enum PlatformState_S1 : std::int32_t {
        kStaticSloped = 0,
        kClimbVc = 1,
        kClimbVe = 2,
        kClimbVb = 3,
        kClimbVd = 4,
        kClimbV = 5,
        kClimbVa = 6,
        kOnTheGround_S1 = 7,
        kInTheAir_S1 = 8,
    };

    // The base part, with this class's PlatformSM, AnimationSM and GameSM in place of its
    // machines; the power level is the start's.
    CharacterClass_S1();
    explicit CharacterClass_S1(lua_State* state);
    // As CharacterClass's copy, which copies the machines; the fields come from OnStart.
    CharacterClass_S1(const CharacterClass_S1& source);
    CharacterClass_S1& operator=(const CharacterClass_S1&) = delete;
    ~CharacterClass_S1() override;

    int PushToLua(lua_State* state) override;
    Core::Object* Clone() override;
    // The base part's record (sprite, the places of that class's three machines and
    // CharacterClassFields), then this class's three machines and CharacterClass_S1Fields.
    void Save(Core::File& file) override;
    void Load(Core::File& file) override;
    // The fields' start values at power level 2, the vines' Z open and the trunk's closed,
    // the power level applied and "morpher" mounted.
    void OnStart() override;
    // The "power" indicator at the read-back level (no pop, no transformation) and
    // "morpher" mounted where nothing carries it.
    void RebuildAfterLoad() override;
    void OnEnd() override {}
    void Update(float dt) override;
    void AddToStateHash(Kelvane::StateHash& hash) override;

    // The operations of CharacterClass as this stage does them.
    void HandleInput() override;
    void Jump() override;
    void ApplyGravity() override;
    // Not held back by the finished level.
    void ApplyMoveForce() override;
    // Water, a deadly segment or a fall below y -500.
    void CheckDeath() override;
    // One of three points, by x.
    void MoveToRespawnPoint() override;
    // Four levels: 0 to 3. The monkey, its projectile and the mushroom call it.
    void ApplyPowerLevel() override;

    // PlatformSM (CharacterClass_S1PlatformSM.cpp, CharacterClass_S1Climbing.cpp).
    void GroundEnter(float dt);
    void GroundUpdate(float dt);
    void AirEnter(float dt);
    void AirUpdate(float dt);
    void ClimbEnter(float dt);
    void ClimbUpdateV(float dt);
    void ClimbUpdateVa(float dt);
    void ClimbUpdateVb(float dt);
    void ClimbUpdateVc(float dt);
    void ClimbUpdateVd(float dt);
    void ClimbUpdateVe(float dt);
    void SlopeEnter(float dt);
    void SlopeUpdate(float dt);
    bool JumpWasStarted(float dt);
    bool TouchesNoGround(float dt);
    bool TouchesGround(float dt);
    bool GroundToV(float dt);
    bool GroundToVa(float dt);
    bool GroundToVb(float dt);
    bool GroundToVc(float dt);
    bool GroundToVd(float dt);
    bool GroundToVe(float dt);
    bool AirToV(float dt);
    bool AirToVa(float dt);
    bool AirToVb(float dt);
    bool AirToVc(float dt);
    bool AirToVd(float dt);
    bool AirToVe(float dt);
    bool LeaveV(float dt);
    bool LeaveVa(float dt);
    bool LeaveVb(float dt);
    bool LeaveVc(float dt);
    bool LeaveVd(float dt);
    bool LeaveVe(float dt);
    bool GroundToSlope(float dt);
    bool AirToSlope(float dt);
    bool LeaveSlope(float dt);
    // Rotation 0, controls back, Z 0 and collision with Z 1, the power level re-applied.
    void LeaveClimb();

    // GameSM (CharacterClass_S1GameSM.cpp).
    CHARACTER_GAME_STEPS

    // AnimationSM (CharacterClass_S1AnimationSM.cpp).
    CHARACTER_ANIMATION_STEPS
    void ChargeUpdate(float dt);
    void WalkUpdate(float dt);
    void WalkExit(float dt);
    CHARACTER_ANIMATION_CONDITIONS

    static const LuaMethodEntry<CharacterClass_S1> s_ScriptMethods[];

private:
    void BuildMachines_S1();
    void UpdatePowerCopy();
    void UpdateEmotion();
    void UpdateTransformation();
    void UpdateMorpher();
};

Core::SmartPointer<CharacterClass_S1::Machine> BuildCharacter_S1PlatformSM(CharacterClass_S1* owner);
Core::SmartPointer<CharacterClass_S1::Machine> BuildCharacter_S1AnimationSM(CharacterClass_S1* owner);
Core::SmartPointer<CharacterClass_S1::Machine> BuildCharacter_S1GameSM(CharacterClass_S1* owner);
