// Cost of drawing textured quads through an effect, as the render queue does per item:
// bind the texture, save the kinds the pass uses, apply the pass, draw, restore, unbind.
#include "platform/HeapTuning.h"
#include "platform/Video.h"
#include "platform/Window.h"
#include "renderer/Effect.h"
#include "renderer/OGLRenderer.h"
#include "renderer/TextureOGL.h"

#include <GL/gl.h>
#include <benchmark/benchmark.h>

#include <memory>

namespace {

constexpr int kSide = 256;

class Scene {
public:
    bool Open(std::string& error) {
        PAL::TuneHeapForFrames();
        try {
            m_Window = std::make_unique<PAL::Window>(kSide, kSide);
        } catch (const PAL::DisplayError& displayError) {
            error = displayError.what();
            return false;
        }
        m_Window->SetVisible(true);
        Renderer::RendererSettings settings(kSide, kSide);
        settings.window = m_Window.get();
        m_Renderer = Renderer::OGLRenderer::Create(settings);
        m_Renderer->SetProjectionMatrix(Math::Matrix4x4::Orthographic2D(0, kSide, 0, kSide));
        // An empty name gives the 256 x 256 default pattern: no file needed.
        m_Texture = new Renderer::TextureOGL("", false);
        m_Effect = Renderer::Effect::CreateTexturedQuadEffect();
        m_Effect->SetTexture(Renderer::kEffectDrawTextureSlot, m_Texture.Get());
        return true;
    }

    // One quad per item, placed on a grid so they do not all land on the same pixels.
    void DrawQuads(int count) {
        Renderer::IRenderer& renderer = *m_Renderer;
        Core::SmartPointer<Renderer::Technique> technique = m_Effect->GetTechnique(0);
        Core::SmartPointer<Renderer::Pass> pass = technique->GetPass(0);
        renderer.ClearBuffers(Math::Color(0, 0, 0, 1), 1.0f, 0);
        for (int i = 0; i < count; ++i) {
            const float x = static_cast<float>((i * 16) % kSide);
            const float y = static_cast<float>(((i * 16) / kSide * 16) % kSide);
            const float positions[] = {x, y, 0, x + 16, y, 0, x + 16, y + 16, 0, x, y, 0, x + 16, y + 16, 0, x, y + 16, 0};
            renderer.SetTexture(0, m_Effect->GetTexture(Renderer::kEffectDrawTextureSlot));
            technique->SaveStates();
            pass->Apply();
            renderer.SetVertexArray(positions);
            renderer.SetTextureCoordinateArray(0, kCoordinates);
            renderer.SetPrimitiveType(Renderer::Primitive::Triangles);
            renderer.DrawCount(6);
            renderer.SetVertexArray(nullptr);
            renderer.SetTextureCoordinateArray(0, nullptr);
            technique->RestoreStates();
            renderer.SetTexture(0, nullptr);
        }
        glFinish();
    }

    // The same sequence without geometry: what the states alone cost per item.
    void ApplyStatesOnly(int count) {
        Core::SmartPointer<Renderer::Technique> technique = m_Effect->GetTechnique(0);
        Core::SmartPointer<Renderer::Pass> pass = technique->GetPass(0);
        for (int i = 0; i < count; ++i) {
            m_Renderer->SetTexture(0, m_Effect->GetTexture(Renderer::kEffectDrawTextureSlot));
            technique->SaveStates();
            pass->Apply();
            technique->RestoreStates();
            m_Renderer->SetTexture(0, nullptr);
        }
        glFinish();
    }

    void Close() {
        m_Effect = nullptr;
        m_Texture = nullptr;
        m_Renderer = nullptr;
        m_Window.reset();
    }

private:
    static constexpr float kCoordinates[12] = {0, 0, 1, 0, 1, 1, 0, 0, 1, 1, 0, 1};
    std::unique_ptr<PAL::Window> m_Window;
    Core::SmartPointer<Renderer::IRenderer> m_Renderer;
    Core::SmartPointer<Renderer::TextureOGL> m_Texture;
    Core::SmartPointer<Renderer::Effect> m_Effect;
};

// Runs `work` (count items per iteration) on a freshly opened scene.
void RunOnScene(benchmark::State& state, void (Scene::*work)(int)) {
    Scene scene;
    std::string error;
    if (!scene.Open(error)) {
        state.SkipWithError(("no display: " + error).c_str());
        return;
    }
    const int count = static_cast<int>(state.range(0));
    for (auto _ : state) (scene.*work)(count);
    state.SetItemsProcessed(state.iterations() * count);
    scene.Close();
}

void BM_TexturedQuadsThroughEffect(benchmark::State& state) { RunOnScene(state, &Scene::DrawQuads); }
BENCHMARK(BM_TexturedQuadsThroughEffect)->Arg(1)->Arg(64)->Arg(1024)->Unit(benchmark::kMicrosecond);

void BM_EffectStatesWithoutGeometry(benchmark::State& state) { RunOnScene(state, &Scene::ApplyStatesOnly); }
BENCHMARK(BM_EffectStatesWithoutGeometry)->Arg(64)->Arg(1024)->Unit(benchmark::kMicrosecond);

} // namespace
