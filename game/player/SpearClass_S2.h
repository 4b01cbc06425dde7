// The last stage's spear: a SpearClass with its own machine, working with the stage's
// character and camera; its state is SpearClass's and SpearClass_S2Fields. A throw that goes out of play ends at once (`respawned`),
// no throw starts past the cliff's edge, and once the camera moves on towards the ending
// the spear stands still and the cursor shows that no throw is possible.
#pragma once

#include "game/player/SpearClass.h"
#include "game/player/SpearRespawnFields.h"

// The last stage spear's own state: the waterfall spear's too.
using SpearClass_S2Fields = SpearRespawnFields;

class SpearClass_S2 : public SpearClass, public SpearClass_S2Fields {
    CORE_DECLARE_CLASS(SpearClass_S2)
public:
    using Machine = Kelvane::StateMachine<SpearClass_S2>;
    static constexpr const char* kScriptName = "SpearClass_S2";
    static constexpr bool kHasObjectScript = false;

    // The base part (with its machine), then this class's own MovingSM.
    SpearClass_S2();
    explicit SpearClass_S2(lua_State* state);
    SpearClass_S2(const SpearClass_S2& source);
    SpearClass_S2& operator=(const SpearClass_S2&) = delete;
    ~SpearClass_S2() override;

    int PushToLua(lua_State* state) override;
    Core::Object* Clone() override;
    // The base part (sprite, its machine and its fields), then the own MovingSM, then
    // SpearClass_S2Fields.
    void Save(Core::File& file) override;
    void Load(Core::File& file) override;
    // SpearClass's, then SpearClass_S2Fields and the own MovingSM.
    void AddToStateHash(Kelvane::StateHash& hash) override;
    void OnStart() override;
    void Update(float dt) override;

    // Stops the spear and puts it at (x, y), or at the stage's point for (0, 0); marks the
    // throw as over (`respawned`).
    void Respawn(std::int32_t x, std::int32_t y);

    // MovingSM (SpearClass_S2MovingSM.cpp); the steps not named here are SpearClass's.
    void HoldingEnter(float dt);
    void ThrowingEnter(float dt);
    void ThrowingUpdate(float dt);
    void ParticleEffectEnter(float dt);
    void NotHoldingEnter(float dt);
    bool AimCondition(float dt);
    bool CancelCondition(float dt);
    bool TouchCondition(float dt);

    static const LuaMethodEntry<SpearClass_S2> s_ScriptMethods[];

    Core::SmartPointer<Machine> MovingSM;
};

Core::SmartPointer<SpearClass_S2::Machine> BuildSpearMovingSM_S2(SpearClass_S2* owner);
