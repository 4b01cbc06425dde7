// A particle system game object: particles emitted by an emitter, moving on a ballistic
// path under a constant gravity, fading colour and scale over their life, and recycled
// when they die; bound to scripts as "ParticleSystem".
#pragma once

#include "framework/Particle.h"
#include "framework/ParticleEmitter.h"
#include "framework/ParticleSystemBase.h"

#include <vector>

// The members Kelvane::ParticleSystem adds to the game object's script methods.
#define PARTICLE_SYSTEM_OWN_SCRIPT_METHODS(X, Class)                    \
    PARTICLE_SYSTEM_SETTINGS_SCRIPT_METHODS(X, Class)                  \
    X(Class, "Clone", ScriptClone)                                     \
    X(Class, "WarmUp", ScriptWarmUp)

// Methods declared by Kelvane::ParticleSystem itself (Clone is the game object's).
#define PARTICLE_SYSTEM_DECLARED_SCRIPT_METHODS(X, Class)               \
    PARTICLE_SYSTEM_SETTINGS_SCRIPT_METHODS(X, Class)                  \
    X(Class, "WarmUp", ScriptWarmUp)

// Blending, placement, emitter and particle settings, and Reset.
#define PARTICLE_SYSTEM_SETTINGS_SCRIPT_METHODS(X, Class)               \
    X(Class, "SetSrcBlendFactor", ScriptSetSrcBlendFactor)             \
    X(Class, "GetSrcBlendFactor", ScriptGetSrcBlendFactor)             \
    X(Class, "SetDstBlendFactor", ScriptSetDstBlendFactor)             \
    X(Class, "GetDstBlendFactor", ScriptGetDstBlendFactor)             \
    X(Class, "IsInViewport", ScriptIsInViewport)                       \
    X(Class, "SetHUDObject", ScriptSetHUDObject)                       \
    X(Class, "IsHUDObject", ScriptIsHUDObject)                         \
    X(Class, "SetUseLocalCoordinates", ScriptSetUseLocalCoordinates)   \
    X(Class, "GetUseLocalCoordinates", ScriptGetUseLocalCoordinates)   \
    X(Class, "SetEmitter", ScriptSetEmitter)                           \
    X(Class, "GetEmitter", ScriptGetEmitter)                           \
    X(Class, "SetGravity", ScriptSetGravity)                           \
    X(Class, "GetGravity", ScriptGetGravity)                           \
    X(Class, "SetEmissionRate", ScriptSetEmissionRate)                 \
    X(Class, "GetEmissionRate", ScriptGetEmissionRate)                 \
    X(Class, "SetRecycleParticles", ScriptSetRecycleParticles)         \
    X(Class, "GetRecycleParticles", ScriptGetRecycleParticles)         \
    X(Class, "SetDestroyIfNotRecycling", ScriptSetDestroyIfNotRecycling) \
    X(Class, "GetDestroyIfNotRecycling", ScriptGetDestroyIfNotRecycling) \
    X(Class, "SetParticleStartingColor", ScriptSetParticleStartingColor) \
    X(Class, "GetParticleStartingColor", ScriptGetParticleStartingColor) \
    X(Class, "SetParticleEndingColor", ScriptSetParticleEndingColor)   \
    X(Class, "GetParticleEndingColor", ScriptGetParticleEndingColor)   \
    X(Class, "SetParticleLifeTime", ScriptSetParticleLifeTime)         \
    X(Class, "GetParticleLifeTime", ScriptGetParticleLifeTime)         \
    X(Class, "SetParticleRotationSpeed", ScriptSetParticleRotationSpeed) \
    X(Class, "GetParticleRotationSpeed", ScriptGetParticleRotationSpeed) \
    X(Class, "SetParticleSpeed", ScriptSetParticleSpeed)               \
    X(Class, "GetParticleSpeed", ScriptGetParticleSpeed)               \
    X(Class, "SetParticleStartingScale", ScriptSetParticleStartingScale) \
    X(Class, "GetParticleStartingScale", ScriptGetParticleStartingScale) \
    X(Class, "SetParticleEndingScale", ScriptSetParticleEndingScale)   \
    X(Class, "GetParticleEndingScale", ScriptGetParticleEndingScale)   \
    X(Class, "SetParticleDirection", ScriptSetParticleDirection)       \
    X(Class, "GetParticleDirection", ScriptGetParticleDirection)       \
    X(Class, "Reset", ScriptReset)

namespace Kelvane {

class ParticleSystem : public ParticleSystemBase {
    CORE_DECLARE_CLASS(Kelvane::ParticleSystem)
public:
    static constexpr const char* kScriptName = "ParticleSystem";

    // Made by the class registry for Load: no node, no emitter, no particles.
    ParticleSystem();
    // ParticleSystem.new(texture name, maximum particles, bounding size, gravity vector):
    // a point emitter at the origin, white particles of scale 1 living 1 second, emitted
    // at maximum-particles per second. With fewer arguments, or a count below 0 or above
    // kMaxParticles, the object has no node, no emitter and no particles.
    explicit ParticleSystem(lua_State* state);
    // The system ParticleSystem.new makes, for native code.
    ParticleSystem(const Core::String& textureName, std::uint32_t maximumParticles, float boundingSize,
                   const Math::Vector2D& gravity);
    ParticleSystem(const ParticleSystem& source);
    ~ParticleSystem() override;

