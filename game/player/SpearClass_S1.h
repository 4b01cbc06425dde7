// The spear of the waterfall stage: SpearClass's hold, throw, landing and pick-up with the
// stage-1 character and camera, its own respawn points, and a throw into the water or
// out of play that ends at once (`respawned`). Its state is SpearClass's and
// SpearClass_S1Fields; its MovingSM, built from its own steps, is held in the base part's
// place.
#pragma once

#include "game/player/SpearClass.h"
#include "game/player/SpearRespawnFields.h"

#include <cstdint>

// The stage-1 spear's own state: the summit spear's too.
using SpearClass_S1Fields = SpearRespawnFields;

class SpearClass_S1 : public SpearClass, public SpearClass_S1Fields {
    CORE_DECLARE_CLASS(SpearClass_S1)
public:
    static constexpr const char* kScriptName = "SpearClass_S1";
    static constexpr bool kHasObjectScript = false;

    SpearClass_S1();
    explicit SpearClass_S1(lua_State* state);
    SpearClass_S1(const SpearClass_S1& source);
    SpearClass_S1& operator=(const SpearClass_S1&) = delete;
    ~SpearClass_S1() override;

    int PushToLua(lua_State* state) override;
    Core::Object* Clone() override;
    // The base part's record (sprite, the place of that class's machine and its fields),
    // then this class's MovingSM, then SpearClass_S1Fields.
    void Save(Core::File& file) override;
    void Load(Core::File& file) override;
    // SpearClass's (with the machine), then SpearClass_S1Fields.
    void AddToStateHash(Kelvane::StateHash& hash) override;
    void OnStart() override;
    void OnEnd() override {}
    void Update(float dt) override;

    // Stops the spear and puts it at (x, y), or for (0, 0) at the stage's point by the
    // character's x; sets `respawned`, so that a throw ends at once.
    void Respawn(std::int32_t x, std::int32_t y) override;

    // MovingSM (SpearClass_S1MovingSM.cpp); the steps not named here are SpearClass's.
    void HoldingEnter(float dt);
    void ThrowingEnter(float dt);
    void ThrowingUpdate(float dt);
    void ParticleEffectEnter(float dt);
    void NotHoldingEnter(float dt);
    bool AimCondition(float dt);
    bool CancelCondition(float dt);
    bool TouchCondition(float dt);

    static const LuaMethodEntry<SpearClass_S1> s_ScriptMethods[];
};

Core::SmartPointer<SpearClass_S1::Machine> BuildSpear_S1MovingSM(SpearClass_S1* owner);
