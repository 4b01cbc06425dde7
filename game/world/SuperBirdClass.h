// The golden bird of the last stage ("gbird"): patrols 400 px to each side of its start
// with its nine companions circling it, attacks the awake character when it comes close
// (faster flapping, glows, and a volley of droppings from it and every companion), and
// once brought down by the spear lies as meat that gives 50 food and power level 4.
#pragma once

#include "game/world/BirdClass.h"

class SuperBirdClass : public BirdClass {
    CORE_DECLARE_CLASS(SuperBirdClass)
public:
    using Machine = Kelvane::StateMachine<SuperBirdClass>;
    static constexpr const char* kScriptName = "SuperBirdClass";
    static constexpr float kFood = 50.0f;

    enum State : std::int32_t { kDrop = 0, kMeat = 1, kFly = 2, kShit = 3 };
    enum Animation : std::int32_t { kFlying = 0, kTurning = 1, kFalling = 2, kLying = 3 };

    // The base part (with its machine), then the own BirdSM.
    SuperBirdClass();
    explicit SuperBirdClass(lua_State* state);
    SuperBirdClass(const SuperBirdClass& source);
    SuperBirdClass& operator=(const SuperBirdClass&) = delete;

    int PushToLua(lua_State* state) override;
    Core::Object* Clone() override;
    void Save(Core::File& file) override;
    void Load(Core::File& file) override;
    void OnStart() override;
    void Update(float dt) override;

    void FlightStep();
    static Core::SmartPointer<Machine> BuildGoldenSM(SuperBirdClass* owner);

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

    bool edible = false;
    std::int32_t startX = 0;
    std::int32_t reach = 30;
    std::int32_t biasLeft = 0;
    std::int32_t biasRight = 0;
    std::int32_t counter = 0;          // frames in FLY, or the attack's frame count
    std::int32_t satelliteCount = 9;   // companions "bird0" ...
    std::int32_t orbitRadius = 120;    // vertical radius; the horizontal one is 1.2 times it
    float orbitAngle = 0.0f;           // degrees, swinging between 0 and 360
    float orbitSpeedFactor = 1.0f;
    float orbitStep = 0.0f;            // degrees per frame before the factor
    std::int32_t scatter = 0;          // sideways push factor of the scattering companions
    bool attacking = false;            // cleared by the volley
    Core::SmartPointer<Machine> birdSM;

private:
    // Companion i, when it still flies (animation 0 or 1); null otherwise.
    static class BirdBuddyClass* FlyingCompanion(std::int32_t index);
    void MoveCompanions();
    void FlySoundOnEnter();
    // One dropping from the "birdshit" template at (x, y - 40), aimed at the character
    // with up to `spread` pixels of error; companions' droppings are scaled and pass
    // through the companions.
    void DropOne(float x, float y, std::int32_t spread, bool fromCompanion);
};
