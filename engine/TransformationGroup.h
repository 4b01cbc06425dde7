// A group with its own local transform: its world matrix is the parent's world
// matrix times the local transform.
#pragma once

#include "engine/Group.h"
#include "renderer/Effect.h"

#include <memory>

namespace Engine {

class TransformationGroup : public Group {
    CORE_DECLARE_CLASS(Engine::TransformationGroup)
public:
    TransformationGroup();
    TransformationGroup(const TransformationGroup& other);
    ~TransformationGroup() override;

    Core::Object* Clone() override;
    void Save(Core::File& file) override;
    void Load(Core::File& file) override;

    std::int32_t GetNodeType() const override;
    void GetWorldTransform(Math::Matrix4x4& out) const override;
    void Update(float dt) override;
    void Draw() override;

    void SetLocalTransform(const Math::Matrix4x4& transform) { m_LocalTransform = transform; }
    Math::Matrix4x4& GetLocalTransform() { return m_LocalTransform; }
    const Math::Matrix4x4& GetLocalTransform() const { return m_LocalTransform; }

private:
    // Two matrices that records carry and nothing reads: held apart, and only when a
    // record gave values other than the identity, so that groups stay small in frames.
    struct RecordOnlyMatrices {
        Math::Matrix4x4 first;
        Math::Matrix4x4 second;
    };

    Math::Matrix4x4 m_LocalTransform;
    std::unique_ptr<RecordOnlyMatrices> m_RecordOnly;
    Core::SmartPointer<Renderer::Effect> m_DebugEffect;  // made when bounds are first drawn
};

// Queues a node's world box for drawing with the given debug effect.
void QueueDebugBox(BoundingVolume& volume, const Core::SmartPointer<Renderer::Effect>& effect);

} // namespace Engine
