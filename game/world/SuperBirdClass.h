// The golden bird of the last stage ("gbird"): patrols 400 px to each side of its start
// with its nine companions circling it, attacks the awake character when it comes close
// (faster flapping, glows, and a volley of droppings from it and every companion), and
// once brought down by the spear lies as meat that gives 50 food and power level 4.
#pragma once

#include "framework/StateFields.h"
#include "game/world/BirdClass.h"
#include "game/world/WorldObjectOverrides.h"

namespace Collision2D {
class DynamicObject;
}

// The golden bird's own state beyond the bird's BirdFields (whose `counter` counts its frames
// in FLY, or the attack's): its record and the state hash hold these; OnStart sets them to
// these start values.
struct SuperBirdFields {
    float orbitAngle = 0.0f;           // degrees, swinging between 0 and 360
    float orbitStep = 0.0f;            // degrees per frame, before the faster flapping's factor
    std::int32_t scatter = 0;          // sideways push factor of the scattering companions, -6 to 6
    bool attacking = false;            // cleared by the volley

    KELVANE_STATE_FIELDS("the golden bird", orbitAngle, orbitStep, scatter, attacking)
};

class SuperBirdClass : public BirdClass, public SuperBirdFields {
    CORE_DECLARE_CLASS(SuperBirdClass)
public:
    using Machine = Kelvane::StateMachine<SuperBirdClass>;
    static constexpr const char* kScriptName = "SuperBirdClass";
    static constexpr float kFood = 50.0f;
    // Companions "bird0" ... "bird8".
    static constexpr std::int32_t kSatelliteCount = 9;
    // The ellipse's vertical radius; the horizontal one is 1.2 times it.
    static constexpr std::int32_t kOrbitRadius = 120;

    enum State : std::int32_t { kDrop = 0, kMeat = 1, kFly = 2, kShit = 3 };
    enum Animation : std::int32_t { kFlying = 0, kTurning = 1, kFalling = 2, kLying = 3 };

    // The base part (with its machine), then the own BirdSM. Its reach is 30 from its
    // construction on, before OnStart gives it again.
    SuperBirdClass();
    explicit SuperBirdClass(lua_State* state);
    SuperBirdClass(const SuperBirdClass& source);
    SuperBirdClass& operator=(const SuperBirdClass&) = delete;

    // Save and Load: the bird's record, then the own BirdSM, then SuperBirdFields.
    WORLD_OBJECT_OVERRIDES;
    WORLD_OBJECT_RECORD_OVERRIDES;
    void AddToStateHash(Kelvane::StateHash& hash) override;
    // The collision settings its start and its fall gave (see the .cpp).
    void RebuildAfterLoad() override;

    void FlightStep();
    static Core::SmartPointer<Machine> BuildGoldenSM(SuperBirdClass* owner);
    Machine* GetGoldenSM() const { return goldenSM.Get(); }

    // BirdSM.
    void DropEnter(float dt);
    void DropUpdate(float dt);
    void MeatEnter(float dt);
    void FlyEnter(float dt);
    void FlyUpdate(float dt);
    void ShitEnter(float dt);
    void ShitUpdate(float dt);
    bool OnGround(float dt);
    bool HitBySpear(float dt);
    bool ReadyToAttack(float dt);
    bool VolleyDone(float dt);

    static const LuaMethodEntry<SuperBirdClass> s_ScriptMethods[];

    // Its BirdSM (named so in records); the bird's own machine, birdSM, never runs in the
    // golden bird.
    WorldObject::Machine<SuperBirdClass> goldenSM;

private:
    // Brought down: Z 3, out of the spear's way.
    static void SetDownCollision(Collision2D::DynamicObject& collision);
    // Companion i, when it still flies (animation 0 or 1); null otherwise.
    static class BirdBuddyClass* FlyingCompanion(std::int32_t index);
    void MoveCompanions();
    void FlySoundOnEnter();
    // One dropping from the "birdshit" template at (x, y - 40), aimed at the character
    // (or, when it is farther aside than the attack's reach, at the nearest place within
    // it) with up to `spread` pixels of error; companions' droppings are scaled and pass
    // through the companions.
    void DropOne(float x, float y, std::int32_t spread, bool fromCompanion);
};
