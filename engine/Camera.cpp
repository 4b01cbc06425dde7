// Camera: projection, view frustum and the renderer matrices it installs and restores.
#include "engine/Camera.h"

#include "engine/Boxes.h"
#include "engine/TransformationGroup.h"
#include "math/Matrix4x4.h"
#include "renderer/IRenderer.h"

namespace Engine {

Camera::Camera(float fieldOfView, float nearDistance, float farDistance)
    : m_DebugEffect(Renderer::Effect::CreateDebugEffect()),
      m_FieldOfView(fieldOfView),
      m_Near(nearDistance),
      m_Far(farDistance) {
    m_BoundingVolume.SetBox(MakeBox(-1.0f, 1.0f, -1.0f, 1.0f, -1.0f, 1.0f));
    // Transform starts from the local box, so the world corners reach 10 units each way while the
    // local ones stay at 1. The first Update replaces this scale with the camera's world matrix.
    m_BoundingVolume.Transform(Math::Matrix4x4::Scale(10.0f, 10.0f, 10.0f));
}

Core::Object* Camera::Clone() { return ENGINE_NEW Camera(*this); }

std::int32_t Camera::GetNodeType() const { return NodeTypeCamera; }

void Camera::Update(float dt) {
    RunUpdateCallback(dt);
    UpdateControllers(dt);
    // The parent's matrix has to arrive before the box is transformed, and the box must be in
    // place before it is merged, or the parent would take in the previous update's bounds.
    CopyParentWorldMatrix();
    m_BoundingVolume.Transform(m_WorldMatrix);
    MergeIntoParent();
}

void Camera::Render(const Math::ProjectionFrustum&) {}

void Camera::Draw() {
    if (m_ShowBounds) QueueDebugBox(m_BoundingVolume, m_DebugEffect);
}

void Camera::DrawTree() { Draw(); }

Math::Matrix4x4 Camera::ComputeProjection(int width, int height) const {
    // A viewport of no height has no shape; a square one keeps the matrix finite.
    const float aspect = height > 0 ? static_cast<float>(width) / static_cast<float>(height) : 1.0f;
    // Both sizes became floats before the division: 800 by 600 gives 1.333, where integer division
    // would give 1.
    return Math::Matrix4x4::Perspective(m_FieldOfView, aspect, m_Near, m_Far);
}

void Camera::ComputeFrustum(Math::ProjectionFrustum& frustum, int width, int height) const {
    const Math::Matrix4x4 projection = ComputeProjection(width, height);
    // Same two calls in the same order as in Apply, so culling agrees with drawing for equal
    // sizes.
    frustum.BuildFromProjection(projection);
    frustum.BuildFromViewProjection(m_WorldMatrix);
}

void Camera::Apply(Renderer::IRenderer& renderer, int width, int height) {
    const Math::Matrix4x4 projection = ComputeProjection(width, height);
    m_ViewFrustum.BuildFromProjection(projection);
    m_ViewFrustum.BuildFromViewProjection(m_WorldMatrix);
    // There is one slot for the saved matrices, so they are read before being replaced, and a
    // second Apply before Restore would overwrite the caller's pair.
    m_SavedProjection = renderer.GetProjectionMatrix();
    m_SavedView = renderer.GetViewMatrix();
    renderer.SetProjectionMatrix(projection);
    // The view undoes the camera's placement: a camera moved to x = 5 shifts the world by -5.
    renderer.SetViewMatrix(m_WorldMatrix.GetInverse());
}

void Camera::Restore(Renderer::IRenderer& renderer) {
    renderer.SetProjectionMatrix(m_SavedProjection);
    renderer.SetViewMatrix(m_SavedView);
}

Math::Vector3 Camera::GetWorldPosition() const {
    const Math::Vector3 origin(0.0f, 0.0f, 0.0f);
    if (m_Parent == nullptr) return Math::TransformPoint(m_WorldMatrix, origin);
    // Reading the parent directly gives its current position even before Update has copied the
    // matrix here.
    return Math::TransformPoint(m_Parent->GetWorldMatrix(), origin);
}

} // namespace Engine
