// A fixed number of textured, camera-facing quads whose positions, sizes, rotations
// and colours the framework writes; the node turns them into a mesh per viewport.
#pragma once

#include "engine/Mesh.h"
#include "engine/Node.h"
#include "math/Frustum.h"
#include "renderer/ITexture.h"

#include <vector>

namespace Engine {

struct Particle {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float scaleX = 0.0f;
    float scaleY = 0.0f;
    float rotation = 0.0f;  // degrees about z
    float r = 0.0f;
    float g = 0.0f;
    float b = 0.0f;
    float a = 0.0f;
};

class ParticleSystem : public Node {
public:
    // `maximumParticles` records, all zero; the quads take the texture's size.
    ParticleSystem(const Core::SmartPointer<Renderer::ITexture>& texture, std::int32_t maximumParticles);
    ParticleSystem(const ParticleSystem& other);

    Core::Object* Clone() override;
    std::size_t GetSize() const override { return sizeof(ParticleSystem); }
    void Update(float dt) override;
    void Render(const Math::ProjectionFrustum& frustum) override;
    void Draw() override;
    void DrawTree() override;
    void AddDrawingSize(DrawingSize& size) const override;

    // Clear: the framework writes world positions and the item uses no world matrix.
    void SetUseLocalCoordinates(bool local) { m_UseLocalCoordinates = local ? 1 : 0; }
    bool GetUseLocalCoordinates() const { return m_UseLocalCoordinates != 0; }
    // The local box becomes x and y in -size/2 .. size/2, z in -1 .. 0.
    void SetBoundingSize(float size);
    void GetWorldBoundingBox(Math::Frustum& box);
    void SetBlendFactors(std::int32_t source, std::int32_t destination) {
        m_SourceBlend = source;
        m_DestinationBlend = destination;
    }
    std::int32_t GetSourceBlend() const { return m_SourceBlend; }
    std::int32_t GetDestinationBlend() const { return m_DestinationBlend; }
    void SetParticleSize(float width, float height) {
        m_ParticleWidth = width;
        m_ParticleHeight = height;
    }

    std::vector<Particle>& GetParticles() { return m_Particles; }
    const Core::SmartPointer<Mesh>& GetMesh() const { return m_Mesh; }
    const Core::SmartPointer<Renderer::ITexture>& GetTexture() const { return m_Texture; }
    // A system whose picture a load could not find draws nothing: the renderer's stand-in
    // pattern would look like damaged smoke or fire.
    void SetPictureMissing(bool missing) { m_PictureMissing = missing; }
    bool IsPictureMissing() const { return m_PictureMissing; }

    // Writes the six vertices and colours of every particle facing a camera whose
    // view matrix is `view`.
    void BuildQuads(const Math::Matrix4x4& view);

private:
    Core::SmartPointer<Renderer::ITexture> m_Texture;
    std::vector<Particle> m_Particles;
    Core::SmartPointer<Mesh> m_Mesh;
    std::int32_t m_SourceBlend = 6;
    std::int32_t m_DestinationBlend = 7;
    bool m_PictureMissing = false;
    float m_ParticleWidth = 0.0f;
    float m_ParticleHeight = 0.0f;
    std::uint8_t m_UseLocalCoordinates = 1;
};

} // namespace Engine
