// The player character of the stages: a sprite that reads the keyboard, moves under
// physics forces and runs three state machines: PlatformSM (on the ground or in the air),
// AnimationSM (what the character is doing) and GameSM (playing, winning, leaving the
// level); a stage variant puts its own in their place. The creatures, the spear, the
// level class and the camera find it under the name "character" and read or write its
// fields.
#pragma once

#include "core/LuaMethodEntry.h"
#include "core/SmartPointer.h"
#include "framework/Sprite.h"
#include "framework/StateFields.h"
#include "framework/StateMachine.h"
#include "game/player/CharacterDeclarations.h"
#include "input/KeyCodes.h"
#include "math/Vector2D.h"

#include <cstdint>

struct lua_State;
class LuaScript;
namespace Core {
class RecordCheck;
}
namespace CharacterFirstVersion {
struct States;
}

// The character's own state, one copy for every character class (the stage variants use
// these, not copies of their own): its record and the state hash hold them. The
// defaults are the start values OnStart gives, but for the variant's start power level.
struct CharacterClassFields {
    std::int32_t forceX = 0;            // horizontal force asked this frame
    std::int32_t forceY = 0;            // vertical force of this frame (jump impulse, slide push)
    std::int32_t walkForce = 240;       // per frame of a walk key; 480 while charging
    std::int32_t gravity = 100;         // acceleration in the air; also part of the jump impulse
    std::int32_t jumpForce = 1710;      // 2900 at power level 1, 2200 while charging
    bool moving = false;                // a walk key acted this frame
    bool facingLeft = false;
    bool inAir = false;
    bool jumpStarted = false;           // the jump impulse was given this frame
    bool squatRequested = false;        // squatting: food and prey are eaten only then
    std::int32_t jumpsDone = 0;         // since the last landing
    std::int32_t maxJumps = 1;
    bool striking = false;              // the attack reached its hitting frame
    bool ate = false;                   // set by an eaten food or prey
    bool canJump = true;                // the bull clears it while aggressive
    std::int32_t powerLevel = 0;        // 0 to 2; stage 1 climbs at 3, stage 2 hovers at 4
    std::int32_t chargeCounter = 0;     // frames walked towards a charge at power level 2; stage 1:
                                        // also the settle frames of a climb
    bool dead = true;                   // also before the first wake-up
    bool throwRequested = false;        // the spear began a throw
    bool sliding = false;               // on a slide segment without ground this frame
    bool controlsEnabled = true;        // walk, squat and jump input accepted
    bool walkDirection = false;         // the facing when the walk or charge began
    bool morphDone = true;              // the transformation after a power change has played
    bool morphBegun = false;            // its sound and glow have started (once a transformation)
    // The pause.
    bool paused = false;                // the game was paused on the previous frame
    Math::Vector2D savedVelocity;       // at the start of the last unpaused frame
    bool wasPlaying = false;            // the animation was playing when the pause began
    bool won = false;                   // the goal was reached (only stage 2's start clears it)
    bool asleep = true;                 // the character sleeps; set again by every start
    bool levelFinished = false;         // the win's fade ended; set once per level by TRANSIT

    KELVANE_STATE_FIELDS("the hero", forceX, forceY, walkForce, gravity, jumpForce, moving, facingLeft, inAir,
                         jumpStarted, squatRequested, jumpsDone, maxJumps, striking, ate, canJump, powerLevel,
                         chargeCounter, dead, throwRequested, sliding, controlsEnabled, walkDirection, morphDone,
                         morphBegun, paused, savedVelocity, wasPlaying, won, asleep, levelFinished)
    // Refuses values read from a record that cannot be played on: counts and forces beyond
    // the game's own (whose sums would overflow or fling the character), a power level
    // above the stage's highest, a velocity that is no number.
    void CheckRecord(Core::RecordCheck& check, std::int32_t highestPowerLevel) const;
};

class CharacterClass : public Kelvane::Sprite, public CharacterClassFields {
    CORE_DECLARE_CLASS(CharacterClass)
public:
    using Machine = Kelvane::StateMachine<CharacterClass>;

    static constexpr const char* kScriptName = "CharacterClass";
    // Runs no script: its update is its own.
    static constexpr bool kHasObjectScript = false;

