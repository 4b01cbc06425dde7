// The stage's monkey: hidden on its tree until the character comes past x = 450, then it
// drops onto its branch, fades in and throws fruit or harmful projectiles (copies of the
// template "rfruit") at the character every 81 to 141 frames. A charge into its tree
// (a line of user id 4) stuns it; the second knock brings it down to die, and the squatting
// character can eat the body for 50 food and spear power level 3. Going back left of
// x = 400 hides it and starts it over. The stage's camera shakes while "monkey0" shows its
// knock animation.
#pragma once

#include "core/LuaMethodEntry.h"
#include "core/SmartPointer.h"
#include "framework/Sprite.h"
#include "framework/StateFields.h"
#include "framework/StateMachine.h"
#include "game/world/RecordBounds.h"
#include "game/world/WorldObject.h"
#include "game/world/WorldObjectOverrides.h"
#include "math/Vector2D.h"

#include <cstdint>

struct lua_State;
class LuaScript;

// The monkey's own state, also the projectile's pause (a projectile uses only
// `savedVelocity`, `paused` and `wasPlaying`): its record and the state hash hold these.
// The defaults are the constructor's; OnStart gives them again, all but `savedVelocity`.
struct MonkeyFields {
    std::int32_t counter = 0;       // frames of START, and from each ATK entry through DELAY
    std::int32_t hits = 0;          // knocks received since the last reset
    std::int32_t attackDelay = 0;   // random extra wait before the next attack, 0..60 frames
    bool thrown = false;            // the current attack has thrown
    std::int32_t hitsHandled = 0;   // knocks already answered; a new one counts only at hits == hitsHandled
    Math::Vector2D savedVelocity;   // velocity of the last unpaused frame
    bool paused = false;            // the game pause holds this object
    bool wasPlaying = false;        // the animation played when the pause began

    KELVANE_STATE_FIELDS("the monkey", counter, hits, attackDelay, thrown, hitsHandled, savedVelocity, paused,
                         wasPlaying)
};

class MonkeyClass : public Kelvane::Sprite, public MonkeyFields {
    CORE_DECLARE_CLASS(MonkeyClass)
public:
    using Machine = Kelvane::StateMachine<MonkeyClass>;

    static constexpr const char* kScriptName = "MonkeyClass";
    static constexpr bool kHasObjectScript = false;
    static constexpr float kFood = 50.0f;
    static constexpr std::int32_t kEatenPowerLevel = 3;
    // The template of the projectiles and the prefix of their names.
    static constexpr const char* kProjectileTemplate = "rfruit";
    static constexpr const char* kProjectilePrefix = "rfruitCopy";
    // Collision Z values: the character's, the spear's, and a falling monkey's (a fruit's
    // lying on the ground) that neither of them hits.
    static constexpr std::uint8_t kCharacterZ = 1;
    static constexpr std::uint8_t kSpearZ = 2;
    static constexpr std::uint8_t kFallingZ = 3;
    // Static line user ids: branches and ground; the trunk the character charges into.
    static constexpr std::uint32_t kGroundLine = 0;
    static constexpr std::uint32_t kTreeLine = 4;
    // The pull on a dropping monkey and on anything knocked down.
    static constexpr float kFallGravity = 32.0f;
    // The character's walk force while it charges.
    static constexpr std::int32_t kChargeForce = 480;
    // Knocks that bring the monkey down.
    static constexpr std::int32_t kHitsToFall = 2;
    // The random extra wait before an attack is at most this many frames.
    static constexpr std::int32_t kMaximumAttackDelay = 60;

    // AtkSM's states, in the machine's order (saved games keep it).
    enum State : std::int32_t { kStart = 0, kDelay = 1, kStun = 2, kIdle = 3, kDead = 4, kAttack = 5 };
    // Animations of the monkey's sprite.
    enum Animation : std::int32_t { kThrowAnimation = 0, kKnockAnimation = 1, kDyingAnimation = 2, kBodyAnimation = 3 };

    // The machine is built even without animations: Update, Clone and Save rely on it.
    MonkeyClass();
    // MonkeyClass.new(animation, ...): the animations in argument order, then the machine.
    explicit MonkeyClass(lua_State* state);
    // The sprite part and the machine in its current state; MonkeyFields are not copied.
    MonkeyClass(const MonkeyClass& source);
    MonkeyClass& operator=(const MonkeyClass&) = delete;

    LuaScript* GetScriptEngine() override { return nullptr; }
    // Save and Load: the sprite part, then AtkSM, then MonkeyFields.
    WORLD_OBJECT_OVERRIDES;
    WORLD_OBJECT_RECORD_OVERRIDES;
    void AddToStateHash(Kelvane::StateHash& hash) override;
    // The collision settings that AtkSM's steps gave (see the .cpp).
    void RebuildAfterLoad() override;
    void OnEnd() override {}

    static Core::SmartPointer<Machine> BuildAtkSM(MonkeyClass* owner);
    Machine* GetAtkSM() const { return atkSM.Get(); }

    // AtkSM's steps (MonkeyClassAtkSM.cpp).
    void StartEnter(float dt);
    void StartUpdate(float dt);
    void DelayEnter(float dt);
    void DelayUpdate(float dt);
    void StunEnter(float dt);
    void StunUpdate(float dt);
    void IdleEnter(float dt);
    void DeadEnter(float dt);
    void DeadUpdate(float dt);
    void AttackEnter(float dt);
    void AttackUpdate(float dt);
    bool StartedLongEnough(float dt);
    bool CharacterLeft(float dt);
    bool CharacterBack(float dt);
    bool Knocked(float dt);
    bool KnockedAndAnswered(float dt);
    bool DelayOver(float dt);
    bool Fallen(float dt);
    bool StunOver(float dt);
    bool ThrowDone(float dt);
    // Throws one copy of "rfruit" at the character (the throw step's frame-6 part).
    void Throw();
    // Hidden at its branch height, showing the first frame of the throw, paused.
    void Hide();
    // A spear lying left of the monkey's place goes back to its respawn point.
    void ReturnSpear();
    // The character's controls, taken by the camera while the knock shows, come back.
    void GiveBackControls();
    // The projectiles' serial: the game's logo phase, which the logo uses only on its own
    // level. It counts the throws since the monkeys last went idle, and after the last
    // serial starts again at 0, so that a fight however long never overflows it (the names
    // repeat then, as they do after every idle).
    static constexpr std::int32_t kLastProjectileSerial = RecordBounds::kLargestCount;
    static void ResetProjectileSerial();
    static std::int32_t ProjectileSerial();
    static void AdvanceProjectileSerial();

    static const LuaMethodEntry<MonkeyClass> s_ScriptMethods[];

    WorldObject::Machine<MonkeyClass> atkSM;
};
