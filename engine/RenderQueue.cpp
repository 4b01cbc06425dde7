// Render queue: routing of render items into lists, the sorts, and the passes that
// draw them through their effects.
#include "engine/RenderQueue.h"

#include "engine/Camera.h"
#include "engine/SceneGraph.h"
#include "engine/Viewport.h"
#include "math/Matrix4x4.h"
#include "renderer/IRenderer.h"
#include "renderer/ParticleEffect.h"
#include "renderer/Pass.h"
#include "renderer/ScissorState.h"
#include "renderer/States.h"
#include "renderer/Technique.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

// Not owned. Each constructed queue overwrites it, so the newest queue is the current one.
// Destroying an older queue leaves it alone, and destroying the current one sets it to null
// instead of going back to an earlier queue.
RenderQueue* g_CurrentQueue = nullptr;

// Stable bottom-up merge sort: an element of the right run goes first only when
// `before(right, left)` holds. Unlike std::stable_sort it needs no strict weak order,
// which the opaque order (a grouping relation) is not. `scratch` is storage kept by the
// caller; the two vectors may trade places.
template <class T, class Before>
void MergeSort(std::vector<T>& items, std::vector<T>& scratch, Before before) {
    const std::size_t count = items.size();
    if (count < 2) return;
    // The merge writes by index, so the scratch needs the full size first. What it holds
    // afterwards is left over from the merge and carries no meaning.
    scratch.resize(count);
    std::vector<T>* from = &items;
    std::vector<T>* to = &scratch;
    // Runs of `width` sorted entries are merged in pairs and the width doubles. Five entries take
    // three passes, with widths 1, 2 and 4.
    for (std::size_t width = 1; width < count; width *= 2) {
        for (std::size_t start = 0; start < count; start += 2 * width) {
            // Clamping handles a tail shorter than two runs. With five entries and width 2, the
            // block at 4 gets middle = end = 5, so its right run is empty and the entry is simply
            // copied.
            std::size_t middle = std::min(start + width, count);
            std::size_t end = std::min(start + 2 * width, count);
            std::size_t left = start;
            std::size_t right = middle;
            std::size_t out = start;
            while (left < middle && right < end) {
                // On a tie the left entry goes first, which is what keeps equal entries in their
                // queued order.
                if (before((*from)[right], (*from)[left])) {
                    (*to)[out++] = (*from)[right++];
                } else {
                    (*to)[out++] = (*from)[left++];
                }
            }
            while (left < middle) (*to)[out++] = (*from)[left++];
            while (right < end) (*to)[out++] = (*from)[right++];
        }
        std::swap(from, to);
    }
    // After an odd number of passes the result lies in the scratch vector, as it does for five
    // entries, so the two trade storage instead of copying.
    if (from != &items) items.swap(*from);
}

// True when the keys already stand in stable sorted order: no key is below the one before
// it and none is NaN (with a NaN the merge can still move entries).
template <class Entry>
bool KeysInOrder(const std::vector<Entry>& entries) {
    for (std::size_t i = 0; i < entries.size(); ++i) {
        // Only a NaN differs from itself. The test is separate because every `<` with a NaN is
        // false, so the next line would let it through.
        if (entries[i].key != entries[i].key) return false;
        if (i > 0 && entries[i].key < entries[i - 1].key) return false;
    }
    return true;
}

// True when the entries still stand in list order: nothing to move.
template <class Entry>
bool InListOrder(const std::vector<Entry>& entries) {
    // Entries are created with index = position, so an entry whose index differs from its position
    // has been moved by the sort.
    for (std::size_t i = 0; i < entries.size(); ++i) {
        if (entries[i].index != i) return false;
    }
    return true;
}

// What a background or screen object draws with: its texture, and technique 0 and
// pass 0 of its effect (each null when absent).
struct ScreenQuadParts {
    Core::SmartPointer<Renderer::ITexture> texture;
    Core::SmartPointer<Renderer::Technique> technique;
    Core::SmartPointer<Renderer::Pass> pass;
};

ScreenQuadParts PartsOf(Engine::ScreenObject& object) {
    ScreenQuadParts parts;
    parts.texture = object.GetTexture();
    Core::SmartPointer<Renderer::Effect> effect = object.GetEffect();
    if (effect && effect->GetTechniqueCount() > 0) {
        parts.technique = effect->GetTechnique(0);
        // A technique without passes leaves `pass` null while `technique` is set, so callers test
        // each part by itself.
        if (parts.technique && parts.technique->GetPassCount() > 0) parts.pass = parts.technique->GetPass(0);
    }
    return parts;
}

// With a colour array left on, the renderer would take colours from it and not from the current
// colour. The arrays therefore go off before a quad is drawn, and again afterwards.
void ColorArraysOff(Renderer::IRenderer& renderer) {
    renderer.SetColorArray(nullptr);
    renderer.SetSecondaryColorArray(nullptr);
    renderer.SetNormalArray(nullptr);
}

