// Scene-graph cost for N game objects (a transformation group holding one node each,
// as the framework builds them): construction, one update, and reading a saved layer.
#include "core/Clock.h"
#include "core/File.h"
#include "engine/Node.h"
#include "engine/SceneGraph.h"
#include "engine/TransformationGroup.h"

#include <benchmark/benchmark.h>

namespace {

// Ties core startup and shutdown to a scope. Each benchmark declares it first, so it is destroyed
// last, after the nodes and files created under it.
struct CoreRunning {
    CoreRunning() { CoreStartup(); }
    ~CoreRunning() { CoreShutdown(); }
};

// Returns a tree two levels deep below the layer: 1,000 objects make 2,001 nodes, counting the
// layer itself.
Core::SmartPointer<Engine::TransformationGroup> MakeLayer(int objects) {
    Core::SmartPointer<Engine::TransformationGroup> layer(new Engine::TransformationGroup());
    for (int i = 0; i < objects; ++i) {
        Core::SmartPointer<Engine::TransformationGroup> object(new Engine::TransformationGroup());
        object->SetLocalTransform(Math::Matrix4x4::Translation(static_cast<float>(i), 0.0f, 0.0f));
        object->AddChild(Engine::NodePtr(new Engine::Node()));
        layer->AddChild(Engine::NodePtr(object));
    }
    return layer;
}

void BM_BuildGameObjects(benchmark::State& state) {
    CoreRunning core;
    for (auto _ : state) {
        // The layer goes out of scope at the end of each iteration, so the time covers releasing
        // the tree as well as building it.
        Core::SmartPointer<Engine::TransformationGroup> layer = MakeLayer(static_cast<int>(state.range(0)));
        benchmark::DoNotOptimize(layer.Get());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_BuildGameObjects)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

void BM_UpdateGameObjects(benchmark::State& state) {
    CoreRunning core;
    // The graph gets no renderer, as this benchmark only updates it. The tree is built once,
    // outside the timed loop.
    Core::SmartPointer<Engine::SceneGraph> root(new Engine::SceneGraph(nullptr));
    root->AddChild(Engine::NodePtr(MakeLayer(static_cast<int>(state.range(0)))));
    for (auto _ : state) root->UpdateScene(0.016f);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_UpdateGameObjects)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

void BM_ReadSavedLayer(benchmark::State& state) {
    CoreRunning core;
    Core::MemoryFile saved;
    // The temporary pointer returned by MakeLayer lives until the end of this statement, which
    // keeps the raw pointer valid while the layer is written.
    saved.WriteObject(MakeLayer(static_cast<int>(state.range(0))).Get());
    for (auto _ : state) {
        // A new file over the saved bytes in each iteration makes every read start at the
        // beginning. Its construction and the release of the loaded layer are part of the time.
        Core::MemoryFile file(saved.GetData(), saved.GetSize());
        Core::SmartPointer<Core::Object> layer(file.ReadObject());
        benchmark::DoNotOptimize(layer.Get());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(saved.GetSize()));
}
BENCHMARK(BM_ReadSavedLayer)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

} // namespace
