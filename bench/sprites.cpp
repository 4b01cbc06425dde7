// A sprite scene frame by frame: 1,000 or 10,000 sprites of 32 x 32 pixels, one texture,
// spread over an 800 x 600 window; each frame updates the scene, clears, draws the view
// through the render queue and swaps. Counters per frame: wall time, the main thread's
// CPU time, the draw calls the renderer issued and the heap allocations made.
#include "core/AddressSanitizer.h"
#include "engine/Camera.h"
#include "engine/RenderQueue.h"
#include "engine/SceneGraph.h"
#include "engine/Sprite.h"
#include "engine/TransformationGroup.h"
#include "engine/Viewport.h"
#include "math/Frustum.h"
#include "platform/HeapTuning.h"
#include "platform/Video.h"
#include "platform/Window.h"
#include "renderer/OGLRenderer.h"
#include "renderer/TextureManager.h"

#include <benchmark/benchmark.h>
#include <unistd.h>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#include <stb_image_write.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <random>
#include <string>
#include <vector>

// Heap allocations are counted by malloc hooks over the C library's allocator. A call
// whose return address lies in this executable's code is the engine's (the engine and
// its global operator new are linked in; the standard library allocates through that
// operator new); any other comes from a shared library such as the graphics driver and
// is counted apart. A steady frame must make no engine allocation. AddressSanitizer
// builds keep their own allocator and count nothing.
namespace {
std::atomic<long long> g_EngineAllocations{0};
std::atomic<long long> g_LibraryAllocations{0};
}

#if CORE_ADDRESS_SANITIZER
constexpr bool kCountsAllocations = false;
#else
constexpr bool kCountsAllocations = true;

extern "C" {
extern char __executable_start;
extern char etext;
void* __libc_malloc(std::size_t size);
void* __libc_calloc(std::size_t count, std::size_t size);
void* __libc_realloc(void* block, std::size_t size);
void* __libc_memalign(std::size_t alignment, std::size_t size);
void __libc_free(void* block);
}

namespace {
void CountAllocation(const void* caller) {
    const char* address = static_cast<const char*>(caller);
    if (address >= &__executable_start && address < &etext) {
        g_EngineAllocations.fetch_add(1, std::memory_order_relaxed);
    } else {
        g_LibraryAllocations.fetch_add(1, std::memory_order_relaxed);
    }
}
} // namespace

extern "C" {
void* malloc(std::size_t size) {
    CountAllocation(__builtin_return_address(0));
    return __libc_malloc(size);
}
void* calloc(std::size_t count, std::size_t size) {
    CountAllocation(__builtin_return_address(0));
    return __libc_calloc(count, size);
}
void* realloc(void* block, std::size_t size) {
    CountAllocation(__builtin_return_address(0));
    return __libc_realloc(block, size);
}
int posix_memalign(void** block, std::size_t alignment, std::size_t size) {
    if (alignment % sizeof(void*) != 0 || (alignment & (alignment - 1)) != 0) return 22;  // EINVAL
    CountAllocation(__builtin_return_address(0));
    void* result = __libc_memalign(alignment, size);
    if (result == nullptr) return 12;  // ENOMEM
    *block = result;
    return 0;
}
void free(void* block) { __libc_free(block); }
}
#endif

