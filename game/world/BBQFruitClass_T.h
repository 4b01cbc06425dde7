// The tutorial's pineapple: hangs where the level put it until the thrown spear hits it,
// then falls for good under gravity and drag; the squatting character eats it within
// reach (horizontally and vertically) for 30 food, which also lets the tutorial character
// meet the objects of collision Z 10. It eats with the roast food's window.
#pragma once

#include "core/SmartPointer.h"
#include "framework/StateFields.h"
#include "framework/StateMachine.h"
#include "game/world/BBQClass.h"
#include "game/world/WorldObjectOverrides.h"
#include "math/Vector2D.h"

#include <cstdint>

// The pineapple's own state beyond the roast food's window: its record and the state hash
// hold these. OnStart clears `paused` and keeps `savedVelocity`.
struct BBQFruitFields {
    bool paused = false;             // the game pause holds this object
    Math::Vector2D savedVelocity;    // velocity of the last unpaused frame

    KELVANE_STATE_FIELDS("the pineapple", paused, savedVelocity)
};

class BBQFruitClass_T : public BBQClass, public BBQFruitFields {
    CORE_DECLARE_CLASS(BBQFruitClass_T)
public:
    static constexpr const char* kScriptName = "BBQFruitClass_T";
    static constexpr bool kHasObjectScript = false;
    static constexpr float kFood = 30.0f;
    // The collision Z the tutorial character takes (and may then collide with) once it
    // has eaten the pineapple.
    static constexpr std::uint8_t kEatenCharacterZ = 10;

    // PINE_SM's states, in the machine's order (saved games keep it).
    enum State : std::int32_t { kDrop = 0, kStay = 1 };

    // The machine is built even without animations: Update, Clone and Save rely on it.
    BBQFruitClass_T();
    // BBQFruitClass_T.new(animation, ...): the roast food's script constructor, then the
    // machine.
    explicit BBQFruitClass_T(lua_State* state);
    // The sprite part and the machine in its current state; the fields are not copied.
    BBQFruitClass_T(const BBQFruitClass_T& source);
    BBQFruitClass_T& operator=(const BBQFruitClass_T&) = delete;

    // Save and Load: the roast food's record, then PINE_SM, then BBQFruitFields; a
    // velocity that is no number fails the read. The collision Z that eating gives the
    // character is the collision engine's, saved with it.
    WORLD_OBJECT_OVERRIDES;
    WORLD_OBJECT_RECORD_OVERRIDES;
    void AddToStateHash(Kelvane::StateHash& hash) override;

    static Core::SmartPointer<Kelvane::StateMachine<BBQFruitClass_T>> BuildPineSM(BBQFruitClass_T* owner);
    Kelvane::StateMachine<BBQFruitClass_T>* GetPineSM() const { return pineSM.Get(); }

    // PINE_SM's steps (BBQFruitClass_TPineSM.cpp).
    void DropUpdate(float dt);
    void DropExit(float dt);
    void StayEnter(float dt);
    bool HitBySpear(float dt);

    static const LuaMethodEntry<BBQFruitClass_T> s_ScriptMethods[];

    Core::SmartPointer<Kelvane::StateMachine<BBQFruitClass_T>> pineSM;
};
