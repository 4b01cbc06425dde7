// The stage's mushroom: eaten by the squatting character for 20 food and a refreshed spear
// power, it sinks 208 px out of sight and grows back 1200 frames later, fading in. One
// named "pink" is poisonous: it takes 40 food away again and kills the character. It
// eats with the roast food's window.
#pragma once

#include "game/world/BBQClass.h"
#include "game/world/MushroomMachine.h"
#include "game/world/WorldObjectOverrides.h"

#include "core/SmartPointer.h"
#include "framework/StateMachine.h"

#include <cstdint>

class Mushroom_S1 : public BBQClass, public MushroomFields {
    CORE_DECLARE_CLASS(Mushroom_S1)
public:
    using Machine = Kelvane::StateMachine<Mushroom_S1>;

    static constexpr const char* kScriptName = "Mushroom_S1";
    static constexpr bool kHasObjectScript = false;
    static constexpr float kFood = 20.0f;
    // What the poisonous one takes back after feeding.
    static constexpr float kPoison = 40.0f;
    static constexpr const char* kPoisonousName = "pink";
    // How far an eaten mushroom sinks out of sight, and for how many frames it stays there.
    static constexpr float kSink = 208.0f;
    static constexpr std::int32_t kRegrowFrames = 1200;

    // The "mush" machine's states, in its order (saved games keep it).
    enum State : std::int32_t { kGrow = 0, kStop = 1 };

    Mushroom_S1();
    // Mushroom_S1.new(animation, ...): the animations in argument order, then the machine.
    explicit Mushroom_S1(lua_State* state);
    // The sprite part and the machine in its current state; the fields are not copied.
    Mushroom_S1(const Mushroom_S1& source);
    Mushroom_S1& operator=(const Mushroom_S1&) = delete;

    // Save and Load: the roast food's record, then the machine, then MushroomFields; a
    // count past the regrowth time or a fade that is no number fails the read.
    // OnStart: the roast food's window; the count and the fade go on as they were.
    WORLD_OBJECT_OVERRIDES;
    WORLD_OBJECT_RECORD_OVERRIDES;
    void AddToStateHash(Kelvane::StateHash& hash) override;

    static Core::SmartPointer<Machine> BuildMushSM(Mushroom_S1* owner);

    // The machine's steps (Mushroom_S1MushSM.cpp, MushroomMachine.h).
    void GrowEnter(float dt);
    void GrowUpdate(float dt);
    void StopEnter(float dt);
    void StopUpdate(float dt);
    bool RegrowDone(float dt);
    bool IsHidden(float dt);

    static const LuaMethodEntry<Mushroom_S1> s_ScriptMethods[];

    Core::SmartPointer<Machine> mushSM;
};
