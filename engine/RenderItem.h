// One deferred draw handed to the render queue by a scene node.
#pragma once

#include "core/SmartPointer.h"
#include "engine/Mesh.h"
#include "math/Color.h"
#include "math/Matrix4x4.h"
#include "renderer/Effect.h"
#include "renderer/ITexture.h"

#include <cstdint>

class RenderItem {
public:
    RenderItem();

    Math::Matrix4x4 m_WorldMatrix;
    Math::Matrix4x4 m_TextureMatrix;     // texture unit 0, for mesh items
    Math::Color m_Color;                 // opaque white
    Core::SmartPointer<Renderer::Effect> m_Effect;
    Core::SmartPointer<Engine::Mesh> m_Mesh;
    Core::SmartPointer<Renderer::ITexture> m_Texture;  // goes into effect slot 1 for quads and particles
    std::int32_t m_PrimitiveType = 4;    // triangles
    const float* m_VertexColors = nullptr;  // four floats per vertex; not drawn
    const float* m_Vertices = nullptr;      // three floats per vertex, for items without a mesh
    float m_DepthKey = 0.0f;             // written by the queue
    std::int32_t m_MeshSubset = -1;
    std::int32_t m_VertexCount = 0;
    std::int32_t m_SourceBlend = 6;      // particle items: blend codes
    std::int32_t m_DestinationBlend = 7;
    std::uint8_t m_NoView = 0;           // drawn with an identity view matrix
    std::uint8_t m_SharedQuad = 0;       // the queue supplies its quad effect and unit quad
    std::uint8_t m_ScreenSpace = 0;      // HUD-type item, drawn over the last viewport
    std::uint8_t m_Particle = 0;         // drawn with the queue's particle effect
};
