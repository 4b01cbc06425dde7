// The player character of the last stage: a CharacterClass with its own members, flags and
// machines. It starts at power level 3 and reaches 4 by eating the golden bird (hover, no
// death by falling); past x 1660 it jumps off the cliff by itself, and the goal below
// starts the ending: credits over scrolling cliff walls, the fade, the closing scene, and
// the way back to the menu through the game's food.
#pragma once

#include "game/player/CharacterClass.h"

class CharacterClass_S2 : public CharacterClass {
    CORE_DECLARE_CLASS(CharacterClass_S2)
public:
    using Machine = Kelvane::StateMachine<CharacterClass_S2>;

    static constexpr const char* kScriptName = "CharacterClass_S2";
    static constexpr bool kHasObjectScript = false;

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

    // The base part (with its machines), then this class's own three machines.
    CharacterClass_S2();
    explicit CharacterClass_S2(lua_State* state);
    CharacterClass_S2(const CharacterClass_S2& source);
    CharacterClass_S2& operator=(const CharacterClass_S2&) = delete;
    ~CharacterClass_S2() override;

    int PushToLua(lua_State* state) override;
    Core::Object* Clone() override;
    // The base part (sprite and its three machines), then PlatformSM, AnimationSM, GameSM.
    void Save(Core::File& file) override;
    void Load(Core::File& file) override;
    void OnStart() override;
    void Update(float dt) override;
    void AddToStateHash(Kelvane::StateHash& hash) override;

    // Same names as the base's operations; these work on this class's members.
    void HandleInput();
    void Jump();
    void ApplyGravity();
    void ApplyMoveForce();
    void CheckDeath();
    void MoveToRespawnPoint();
    // Levels 0 to 4; the golden bird sets 4 and calls this.
    void ApplyPowerLevel();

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

    // This class's own copies of the base's members (the base's keep their start values).
    std::int32_t forceX = 0;
    std::int32_t forceY = 0;
    std::int32_t walkForce = 240;
    std::int32_t gravity = 100;
    std::int32_t jumpForce = 1710;
    bool moving = false;
    bool facingLeft = false;
    bool inAir = false;
    bool jumpStarted = false;
    bool squatRequested = false;
    std::int32_t jumpsDone = 0;
    std::int32_t maxJumps = 1;
    bool striking = false;
    bool ate = false;
    bool canJump = true;
    std::int32_t powerLevel = 3;      // 3 at the start, 4 after the golden bird
    std::int32_t chargeCounter = 0;
    bool dead = true;
    bool throwRequested = false;
    bool sliding = false;
    bool controlsEnabled = true;
    // Takes the place of the base's `walkDirection`: the charge that used it needs power
    // level 2, which this stage never has.
    bool tookOff = false;             // the jump's take-off frame has passed
    bool morphDone = true;
    // The ending; `won` (inherited) is set when it begins.
    std::int32_t fallSpeed = 0;       // speed at the goal contact, then the walls' (at most 56)
    std::int32_t creditPage = 0;      // WIN: the page shown (10, 11 end); TRANSIT: 0 down to -360
    std::int32_t endingFrames = 0;    // WIN: frames a page has shown, then its rising speed
    Core::SmartPointer<Machine> PlatformSM;
    Core::SmartPointer<Machine> AnimationSM;
    Core::SmartPointer<Machine> GameSM;

    // Process-wide, this class's own pair.
    static bool asleep;
    static bool levelFinished;

private:
    void BuildMachines();
    void UpdatePowerCopy();
    void UpdateEmotion();
    void UpdateFearEnd();
    void UpdateTransformation();
    void UpdateMorpher();
};

Core::SmartPointer<CharacterClass_S2::Machine> BuildCharacterPlatformSM_S2(CharacterClass_S2* owner);
Core::SmartPointer<CharacterClass_S2::Machine> BuildCharacterAnimationSM_S2(CharacterClass_S2* owner);
Core::SmartPointer<CharacterClass_S2::Machine> BuildCharacterGameSM_S2(CharacterClass_S2* owner);
