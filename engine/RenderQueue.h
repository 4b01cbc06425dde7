// Deferred drawing of one view: scene nodes hand render items to the queue, which
// routes them into lists, sorts them and draws them at the end of the viewport, runs of
// consecutive items that draw alike as one batch. A second list holds the GUI's screen
// objects, drawn once per frame.
#pragma once

#include "core/SmartPointer.h"
#include "engine/DrawingSize.h"
#include "engine/Mesh.h"
#include "engine/RenderBatch.h"
#include "engine/RenderItem.h"
#include "engine/ScreenObject.h"
#include "engine/TextRenderContext.h"
#include "renderer/Effect.h"

#include <cstdint>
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

    // Copies (or moves) the item into the list it belongs to, or drops it.
    void AddRenderItem(const RenderItem& item);
    void AddRenderItem(RenderItem&& item);
    // The item of a shared quad (a sprite's frame) made in place in the list it belongs
    // to, with the queue's quad effect and unit quad, for the caller to fill in; null when
    // it is dropped (a screen-space quad outside the last viewport). The same item as
    // AddRenderItem makes of one with m_SharedQuad set, without building it twice.
    RenderItem* AddSharedQuad(std::uint8_t screenSpace);
    // Kept only with a texture; it is drawn with the queue's background effect.
    void AddBackground(const Engine::TextRenderContext& background);
    // Kept only when the object has an effect.
    void AddScreenObject(const Core::SmartPointer<Engine::ScreenObject>& object);
    void ClearScreenObjects();

    void Render();
    void Clear();
    void RenderScreenObjects();

    // Makes room in the lists, the sort storage and the batch's arrays for a view that
    // queues `size`; they never shrink. A level's scene asks for it once the level has
    // loaded (SceneGraph::ReserveDrawing), so that its play draws into storage made then.
    void Reserve(const Engine::DrawingSize& size);
    // Bytes the lists, the sort storage and the batch's arrays hold room for: it grows
    // only while a view queues more than they have held.
    std::size_t GetStorageBytes() const;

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

    // Draw calls the renderer issued for the queue since the last reset.
    int GetDrawCount() const { return m_DrawCount; }
    void ResetDrawCount() { m_DrawCount = 0; }

    // On (the default): consecutive items with the same drawing effect, texture and
    // view, whose geometry allows it, are drawn as one batch, their vertices moved by
    // their matrices here. Off: every item is drawn on its own, the driver applying its
    // matrices. Order and states are the same either way, and so is the picture; only
    // an edge lying within rounding of a pixel centre can fall the other way, which
    // whole-pixel placements never do.
    void SetBatching(bool batching) { m_Batching = batching; }
    bool IsBatching() const { return m_Batching; }

    // The opaque order: true when a goes before b.
    static bool OpaqueBefore(const RenderItem& a, const RenderItem& b);

private:
    // A sort key and the position of its element in the list being sorted.
    struct SortEntry {
        float key;
        std::uint32_t index;
    };
    // What decides whether an item may join the open batch.
    struct BatchKey {
        Renderer::Effect* effect = nullptr;
        Renderer::ITexture* texture = nullptr;
        std::int32_t sourceBlend = 0;
        std::int32_t destinationBlend = 0;
        std::uint8_t noView = 0;
        std::uint8_t particle = 0;
        bool operator==(const BatchKey& other) const;
    };
    // Adds the renderer's draw calls made while the outermost drawing operation runs.
    class DrawTally;

    template <class Item>
    void Route(Item&& item);
    // True while the current scene graph draws its last viewport.
    static bool IsLastViewport();
    static BatchKey KeyOf(const RenderItem& item, Renderer::Effect& effect);
    // The effect an item draws with: the line or point effect for those types.
    Renderer::Effect* DrawingEffectOf(const RenderItem& item) const;
    // The depth keys of the list, sorted stably, and the list put into their order.
    void SortByDepth(std::vector<RenderItem>& items);
    void PutInOrder(std::vector<RenderItem>& items);
    // One item with its own save, apply, draw and restore.
    void DrawItem(RenderItem& item, Renderer::Effect* effect, const Math::Matrix4x4& savedView);
    void DrawItemGeometry(RenderItem& item);
    // Binds, saves and applies for `item`, which begins the batch; false when the
    // applied states make the item's matrices matter beyond its vertices (lighting,
    // generated texture coordinates): the item is then drawn on its own.
    bool BeginBatch(RenderItem& item, Renderer::Effect& effect, const Math::Matrix4x4& savedView);
    void EndBatch(const Math::Matrix4x4& savedView);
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
    int m_TallyDepth = 0;
    std::int64_t m_TallyStart = 0;
    bool m_Batching = true;

    // The open batch: its key, the technique to restore, and its last item (in the list
    // being drawn, which stays put meanwhile), whose colour and matrices the renderer
    // holds after the batch as after that item.
    bool m_BatchOpen = false;
    BatchKey m_BatchKey;
    Core::SmartPointer<Renderer::Technique> m_BatchTechnique;
    const RenderItem* m_BatchLast = nullptr;
    Engine::RenderBatch m_Batch;

    // Sorting storage kept from frame to frame, so that a steady frame allocates nothing.
    std::vector<SortEntry> m_SortEntries;
    std::vector<SortEntry> m_SortScratch;
    std::vector<RenderItem> m_ItemScratch;
    std::vector<Core::SmartPointer<Engine::ScreenObject>> m_ObjectScratch;
};
