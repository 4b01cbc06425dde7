// Scene-graph root: the frame update, the screen clear and the drawing of one view.
#include "engine/SceneGraph.h"

#include "engine/Camera.h"
#include "engine/TransformationGroup.h"
#include "engine/Viewport.h"
#include "renderer/IRenderer.h"

namespace Engine {

namespace {
// Keeps one current scene graph that drawing code can reach, and drives the tree in two halves.
// UpdateScene makes this graph current and advances nodes and boxes; RenderView then walks the
// tree for one camera and viewport, lets nodes fill the render queue, and flushes that queue
// before the view closes. Queue contents last for a single view, while the tree is shared by all
// views.
SceneGraph* g_CurrentSceneGraph = nullptr;
}

SceneGraph::SceneGraph(Renderer::IRenderer* renderer)
    : m_Renderer(renderer), m_DebugEffect(Renderer::Effect::CreateDebugEffect()) {
    m_RenderQueue.SetRenderer(renderer);
    g_CurrentSceneGraph = this;
}

// The render queue and view frustum are not copied, so items waiting in the original are not drawn
// by the copy.
SceneGraph::SceneGraph(const SceneGraph& other)
    : Group(other),
      m_SceneName(other.m_SceneName),
      m_Renderer(other.m_Renderer),
      m_ViewportCount(other.m_ViewportCount),
      m_CurrentViewportIndex(other.m_CurrentViewportIndex),
      m_DebugEffect(Renderer::Effect::CreateDebugEffect()) {
    m_RenderQueue.SetRenderer(m_Renderer);
    for (const NodePtr& child : m_Children) child->SetSceneGraph(this);
    g_CurrentSceneGraph = this;
}

// A graph that is no longer current, such as one replaced by its copy, leaves the pointer alone.
SceneGraph::~SceneGraph() {
    // Drawing nodes read the current scene graph; never leave them a dangling one.
    if (g_CurrentSceneGraph == this) g_CurrentSceneGraph = nullptr;
}

SceneGraph* SceneGraph::GetInstance() { return g_CurrentSceneGraph; }

Core::Object* SceneGraph::Clone() { return ENGINE_NEW SceneGraph(*this); }

void SceneGraph::Save(Core::File&) {}
void SceneGraph::Load(Core::File&) {}

std::int32_t SceneGraph::GetNodeType() const { return NodeTypeSceneGraph; }

void SceneGraph::Update(float dt) {
    // Callback and controllers run first, so the boxes computed below can take in what they
    // changed.
    RunUpdateCallback(dt);
    UpdateControllers(dt);
    // The root has no parent: its world matrix stays as it is and its box merges nowhere.
    UpdateBoundsAndChildren(dt);
}

void SceneGraph::Draw() {
    if (m_ShowBounds) QueueDebugBox(m_BoundingVolume, m_DebugEffect);
}

void SceneGraph::Reserved() {}

void SceneGraph::FlushRenderQueue() {
    RenderQueue* queue = RenderQueue::GetInstance();
    if (queue == nullptr) return;
    queue->Render();
    // Without this the next view would draw these items again.
    queue->Clear();
}

void SceneGraph::UpdateScene(float dt) {
    g_CurrentSceneGraph = this;
    Update(dt);
}

void SceneGraph::ClearScreen(const Math::Color& color) {
    if (m_Renderer == nullptr) return;
    const Renderer::RendererSettings settings = m_Renderer->GetSettings();
    Core::SmartPointer<Viewport> viewport(ENGINE_NEW Viewport(0, 0, settings.width, settings.height));
    viewport->Begin(*m_Renderer);
    viewport->SetClearColor(color.r, color.g, color.b, color.a);
    viewport->ClearColorBuffer(*m_Renderer);
    viewport->End(*m_Renderer);
}

void SceneGraph::ReserveDrawing() {
    DrawingSize size;
    AddDrawingSize(size);
    m_RenderQueue.Reserve(size);
}

void SceneGraph::RenderView(const Core::SmartPointer<Camera>& camera, const Core::SmartPointer<Viewport>& viewport) {
    if (m_Renderer == nullptr || !camera || !viewport) return;
    RenderQueue* queue = RenderQueue::GetInstance();
    if (queue != nullptr) queue->SetCamera(camera);
    viewport->Begin(*m_Renderer);
    camera->Apply(*m_Renderer, viewport->GetWidth(), viewport->GetHeight());
    m_ViewFrustum = camera->GetViewFrustum();
    // Sprites only queue themselves here. Drawing waits for FlushRenderQueue, which is why the
    // clear and the background can come after this walk and still lie beneath the scene.
    Render(m_ViewFrustum);
    viewport->Clear(*m_Renderer);
    viewport->DrawBackground();
    FlushRenderQueue();
    camera->Restore(*m_Renderer);
    viewport->End(*m_Renderer);
}

} // namespace Engine
