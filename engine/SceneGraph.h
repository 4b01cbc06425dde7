// The root of the node tree: updates the whole tree once per frame and draws it once
// per viewport through a camera and the render queue it owns.
#pragma once

#include "core/SmartPointer.h"
#include "engine/Group.h"
#include "engine/RenderQueue.h"
#include "math/Color.h"
#include "math/Frustum.h"
#include "renderer/Effect.h"

namespace Renderer {
class IRenderer;
}

namespace Engine {

class Camera;
class Viewport;

class SceneGraph : public Group {
public:
    explicit SceneGraph(Renderer::IRenderer* renderer);
    SceneGraph(const SceneGraph& other);
    ~SceneGraph() override;

    // The last constructed (or copied, or updated) scene graph; null once it is gone.
    static SceneGraph* GetInstance();

    Core::Object* Clone() override;
    // The root writes and reads no record.
    void Save(Core::File& file) override;
    void Load(Core::File& file) override;
    std::size_t GetSize() const override { return sizeof(SceneGraph); }

    std::int32_t GetNodeType() const override;
    void Update(float dt) override;
    void Draw() override;

    virtual void Reserved();
    // Draws and empties the current render queue.
    virtual void FlushRenderQueue();
    // Makes this the current scene graph, then updates the tree; dt in seconds.
    virtual void UpdateScene(float dt);

    // Clears the whole back buffer to the colour; the renderer's viewport and scissor
    // state come back afterwards.
    void ClearScreen(const Math::Color& color);
    // Sizes the render queue for what the tree can queue in one view (Node::AddDrawingSize),
    // every node counted, seen or not: called once a level has loaded.
    void ReserveDrawing();
    // Draws the tree once through the viewport with the camera.
    void RenderView(const Core::SmartPointer<Camera>& camera, const Core::SmartPointer<Viewport>& viewport);

    const Math::ProjectionFrustum& GetViewFrustum() const { return m_ViewFrustum; }
    Renderer::IRenderer* GetRenderer() const { return m_Renderer; }
    RenderQueue& GetRenderQueue() { return m_RenderQueue; }

    void SetViewportCount(std::int32_t count) { m_ViewportCount = count; }
    std::int32_t GetViewportCount() const { return m_ViewportCount; }
    void SetCurrentViewportIndex(std::int32_t index) { m_CurrentViewportIndex = index; }
    std::int32_t GetCurrentViewportIndex() const { return m_CurrentViewportIndex; }

private:
    Math::ProjectionFrustum m_ViewFrustum;
    Core::String m_SceneName;
    Renderer::IRenderer* m_Renderer;  // owned by the application
    std::int32_t m_ViewportCount = 0;
    std::int32_t m_CurrentViewportIndex = 0;
    Core::SmartPointer<Renderer::Effect> m_DebugEffect;
    RenderQueue m_RenderQueue;
};

} // namespace Engine
