// The tree ("tree") that the charging character knocks over: it turns with a steadily
// growing speed until it lies at -90 degrees (its rotation is -angle: it falls the other
// way), raises its dust cloud "smoke" and lets the character and the spear over it (its
// collision moves to Z 1).
#pragma once

#include "core/LuaMethodEntry.h"
#include "framework/Sprite.h"
#include "game/world/FallingTree.h"
#include "game/world/WorldObject.h"
#include "game/world/WorldObjectOverrides.h"

#include <cstdint>

struct lua_State;
class LuaScript;

class TreeClass : public Kelvane::Sprite, public FallingTreeFields {
    CORE_DECLARE_CLASS(TreeClass)
public:
    static constexpr const char* kScriptName = "TreeClass";
    static constexpr bool kHasObjectScript = false;
    // The dust cloud raised where the tree lands.
    static constexpr const char* kDustName = "smoke";

    TreeClass();
    // TreeClass.new(animation, ...): the animations in argument order.
    explicit TreeClass(lua_State* state);
    // The sprite part and the machine in its current state; the fall comes from OnStart.
    TreeClass(const TreeClass& source);
    TreeClass& operator=(const TreeClass&) = delete;

    LuaScript* GetScriptEngine() override { return nullptr; }
    // Save and Load: the sprite's record, then FallingSM's, then the fall; a fall that
    // cannot be played on fails the read. The collision layer the tree moves to when it is
    // hit is the collision engine's, saved with it.
    // OnStart: the fall's start values: a tree starts standing upright.
    WORLD_OBJECT_OVERRIDES;
    WORLD_OBJECT_RECORD_OVERRIDES;
    void AddToStateHash(Kelvane::StateHash& hash) override;
    void OnEnd() override {}

    Kelvane::StateMachine<TreeClass>* GetFallingSM() const { return fallingSM.Get(); }

    static const LuaMethodEntry<TreeClass> s_ScriptMethods[];

    WorldObject::Machine<TreeClass> fallingSM;

    // FallingSM's conditions and steps (TreeClassFallingSM.cpp).
    bool HasFallen(float dt);
    bool Always(float dt);
    void StopEnter(float dt);
    void StopUpdate(float dt);
    void NeutralEnter(float dt);

private:
    // The character runs into the tree while charging: it is stopped, and the tree falls
    // and moves out of its collision layer (Z 1, no longer meeting Z 0).
    void CheckCharge();
    // The character's `walkForce` says it charges.
    bool IsCharacterCharging() const;
    void StopCharacter();
};

WorldObject::Machine<TreeClass> BuildTreeFallingSM(TreeClass* owner);
