// A companion of the golden bird ("bird0" to "bird8"): the golden bird moves it while it
// flies; hit by the spear it falls and lies as meat worth 20 food, and it comes back only
// while the golden bird still flies.
#pragma once

#include "game/world/BirdClass.h"
#include "game/world/WorldObjectOverrides.h"

namespace Collision2D {
class DynamicObject;
}

class BirdBuddyClass : public BirdClass {
    CORE_DECLARE_CLASS(BirdBuddyClass)
public:
    using Machine = Kelvane::StateMachine<BirdBuddyClass>;
    static constexpr const char* kScriptName = "BirdBuddyClass";
    static constexpr float kFood = 20.0f;

    enum State : std::int32_t { kFly = 0, kDrop = 1, kRespawn = 2, kMeat = 3 };

    // The base part (with its machine), then the own BirdSM. A companion's reach is 30
    // from its construction on, before OnStart gives it again.
    BirdBuddyClass();
    explicit BirdBuddyClass(lua_State* state);
    BirdBuddyClass(const BirdBuddyClass& source);
    BirdBuddyClass& operator=(const BirdBuddyClass&) = delete;

    // Save and Load: the bird's record, then the own BirdSM. The state is the bird's
    // BirdFields: the companion has none of its own.
    WORLD_OBJECT_OVERRIDES;
    WORLD_OBJECT_RECORD_OVERRIDES;
    void AddToStateHash(Kelvane::StateHash& hash) override;
    // The collision settings its start and its machine's steps gave (see the .cpp).
    void RebuildAfterLoad() override;

    static Core::SmartPointer<Machine> BuildBuddySM(BirdBuddyClass* owner);
    Machine* GetBuddySM() const { return buddySM.Get(); }

    // BirdSM.
    void FlyEnter(float dt);
    void FlyUpdate(float dt);
    void DropEnter(float dt);
    void DropUpdate(float dt);
    void RespawnEnter(float dt);
    void RespawnUpdate(float dt);
    void MeatEnter(float dt);
    void MeatUpdate(float dt);
    bool HitBySpear(float dt);
    bool OnGround(float dt);
    bool FellIn(float dt);
    bool MayReturn(float dt);
    bool Gone(float dt);

    static const LuaMethodEntry<BirdBuddyClass> s_ScriptMethods[];

    // Its BirdSM (named so in records); the bird's own machine, birdSM, never runs in a
    // companion. `counter` counts the frames in MEAT or in RESPAWN.
    WorldObject::Machine<BirdBuddyClass> buddySM;

private:
    // Flying: Z 1, met by the spear. Falling (and after, as meat or waiting): Z 3, out of
    // the spear's way.
    static void SetFlyingCollision(Collision2D::DynamicObject& collision);
    static void SetFallingCollision(Collision2D::DynamicObject& collision);
};
