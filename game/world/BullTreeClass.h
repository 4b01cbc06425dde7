// The trees ("tree0", "tree1") that the bull knocks over: each turns with a steadily
// growing speed from its placed rotation until it lies at 90 degrees, raises its dust
// cloud ("smoke0" for "tree0", else "smoke1") and marks the fall and the crash by sounds.
#pragma once

#include "core/LuaMethodEntry.h"
#include "framework/Sprite.h"
#include "game/world/FallingTree.h"
#include "game/world/WorldObject.h"
#include "game/world/WorldObjectOverrides.h"

#include <cstdint>

struct lua_State;
class LuaScript;

class BullTreeClass : public Kelvane::Sprite, public FallingTreeFields {
    CORE_DECLARE_CLASS(BullTreeClass)
public:
    static constexpr const char* kScriptName = "BullTreeClass";
    static constexpr bool kHasObjectScript = false;

    BullTreeClass();
    // BullTreeClass.new(animation, ...): the animations in argument order.
    explicit BullTreeClass(lua_State* state);
    // The sprite part and the machine in its current state; the fall comes from OnStart.
    BullTreeClass(const BullTreeClass& source);
    BullTreeClass& operator=(const BullTreeClass&) = delete;

    LuaScript* GetScriptEngine() override { return nullptr; }
    // Save and Load: the sprite's record, then FallingSM's, then the fall; a fall that
    // cannot be played on fails the read.
    // OnStart: the fall's start values, and `angle` takes the placed rotation: the fall
    // starts from there.
    WORLD_OBJECT_OVERRIDES;
    WORLD_OBJECT_RECORD_OVERRIDES;
    void AddToStateHash(Kelvane::StateHash& hash) override;
    void OnEnd() override {}

    Kelvane::StateMachine<BullTreeClass>* GetFallingSM() const { return fallingSM.Get(); }

    static const LuaMethodEntry<BullTreeClass> s_ScriptMethods[];

    WorldObject::Machine<BullTreeClass> fallingSM;

    // FallingSM's conditions and steps (BullTreeClassFallingSM.cpp).
    bool HasFallen(float dt);
    bool Always(float dt);
    void FellEnter(float dt);
    void StopEnter(float dt);
    void StopUpdate(float dt);
    void NeutralEnter(float dt);

private:
    // "smoke0" for the tree named "tree0", else "smoke1".
    const char* DustName() const;
};

WorldObject::Machine<BullTreeClass> BuildBullTreeFallingSM(BullTreeClass* owner);
