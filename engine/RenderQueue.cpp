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
#include "renderer/Technique.h"

#include <cmath>

namespace {

RenderQueue* g_CurrentQueue = nullptr;

// Stable bottom-up merge sort: an element of the right run goes first only when
// `before(right, left)` holds. Unlike std::stable_sort it needs no strict weak order,
// which the opaque order (a grouping relation) is not.
template <class T, class Before>
void MergeSort(std::vector<T>& items, Before before) {
    const std::size_t count = items.size();
    if (count < 2) return;
    std::vector<T> scratch(count);
    std::vector<T>* from = &items;
    std::vector<T>* to = &scratch;
    for (std::size_t width = 1; width < count; width *= 2) {
        for (std::size_t start = 0; start < count; start += 2 * width) {
            std::size_t middle = std::min(start + width, count);
            std::size_t end = std::min(start + 2 * width, count);
            std::size_t left = start;
            std::size_t right = middle;
            std::size_t out = start;
            while (left < middle && right < end) {
                if (before((*from)[right], (*from)[left])) {
                    (*to)[out++] = std::move((*from)[right++]);
                } else {
                    (*to)[out++] = std::move((*from)[left++]);
                }
            }
            while (left < middle) (*to)[out++] = std::move((*from)[left++]);
            while (right < end) (*to)[out++] = std::move((*from)[right++]);
        }
        std::swap(from, to);
    }
    if (from != &items) items.swap(*from);
}

bool DepthBefore(const RenderItem& a, const RenderItem& b) { return a.m_DepthKey < b.m_DepthKey; }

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
        if (parts.technique && parts.technique->GetPassCount() > 0) parts.pass = parts.technique->GetPass(0);
    }
    return parts;
}

void ColorArraysOff(Renderer::IRenderer& renderer) {
    renderer.SetColorArray(nullptr);
    renderer.SetSecondaryColorArray(nullptr);
    renderer.SetNormalArray(nullptr);
}

// A background or screen object: its matrices, client arrays and colour, one ranged
// draw when it has indices, then every array off. Returns whether it drew.
bool DrawScreenQuad(Renderer::IRenderer& renderer, Engine::ScreenObject& object, std::int32_t primitiveType) {
    renderer.SetWorldMatrix(object.GetTransform());
    renderer.SetTextureMatrix(0, object.GetTextureTransform());
    ColorArraysOff(renderer);
    renderer.SetVertexArray(&object.GetCorners()[0].x);
    renderer.SetIndexArray16(object.GetIndices());
    renderer.SetTextureCoordinateArray(0, object.GetTexCoords());
    renderer.SetCurrentColor(object.GetColor());
    renderer.SetPrimitiveType(primitiveType);
    const bool draws = object.GetIndexCount() != 0;
    if (draws) renderer.DrawRange(0, object.GetIndexCount() - 1);
    ColorArraysOff(renderer);
    renderer.SetVertexArray(nullptr);
    renderer.SetIndexArray16(nullptr);
    renderer.SetTextureCoordinateArray(0, nullptr);
    return draws;
}

