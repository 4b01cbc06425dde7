// The last stage's spear: a SpearClass with a machine of its own steps, working with the
// stage's character and camera; its state is SpearClass's and SpearClass_S2Fields. A throw
// that goes out of play ends at once (`respawned`), no throw starts past the cliff's edge, and once the camera moves on towards the ending
// the spear stands still and the cursor shows that no throw is possible.
#pragma once

#include "game/player/SpearClass.h"
#include "game/player/SpearRespawnFields.h"

// The last stage spear's own state: the waterfall spear's too.
using SpearClass_S2Fields = SpearRespawnFields;

class SpearClass_S2 : public SpearClass, public SpearClass_S2Fields {
    CORE_DECLARE_CLASS(SpearClass_S2)
public:
    static constexpr const char* kScriptName = "SpearClass_S2";
    static constexpr bool kHasObjectScript = false;

    // The base part, with this class's own MovingSM in place of its machine.
    SpearClass_S2();
    explicit SpearClass_S2(lua_State* state);
    SpearClass_S2(const SpearClass_S2& source);
    SpearClass_S2& operator=(const SpearClass_S2&) = delete;
    ~SpearClass_S2() override;

    int PushToLua(lua_State* state) override;
    Core::Object* Clone() override;
    // The base part (sprite, the place of that class's machine and its fields), then the
    // own MovingSM, then SpearClass_S2Fields.
    void Save(Core::File& file) override;
    void Load(Core::File& file) override;
    // SpearClass's (with the machine), then SpearClass_S2Fields.
    void AddToStateHash(Kelvane::StateHash& hash) override;
    void OnStart() override;
    void Update(float dt) override;

    // Stops the spear and puts it at (x, y), or at the stage's point for (0, 0); marks the
    // throw as over (`respawned`).
    void Respawn(std::int32_t x, std::int32_t y) override;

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
};

Core::SmartPointer<SpearClass_S2::Machine> BuildSpearMovingSM_S2(SpearClass_S2* owner);
