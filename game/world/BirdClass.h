// The game bird: patrols 600 px to each side of where it starts, falls when the spear
// hits it, lies as meat on the ground until the squatting character eats it, and flies
// again from its start at least 30 s after it is gone. Base of the glow and the droppings.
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

// The bird's own state, shared by the glow, the droppings, the golden bird and its
// companions: the records and the state hash hold these. The defaults are the
// constructor's; OnStart gives the start (reach 30, the start where it was placed).
struct BirdFields {
    bool edible = false;             // lies as meat and can be eaten
    std::int32_t startX = 0;         // starting place, where every flight begins
    std::int32_t startY = 0;
    std::int32_t reach = 0;          // half width of the eating window, pixels
    std::int32_t biasLeft = 0;
    std::int32_t biasRight = 0;
    float opacity = 0.0f;            // fade-in level of the flight
    std::int32_t counter = 0;        // frames spent in RESPAWN (the golden bird's: in FLY, or of the attack)
    Math::Vector2D savedVelocity;    // velocity of the last unpaused frame
    bool paused = false;             // the game pause holds this object
    bool wasPlaying = false;         // the animation played when the pause began

    KELVANE_STATE_FIELDS("the bird", edible, startX, startY, reach, biasLeft, biasRight, opacity, counter,
                         savedVelocity, paused, wasPlaying)
};

class BirdClass : public Kelvane::Sprite, public BirdFields {
    CORE_DECLARE_CLASS(BirdClass)
public:
    static constexpr const char* kScriptName = "BirdClass";
    static constexpr bool kHasObjectScript = false;
    static constexpr float kFood = 30.0f;

    // BirdSM's states, in the machine's order (saved games keep it).
    enum State : std::int32_t { kDrop = 0, kMeat = 1, kRespawn = 2, kFly = 3 };
    // Animations of the bird's sprite.
    enum Animation : std::int32_t { kFlying = 0, kTurning = 1, kFalling = 2 };

    // The machine is built even without animations: Update, Clone and Save rely on it.
    BirdClass();
    // BirdClass.new(animation, ...): the animations in argument order, then the machine.
    explicit BirdClass(lua_State* state);
    // The sprite part and the machine in its current state; BirdFields are not copied.
    BirdClass(const BirdClass& source);
    BirdClass& operator=(const BirdClass&) = delete;

    LuaScript* GetScriptEngine() override { return nullptr; }
    // Save and Load: the sprite part, then BirdSM, then BirdFields.
    WORLD_OBJECT_OVERRIDES;
    WORLD_OBJECT_RECORD_OVERRIDES;
    void AddToStateHash(Kelvane::StateHash& hash) override;
    void OnEnd() override {}

    // The FLY update: fade-in, speed cap, turning at the patrol bounds, the flight sound
    // and the facing.
    void FlightStep();
    // Plays "birdFly" while the bird flaps inside the first viewport, pauses it otherwise.
    void FlySoundRule();
    // The flight without the fade-in: speed cap, the push back and the turning animation
    // outside `range` pixels of `centreX`, the flight sound and the facing. The golden bird
    // flies it with its own centre, range and cap.
    void PatrolStep(std::int32_t centreX, double range, float maximumSpeed);

    static Core::SmartPointer<Kelvane::StateMachine<BirdClass>> BuildBirdSM(BirdClass* owner);
    Kelvane::StateMachine<BirdClass>* GetBirdSM() const { return birdSM.Get(); }

    // BirdSM's steps (BirdClassBirdSM.cpp).
    void DropEnter(float dt);
    void DropUpdate(float dt);
    void MeatEnter(float dt);
    void RespawnEnter(float dt);
    void RespawnUpdate(float dt);
    void FlyEnter(float dt);
    void FlyUpdate(float dt);
    bool OnGround(float dt);
    bool FellIn(float dt);
    bool IsHidden(float dt);
    bool RespawnDone(float dt);
    bool HitBySpear(float dt);

    static const LuaMethodEntry<BirdClass> s_ScriptMethods[];

    WorldObject::Machine<BirdClass> birdSM;
};