namespace {

constexpr int kWidth = 800;
constexpr int kHeight = 600;
constexpr int kSpriteSize = 32;
constexpr int kWarmUpFrames = 30;

double ThreadCpuSeconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// A 32 x 32 picture with an opaque body, a transparent corner and a darker border, so
// that sampling, the alpha test and blending all have work.
std::string WriteSpriteImage() {
    std::vector<unsigned char> rgba(kSpriteSize * kSpriteSize * 4);
    for (int y = 0; y < kSpriteSize; ++y) {
        for (int x = 0; x < kSpriteSize; ++x) {
            unsigned char* p = rgba.data() + (y * kSpriteSize + x) * 4;
            const bool border = x == 0 || y == 0 || x == kSpriteSize - 1 || y == kSpriteSize - 1;
            p[0] = static_cast<unsigned char>(border ? 60 : 8 * x);
            p[1] = static_cast<unsigned char>(border ? 60 : 8 * y);
            p[2] = 200;
            p[3] = x < 6 && y < 6 ? 0 : 255;
        }
    }
    char path[] = "/tmp/bench_sprite_XXXXXX.png";
    const int descriptor = mkstemps(path, 4);
    if (descriptor < 0) return std::string();
    close(descriptor);
    if (stbi_write_png(path, kSpriteSize, kSpriteSize, 4, rgba.data(), kSpriteSize * 4) == 0) return std::string();
    return path;
}

void RunSpriteScene(benchmark::State& state, bool batching) {
    PAL::TuneHeapForFrames();
    const int count = static_cast<int>(state.range(0));
    std::unique_ptr<PAL::Window> window;
    try {
        window = std::make_unique<PAL::Window>(kWidth, kHeight);
    } catch (const PAL::DisplayError&) {
        state.SkipWithError("no display: run under xvfb-run");
        return;
    }
    window->SetVisible(true);
    Renderer::RendererSettings settings(kWidth, kHeight);
    settings.window = window.get();
    settings.verticalSync = 0;
    Core::SmartPointer<Renderer::IRenderer> renderer = Renderer::OGLRenderer::Create(settings);
    const std::string imagePath = WriteSpriteImage();
    if (imagePath.empty()) {
        state.SkipWithError("cannot write the sprite image");
        return;
    }
    // The engine's run keeps the scratch that bounding-volume merges use; so does this.
    Math::CreateFrustumScratch();
    {
        Core::SmartPointer<Engine::SceneGraph> scene(new Engine::SceneGraph(renderer.Get()));
        Core::SmartPointer<Renderer::ITexture> texture = Renderer::TextureManager::GetTexture(imagePath.c_str(), false);
        Core::SmartPointer<Engine::SpriteAnimation> animation(new Engine::SpriteAnimation(
            texture, kSpriteSize, kSpriteSize, std::vector<Engine::SpriteFrame>{{0, 0, 1.0f}}));
        // Whole-pixel positions over the window, the sprite wholly inside it.
        std::mt19937 random(2024);
        std::uniform_int_distribution<int> placeX(-kWidth / 2 + kSpriteSize / 2, kWidth / 2 - kSpriteSize / 2);
        std::uniform_int_distribution<int> placeY(-kHeight / 2 + kSpriteSize / 2, kHeight / 2 - kSpriteSize / 2);
        for (int i = 0; i < count; ++i) {
            Core::SmartPointer<Engine::TransformationGroup> group(new Engine::TransformationGroup());
            group->SetLocalTransform(Math::Matrix4x4::Translation(static_cast<float>(placeX(random)),
                                                                  static_cast<float>(placeY(random)), 0.0f));
            Core::SmartPointer<Engine::Sprite> sprite(
                new Engine::Sprite(std::vector<Core::SmartPointer<Engine::SpriteAnimation>>{animation}));
            group->AddChild(Engine::NodePtr(sprite.Get()));
            scene->AddChild(Engine::NodePtr(group.Get()));
        }
        // One world unit per pixel in the plane z = 0.
        const float distance = static_cast<float>(kHeight) / (2.0f * std::tan(22.5f * 0.017453292f));
        Core::SmartPointer<Engine::TransformationGroup> rig(new Engine::TransformationGroup());
        rig->SetLocalTransform(Math::Matrix4x4::Translation(0.0f, 0.0f, distance));
        Core::SmartPointer<Engine::Camera> camera(new Engine::Camera(45.0f, 1.0f, 2000.0f));
        rig->AddChild(Engine::NodePtr(camera.Get()));
        scene->AddChild(Engine::NodePtr(rig.Get()));
        Core::SmartPointer<Engine::Viewport> viewport(new Engine::Viewport(0, 0, kWidth, kHeight));
        viewport->SetClearColor(0.1f, 0.1f, 0.1f, 1.0f);
        scene->SetViewportCount(1);
        scene->SetCurrentViewportIndex(0);
        scene->GetRenderQueue().SetBatching(batching);

        auto frame = [&]() {
            scene->UpdateScene(1.0f / 60.0f);
            scene->RenderView(camera, viewport);
            renderer->Present();
        };
        for (int i = 0; i < kWarmUpFrames; ++i) frame();

        // Summed over the frames alone, so that the benchmark library's own work
        // between iterations is not charged to them.
        double wall = 0.0;
        double cpu = 0.0;
        std::int64_t draws = 0;
        long long engineAllocations = 0;
        long long libraryAllocations = 0;
        for (auto _ : state) {
            const std::int64_t drawsBefore = renderer->GetDrawCallCount();
            const long long engineBefore = g_EngineAllocations.load();
            const long long libraryBefore = g_LibraryAllocations.load();
            const double cpuBefore = ThreadCpuSeconds();
            const auto wallBefore = std::chrono::steady_clock::now();
            frame();
            wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - wallBefore).count();
            cpu += ThreadCpuSeconds() - cpuBefore;
            engineAllocations += g_EngineAllocations.load() - engineBefore;
            libraryAllocations += g_LibraryAllocations.load() - libraryBefore;
            draws += renderer->GetDrawCallCount() - drawsBefore;
        }
        const double frames = static_cast<double>(state.iterations());
        state.counters["ms_per_frame"] = benchmark::Counter(1e3 * wall / frames);
        state.counters["cpu_ms_per_frame"] = benchmark::Counter(1e3 * cpu / frames);
        state.counters["draws_per_frame"] = benchmark::Counter(static_cast<double>(draws) / frames);
        if (kCountsAllocations) {
            state.counters["allocs_per_frame"] = benchmark::Counter(static_cast<double>(engineAllocations) / frames);
            state.counters["driver_allocs_per_frame"] =
                benchmark::Counter(static_cast<double>(libraryAllocations) / frames);
        }
        state.SetItemsProcessed(state.iterations() * count);
    }
    Math::DestroyFrustumScratch();
    std::remove(imagePath.c_str());
    renderer = nullptr;
}
void BM_SpriteSceneFrame(benchmark::State& state) { RunSpriteScene(state, true); }
BENCHMARK(BM_SpriteSceneFrame)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

// The same frames with every sprite drawn on its own, for the gain of batching.
void BM_SpriteSceneFrameUnbatched(benchmark::State& state) { RunSpriteScene(state, false); }
BENCHMARK(BM_SpriteSceneFrameUnbatched)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

} // namespace
