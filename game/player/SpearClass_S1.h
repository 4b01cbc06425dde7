// The spear of the waterfall stage: SpearClass's hold, throw, landing and pick-up with the
// stage-1 character and camera, its own respawn points, and a throw into the water or
// out of play that ends at once (`respawned`). It keeps its own copies of the spear's
// members and its own MovingSM; the base part's machine is carried and never run.
#pragma once

#include "game/player/SpearClass.h"

#include <cstdint>

class SpearClass_S1 : public SpearClass {
    CORE_DECLARE_CLASS(SpearClass_S1)
public:
    using Machine = Kelvane::StateMachine<SpearClass_S1>;

    static constexpr const char* kScriptName = "SpearClass_S1";
    static constexpr bool kHasObjectScript = false;

    SpearClass_S1();
    explicit SpearClass_S1(lua_State* state);
    SpearClass_S1(const SpearClass_S1& source);
    SpearClass_S1& operator=(const SpearClass_S1&) = delete;
    ~SpearClass_S1() override;

    int PushToLua(lua_State* state) override;
    Core::Object* Clone() override;
    // The base part's record (sprite and its machine), then this class's MovingSM.
    void Save(Core::File& file) override;
    void Load(Core::File& file) override;
    void OnStart() override;
    void OnEnd() override {}
    void Update(float dt) override;

    // Stops the spear and puts it at (x, y), or for (0, 0) at the stage's point by the
    // character's x; sets `respawned`, so that a throw ends at once.
    void Respawn(std::int32_t x, std::int32_t y);

    // MovingSM (SpearClass_S1MovingSM.cpp).
    SPEAR_OWN_STEPS
    bool TouchCondition(float dt);

    static const LuaMethodEntry<SpearClass_S1> s_ScriptMethods[];

    // This class's own copies of the spear's members (the pause members are the base's).
    SPEAR_OWN_MEMBERS
    // Put back by Respawn during a throw: the throw lands at once and respawns again.
    bool respawned = false;
    Core::SmartPointer<Machine> MovingSM;
};

Core::SmartPointer<SpearClass_S1::Machine> BuildSpear_S1MovingSM(SpearClass_S1* owner);
