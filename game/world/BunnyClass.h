// A bunny that paces on the ground from where it starts: a melee strike or the flying
// spear catches it, the character eats it squatting next to it (20 food), and it comes
// back at its start 2000 frames later. Base of the hole bunny.
#pragma once

#include "core/LuaMethodEntry.h"
#include "core/SmartPointer.h"
#include "framework/Sprite.h"
#include "framework/StateFields.h"
#include "framework/StateMachine.h"
#include "game/world/WorldObject.h"
#include "game/world/WorldObjectOverrides.h"
#include "math/Vector2D.h"

#include <cstdint>

struct lua_State;
class LuaScript;

// A bunny's state, of either bunny class: their records and the state hash hold these.
// OnStart sets them to these start values, the start to where the bunny was placed, and
// keeps `savedVelocity`.
struct BunnyFields {
    bool dead = false;                         // caught; cleared when eaten
    std::int32_t reach = WorldObject::kReach;  // half width of the catch window, pixels
    std::int32_t startX = 0;                   // where the bunny comes back
    std::int32_t startY = 0;
    std::int32_t counter = 0;                  // frames in the current state
    float opacity = 1.0f;                      // fade-in value
    // One move and one stand (the hole bunny: one wait at the top or bottom), in units of
    // 32 frames; drawn anew as the machine goes.
    std::int32_t duration = 0;
    std::int32_t biasLeft = 0;                 // window shifts toward the side the character faces (+-20)
    std::int32_t biasRight = 0;
    Math::Vector2D savedVelocity;              // velocity of the last unpaused frame
    bool paused = false;                       // the game pause holds this object
    bool wasPlaying = false;                   // the animation played when the pause began

    KELVANE_STATE_FIELDS("the bunny", dead, reach, startX, startY, counter, opacity, duration, biasLeft, biasRight,
                         savedVelocity, paused, wasPlaying)
};

class BunnyClass : public Kelvane::Sprite, public BunnyFields {
    CORE_DECLARE_CLASS(BunnyClass)
public:
    static constexpr const char* kScriptName = "BunnyClass";
    static constexpr bool kHasObjectScript = false;
    static constexpr float kFood = 20.0f;
    // The longest move or stand drawn, in units of 32 frames (the hole bunny's are shorter).
    static constexpr std::int32_t kLongestDuration = 6;

    // AnimationSM's states, in the machine's order (saved games keep it).
    enum State : std::int32_t { kMove = 0, kRespawn = 1, kDying = 2, kStand = 3 };
    enum Animation : std::int32_t { kStanding = 0, kMoving = 1, kDyingAnimation = 2, kDead = 3 };

    // The machine is built even without animations: Update, Clone and Save rely on it.
    BunnyClass();
    // BunnyClass.new(animation, ...): the animations in argument order, then the machine.
    explicit BunnyClass(lua_State* state);
    // The sprite part and the machine in its current state; BunnyFields comes from OnStart.
    BunnyClass(const BunnyClass& source);
    BunnyClass& operator=(const BunnyClass&) = delete;

    LuaScript* GetScriptEngine() override { return nullptr; }
    // Save and Load: the sprite part, then AnimationSM, then BunnyFields; a count, a
    // duration, a fade or a velocity that the bunny could not play on fails the read.
    WORLD_OBJECT_OVERRIDES;
    WORLD_OBJECT_RECORD_OVERRIDES;
    void AddToStateHash(Kelvane::StateHash& hash) override;
    void OnEnd() override {}

    static Core::SmartPointer<Kelvane::StateMachine<BunnyClass>> BuildAnimationSM(BunnyClass* owner);
    Kelvane::StateMachine<BunnyClass>* GetBunnyAnimationSM() const { return animationSM.Get(); }

    // AnimationSM's steps (BunnyClassAnimationSM.cpp).
    void MoveEnter(float dt);
    void MoveUpdate(float dt);
    void RespawnEnter(float dt);
    void RespawnUpdate(float dt);
    void DyingEnter(float dt);
    void DyingUpdate(float dt);
    void StandEnter(float dt);
    void StandUpdate(float dt);
    bool MoveDone(float dt);
    bool StandDone(float dt);
    bool IsDead(float dt);
    bool IsHidden(float dt);
    bool RespawnDone(float dt);

    static const LuaMethodEntry<BunnyClass> s_ScriptMethods[];

    Core::SmartPointer<Kelvane::StateMachine<BunnyClass>> animationSM;

protected:
    // Whether the bunny is caught this frame: visible, with the character in its window
    // either striking or the bunny already dead; or hit by the spear in flight.
    bool IsCaught() const;
};
