// Particle system node: the particle mesh, camera-facing quads and the particle item.
#include "engine/ParticleSystem.h"

#include "engine/Boxes.h"
#include "engine/DrawingSize.h"
#include "engine/QuadGeometry.h"
#include "engine/RenderQueue.h"
#include "math/Matrix4x4.h"
#include "renderer/IRenderer.h"

namespace Engine {

// Builds the mesh once at full size; BuildQuads later only overwrites positions and colours. For
// 100 particles that is 600 vertices, colours, indices and texture coordinates.
ParticleSystem::ParticleSystem(const Core::SmartPointer<Renderer::ITexture>& texture, std::int32_t maximumParticles)
    : m_Texture(texture), m_Mesh(ENGINE_NEW Mesh()) {
    // A negative count becomes 0; cast to an unsigned size it would ask for an enormous array.
    const std::int32_t count = maximumParticles > 0 ? maximumParticles : 0;
    m_Particles.resize(static_cast<std::size_t>(count));
    if (texture) {
        m_ParticleWidth = static_cast<float>(texture->GetWidth());
        m_ParticleHeight = static_cast<float>(texture->GetHeight());
    }
    AddBlendedQuadSubset(*m_Mesh, count);
    m_Mesh->ReserveVertices(6 * count);
    m_Mesh->ReserveColors(6 * count);
    // Two triangles per quad, with the corners on the shared diagonal, (0, 0) and (1, 1), listed
    // twice. The order must match the corners in BuildQuads: entry 1, (1, 0), belongs to (hw,
    // -hh).
    static const float kCoordinates[6][2] = {{0, 0}, {1, 0}, {1, 1}, {1, 1}, {0, 1}, {0, 0}};
    for (std::int32_t k = 0; k < count; ++k) {
        for (int i = 0; i < 6; ++i) {
            m_Mesh->AddVertex(Math::Vector3(0.0f, 0.0f, 0.0f));
            m_Mesh->AddColor(Math::Vector4(0.0f, 0.0f, 0.0f, 0.0f));
            m_Mesh->AddIndex(static_cast<std::uint32_t>(6 * k + i));
            m_Mesh->AddTexCoord(kCoordinates[i][0], kCoordinates[i][1]);
        }
    }
}

// The texture is shared but the mesh is cloned, because BuildQuads rewrites its vertices and two
// systems on one mesh would overwrite each other's quads.
ParticleSystem::ParticleSystem(const ParticleSystem& other)
    : Node(other),
      m_Texture(other.m_Texture),
      m_Particles(other.m_Particles),
      m_Mesh(other.m_Mesh ? static_cast<Mesh*>(other.m_Mesh->Clone()) : ENGINE_NEW Mesh()),
      m_SourceBlend(other.m_SourceBlend),
      m_DestinationBlend(other.m_DestinationBlend),
      m_PictureMissing(other.m_PictureMissing),
      m_ParticleWidth(other.m_ParticleWidth),
      m_ParticleHeight(other.m_ParticleHeight),
      m_UseLocalCoordinates(other.m_UseLocalCoordinates) {}

Core::Object* ParticleSystem::Clone() { return ENGINE_NEW ParticleSystem(*this); }

// Leaves out the base class's other steps: controllers do not run, the node's own world matrix is
// not refreshed and its bounds do not reach the parent. Draw reads the parent's matrix directly
// instead.
void ParticleSystem::Update(float dt) { RunUpdateCallback(dt); }

// The frustum passed in is not used; Draw tests against the view of the current scene graph.
void ParticleSystem::Render(const Math::ProjectionFrustum&) { Draw(); }
void ParticleSystem::DrawTree() { Draw(); }

void ParticleSystem::AddDrawingSize(DrawingSize& size) const {
    if (m_Mesh) size.AddMeshItem(*m_Mesh, m_ScreenSpace != 0);
}

void ParticleSystem::SetBoundingSize(float size) {
    const float half = size * 0.5f;
    // Draw culls by this box without looking at the particles, so a size smaller than their spread
    // can hide particles that are still in view.
    m_BoundingVolume.SetBox(MakeBox(-half, half, -half, half, -1.0f, 0.0f));
}

void ParticleSystem::GetWorldBoundingBox(Math::Frustum& box) {
    Math::Matrix4x4 parentWorld;
    if (m_Parent != nullptr) m_Parent->GetWorldTransform(parentWorld);
    // Works on the node's own volume, not on a copy, so asking for the box also changes what the
    // node stores.
    m_BoundingVolume.Transform(parentWorld);
    box = m_BoundingVolume.GetBox();
}

void ParticleSystem::BuildQuads(const Math::Matrix4x4& view) {
    // The rotation part of the inverse view turns the quads towards the camera.
    Math::Matrix4x4 billboard = view.GetInverse();
    // Elements 12 to 14 of the inverse hold the camera's position, which would otherwise be added
    // to every quad. Setting 3, 7, 11 and 15 to 0, 0, 0, 1 leaves a plain rotation matrix form.
    billboard.m[12] = 0.0f;
    billboard.m[13] = 0.0f;
    billboard.m[14] = 0.0f;
    billboard.m[3] = 0.0f;
    billboard.m[7] = 0.0f;
    billboard.m[11] = 0.0f;
    billboard.m[15] = 1.0f;
    Mesh& mesh = *m_Mesh;
    for (std::size_t i = 0; i < m_Particles.size(); ++i) {
        const Particle& particle = m_Particles[i];
        // A width of 64 with scaleX 0.5 gives hw = 16, so the quad spans -16 to 16. A zeroed
        // particle shrinks to a point.
        const float hw = m_ParticleWidth * 0.5f * particle.scaleX;
        const float hh = m_ParticleHeight * 0.5f * particle.scaleY;
        // Applied from right to left: the quad spins in its own plane, turns to the camera, then
        // moves to its position.
        const Math::Matrix4x4 transform = Math::Matrix4x4::Translation(particle.x, particle.y, particle.z) * billboard *
                                          Math::Matrix4x4::RotationZ(particle.rotation);
        const Math::Vector3 corners[6] = {Math::Vector3(-hw, -hh, 0.0f), Math::Vector3(hw, -hh, 0.0f),
                                          Math::Vector3(hw, hh, 0.0f),   Math::Vector3(hw, hh, 0.0f),
                                          Math::Vector3(-hw, hh, 0.0f),  Math::Vector3(-hw, -hh, 0.0f)};
        const Math::Vector4 color(particle.r, particle.g, particle.b, particle.a);
        // Particle 3 owns vertices 18 to 23. The setters check no bounds, so the list from
        // GetParticles must not grow past its constructed size. They also leave the mesh's
        // revision alone, as no array size changes.
        const int first = static_cast<int>(6 * i);
        for (int k = 0; k < 6; ++k) {
            mesh.SetVertex(first + k, Math::TransformPoint(transform, corners[k]));
            mesh.SetColor(first + k, color);
        }
    }
}

void ParticleSystem::Draw() {
    if (!m_Visible || m_PictureMissing) return;
    RenderQueue* queue = RenderQueue::GetInstance();
    if (queue == nullptr) return;
    const Math::Matrix4x4 parentWorld = m_Parent != nullptr ? m_Parent->GetWorldMatrix() : Math::Matrix4x4();
    // The bounds are brought up to date just before the test that reads them. Screen-space systems
    // skip it, since the test is against the scene's view.
    if (!m_ScreenSpace) {
        m_BoundingVolume.Transform(parentWorld);
        if (IsWorldBoxOutsideView()) return;
    }
    Math::Matrix4x4 view;
    Core::SmartPointer<Renderer::IRenderer> renderer = Renderer::IRenderer::GetInstance();
    if (renderer) view = renderer->GetViewMatrix();
    // Runs at every Draw, after the early returns, because the quads face one camera only and a
    // hidden system need not pay for them.
    BuildQuads(view);

    RenderItem item;
    // World positions must not go through the parent's matrix, or the particles would be moved
    // twice.
    item.m_WorldMatrix = m_UseLocalCoordinates ? parentWorld : Math::Matrix4x4();
    item.m_Texture = m_Texture;
    item.m_Mesh = m_Mesh;
    item.m_MeshSubset = 0;
    item.m_PrimitiveType = 4;
    item.m_SourceBlend = m_SourceBlend;
    item.m_DestinationBlend = m_DestinationBlend;
    item.m_Particle = 1;
    item.m_ScreenSpace = m_ScreenSpace;
    queue->AddRenderItem(item);
}

} // namespace Engine