    // User ids of the level's static line segments, as the character reads them.
    static constexpr std::uint32_t kGroundSegment = 0;
    static constexpr std::uint32_t kSlideSegment = 1;
    static constexpr std::uint32_t kDeadlySegment = 3;
    static constexpr std::uint32_t kGoalSegment = 10;

    // The keys, as engine key codes (the letters follow A in order).
    static constexpr int kLeftKey = Input::kKeyA;             // A: walk left
    static constexpr int kRightKey = Input::kKeyA + ('D' - 'A');  // D: walk right
    static constexpr int kJumpKey = Input::kKeyA + ('W' - 'A');   // W: jump, wake up
    static constexpr int kActionKey = Input::kKeySpace;       // jump, attack, wake up
    static constexpr int kSquatKey = Input::kKeyA + ('S' - 'A');  // S
    static constexpr int kSleepKey = Input::kKeyA + ('Z' - 'A');  // Z

    // Animation indices of the character's own sprite (the level script gives them in
    // this order; 2 and 12 are not used).
    enum Animation : std::int32_t {
        kStandAnimation = 0,
        kWalkAnimation = 1,
        kSquatAnimation = 3,
        kEatAnimation = 4,
        kAttackAnimation = 5,
        kPickAnimation = 6,
        kJumpAnimation = 7,
        kDieAnimation = 8,
        kSleepAnimation = 9,
        kFearAnimation = 10,
        kMorphAnimation = 11,
        kSlideAnimation = 13,
    };

    // State indices of the machines, in builder order (saved games keep them).
    enum AnimationState : std::int32_t {
        kRespawn = 0,
        kDead = 1,
        kCharge = 2,
        kAttack = 3,
        kSquat = 4,
        kJump = 5,
        kEat = 6,
        kPick = 7,
        kStand = 8,
        kAwaken = 9,
        kWalk = 10,
    };
    enum PlatformState : std::int32_t { kInTheAir = 0, kOnTheGround = 1 };
    enum GameState : std::int32_t { kTransit = 0, kPlay = 1, kWin = 2 };

    // The sprite without animations, then the three machines.
    CharacterClass();
    // CharacterClass.new(animation, ...): the animations in argument order, then the
    // machines. The machines are built without animations too: the update needs them.
    explicit CharacterClass(lua_State* state);
    // The sprite part and deep copies of the three machines, in their current states,
    // owned by the copy. CharacterClassFields is not copied: OnStart sets it.
    CharacterClass(const CharacterClass& source);
    CharacterClass& operator=(const CharacterClass&) = delete;
    ~CharacterClass() override;

    LuaScript* GetScriptEngine() override { return nullptr; }
    int PushToLua(lua_State* state) override;
    Core::Object* Clone() override;
    // Record: the sprite part, then PlatformSM, AnimationSM and GameSM, each by its own
    // record, then CharacterClassFields. A variant's own part follows.
    void Save(Core::File& file) override;
    // The same order; a damaged record fails the stream, and a machine whose record
    // failed stays as it was. The fields change only when all of them were read and are
    // sound; unsound ones fail the stream. A record of a build before the fields leaves
    // them as they are.
    void Load(Core::File& file) override;
    // The fields' start values (asleep, not finished, power level 0), the power level
    // applied and "morpher" mounted above the character.
    void OnStart() override;
    // After a load: the "power" indicator at the read-back level, without the pop and the
    // transformation of a change, and "morpher" mounted again where nothing carries it.
    // A record of the first version gets its fields from the machines and the indicator
    // first (CharacterFirstVersion.h).
    void RebuildAfterLoad() override;
    // The highest power level of the character's stage; a record holds none above it.
    virtual std::int32_t GetHighestPowerLevel() const;
    bool IsAsleep() const { return asleep; }
    void OnEnd() override {}
    // One frame: pause, input, PlatformSM, horizontal damping, AnimationSM, GameSM, then
    // death, slide, fallen tree, power pop, emotion, fear, transformation and "morpher".
    void Update(float dt) override;
    void AddToStateHash(Kelvane::StateHash& hash) override;

