// Render-queue cost per frame for 1,000 to 20,000 sprites: routing the items, sorting
// the transparent list by depth, and a whole frame drawn on the OpenGL renderer.
#include "engine/Camera.h"
#include "engine/RenderQueue.h"
#include "engine/SceneGraph.h"
#include "engine/Sprite.h"
#include "engine/TransformationGroup.h"
#include "engine/Viewport.h"
#include "platform/HeapTuning.h"
#include "platform/Video.h"
#include "platform/Window.h"
#include "renderer/OGLRenderer.h"
#include "renderer/TextureManager.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <random>
#include <vector>

namespace {

// Both range benchmarks take their input from here. The fixed seed yields the same items on each
// run, so timings of two runs can be compared.
std::vector<RenderItem> MakeSpriteItems(int count) {
    std::mt19937 random(7);
    std::uniform_real_distribution<float> place(-400.0f, 400.0f);
    std::vector<RenderItem> items(static_cast<std::size_t>(count));
    for (RenderItem& item : items) {
        // The matrix scales to 32 x 32 first and then translates. The factor 0.05 narrows depth
        // from -400..400 to -20..20, so a draw of 100 becomes a depth of 5, and the items arrive
        // in no depth order, which gives the sort real work.
        item.m_WorldMatrix = Math::Matrix4x4::Translation(place(random), place(random), place(random) * 0.05f) *
                             Math::Matrix4x4::Scale(32.0f, 32.0f, 1.0f);
        item.m_SharedQuad = 1;
        item.m_MeshSubset = 0;
    }
    return items;
}

// The items are built before the loop, so only adding and clearing are timed. Clearing in each
// iteration keeps the load constant: without it the second pass at 1,000 items would end with
// 2,000 in the queue.
void BM_RouteSprites(benchmark::State& state) {
    RenderQueue queue;
    const std::vector<RenderItem> items = MakeSpriteItems(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        for (const RenderItem& item : items) queue.AddRenderItem(item);
        // Makes the list's address count as used, so the compiler can't treat the routing as dead
        // work.
        benchmark::DoNotOptimize(queue.GetTransparentItems().data());
        queue.Clear();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_RouteSprites)->Arg(1000)->Arg(5000)->Arg(20000);

// Only the sort is timed. The queue is refilled from the unsorted items before each sort, because
// sorting a list left in order by the previous iteration would measure a different case.
void BM_SortSprites(benchmark::State& state) {
    RenderQueue queue;
    const std::vector<RenderItem> items = MakeSpriteItems(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        state.PauseTiming();
        for (const RenderItem& item : items) queue.AddRenderItem(item);
        state.ResumeTiming();
        queue.SortTransparentItems();
        benchmark::DoNotOptimize(queue.GetTransparentItems().data());
        state.PauseTiming();
        // Emptied while the clock is stopped, so the next refill starts from nothing and its cost
        // stays out of the result.
        queue.Clear();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_SortSprites)->Arg(1000)->Arg(5000)->Arg(20000);

// A whole frame: update, traversal, routing, sorting and drawing through the effects.
void BM_DrawSpriteFrame(benchmark::State& state) {
    PAL::TuneHeapForFrames();
    const int width = 320;
    const int height = 240;
    // Declared outside the try block so that it lives to the end of the function: the settings
    // below hold only a raw pointer to it.
    std::unique_ptr<PAL::Window> window;
    try {
        window = std::make_unique<PAL::Window>(width, height);
    } catch (const PAL::DisplayError& error) {
        state.SkipWithError("no display: run under xvfb-run");
        return;
    }
    window->SetVisible(true);
    Renderer::RendererSettings settings(width, height);
    settings.window = window.get();
    Core::SmartPointer<Renderer::IRenderer> renderer = Renderer::OGLRenderer::Create(settings);
    {
        // The scene gets the renderer as a raw pointer, so this inner block ends the local
        // references to scene objects before the renderer is released below.
        Core::SmartPointer<Engine::SceneGraph> scene(new Engine::SceneGraph(renderer.Get()));
        // An empty name gives the renderer's default pattern: a 256 x 256 texture.
        Core::SmartPointer<Renderer::ITexture> texture = Renderer::TextureManager::GetTexture("", true);
        // One animation, and so one texture, is shared by all sprites, which is what lets them be
        // batched.
        Core::SmartPointer<Engine::SpriteAnimation> animation(
            new Engine::SpriteAnimation(texture, 32, 32, std::vector<Engine::SpriteFrame>{{0, 0, 0.1f}, {1, 0, 0.1f}}));
        std::mt19937 random(11);
        std::uniform_real_distribution<float> place(-150.0f, 150.0f);
        for (int i = 0; i < state.range(0); ++i) {
            Core::SmartPointer<Engine::TransformationGroup> group(new Engine::TransformationGroup());
            group->SetLocalTransform(Math::Matrix4x4::Translation(place(random), place(random), 0.0f));
            Core::SmartPointer<Engine::Sprite> sprite(
                new Engine::Sprite(std::vector<Core::SmartPointer<Engine::SpriteAnimation>>{animation}));
            sprite->SetPlaying(true);
            group->AddChild(Engine::NodePtr(sprite.Get()));
            scene->AddChild(Engine::NodePtr(group.Get()));
        }
        // 22.5 is half the camera's 45 degrees and 0.017453292 turns degrees into radians. For a
        // height of 240 this gives 240 / (2 * 0.4142), about 290, the distance at which 240 world
        // units fill the view's height at z = 0, one per pixel. It lies within the camera's 1 to
        // 1000 range.
        const float distance = static_cast<float>(height) / (2.0f * std::tan(22.5f * 0.017453292f));
        Core::SmartPointer<Engine::TransformationGroup> rig(new Engine::TransformationGroup());
        rig->SetLocalTransform(Math::Matrix4x4::Translation(0.0f, 0.0f, distance));
        Core::SmartPointer<Engine::Camera> camera(new Engine::Camera(45.0f, 1.0f, 1000.0f));
        rig->AddChild(Engine::NodePtr(camera.Get()));
        scene->AddChild(Engine::NodePtr(rig.Get()));
        Core::SmartPointer<Engine::Viewport> viewport(new Engine::Viewport(0, 0, width, height));
        scene->SetViewportCount(1);

        RenderQueue& queue = scene->GetRenderQueue();
        // Reset right before the loop, so that dividing the count by the iterations gives the
        // draws of one frame.
        queue.ResetDrawCount();
        for (auto _ : state) {
            scene->UpdateScene(1.0f / 60.0f);
            scene->RenderView(camera, viewport);
        }
        // The draw calls the renderer issued: sprites of one texture are one batch.
        state.counters["draws_per_frame"] =
            benchmark::Counter(static_cast<double>(queue.GetDrawCount()) / static_cast<double>(state.iterations()));
        state.SetItemsProcessed(state.iterations() * state.range(0));
    }
    renderer = nullptr;
}
BENCHMARK(BM_DrawSpriteFrame)->Arg(1000)->Arg(5000)->Arg(20000)->Unit(benchmark::kMillisecond);

} // namespace