    int PushToLua(lua_State* state) override;
    Core::Object* Clone() override;
    void Save(Core::File& file) override;
    void Load(Core::File& file) override;
    // Emits, moves, ages and recycles the particles, then the game object's step. Without a
    // node or an emitter only the game object's step runs.
    void FrameUpdate(float dt) override;

    // Every particle dead and invisible, the counters cleared; emission starts again at
    // the next step.
    void Reset();
    // Seconds of warm-up a script may ask for: a minute of simulated time, and for a system
    // of more than kWarmUpParticles particles no more particle steps than a minute of that
    // many takes (some 6 million, a fraction of a second), since the warm-up runs in the
    // call and the game answers nothing until it ends.
    static constexpr float kLongestWarmUp = 60.0f;
    static constexpr float kWarmUpParticles = 1000.0f;
    float GetLongestWarmUp() const;
    // Runs seconds × 100 frame steps of 0.01 seconds; nothing for seconds ≤ 0.
    void WarmUp(float seconds);
    // Writes particle i into engine record i.
    void UpdateEngineParticle(std::size_t index);

    void SetEmitter(ParticleEmitter* emitter) { m_Emitter = emitter; }
    ParticleEmitter* GetEmitter() const { return m_Emitter.Get(); }
    void SetGravity(const Math::Vector2D& gravity) { m_Gravity = gravity; }
    const Math::Vector2D& GetGravity() const { return m_Gravity; }
    void SetParticleStartingColor(const Math::Color& minimum, const Math::Color& maximum);
    void SetParticleEndingColor(const Math::Color& minimum, const Math::Color& maximum);
    void SetParticleStartingScale(const Math::Vector2D& minimum, const Math::Vector2D& maximum);
    void SetParticleEndingScale(const Math::Vector2D& minimum, const Math::Vector2D& maximum);
    void SetEmissionRate(float minimum, float maximum);
    void SetParticleLifeTime(float minimum, float maximum);
    void SetParticleRotationSpeed(float minimum, float maximum);
    void SetParticleSpeed(float minimum, float maximum);
    // 0: particles face their direction of motion; else they turn by their rotation speed.
    void SetRotationMode(std::int32_t mode) { m_RotationMode = mode; }
    std::int32_t GetRotationMode() const { return m_RotationMode; }
    void SetRecycleParticles(bool recycle) { m_RecycleParticles = recycle ? 1 : 0; }
    bool GetRecycleParticles() const { return m_RecycleParticles != 0; }
    void SetDestroyWhenDone(bool destroy) { m_DestroyWhenDone = destroy ? 1 : 0; }
    bool GetDestroyWhenDone() const { return m_DestroyWhenDone != 0; }

    const std::vector<Particle>& GetParticles() const { return m_Particles; }
    std::vector<Particle>& GetParticles() { return m_Particles; }
    std::uint32_t GetEmittedCount() const { return m_EmittedCount; }
    std::uint32_t GetDeadCount() const { return m_DeadCount; }
    float GetEmissionCarry() const { return m_EmissionCarry; }

    PARTICLE_SYSTEM_DECLARED_SCRIPT_METHODS(LUA_METHOD_DECLARATION, ParticleSystem)
    static const LuaMethodEntry<ParticleSystem> s_ScriptMethods[];

private:
    // Steps 3 to 7 of the script constructor: the node, the point emitter, the script
    // constructor's settings and the particles.
    void Build(const Core::String& textureName, std::uint32_t maximumParticles, float boundingSize,
               const Math::Vector2D& gravity);
    // Life time, scales and colours drawn for a particle being emitted or rebuilt.
    void DrawParticleLook(Particle& particle);
    // The particle's start from the emitter, without the object's rotation or motion.
    void DrawParticleStart(Particle& particle);

    std::vector<Particle> m_Particles;
    Math::Vector2D m_Gravity;
    Math::Point2D m_PreviousPosition;
    Math::Color m_StartingColorMinimum{0.0f, 0.0f, 0.0f, 1.0f};
    Math::Color m_StartingColorMaximum{0.0f, 0.0f, 0.0f, 1.0f};
    Math::Color m_EndingColorMinimum{0.0f, 0.0f, 0.0f, 1.0f};
    Math::Color m_EndingColorMaximum{0.0f, 0.0f, 0.0f, 1.0f};
    Math::Vector2D m_StartingScaleMinimum;
    Math::Vector2D m_StartingScaleMaximum;
    Math::Vector2D m_EndingScaleMinimum;
    Math::Vector2D m_EndingScaleMaximum;
    Core::SmartPointer<ParticleEmitter> m_Emitter;
    std::int32_t m_RotationMode = 0;
    std::uint32_t m_DeadCount = 0;
    std::uint32_t m_EmittedCount = 0;
    float m_LifeTimeMinimum = 0.0f;
    float m_LifeTimeMaximum = 0.0f;
    float m_RotationSpeedMinimum = 0.0f;
    float m_RotationSpeedMaximum = 0.0f;
    float m_SpeedMinimum = 0.0f;
    float m_SpeedMaximum = 0.0f;
    float m_EmissionRateMinimum = 0.0f;
    float m_EmissionRateMaximum = 0.0f;
    float m_EmissionCarry = 0.0f;
    std::uint8_t m_RecycleParticles = 0;
    std::uint8_t m_DestroyWhenDone = 0;
    std::uint8_t m_FirstStepPending = 1;
};

} // namespace Kelvane
