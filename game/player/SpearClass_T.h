// The tutorial's spear: the stage spear with the tutorial character and camera, its own
// respawn point, and an out-of-play test that runs in every state. Its state is
// SpearClass's; its MovingSM, built from its own steps, is held in SpearClass's place.
#pragma once

#include "game/player/SpearClass.h"

class SpearClass_T : public SpearClass {
    CORE_DECLARE_CLASS(SpearClass_T)
public:
    static constexpr const char* kScriptName = "SpearClass_T";
    static constexpr bool kHasObjectScript = false;

    SpearClass_T();
    explicit SpearClass_T(lua_State* state);
    SpearClass_T(const SpearClass_T& source);
    SpearClass_T& operator=(const SpearClass_T&) = delete;
    ~SpearClass_T() override;

    int PushToLua(lua_State* state) override;
    Core::Object* Clone() override;
    // The SpearClass part's record (sprite, the place of that class's machine and its
    // fields), then its own MovingSM.
    void Save(Core::File& file) override;
    void Load(Core::File& file) override;
    void Update(float dt) override;

    // At (x, y), or at the tutorial's point for (0, 0); only the throw count is reset:
    // forces and velocity stay, so the spear falls on from there.
    void Respawn(std::int32_t x, std::int32_t y) override;

    // MovingSM (SpearClass_TMovingSM.cpp); the hold, the lying and the steps not named
    // here are SpearClass's.
    void ThrowingEnter(float dt);
    void ThrowingUpdate(float dt);
    void ParticleEffectEnter(float dt);
    bool AimCondition(float dt);
    bool CancelCondition(float dt);

    static const LuaMethodEntry<SpearClass_T> s_ScriptMethods[];
};

Core::SmartPointer<SpearClass::Machine> BuildSpearTMovingSM(SpearClass_T* owner);
