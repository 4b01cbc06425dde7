// A node with a perspective projection: for each viewport it computes its view
// frustum, installs its projection and view in the renderer and restores them after.
#pragma once

#include "engine/Node.h"
#include "math/Frustum.h"
#include "math/Vector3.h"
#include "renderer/Effect.h"

namespace Renderer {
class IRenderer;
}

namespace Engine {

class Camera : public Node {
public:
    // Field of view: vertical, degrees. Near and far: distances along the view axis.
    Camera(float fieldOfView, float nearDistance, float farDistance);
    Camera(const Camera& other) = default;

    Core::Object* Clone() override;
    std::size_t GetSize() const override { return sizeof(Camera); }

    std::int32_t GetNodeType() const override;
    void Update(float dt) override;
    void Render(const Math::ProjectionFrustum& frustum) override;
    void Draw() override;
    void DrawTree() override;

    void SetFOV(float degrees) { m_FieldOfView = degrees; }
    float GetFOV() const { return m_FieldOfView; }
    float GetNear() const { return m_Near; }
    float GetFar() const { return m_Far; }

    // Sizes in pixels of the viewport being drawn.
    void Apply(Renderer::IRenderer& renderer, int width, int height);
    void Restore(Renderer::IRenderer& renderer);
    // Fills `frustum` as Apply fills the camera's own, without touching the renderer.
    void ComputeFrustum(Math::ProjectionFrustum& frustum, int width, int height) const;
    const Math::ProjectionFrustum& GetViewFrustum() const { return m_ViewFrustum; }
    // The origin carried by the parent's world matrix.
    Math::Vector3 GetWorldPosition() const;

private:
    Math::Matrix4x4 ComputeProjection(int width, int height) const;

    Core::SmartPointer<Renderer::Effect> m_DebugEffect;
    float m_FieldOfView;
    Math::Matrix4x4 m_SavedProjection;
    Math::Matrix4x4 m_SavedView;
    Math::ProjectionFrustum m_ViewFrustum;
    float m_Near;
    float m_Far;
};

} // namespace Engine
