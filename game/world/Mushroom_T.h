// The tutorial's mushroom: eaten by the squatting tutorial character for 20 food and a
// fresh spear power, it sinks out of sight and grows back 1200 frames later, fading in.
// One named "pink" is poisonous: 40 food less and the character dies. It eats with the
// roast food's window.
#pragma once

#include "core/SmartPointer.h"
#include "framework/StateMachine.h"
#include "game/world/BBQClass.h"
#include "game/world/MushroomMachine.h"
#include "game/world/WorldObjectOverrides.h"

#include <cstdint>

class Mushroom_T : public BBQClass, public MushroomFields {
    CORE_DECLARE_CLASS(Mushroom_T)
public:
    static constexpr const char* kScriptName = "Mushroom_T";
    static constexpr bool kHasObjectScript = false;
    static constexpr float kFood = 20.0f;
    static constexpr float kPoison = 40.0f;
    // How far an eaten mushroom sinks, pixels, and how long it stays away, frames.
    static constexpr float kSink = 208.0f;
    static constexpr std::int32_t kRegrowFrames = 1200;

    // "mush"'s states, in the machine's order (saved games keep it).
    enum State : std::int32_t { kGrow = 0, kStop = 1 };

    Mushroom_T();
    // Mushroom_T.new(animation, ...): the roast food's script constructor, then "mush".
    explicit Mushroom_T(lua_State* state);
    Mushroom_T(const Mushroom_T& source);
    Mushroom_T& operator=(const Mushroom_T&) = delete;

    // Save and Load: the roast food's record, then "mush", then MushroomFields; a count
    // past the regrowth time or a fade that is no number fails the read.
    // OnStart: the roast food's window; the count and the fade go on as they were.
    WORLD_OBJECT_OVERRIDES;
    WORLD_OBJECT_RECORD_OVERRIDES;
    void AddToStateHash(Kelvane::StateHash& hash) override;

    // "mush"'s steps (Mushroom_TMushSM.cpp, MushroomMachine.h).
    void GrowEnter(float dt);
    void GrowUpdate(float dt);
    void StopEnter(float dt);
    void StopUpdate(float dt);
    bool RegrowDone(float dt);
    bool IsHidden(float dt);

    static const LuaMethodEntry<Mushroom_T> s_ScriptMethods[];

    Core::SmartPointer<Kelvane::StateMachine<Mushroom_T>> mushSM;
};

Core::SmartPointer<Kelvane::StateMachine<Mushroom_T>> BuildMushroomTMushSM(Mushroom_T* owner);
