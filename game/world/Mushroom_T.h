// The tutorial's mushroom: eaten by the squatting tutorial character for 20 food and a
// fresh spear power, it sinks out of sight and grows back 1200 frames later, fading in.
// One named "pink" is poisonous: 40 food less and the character dies.
#pragma once

#include "core/SmartPointer.h"
#include "framework/StateMachine.h"
#include "game/world/BBQClass.h"

#include <cstdint>

class Mushroom_T : public BBQClass {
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

    int PushToLua(lua_State* state) override;
    Core::Object* Clone() override;
    // The sprite part, then "mush".
    void Save(Core::File& file) override;
    void Load(Core::File& file) override;
    void OnStart() override;
    void Update(float dt) override;

    // "mush"'s steps (Mushroom_TMushSM.cpp).
    void GrowEnter(float dt);
    void GrowUpdate(float dt);
    void StopEnter(float dt);
    void StopUpdate(float dt);
    bool Regrown(float dt);
    bool Hidden(float dt);

    static const LuaMethodEntry<Mushroom_T> s_ScriptMethods[];

    // Its own members; the roast food's of the same names stay unused.
    std::int32_t biasLeft = 0;
    std::int32_t biasRight = 0;
    std::int32_t reach = 0;
    std::int32_t counter = 0;     // frames spent growing back
    float opacity = 0.0f;         // fade-in level; 0 fades a fresh mushroom in at the start
    Core::SmartPointer<Kelvane::StateMachine<Mushroom_T>> mushSM;
};

Core::SmartPointer<Kelvane::StateMachine<Mushroom_T>> BuildMushroomTMushSM(Mushroom_T* owner);
