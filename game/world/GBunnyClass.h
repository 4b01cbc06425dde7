// The hole bunny: once the character has come as far as x = 1060 it rises out of one of
// the four holes "hole0".."hole3", waits, sinks back and rises again from a random hole.
// Eating it gives 40 food and spear power level 1. It plays on the bunny's fields with its
// own machine; the bunny's machine it carries is saved and cloned with it but never runs.
#pragma once

#include "framework/StateFields.h"
#include "game/world/BunnyClass.h"
#include "game/world/WorldObjectOverrides.h"

// The hole bunny's own state beyond the bunny's: its record and the state hash hold these;
// OnStart sets them to these start values.
struct GBunnyFields {
    bool goUp = true;      // the next move rises (true) or sinks
    bool active = false;   // the character has reached x = 1060 once

    KELVANE_STATE_FIELDS("the golden bunny", goUp, active)
};

class GBunnyClass : public BunnyClass, public GBunnyFields {
    CORE_DECLARE_CLASS(GBunnyClass)
public:
    static constexpr const char* kScriptName = "GBunnyClass";
    static constexpr bool kHasObjectScript = false;
    static constexpr float kFood = 40.0f;
    static constexpr std::int32_t kPowerLevel = 1;

    // Its AnimationSM's states, in the machine's order (saved games keep it).
    enum State : std::int32_t { kRespawn = 0, kMove = 1, kStand = 2, kDying = 3 };
    enum Animation : std::int32_t { kShown = 0, kDyingAnimation = 1, kDead = 2 };

    GBunnyClass();
    explicit GBunnyClass(lua_State* state);
    GBunnyClass(const GBunnyClass& source);
    GBunnyClass& operator=(const GBunnyClass&) = delete;

    // Save and Load: the bunny's record (sprite, the bunny's machine and BunnyFields), then
    // its own machine, then GBunnyFields.
    // OnStart: the bunny's start, then GBunnyFields' start values.
    WORLD_OBJECT_OVERRIDES;
    WORLD_OBJECT_RECORD_OVERRIDES;
    void AddToStateHash(Kelvane::StateHash& hash) override;

    static Core::SmartPointer<Kelvane::StateMachine<GBunnyClass>> BuildAnimationSM(GBunnyClass* owner);
    Kelvane::StateMachine<GBunnyClass>* GetHoleAnimationSM() const { return holeAnimationSM.Get(); }

    // Its AnimationSM's steps (GBunnyClassAnimationSM.cpp).
    void RespawnEnter(float dt);
    void RespawnUpdate(float dt);
    void MoveEnter(float dt);
    void MoveUpdate(float dt);
    void StandEnter(float dt);
    void StandUpdate(float dt);
    void DyingEnter(float dt);
    void DyingUpdate(float dt);
    bool RespawnDone(float dt);
    bool MoveDone(float dt);
    bool StandDone(float dt);
    bool IsDead(float dt);
    bool IsHidden(float dt);

    static const LuaMethodEntry<GBunnyClass> s_ScriptMethods[];

    // Its own AnimationSM, beside the bunny's `animationSM`.
    Core::SmartPointer<Kelvane::StateMachine<GBunnyClass>> holeAnimationSM;
};
