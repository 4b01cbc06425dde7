// The hostile bull of the first stage ("bull"): idles at the right end of its stretch,
// runs at the character that comes within `range` to its left, keeps the character from
// jumping while roused, walks home when it loses the character, charges with a roar when a
// thrown spear hits it, dies on the wall line (user id 2) and can then be eaten.
#pragma once

#include "core/LuaMethodEntry.h"
#include "framework/Sprite.h"
#include "framework/StateFields.h"
#include "game/world/WorldObject.h"
#include "game/world/WorldObjectOverrides.h"
#include "math/Vector2D.h"

#include <cstdint>

struct lua_State;
class LuaScript;
class CharacterClass;
class SpearClass;

// States of AggroSM, in the machine's order (saved games keep it).
enum class BullState : std::int32_t {
    Aggro = 0,
    Deaggro = 1,
    Walk = 2,
    FullAttack = 3,
    Dead = 4,
    Idle = 5,
    Dying = 6,
};

// The bull's own state: its record and the state hash hold these; OnStart sets them to
// these start values.
struct BullFields {
    // Set on touching the wall line (user id 2); never cleared.
    bool dead = false;
    // How far left of the bull the character may be and still be chased, in pixels.
    std::int32_t range = 300;
    // False while the bull runs at the character (AGGRO, FULLATTACK); the camera shakes.
    bool calm = false;
    // A flying spear has hit the bull; leads to FULLATTACK.
    bool hitBySpear = false;
    // Pause (hold and freeze).
    Math::Vector2D savedVelocity;
    bool paused = false;
    bool wasPlaying = false;

    KELVANE_STATE_FIELDS("the bull", dead, range, calm, hitBySpear, savedVelocity, paused, wasPlaying)
};

class BullClass : public Kelvane::Sprite, public BullFields {
    CORE_DECLARE_CLASS(BullClass)
public:
    static constexpr const char* kScriptName = "BullClass";
    static constexpr bool kHasObjectScript = false;

    // Animation indices of the bull's own sprite (the script constructor's order).
    static constexpr std::int32_t kIdleAnimation = 0;
    static constexpr std::int32_t kRunAnimation = 1;     // AGGRO and WALK
    static constexpr std::int32_t kDeadAnimation = 2;
    static constexpr std::int32_t kDyingAnimation = 3;
    static constexpr std::int32_t kAngryAnimation = 4;   // DEAGGRO and FULLATTACK

    BullClass();
    // BullClass.new(animation, ...): the animations in argument order.
    explicit BullClass(lua_State* state);
    // The sprite part and the machine in its current state; BullFields comes from OnStart.
    BullClass(const BullClass& source);
    BullClass& operator=(const BullClass&) = delete;

    LuaScript* GetScriptEngine() override { return nullptr; }
    // Save and Load: the sprite's record, then AggroSM's, then BullFields.
    WORLD_OBJECT_OVERRIDES;
    WORLD_OBJECT_RECORD_OVERRIDES;
    void AddToStateHash(Kelvane::StateHash& hash) override;
    void OnEnd() override {}

    Kelvane::StateMachine<BullClass>* GetAggroSM() const { return aggroSM.Get(); }

    static const LuaMethodEntry<BullClass> s_ScriptMethods[];

    WorldObject::Machine<BullClass> aggroSM;

    // AggroSM's conditions and steps (BullClassAggroSM.cpp).
    bool Lost(float dt);
    bool Regained(float dt);
    bool InRange(float dt);
    bool Escaped(float dt);
    bool Hit(float dt);
    bool Home(float dt);
    bool IsDead(float dt);
    bool Landed(float dt);
    bool Always(float dt);

    void AggroEnter(float dt);
    void DeaggroEnter(float dt);
    void DeaggroUpdate(float dt);
    void WalkEnter(float dt);
    void WalkUpdate(float dt);
    void FullAttackEnter(float dt);
    void FullAttackUpdate(float dt);
    void DeadEnter(float dt);
    void DeadUpdate(float dt);
    void IdleEnter(float dt);
    void DyingEnter(float dt);

private:
    // Update's steps after the machine.
    void CheckEaten();
    void ApplyGround();
    void CheckWall();
    void ReturnSpear();
    void CheckSpearHit();
    void GiveJumpBackFarLeft();

    // Animation changes never force: the current one goes on.
    void SetAnimation(std::int32_t index) { SetCurrentAnimationIndex(index, false); }
    // The character's members, read and written through its lookup by name.
    void SetCharacterCanJump(bool canJump);
    bool IsCharacterDead() const;
    bool HasCharacterJumped() const;
    // The character's x, in double precision.
    double CharacterX() const;
};

// The machine named "AggroSM", starting in IDLE, owned by `owner`.
WorldObject::Machine<BullClass> BuildAggroSM(BullClass* owner);
