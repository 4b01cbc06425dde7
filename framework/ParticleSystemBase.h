// The drawing half of a particle system: a game object that owns an engine particle node
// (a child of its own node) with its texture, blend factors, HUD and local-coordinates
// flags, and saves the node's records. Kelvane::ParticleSystem animates the records.
#pragma once

#include "core/SmartPointer.h"
#include "core/String.h"
#include "engine/ParticleSystem.h"
#include "framework/GameObject.h"

#include <cstdint>

namespace Kelvane {

class Viewport;

class ParticleSystemBase : public GameObject {
    CORE_DECLARE_CLASS(Kelvane::ParticleSystemBase)
public:
    // Particles one system may hold: a larger count from a script or a record is refused.
    static constexpr std::uint32_t kMaxParticles = 100000;
    // Bytes of one saved engine particle record (10 floats).
    static constexpr std::uint64_t kEngineRecordBytes = 40;

    // No engine system until CreateEngineSystem or Load.
    ParticleSystemBase();
    // Made by a script: driven by its script, which is not started yet.
    explicit ParticleSystemBase(lua_State* state);
    ParticleSystemBase(const ParticleSystemBase& source);
    ~ParticleSystemBase() override;

    Core::Object* Clone() override;
    void Save(Core::File& file) override;
    void Load(Core::File& file) override;

    // A node of `maximumParticles` records drawn with the texture `textureName` (a path
    // as the texture manager takes it), with a square bounding box of edge `boundingSize`.
    // It replaces any node made before.
    void CreateEngineSystem(const Core::String& textureName, std::uint32_t maximumParticles, float boundingSize);
    Engine::ParticleSystem* GetEngineSystem() const { return m_EngineSystem.Get(); }
    std::uint32_t GetMaximumParticles() const { return m_MaximumParticles; }
    float GetBoundingSize() const { return m_BoundingSize; }

    // Without an engine system the setters do nothing and the getters answer defaults.
    void SetUseLocalCoordinates(bool local);
    bool GetUseLocalCoordinates() const { return m_UseLocalCoordinates != 0; }
    void SetHUDObject(bool hud);
    bool IsHUDObject() const;
    void SetSourceBlendFactor(std::int32_t code);
    void SetDestinationBlendFactor(std::int32_t code);
    std::int32_t GetSourceBlendFactor() const;
    std::int32_t GetDestinationBlendFactor() const;

    // False for no viewport, a viewport without a camera, or a system without a node;
    // else whether the node's world box is not wholly outside the camera's frustum.
    bool IsInViewport(const Viewport* viewport) const;

    // The file name a record keeps of a texture path: its last component.
    static Core::String GetRecordTextureName(const Core::String& path);
    // The texture path of a name read from a record: the executable directory +
    // "\Resources\ParticleSystems\" + the name's last component; the empty path (no
    // texture) for an empty name. False for a name with a ".." component or a last
    // component that could leave the directory.
    static bool GetRecordTexturePath(const Core::String& name, Core::String& path);

protected:
    // Engine particle record i (i below the maximum particles).
    Engine::Particle& GetEngineParticle(std::size_t index) { return m_EngineSystem->GetParticles()[index]; }

private:
    void AttachEngineSystem(Engine::ParticleSystem* system);

    std::uint32_t m_MaximumParticles = 0;
    std::uint8_t m_UseLocalCoordinates = 1;
    Core::SmartPointer<Engine::ParticleSystem> m_EngineSystem;
    float m_BoundingSize = 0.0f;
    // The texture path asked for, kept for the record while no renderer made a texture.
    Core::String m_TextureName;
};

} // namespace Kelvane
