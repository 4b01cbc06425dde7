// Deferred drawing of one view: scene nodes hand render items to the queue, which
// routes them into lists, sorts them and draws them at the end of the viewport.
// A second list holds the GUI's screen objects, drawn once per frame.
#pragma once

#include "core/SmartPointer.h"
#include "engine/Mesh.h"
#include "engine/RenderItem.h"
#include "engine/ScreenObject.h"
#include "engine/TextRenderContext.h"
#include "renderer/Effect.h"

#include <vector>

namespace Renderer {
class IRenderer;
}

namespace Engine {
class Camera;
}

class RenderQueue {
public:
    RenderQueue();
    ~RenderQueue();
    RenderQueue(const RenderQueue&) = delete;
    RenderQueue& operator=(const RenderQueue&) = delete;

    // The most recently constructed queue.
    static RenderQueue* GetInstance();

    void SetRenderer(Renderer::IRenderer* renderer) { m_Renderer = renderer; }
    Renderer::IRenderer* GetRenderer() const { return m_Renderer; }
    void SetCamera(const Core::SmartPointer<Engine::Camera>& camera);

    // Copies the item into the list it belongs to, or drops it.
    void AddRenderItem(const RenderItem& item);
    // Kept only with a texture; it is drawn with the queue's background effect.
    void AddBackground(const Engine::TextRenderContext& background);
    // Kept only when the object has an effect.
    void AddScreenObject(const Core::SmartPointer<Engine::ScreenObject>& object);
    void ClearScreenObjects();

    void Render();
    void Clear();
    void RenderScreenObjects();

    // The passes of Render, public for callers that draw one list on its own.
    void DrawBackgrounds();
    void DrawItems(std::vector<RenderItem>& items);
    void DrawScreenSpaceItems();
    void SortOpaqueItems();
    void SortTransparentItems();
    void SortScreenSpaceItems();

    const std::vector<RenderItem>& GetOpaqueItems() const { return m_Opaque; }
    const std::vector<RenderItem>& GetTransparentItems() const { return m_Transparent; }
    const std::vector<RenderItem>& GetScreenSpaceItems() const { return m_ScreenSpace; }
    const std::vector<Engine::TextRenderContext>& GetBackgrounds() const { return m_Backgrounds; }
    const std::vector<Core::SmartPointer<Engine::ScreenObject>>& GetScreenObjects() const { return m_ScreenObjects; }

    const Core::SmartPointer<Renderer::Effect>& GetLineEffect() const { return m_LineEffect; }
    const Core::SmartPointer<Renderer::Effect>& GetPointEffect() const { return m_PointEffect; }
    const Core::SmartPointer<Renderer::Effect>& GetQuadEffect() const { return m_QuadEffect; }
    const Core::SmartPointer<Renderer::Effect>& GetBackgroundEffect() const { return m_BackgroundEffect; }
    const Core::SmartPointer<Renderer::Effect>& GetParticleEffect() const { return m_ParticleEffect; }
    const Core::SmartPointer<Engine::Mesh>& GetUnitQuad() const { return m_UnitQuad; }

    // Draws issued since the last reset (one per item, background and screen object).
    int GetDrawCount() const { return m_DrawCount; }
    void ResetDrawCount() { m_DrawCount = 0; }

    // The opaque order: true when a goes before b.
    static bool OpaqueBefore(const RenderItem& a, const RenderItem& b);

private:
    // True while the current scene graph draws its last viewport.
    static bool IsLastViewport();
    static void ComputeDepthKeys(std::vector<RenderItem>& items);
    void DrawQuadObject(Engine::ScreenObject& object);

    Renderer::IRenderer* m_Renderer = nullptr;
    Core::SmartPointer<Engine::Camera> m_Camera;
    std::vector<RenderItem> m_Opaque;
    std::vector<RenderItem> m_ScreenSpace;
    std::vector<RenderItem> m_Transparent;
    std::vector<Core::SmartPointer<Engine::ScreenObject>> m_ScreenObjects;
    std::vector<Engine::TextRenderContext> m_Backgrounds;
    Core::SmartPointer<Renderer::Effect> m_LineEffect;
    Core::SmartPointer<Renderer::Effect> m_PointEffect;
    Core::SmartPointer<Renderer::Effect> m_QuadEffect;
    Core::SmartPointer<Renderer::Effect> m_BackgroundEffect;
    Core::SmartPointer<Renderer::Effect> m_ParticleEffect;
    Core::SmartPointer<Engine::Mesh> m_UnitQuad;
    int m_DrawCount = 0;
};