// The whole window as viewport and scissor rectangle with the scissor test off, for
// the passes drawn in window pixels; Restore puts back what Cover replaced.
struct WholeWindow {
    Renderer::ScissorState savedScissor;
    Renderer::Viewport savedViewport;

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

RenderQueue::RenderQueue() {
    g_CurrentQueue = this;
    m_LineEffect = Renderer::Effect::CreateColoredEffect();
    m_PointEffect = Renderer::Effect::CreateColoredEffect();
    m_QuadEffect = Renderer::Effect::CreateTexturedQuadEffect();
    m_BackgroundEffect = Renderer::Effect::CreateBackgroundEffect();
    m_ParticleEffect = Renderer::Effect::CreateParticleEffect();

    m_UnitQuad = ENGINE_NEW Engine::Mesh();
    const float positions[6][2] = {{-0.5f, -0.5f}, {0.5f, -0.5f}, {0.5f, 0.5f},
                                   {0.5f, 0.5f},   {-0.5f, 0.5f}, {-0.5f, -0.5f}};
    const float coordinates[6][2] = {{0, 0}, {1, 0}, {1, 1}, {1, 1}, {0, 1}, {0, 0}};
    for (int i = 0; i < 6; ++i) {
        m_UnitQuad->AddVertex(Math::Vector3(positions[i][0], positions[i][1], 0.0f));
        m_UnitQuad->AddIndex(static_cast<std::uint32_t>(i));
        m_UnitQuad->AddTexCoord(coordinates[i][0], coordinates[i][1]);
    }
    Engine::MeshSubset subset;
    subset.m_FirstIndex = 0;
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

bool RenderQueue::IsLastViewport() {
    Engine::SceneGraph* sceneGraph = Engine::SceneGraph::GetInstance();
    if (sceneGraph == nullptr) return true;
    return sceneGraph->GetCurrentViewportIndex() == sceneGraph->GetViewportCount() - 1;
}

void RenderQueue::AddRenderItem(const RenderItem& item) {
    if (item.m_SharedQuad) {
        RenderItem copy(item);
        copy.m_Effect = m_QuadEffect;
        copy.m_Mesh = m_UnitQuad;
        if (copy.m_ScreenSpace) {
            if (IsLastViewport()) m_ScreenSpace.push_back(std::move(copy));
        } else {
            m_Transparent.push_back(std::move(copy));
        }
        return;
    }
    if (item.m_ScreenSpace) {
        if (!IsLastViewport()) return;
        m_ScreenSpace.push_back(item);
        if (item.m_Particle) m_ScreenSpace.back().m_Effect = m_ParticleEffect;
        return;
    }
    if (item.m_Mesh) {
        const bool keepOrder = item.m_Effect && item.m_Effect->m_KeepOrder != 0;
        RenderItem copy(item);
        if (copy.m_Particle) copy.m_Effect = m_ParticleEffect;
        bool blended = true;
        const int subsetIndex = copy.m_MeshSubset;
        if (subsetIndex >= 0 && subsetIndex < copy.m_Mesh->GetSubsetCount()) {
            blended = copy.m_Mesh->GetSubset(subsetIndex).m_Blended != 0;
        }
        if (!blended && !keepOrder) {
            m_Opaque.push_back(std::move(copy));
        } else {
            m_Transparent.push_back(std::move(copy));
        }
        return;
    }
    if (item.m_PrimitiveType == 0 || item.m_PrimitiveType == 1) m_Transparent.push_back(item);
}

void RenderQueue::AddBackground(const Engine::TextRenderContext& background) {
    if (!background.GetTexture()) return;
    m_Backgrounds.push_back(background);
    m_Backgrounds.back().SetEffect(m_BackgroundEffect);
}

void RenderQueue::AddScreenObject(const Core::SmartPointer<Engine::ScreenObject>& object) {
    if (object && object->HasEffect()) m_ScreenObjects.push_back(object);
}

void RenderQueue::ClearScreenObjects() { m_ScreenObjects.clear(); }

bool RenderQueue::OpaqueBefore(const RenderItem& a, const RenderItem& b) {
    if (!a.m_Effect && b.m_Effect) return true;
    if (a.m_Effect != b.m_Effect) return false;
    if (!a.m_Mesh && b.m_Mesh) return true;
    if (a.m_Mesh != b.m_Mesh) return false;
    return static_cast<std::uint32_t>(a.m_MeshSubset) < static_cast<std::uint32_t>(b.m_MeshSubset);
}

void RenderQueue::ComputeDepthKeys(std::vector<RenderItem>& items) {
    const Math::Vector3 origin(0.0f, 0.0f, 0.0f);
    for (RenderItem& item : items) item.m_DepthKey = Math::TransformPoint(item.m_WorldMatrix, origin).z;
}

void RenderQueue::SortOpaqueItems() { MergeSort(m_Opaque, &RenderQueue::OpaqueBefore); }

void RenderQueue::SortTransparentItems() {
    ComputeDepthKeys(m_Transparent);
    MergeSort(m_Transparent, &DepthBefore);
}

void RenderQueue::SortScreenSpaceItems() {
    ComputeDepthKeys(m_ScreenSpace);
    MergeSort(m_ScreenSpace, &DepthBefore);
}

void RenderQueue::Render() {
    if (m_Renderer == nullptr) return;
    DrawBackgrounds();
    SortOpaqueItems();
    DrawItems(m_Opaque);
    SortTransparentItems();
    DrawItems(m_Transparent);
    m_Renderer->SetTextureMatrix(0, Math::Matrix4x4());
    if (IsLastViewport()) DrawScreenSpaceItems();
}

void RenderQueue::Clear() {
    m_Opaque.clear();
    m_Transparent.clear();
    m_Backgrounds.clear();
    if (IsLastViewport()) m_ScreenSpace.clear();
}

void RenderQueue::DrawBackgrounds() {
    if (m_Backgrounds.empty()) return;
    Renderer::IRenderer& renderer = *m_Renderer;
    const Renderer::Viewport viewport = renderer.GetViewport();
    const Math::Matrix4x4 savedView = renderer.GetViewMatrix();
    const Math::Matrix4x4 savedProjection = renderer.GetProjectionMatrix();
    renderer.SetViewMatrix(Math::Matrix4x4());
    renderer.SetProjectionMatrix(Math::Matrix4x4::Orthographic2D(
        static_cast<float>(viewport.x), static_cast<float>(viewport.x + viewport.width),
        static_cast<float>(viewport.y), static_cast<float>(viewport.y + viewport.height)));

    // Binding, saving and applying happen only when they change from one background
    // to the next.
    const std::size_t count = m_Backgrounds.size();
    ScreenQuadParts previous;
    ScreenQuadParts current = PartsOf(m_Backgrounds[0]);
    for (std::size_t i = 0; i < count; ++i) {
        Engine::TextRenderContext& background = m_Backgrounds[i];
        ScreenQuadParts next;
        if (i + 1 < count) next = PartsOf(m_Backgrounds[i + 1]);

        if (current.texture && current.texture != previous.texture) renderer.SetTexture(0, current.texture);
        if (current.technique && current.technique != previous.technique) current.technique->SaveStates();
        if (current.pass && current.pass != previous.pass) current.pass->Apply();

        if (DrawScreenQuad(renderer, background, 4)) ++m_DrawCount;

        if (current.technique && current.technique != next.technique) current.technique->RestoreStates();
        if (current.texture && current.texture != next.texture) renderer.SetTexture(0, nullptr);
        previous = current;
        current = next;
    }

    renderer.SetTextureMatrix(0, Math::Matrix4x4());
    renderer.SetProjectionMatrix(savedProjection);
    renderer.SetViewMatrix(savedView);
}

void RenderQueue::DrawItems(std::vector<RenderItem>& items) {
    if (items.empty() || m_Renderer == nullptr) return;
    Renderer::IRenderer& renderer = *m_Renderer;
    const Math::Matrix4x4 savedView = renderer.GetViewMatrix();
    const Math::Matrix4x4 identity;
    for (RenderItem& item : items) {
        if (item.m_NoView) renderer.SetViewMatrix(identity);
        if ((item.m_SharedQuad || item.m_Particle) && item.m_Effect) item.m_Effect->SetTexture(1, item.m_Texture);

        Renderer::Effect* effect = item.m_Effect.Get();
        if (item.m_PrimitiveType == 1) effect = m_LineEffect.Get();
        if (item.m_PrimitiveType == 0) effect = m_PointEffect.Get();
        if (effect == nullptr || effect->GetTechniqueCount() == 0) {
            // An item of another type must carry an effect; without one it cannot draw.
            if (item.m_NoView) renderer.SetViewMatrix(savedView);
            continue;
        }
        Core::SmartPointer<Renderer::Technique> technique = effect->GetTechnique(0);
        Core::SmartPointer<Renderer::ITexture> texture = effect->GetTexture(1);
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
        if (technique) technique->SaveStates();
        if (pass) pass->Apply();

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
            renderer.SetWorldMatrix(item.m_WorldMatrix);
            renderer.SetVertexArray(item.m_Vertices);
            renderer.SetCurrentColor(item.m_Color);
            renderer.DrawCount(item.m_VertexCount);
            renderer.SetVertexArray(nullptr);
            renderer.SetColorArray(nullptr);
        }
        ++m_DrawCount;

        if (technique) technique->RestoreStates();
        renderer.SetTexture(0, nullptr);
        if (item.m_NoView) renderer.SetViewMatrix(savedView);
    }
}

void RenderQueue::DrawScreenSpaceItems() {
    Renderer::IRenderer& renderer = *m_Renderer;
    const Renderer::RendererSettings settings = renderer.GetSettings();
    const int width = settings.width;
    const int height = settings.height;

    WholeWindow window;
    window.Cover(renderer, width, height);

    SortScreenSpaceItems();

    const Math::Matrix4x4 savedView = renderer.GetViewMatrix();
    const Math::Matrix4x4 savedProjection = renderer.GetProjectionMatrix();
    const float aspect = height != 0 ? static_cast<float>(width) / static_cast<float>(height) : 1.0f;
    renderer.SetProjectionMatrix(Math::Matrix4x4::Perspective(45.0f, aspect, 1.0f, 10000.0f));
    // The distance at which the plane z = 0 shows exactly `height` pixels vertically.
    const float distance = static_cast<float>(height) / (2.0f * std::tan(3.14159265f / 8.0f));
    renderer.SetViewMatrix(Math::Matrix4x4::Translation(0.0f, 0.0f, -distance));

    DrawItems(m_ScreenSpace);

    renderer.SetViewMatrix(savedView);
    renderer.SetProjectionMatrix(savedProjection);
    window.Restore(renderer);
}

void RenderQueue::DrawQuadObject(Engine::ScreenObject& object) {
    Renderer::IRenderer& renderer = *m_Renderer;
    object.PreDraw();
    const ScreenQuadParts parts = PartsOf(object);
    if (parts.texture) renderer.SetTexture(0, parts.texture);
    if (parts.technique) parts.technique->SaveStates();
    if (parts.pass) parts.pass->Apply();

    if (DrawScreenQuad(renderer, object, object.GetPrimitiveType())) ++m_DrawCount;

    if (parts.technique) parts.technique->RestoreStates();
    if (parts.texture) renderer.SetTexture(0, nullptr);
}

void RenderQueue::RenderScreenObjects() {
    if (m_Renderer == nullptr) {
        m_ScreenObjects.clear();
        return;
    }
    MergeSort(m_ScreenObjects, [](const Core::SmartPointer<Engine::ScreenObject>& a,
                                  const Core::SmartPointer<Engine::ScreenObject>& b) {
        return a->GetDepth() < b->GetDepth();
    });

    Renderer::IRenderer& renderer = *m_Renderer;
    const Renderer::RendererSettings settings = renderer.GetSettings();
    const int width = settings.width;
    const int height = settings.height;

    WholeWindow window;
    window.Cover(renderer, width, height);
    const Math::Matrix4x4 savedView = renderer.GetViewMatrix();
    renderer.SetViewMatrix(Math::Matrix4x4());
    const Math::Matrix4x4 savedProjection = renderer.GetProjectionMatrix();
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
    m_ScreenObjects.clear();
}