// A background or screen object: its matrices, client arrays and colour, one ranged
// draw when it has indices, then every array off.
void DrawScreenQuad(Renderer::IRenderer& renderer, Engine::ScreenObject& object, std::int32_t primitiveType) {
    renderer.SetWorldMatrix(object.GetTransform());
    renderer.SetTextureMatrix(0, object.GetTextureTransform());
    ColorArraysOff(renderer);
    // A string with no glyph quads has no arrays at all.
    Math::Vector3* corners = object.GetCorners();
    renderer.SetVertexArray(corners != nullptr ? &corners->x : nullptr);
    renderer.SetIndexArray16(object.GetIndices());
    renderer.SetTextureCoordinateArray(0, object.GetTexCoords());
    renderer.SetCurrentColor(object.GetColor());
    renderer.SetPrimitiveType(primitiveType);
    // DrawRange takes the first and last index, both included: six indices give 0 to 5. A count of
    // zero would give a last index of -1, hence the test.
    if (object.GetIndexCount() != 0) renderer.DrawRange(0, object.GetIndexCount() - 1);
    ColorArraysOff(renderer);
    renderer.SetVertexArray(nullptr);
    renderer.SetIndexArray16(nullptr);
    renderer.SetTextureCoordinateArray(0, nullptr);
}

// The whole window as viewport and scissor rectangle with the scissor test off, for
// the passes drawn in window pixels; Restore puts back what Cover replaced.
struct WholeWindow {
    Renderer::ScissorState savedScissor;
    Renderer::Viewport savedViewport;

    // Must run before Restore, since it fills the two saved members. Both are read before the call
    // that overwrites the renderer's viewport and scissor.
    void Cover(Renderer::IRenderer& renderer, int width, int height) {
        renderer.GetScissor(savedScissor);
        savedViewport = renderer.GetViewport();
        Engine::SetViewportAndScissor(renderer, 0, 0, width, height, false);
    }
    void Restore(Renderer::IRenderer& renderer) const {
        renderer.SetViewport(savedViewport);
        renderer.SetScissor(savedScissor);
    }
};

} // namespace

// Counts only in the outermost drawing operation, so that passes calling passes add
// their draws once.
class RenderQueue::DrawTally {
public:
    explicit DrawTally(RenderQueue& queue) : m_Queue(queue) {
        // The depth is raised before the renderer is tested, so it stays balanced with the
        // destructor even without a renderer. When Render calls DrawItems, the depth goes 0, 1, 2,
        // 1, 0: only the step from 0 notes the start count, and only the step back to 0 adds the
        // difference.
        if (m_Queue.m_TallyDepth++ == 0 && m_Queue.m_Renderer != nullptr) {
            m_Queue.m_TallyStart = m_Queue.m_Renderer->GetDrawCallCount();
        }
    }
    ~DrawTally() {
        if (--m_Queue.m_TallyDepth == 0 && m_Queue.m_Renderer != nullptr) {
            m_Queue.m_DrawCount += static_cast<int>(m_Queue.m_Renderer->GetDrawCallCount() - m_Queue.m_TallyStart);
        }
    }
    // A copy would lower the depth a second time for a single raise, so copying is ruled out.
    DrawTally(const DrawTally&) = delete;
    DrawTally& operator=(const DrawTally&) = delete;

private:
    RenderQueue& m_Queue;
};

