// The player character of the last stage: a CharacterClass with machines built from its
// own tables (in the base part's places) and the fields of its take-off and its ending.
// It starts at power level 3 and reaches 4 by eating the golden bird (hover, no death by
// falling); past x 1660 it jumps off the cliff by itself, and the goal below starts the
// ending: credits over scrolling cliff walls, the fade, the closing scene, and the way
// back to the menu through the game's food.
#pragma once

#include "framework/StateFields.h"
#include "game/player/CharacterClass.h"

// This stage's own state beside CharacterClassFields: its record and the state hash hold
// these; OnStart sets these start values.
struct CharacterClass_S2Fields {
    // The jump's take-off frame has passed. The charge (which needs power level 2, never
    // had here) keeps its facing in it too, as the records have always laid it out.
    bool tookOff = false;
    // The ending; `won` is set when it begins.
    std::int32_t fallSpeed = 0;       // speed at the goal contact, then the walls' (at most 56)
    std::int32_t creditPage = 0;      // WIN: the page shown (10, 11 end); TRANSIT: 0 down to -360
    std::int32_t endingFrames = 0;    // WIN: frames a page has shown, then its rising speed

    KELVANE_STATE_FIELDS("the hero", tookOff, fallSpeed, creditPage, endingFrames)
    // Refuses counts beyond reach of the ending's own, so no step overflows.
    void CheckRecord(Core::RecordCheck& check) const;
};

class CharacterClass_S2 : public CharacterClass, public CharacterClass_S2Fields {
    CORE_DECLARE_CLASS(CharacterClass_S2)
public:
    static constexpr const char* kScriptName = "CharacterClass_S2";
    static constexpr bool kHasObjectScript = false;

    // The power level at the start (and of a character not started yet), and the golden
    // bird's.
    static constexpr std::int32_t kStartPowerLevel = 3;
    static constexpr std::int32_t kFullPowerLevel = 4;
    std::int32_t GetHighestPowerLevel() const override { return kFullPowerLevel; }

    // Segment user ids this stage adds to the base's.
    static constexpr std::uint32_t kWallSegment = 2;
    static constexpr std::uint32_t kAlwaysDeadlySegment = 9;
    // The fall shown at power level 4.
    static constexpr std::int32_t kHoverFallAnimation = 14;
    static constexpr std::int32_t kSlideAnimation_S2 = 10;

    // Machine state indices, in builder order (saved games keep them).
    enum AnimationState_S2 : std::int32_t {
        kSquat_S2 = 0,
        kStand_S2 = 1,
        kDead_S2 = 2,
        kAttack_S2 = 3,
        kPick_S2 = 4,
        kEat_S2 = 5,
        kJump_S2 = 6,
        kWalk_S2 = 7,
        kCharge_S2 = 8,
        kRespawn_S2 = 9,
        kAwaken_S2 = 10,
    };
    enum PlatformState_S2 : std::int32_t { kOnTheGround_S2 = 0, kInTheAir_S2 = 1 };

    // The base part, with this class's own three machines in place of its machines; the
    // power level is the start's.
    CharacterClass_S2();
    explicit CharacterClass_S2(lua_State* state);
    // As CharacterClass's copy, which copies the machines; the fields come from OnStart.
    CharacterClass_S2(const CharacterClass_S2& source);
    CharacterClass_S2& operator=(const CharacterClass_S2&) = delete;
    ~CharacterClass_S2() override;

    int PushToLua(lua_State* state) override;
    Core::Object* Clone() override;
    // The base part (sprite, the places of that class's three machines and
    // CharacterClassFields), then PlatformSM, AnimationSM, GameSM and CharacterClass_S2Fields.
    void Save(Core::File& file) override;
    void Load(Core::File& file) override;
    // The fields' start values at power level 3 (`won` too), the goal's Z closed, the
    // ground's and the unpowered Z open, the power level shown and "morpher" mounted.
    void OnStart() override;
    // The "power" indicator at the read-back level and, at level 4, the Z the golden bird
    // opens and closes, without the pop and the transformation of a change; "morpher"
    // mounted where nothing carries it.
    void RebuildAfterLoad() override;
    void Update(float dt) override;
    void AddToStateHash(Kelvane::StateHash& hash) override;

    // The base's operations as this stage does them.
    void HandleInput() override;
    void Jump() override;
    void ApplyGravity() override;
    void ApplyMoveForce() override;
    void CheckDeath() override;
    void MoveToRespawnPoint() override;
    // Levels 0 to 4; the golden bird sets 4 and calls this.
    void ApplyPowerLevel() override;

    // PlatformSM.
    CHARACTER_PLATFORM_STEPS

    // GameSM.
    CHARACTER_GAME_STEPS
    bool FadedOut(float dt);

    // AnimationSM.
    CHARACTER_ANIMATION_STEPS
    void WalkExit(float dt);
    CHARACTER_ANIMATION_CONDITIONS

    static const LuaMethodEntry<CharacterClass_S2> s_ScriptMethods[];

private:
    void BuildMachines();
    void UpdatePowerCopy();
    void UpdateEmotion();
    void UpdateFearEnd();
    void UpdateTransformation();
    void UpdateMorpher();
    // Level 4 opens Z 3 to the character and closes Z 5.
    void OpenPoweredZ();
};

Core::SmartPointer<CharacterClass_S2::Machine> BuildCharacterPlatformSM_S2(CharacterClass_S2* owner);
Core::SmartPointer<CharacterClass_S2::Machine> BuildCharacterAnimationSM_S2(CharacterClass_S2* owner);
Core::SmartPointer<CharacterClass_S2::Machine> BuildCharacterGameSM_S2(CharacterClass_S2* owner);