    // The operations each stage does its own way: virtual, so that the creatures, the
    // spear and the level, which reach any stage's character as a CharacterClass, get the
    // stage's own.
    // Reads the keys into this frame's forces and flags.
    virtual void HandleInput();
    // Gives the jump impulse when a jump is left and allowed, on the ground, once a frame.
    virtual void Jump();
    // All forces removed, then gravity of `gravity` downwards.
    virtual void ApplyGravity();
    // This frame's (forceX, forceY) for 1/85 s, unless the level is finished.
    virtual void ApplyMoveForce();
    // Sets `dead` on a deadly segment, below y -500 or against a bull that is not stopped.
    virtual void CheckDeath();
    // Teleports to the respawn point that the bull's presence and the power level choose.
    virtual void MoveToRespawnPoint();
    // Re-applies `powerLevel`: jump force, the "power" and "morpher" frames and, when the
    // "power" frame changed, the "pCopy" pop and the transformation.
    virtual void ApplyPowerLevel();

    // PlatformSM (CharacterClassPlatformSM.cpp).
    CHARACTER_PLATFORM_STEPS

    // GameSM (CharacterClassGameSM.cpp).
    CHARACTER_GAME_STEPS

    // AnimationSM (CharacterClassAnimationSM.cpp), in the order of its states.
    CHARACTER_ANIMATION_STEPS
    void ChargeUpdate(float dt);
    void WalkUpdate(float dt);
    CHARACTER_ANIMATION_CONDITIONS

    static const LuaMethodEntry<CharacterClass> s_ScriptMethods[];

    // The character's one set of machines, the ones that run: this class's, or a stage
    // variant's, built from the variant's tables (BuildStateMachineAs) in their place.
    Core::SmartPointer<Machine> PlatformSM;
    Core::SmartPointer<Machine> AnimationSM;
    Core::SmartPointer<Machine> GameSM;

protected:
    // The CharacterClass part of a stage variant's record. That record has always held,
    // after the sprite part, this class's three machines as built (they never ran in a
    // variant), then CharacterClassFields; the variant's own machines follow. These write
    // those places from machines built afresh, and read them into such machines, checked
    // and then dropped.
    void SaveVariantBasePart(Core::File& file);
    void LoadVariantBasePart(Core::File& file);

    // The game's pause for any character class: holds the body and the animation while
    // the game's `pause` is set and gives them back on the first frame after it. True
    // when the frame is paused and the update must stop here.
    bool HoldForPause();
    // Every character class's start: the fields' start values with `startPower`. The
    // pause's saved velocity, `won` and `morphDone` keep what they hold (a start never
    // reset them); each class's OnStart sets those it does reset.
    void StartFields(std::int32_t startPower);
    // Each class's rebuild after a load calls this first, with its machines' states: after
    // a record of the first version, which holds none of the fields, they are worked out
    // from the machines and the badge (CharacterFirstVersion.h); otherwise nothing.
    void ResumeFirstVersionRecord(const CharacterFirstVersion::States& states);

private:
    void BuildMachines();
    // The CharacterClass part's record with `platform`, `animation` and `game` in the
    // machines' places.
    void SavePart(Core::File& file, const Core::SmartPointer<Machine>& platform,
                  const Core::SmartPointer<Machine>& animation, const Core::SmartPointer<Machine>& game);
    void LoadPart(Core::File& file, const Core::SmartPointer<Machine>& platform,
                  const Core::SmartPointer<Machine>& animation, const Core::SmartPointer<Machine>& game);
    // Update's steps after the machines.
    void UpdateSlide();
    void UpdateFallenTree();
    void UpdatePowerCopy();
    void UpdateEmotion();
    void UpdateFearEnd();
    void UpdateTransformation();
    void UpdateMorpher();

    // Derived: set by every load from the record's version, and cleared by the rebuild
    // after it. The record was of the first version.
    bool m_FirstVersionRecord = false;
};

// Builders of the three machines, owned by `owner`.
Core::SmartPointer<CharacterClass::Machine> BuildCharacterPlatformSM(CharacterClass* owner);
Core::SmartPointer<CharacterClass::Machine> BuildCharacterAnimationSM(CharacterClass* owner);
Core::SmartPointer<CharacterClass::Machine> BuildCharacterGameSM(CharacterClass* owner);