RenderQueue::RenderQueue() {
    g_CurrentQueue = this;
    // Lines and points are drawn with these two effects whatever effect the item carries; see
    // DrawingEffectOf.
    m_LineEffect = Renderer::Effect::CreateColoredEffect();
    m_PointEffect = Renderer::Effect::CreateColoredEffect();
    m_QuadEffect = Renderer::Effect::CreateTexturedQuadEffect();
    m_BackgroundEffect = Renderer::Effect::CreateBackgroundEffect();
    m_ParticleEffect = Renderer::Effect::CreateParticleEffect();

    m_UnitQuad = ENGINE_NEW Engine::Mesh();
    // Four corners and two triangles over them, so that a batch of quads sends each
    // corner once.
    const float positions[4][2] = {{-0.5f, -0.5f}, {0.5f, -0.5f}, {0.5f, 0.5f}, {-0.5f, 0.5f}};
    // Listed in the same corner order as the positions, so one index picks a matching position and
    // coordinate. The quad is one unit wide and centred on the origin: a world matrix scaling by
    // 64 and 32 puts its corners at x = ±32 and y = ±16.
    const float coordinates[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    for (int i = 0; i < 4; ++i) {
        m_UnitQuad->AddVertex(Math::Vector3(positions[i][0], positions[i][1], 0.0f));
        m_UnitQuad->AddTexCoord(coordinates[i][0], coordinates[i][1]);
    }
    for (std::uint32_t index : {0u, 1u, 2u, 2u, 3u, 0u}) m_UnitQuad->AddIndex(index);
    Engine::MeshSubset subset;
    subset.m_FirstIndex = 0;
    // The last index is inclusive: 0 to 5 is six indices, two whole triangles, as batching
    // requires. They span only four vertices, so RenderBatch sends four per quad.
    subset.m_LastIndex = 5;
    subset.m_Material = -1;
    subset.m_Blended = 1;
    m_UnitQuad->AddSubset(subset);
}

RenderQueue::~RenderQueue() {
    // Nodes queue into the current queue; never leave them a dangling one.
    if (g_CurrentQueue == this) g_CurrentQueue = nullptr;
}

RenderQueue* RenderQueue::GetInstance() { return g_CurrentQueue; }

void RenderQueue::SetCamera(const Core::SmartPointer<Engine::Camera>& camera) { m_Camera = camera; }

// Screen-space items are accepted, drawn and cleared only while this is true: with three
// viewports, at index 2. Without a scene graph the answer is true, so a queue used on its own
// still shows them.
bool RenderQueue::IsLastViewport() {
    Engine::SceneGraph* sceneGraph = Engine::SceneGraph::GetInstance();
    if (sceneGraph == nullptr) return true;
    return sceneGraph->GetCurrentViewportIndex() == sceneGraph->GetViewportCount() - 1;
}

// Picks the list for an item, testing in order: shared quad, screen space, mesh, then bare points
// or lines. Anything else is dropped without a message, as is a screen-space item queued before
// the last viewport. An rvalue is moved into the list, so after push_back only the stored copy may
// be read.
template <class Item>
void RenderQueue::Route(Item&& item) {
    if (item.m_SharedQuad) {
        std::vector<RenderItem>* list = &m_Transparent;
        if (item.m_ScreenSpace) {
            if (!IsLastViewport()) return;
            list = &m_ScreenSpace;
        }
        list->push_back(std::forward<Item>(item));
        // The queue's own effect and unit quad replace whatever the item brought in these two
        // members.
        list->back().m_Effect = m_QuadEffect;
        list->back().m_Mesh = m_UnitQuad;
        return;
    }
    if (item.m_ScreenSpace) {
        if (!IsLastViewport()) return;
        // Read before the push because the item may be moved from there.
        const bool particle = item.m_Particle != 0;
        m_ScreenSpace.push_back(std::forward<Item>(item));
        if (particle) m_ScreenSpace.back().m_Effect = m_ParticleEffect;
        return;
    }
    if (item.m_Mesh) {
        // The opaque sort regroups items by effect and mesh. An effect that asks to keep the order
        // therefore sends its items to the transparent list, even when the subset is not blended.
        const bool keepOrder = item.m_Effect && item.m_Effect->m_KeepOrder != 0;
        // A subset index outside the mesh, such as the default -1, leaves this true and sends the
        // item to the transparent list.
        bool blended = true;
        const int subsetIndex = item.m_MeshSubset;
        if (subsetIndex >= 0 && subsetIndex < item.m_Mesh->GetSubsetCount()) {
            blended = item.m_Mesh->GetSubset(subsetIndex).m_Blended != 0;
        }
        std::vector<RenderItem>& list = !blended && !keepOrder ? m_Opaque : m_Transparent;
        const bool particle = item.m_Particle != 0;
        list.push_back(std::forward<Item>(item));
        if (particle) list.back().m_Effect = m_ParticleEffect;
        return;
    }
    // Without a mesh only types 0 (points) and 1 (lines) are taken, the two for which
    // DrawingEffectOf supplies an effect.
    if (item.m_PrimitiveType == 0 || item.m_PrimitiveType == 1) m_Transparent.push_back(std::forward<Item>(item));
}

void RenderQueue::AddRenderItem(const RenderItem& item) { Route(item); }

void RenderQueue::AddRenderItem(RenderItem&& item) { Route(std::move(item)); }

// Builds the item inside the list, sparing a temporary, and returns it for the caller to fill in.
// The pointer leads into a vector, so it holds only until another item is added to that list or
// the list is sorted or cleared. It is null for a screen-space quad outside the last viewport, and
// callers must test for that.
RenderItem* RenderQueue::AddSharedQuad(std::uint8_t screenSpace) {
    std::vector<RenderItem>* list = &m_Transparent;
    if (screenSpace) {
        if (!IsLastViewport()) return nullptr;
        list = &m_ScreenSpace;
    }
    RenderItem& item = list->emplace_back();
    item.m_Effect = m_QuadEffect;
    item.m_Mesh = m_UnitQuad;
    item.m_SharedQuad = 1;
    item.m_ScreenSpace = screenSpace;
    return &item;
}

void RenderQueue::AddBackground(const Engine::TextRenderContext& background) {
    if (!background.GetTexture()) return;
    m_Backgrounds.push_back(background);
    // The effect is set on the stored copy; the caller's background is const and keeps its own.
    m_Backgrounds.back().SetEffect(m_BackgroundEffect);
}

void RenderQueue::AddScreenObject(const Core::SmartPointer<Engine::ScreenObject>& object) {
    // Objects without an effect are ignored. Accepted ones stay until RenderScreenObjects or
    // ClearScreenObjects; Clear does not touch them.
    if (object && object->HasEffect()) m_ScreenObjects.push_back(object);
}

void RenderQueue::ClearScreenObjects() { m_ScreenObjects.clear(); }

void RenderQueue::Reserve(const Engine::DrawingSize& size) {
    const std::size_t items = size.items;
    const std::size_t screen = size.screenItems;
    // The lists and the scratch each sorted list trades its storage with.
    for (std::vector<RenderItem>* list : {&m_Opaque, &m_Transparent, &m_ItemScratch}) list->reserve(items);
    m_ScreenSpace.reserve(screen);
    // Already reserved for `items` above. This second call matters only when there are more screen
    // items, since reserve never shrinks a vector.
    m_ItemScratch.reserve(screen);
    // A view's viewport hands in its one background.
    m_Backgrounds.reserve(1);
    // One pair of entry vectors serves all the sorts in turn, so the longest list sets their size.
    const std::size_t entries = std::max({items, screen, m_ScreenObjects.size()});
    m_SortEntries.reserve(entries);
    m_SortScratch.reserve(entries);
    const auto limit = static_cast<std::size_t>(Engine::RenderBatch::kMaxVertices);
    // Clamped while still size_t, so a huge count cannot overflow the conversion to int.
    // RenderBatch holds at most kMaxVertices of each in any case.
    m_Batch.Reserve(static_cast<int>(std::min(size.vertices, limit)), static_cast<int>(std::min(size.indices, limit)));
}

// Counts capacity, not size, so the figure does not fall when the lists are cleared. Memory owned
// by the elements themselves is not included.
std::size_t RenderQueue::GetStorageBytes() const {
    std::size_t bytes = 0;
    for (const std::vector<RenderItem>* list : {&m_Opaque, &m_Transparent, &m_ScreenSpace, &m_ItemScratch})
        bytes += list->capacity() * sizeof(RenderItem);
    bytes += (m_SortEntries.capacity() + m_SortScratch.capacity()) * sizeof(SortEntry);
    bytes += m_ObjectScratch.capacity() * sizeof(m_ObjectScratch[0]) +
             m_ScreenObjects.capacity() * sizeof(m_ScreenObjects[0]) +
             m_Backgrounds.capacity() * sizeof(Engine::TextRenderContext);
    return bytes + m_Batch.GetStorageBytes();
}

// Orders by effect, then mesh, then subset, with a missing effect or mesh first. Two different
// non-null effects, or meshes, are not before each other either way round, so the merge leaves
// such a pair as it stands.
bool RenderQueue::OpaqueBefore(const RenderItem& a, const RenderItem& b) {
    if (!a.m_Effect && b.m_Effect) return true;
    if (a.m_Effect != b.m_Effect) return false;
    if (!a.m_Mesh && b.m_Mesh) return true;
    if (a.m_Mesh != b.m_Mesh) return false;
    // Compared as unsigned, so subset -1 becomes 4294967295 and sorts after subset 0 and all other
    // real subsets.
    return static_cast<std::uint32_t>(a.m_MeshSubset) < static_cast<std::uint32_t>(b.m_MeshSubset);
}

// The lists are sorted as (key, index) entries and then put into the entries' order
// once, instead of moving whole items at every step of the merge.
void RenderQueue::PutInOrder(std::vector<RenderItem>& items) {
    // Relies on m_SortEntries having been built from this same list, with one entry per item.
    if (InListOrder(m_SortEntries)) return;
    m_ItemScratch.clear();
    // Position k receives the item named by entry k: indices 2, 0, 1 put the old third item first.
    for (const SortEntry& entry : m_SortEntries) m_ItemScratch.push_back(items[entry.index]);
    items.swap(m_ItemScratch);
    // Lets go of the references held by the old items but keeps the storage for the next sort.
    m_ItemScratch.clear();
}

void RenderQueue::SortByDepth(std::vector<RenderItem>& items) {
    const Math::Vector3 origin(0.0f, 0.0f, 0.0f);
    m_SortEntries.clear();
    for (std::size_t i = 0; i < items.size(); ++i) {
        RenderItem& item = items[i];
        // The key is the world-space z of the item's own origin, and the camera does not enter
        // into it. Lower z is drawn first: keys -5, 2, -1 give the order 0, 2, 1.
        item.m_DepthKey = Math::TransformPoint(item.m_WorldMatrix, origin).z;
        m_SortEntries.push_back(SortEntry{item.m_DepthKey, static_cast<std::uint32_t>(i)});
    }
    // Items of one depth, or queued back to front already, need no sort.
    if (KeysInOrder(m_SortEntries)) return;
    MergeSort(m_SortEntries, m_SortScratch, [](const SortEntry& a, const SortEntry& b) { return a.key < b.key; });
    PutInOrder(items);
}

void RenderQueue::SortOpaqueItems() {
    m_SortEntries.clear();
    // The key is unused here. The comparison looks the items up by index, which works because the
    // items stay in place until PutInOrder.
    for (std::size_t i = 0; i < m_Opaque.size(); ++i) m_SortEntries.push_back(SortEntry{0.0f, static_cast<std::uint32_t>(i)});
    const std::vector<RenderItem>& items = m_Opaque;
    MergeSort(m_SortEntries, m_SortScratch, [&items](const SortEntry& a, const SortEntry& b) {
        return OpaqueBefore(items[a.index], items[b.index]);
    });
    PutInOrder(m_Opaque);
}

void RenderQueue::SortTransparentItems() { SortByDepth(m_Transparent); }

void RenderQueue::SortScreenSpaceItems() { SortByDepth(m_ScreenSpace); }

// Draws one viewport: backgrounds, then opaque items, then transparent ones, so that blending
// mixes with what is already behind them. Screen-space items come last, over the final viewport
// only. The lists are left filled; Clear empties them. Screen objects are a separate pass,
// RenderScreenObjects.
void RenderQueue::Render() {
    if (m_Renderer == nullptr) return;
    DrawTally tally(*this);
    DrawBackgrounds();
    SortOpaqueItems();
    DrawItems(m_Opaque);
    SortTransparentItems();
    DrawItems(m_Transparent);
    // Items leave their own texture matrix on unit 0, so it is set back to identity here.
    m_Renderer->SetTextureMatrix(0, Math::Matrix4x4());
    if (IsLastViewport()) DrawScreenSpaceItems();
}

void RenderQueue::Clear() {
    m_Opaque.clear();
    m_Transparent.clear();
    m_Backgrounds.clear();
    // Outside the last viewport the screen-space list is left as it is, matching the rule by which
    // it is filled and drawn.
    if (IsLastViewport()) m_ScreenSpace.clear();
}

// Uses the renderer without testing it, so it must be called with one set; Render has checked by
// then.
void RenderQueue::DrawBackgrounds() {
    if (m_Backgrounds.empty()) return;
    DrawTally tally(*this);
    Renderer::IRenderer& renderer = *m_Renderer;
    const Renderer::Viewport viewport = renderer.GetViewport();
    const Math::Matrix4x4 savedView = renderer.GetViewMatrix();
    const Math::Matrix4x4 savedProjection = renderer.GetProjectionMatrix();
    renderer.SetViewMatrix(Math::Matrix4x4());
    // One unit is one window pixel, with the viewport's offset included: a viewport at x = 400 and
    // 400 wide covers 400 to 800.
    renderer.SetProjectionMatrix(Math::Matrix4x4::Orthographic2D(
        static_cast<float>(viewport.x), static_cast<float>(viewport.x + viewport.width),
        static_cast<float>(viewport.y), static_cast<float>(viewport.y + viewport.height)));

    // Binding, saving and applying happen only when they change from one background
    // to the next.
    const std::size_t count = m_Backgrounds.size();
    // Starts empty, so the first background binds, saves and applies whatever parts it has.
    ScreenQuadParts previous;
    ScreenQuadParts current = PartsOf(m_Backgrounds[0]);
    for (std::size_t i = 0; i < count; ++i) {
        Engine::TextRenderContext& background = m_Backgrounds[i];
        ScreenQuadParts next;
        // Stays empty after the last background, which makes the comparisons below restore the
        // states and unbind the texture.
        if (i + 1 < count) next = PartsOf(m_Backgrounds[i + 1]);

        if (current.texture && current.texture != previous.texture) renderer.SetTexture(0, current.texture);
        if (current.technique && current.technique != previous.technique) current.technique->SaveStates();
        if (current.pass && current.pass != previous.pass) current.pass->Apply();

        DrawScreenQuad(renderer, background, 4);

        // Restored before the next technique saves its own, so saves never nest. Two neighbours
        // with one technique share a single save and restore.
        if (current.technique && current.technique != next.technique) current.technique->RestoreStates();
        if (current.texture && current.texture != next.texture) renderer.SetTexture(0, nullptr);
        previous = current;
        current = next;
    }

    renderer.SetTextureMatrix(0, Math::Matrix4x4());
    renderer.SetProjectionMatrix(savedProjection);
    renderer.SetViewMatrix(savedView);
}

// Covers the state BeginBatch sets once for the whole run. World matrix, texture matrix and colour
// are left out because RenderBatch writes them into each vertex.
bool RenderQueue::BatchKey::operator==(const BatchKey& other) const {
    return effect == other.effect && texture == other.texture && sourceBlend == other.sourceBlend &&
           destinationBlend == other.destinationBlend && noView == other.noView && particle == other.particle;
}

Renderer::Effect* RenderQueue::DrawingEffectOf(const RenderItem& item) const {
    if (item.m_PrimitiveType == 1) return m_LineEffect.Get();
    if (item.m_PrimitiveType == 0) return m_PointEffect.Get();
    return item.m_Effect.Get();
}

RenderQueue::BatchKey RenderQueue::KeyOf(const RenderItem& item, Renderer::Effect& effect) {
    BatchKey key;
    key.effect = &effect;
    // Read from the effect as it stands now. Shared quads all use one effect, so DrawItems must
    // store the item's texture in it before asking for the key.
    key.texture = effect.GetTexture(Renderer::kEffectDrawTextureSlot).Get();
    key.noView = item.m_NoView;
    key.particle = item.m_Particle;
    // Other items keep the key's default blend codes, so a difference in codes they do not use
    // cannot split a run.
    if (item.m_Particle) {
        key.sourceBlend = item.m_SourceBlend;
        key.destinationBlend = item.m_DestinationBlend;
    }
    return key;
}

// Draws the list in order, gathering neighbours with equal keys into one draw. Three shared quads
// with textures A, A, B give two draws: the second joins the first, and the third closes that
// batch and opens its own. A batch is closed before anything else is drawn, so the sorted order
// holds on screen.
void RenderQueue::DrawItems(std::vector<RenderItem>& items) {
    if (items.empty() || m_Renderer == nullptr) return;
    DrawTally tally(*this);
    Renderer::IRenderer& renderer = *m_Renderer;
    const Math::Matrix4x4 savedView = renderer.GetViewMatrix();
    for (RenderItem& item : items) {
        if ((item.m_SharedQuad || item.m_Particle) && item.m_Effect) item.m_Effect->SetTexture(1, item.m_Texture);
        Renderer::Effect* effect = DrawingEffectOf(item);
        const bool drawable = effect != nullptr && effect->GetTechniqueCount() > 0;
        if (m_Batching && drawable && item.m_Mesh && item.m_PrimitiveType == Renderer::Primitive::Triangles) {
            const BatchKey key = KeyOf(item, *effect);
            if (m_BatchOpen && !(key == m_BatchKey)) EndBatch(savedView);
            if (m_BatchOpen) {
                if (m_Batch.Append(*item.m_Mesh, item.m_MeshSubset, item.m_WorldMatrix, item.m_TextureMatrix,
                                   item.m_Color)) {
                    m_BatchLast = &item;
                    continue;
                }
                // Full, or geometry that needs its own matrices: the run ends here.
                EndBatch(savedView);
            }
            // Tried before any renderer state is set. On failure the batch is still empty and the
            // item is drawn alone below.
            if (m_Batch.Append(*item.m_Mesh, item.m_MeshSubset, item.m_WorldMatrix, item.m_TextureMatrix,
                               item.m_Color)) {
                // Set before BeginBatch, because EndBatch reads the key to decide whether the view
                // matrix must be put back.
                m_BatchKey = key;
                // On false the effect's states are already applied, so the item is drawn at once
                // under them with its own matrices. The batch is cleared first so that EndBatch
                // only restores and does not draw the item twice.
                if (!BeginBatch(item, *effect, savedView)) {
                    m_Batch.Clear();
                    DrawItemGeometry(item);
                    EndBatch(savedView);
                }
                continue;
            }
        }
        if (m_BatchOpen) EndBatch(savedView);
        // A null effect tells DrawItem that there is nothing to draw with, either no effect or one
        // without techniques.
        DrawItem(item, drawable ? effect : nullptr, savedView);
    }
    if (m_BatchOpen) EndBatch(savedView);
}

// Sets up the state for a run from its first item, and returns whether more items may be gathered
// under it. The state is set either way, so EndBatch must follow in both cases.
bool RenderQueue::BeginBatch(RenderItem& item, Renderer::Effect& effect, const Math::Matrix4x4& savedView) {
    Renderer::IRenderer& renderer = *m_Renderer;
    m_BatchOpen = true;
    m_BatchLast = &item;
    if (item.m_NoView) renderer.SetViewMatrix(Math::Matrix4x4());
    // Kept in a member because EndBatch has to restore the states of this same technique.
    m_BatchTechnique = effect.GetTechnique(0);
    Core::SmartPointer<Renderer::Pass> pass;
    if (m_BatchTechnique && m_BatchTechnique->GetPassCount() > 0) pass = m_BatchTechnique->GetPass(0);
    renderer.SetPrimitiveType(item.m_PrimitiveType);
    renderer.SetTexture(0, effect.GetTexture(Renderer::kEffectDrawTextureSlot));
    if (item.m_Particle) {
        // The cast fails when a particle item carries another kind of effect, as a shared quad
        // marked as particle does. The blend codes are then skipped, and Update still runs.
        if (auto* particleEffect = dynamic_cast<Renderer::ParticleEffect*>(&effect)) {
            particleEffect->m_SourceFactor = item.m_SourceBlend;
            particleEffect->m_DestinationFactor = item.m_DestinationBlend;
        }
        effect.Update();
    }
    if (m_BatchTechnique) m_BatchTechnique->SaveStates();
    if (pass) pass->Apply();

    // With lighting the normal goes through each item's matrix, and generated texture
    // coordinates come from eye positions through each item's texture matrix: such items
    // cannot share one set of matrices.
    Renderer::LightingState lighting;
    // Read after the pass is applied, since the pass may be what switches lighting or generated
    // coordinates on.
    renderer.GetLighting(lighting);
    Renderer::TextureUnit0State unit;
    renderer.GetTextureUnit0(unit);
    return lighting.m_Enabled == 0 && unit.m_GenerateCoordinates == 0;
}

void RenderQueue::EndBatch(const Math::Matrix4x4& savedView) {
    Renderer::IRenderer& renderer = *m_Renderer;
    // Empty when BeginBatch refused the run; the states below still have to be undone.
    if (!m_Batch.IsEmpty()) {
        m_Batch.Draw(renderer);
        // The renderer is left as drawing the last item on its own leaves it.
        renderer.SetCurrentColor(m_BatchLast->m_Color);
        renderer.SetWorldMatrix(m_BatchLast->m_WorldMatrix);
        renderer.SetTextureMatrix(0, m_BatchLast->m_TextureMatrix);
        m_Batch.Clear();
    }
    if (m_BatchTechnique) m_BatchTechnique->RestoreStates();
    renderer.SetTexture(0, nullptr);
    // Every item of the run has the same m_NoView, so the key can answer for all of them.
    if (m_BatchKey.noView) renderer.SetViewMatrix(savedView);
    m_BatchTechnique = nullptr;
    m_BatchLast = nullptr;
    m_BatchOpen = false;
}

// Expects the primitive type, texture and pass to be set already, by DrawItem or BeginBatch. It
// sets only the item's own arrays, colour and matrices.
void RenderQueue::DrawItemGeometry(RenderItem& item) {
    Renderer::IRenderer& renderer = *m_Renderer;
    if (item.m_Mesh) {
        // A mesh with a vertex buffer draws from it; one without sets client arrays.
        Engine::Mesh& mesh = *item.m_Mesh;
        const bool buffered = mesh.HasVertexBuffer();
        if (buffered) {
            mesh.BindBuffers(renderer);
        } else {
            mesh.Bind(renderer);
        }
        renderer.SetCurrentColor(item.m_Color);
        renderer.SetWorldMatrix(item.m_WorldMatrix);
        renderer.SetTextureMatrix(0, item.m_TextureMatrix);
        if (buffered) {
            mesh.DrawSubsetFromBuffers(renderer, item.m_MeshSubset);
            mesh.UnbindBuffers(renderer);
        } else {
            mesh.DrawSubset(renderer, item.m_MeshSubset);
            mesh.Unbind(renderer);
        }
    } else {
        // Items without a mesh have positions only. The unit-0 texture matrix is not set for them,
        // so the previous one stays.
        renderer.SetWorldMatrix(item.m_WorldMatrix);
        renderer.SetVertexArray(item.m_Vertices);
        renderer.SetCurrentColor(item.m_Color);
        renderer.DrawCount(item.m_VertexCount);
        renderer.SetVertexArray(nullptr);
        renderer.SetColorArray(nullptr);
    }
}

void RenderQueue::DrawItem(RenderItem& item, Renderer::Effect* effect, const Math::Matrix4x4& savedView) {
    Renderer::IRenderer& renderer = *m_Renderer;
    if (item.m_NoView) renderer.SetViewMatrix(Math::Matrix4x4());
    if (effect == nullptr) {
        // An item of another type must carry an effect; without one it cannot draw.
        if (item.m_NoView) renderer.SetViewMatrix(savedView);
        return;
    }
    Core::SmartPointer<Renderer::Technique> technique = effect->GetTechnique(0);
    Core::SmartPointer<Renderer::ITexture> texture = effect->GetTexture(Renderer::kEffectDrawTextureSlot);
    Core::SmartPointer<Renderer::Pass> pass;
    if (technique && technique->GetPassCount() > 0) pass = technique->GetPass(0);

    renderer.SetPrimitiveType(item.m_PrimitiveType);
    renderer.SetTexture(0, texture);
    if (item.m_Particle) {
        if (auto* particleEffect = dynamic_cast<Renderer::ParticleEffect*>(effect)) {
            particleEffect->m_SourceFactor = item.m_SourceBlend;
            particleEffect->m_DestinationFactor = item.m_DestinationBlend;
        }
        effect->Update();
    }
    // Saved before the pass changes anything and restored after the draw, so one item's states do
    // not reach the next.
    if (technique) technique->SaveStates();
    if (pass) pass->Apply();

    DrawItemGeometry(item);

    if (technique) technique->RestoreStates();
    renderer.SetTexture(0, nullptr);
    if (item.m_NoView) renderer.SetViewMatrix(savedView);
}

void RenderQueue::DrawScreenSpaceItems() {
    if (m_Renderer == nullptr) return;
    DrawTally tally(*this);
    Renderer::IRenderer& renderer = *m_Renderer;
    const Renderer::RendererSettings settings = renderer.GetSettings();
    const int width = settings.width;
    const int height = settings.height;

    WholeWindow window;
    window.Cover(renderer, width, height);

    // Sorted here and not in Render, because this list is drawn for the last viewport alone.
    SortScreenSpaceItems();

    const Math::Matrix4x4 savedView = renderer.GetViewMatrix();
    const Math::Matrix4x4 savedProjection = renderer.GetProjectionMatrix();
    // A window of height 0 would divide by zero, so the aspect falls back to 1.
    const float aspect = height != 0 ? static_cast<float>(width) / static_cast<float>(height) : 1.0f;
    renderer.SetProjectionMatrix(Math::Matrix4x4::Perspective(45.0f, aspect, 1.0f, 10000.0f));
    // The distance at which the plane z = 0 shows exactly `height` pixels vertically.
    const float distance = static_cast<float>(height) / (2.0f * std::tan(3.14159265f / 8.0f));
    // Half of the 45 degree angle is pi / 8, whose tangent is about 0.4142. A height of 600 gives
    // 600 / 0.8284, about 724. At z = 0 an 800 x 600 window then shows x from -400 to 400 and y
    // from -300 to 300, with the origin in the centre.
    renderer.SetViewMatrix(Math::Matrix4x4::Translation(0.0f, 0.0f, -distance));

    // DrawItems takes the current view as the one to return to after m_NoView items, so the view
    // above must be set first.
    DrawItems(m_ScreenSpace);

    renderer.SetViewMatrix(savedView);
    renderer.SetProjectionMatrix(savedProjection);
    window.Restore(renderer);
}

void RenderQueue::DrawQuadObject(Engine::ScreenObject& object) {
    Renderer::IRenderer& renderer = *m_Renderer;
    // Runs before the parts, arrays and colour are read, so anything it changes counts for this
    // draw.
    object.PreDraw();
    const ScreenQuadParts parts = PartsOf(object);
    if (parts.texture) renderer.SetTexture(0, parts.texture);
    if (parts.technique) parts.technique->SaveStates();
    if (parts.pass) parts.pass->Apply();

    DrawScreenQuad(renderer, object, object.GetPrimitiveType());

    if (parts.technique) parts.technique->RestoreStates();
    if (parts.texture) renderer.SetTexture(0, nullptr);
}

void RenderQueue::RenderScreenObjects() {
    if (m_Renderer == nullptr) {
        // Dropped even though nothing is drawn; otherwise the list would grow with every frame's
        // additions.
        m_ScreenObjects.clear();
        return;
    }
    DrawTally tally(*this);
    m_SortEntries.clear();
    for (std::size_t i = 0; i < m_ScreenObjects.size(); ++i) {
        m_SortEntries.push_back(SortEntry{m_ScreenObjects[i]->GetDepth(), static_cast<std::uint32_t>(i)});
    }
    // Lower depths are drawn first, and objects of equal depth keep the order in which they were
    // added.
    MergeSort(m_SortEntries, m_SortScratch, [](const SortEntry& a, const SortEntry& b) { return a.key < b.key; });
    if (!InListOrder(m_SortEntries)) {
        m_ObjectScratch.clear();
        for (const SortEntry& entry : m_SortEntries) m_ObjectScratch.push_back(m_ScreenObjects[entry.index]);
        m_ScreenObjects.swap(m_ObjectScratch);
        m_ObjectScratch.clear();
    }

    Renderer::IRenderer& renderer = *m_Renderer;
    const Renderer::RendererSettings settings = renderer.GetSettings();
    const int width = settings.width;
    const int height = settings.height;

    WholeWindow window;
    window.Cover(renderer, width, height);
    const Math::Matrix4x4 savedView = renderer.GetViewMatrix();
    renderer.SetViewMatrix(Math::Matrix4x4());
    const Math::Matrix4x4 savedProjection = renderer.GetProjectionMatrix();
    // Here the origin is the bottom-left corner of the window and one unit is one pixel, unlike
    // the screen-space items, whose origin is the centre.
    renderer.SetProjectionMatrix(
        Math::Matrix4x4::Orthographic2D(0.0f, static_cast<float>(width), 0.0f, static_cast<float>(height)));

    for (std::size_t i = 0; i < m_ScreenObjects.size(); ++i) {
        Core::SmartPointer<Engine::ScreenObject> object = m_ScreenObjects[i];
        DrawQuadObject(*object);
    }

    renderer.SetTextureMatrix(0, Math::Matrix4x4());
    renderer.SetProjectionMatrix(savedProjection);
    renderer.SetViewMatrix(savedView);
    window.Restore(renderer);
    // The list serves one call only: an object must be added again to be drawn the next time.
    m_ScreenObjects.clear();
}
