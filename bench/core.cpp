// Pooled allocation of engine objects against plain malloc and the global new, and
// writing and reading object streams of many small objects. The allocation benchmarks run
// twice: first while the process has one thread, then (the *Threaded ones, registered
// last) once a second thread exists, as in the running game, where every lock and count
// needs atomic instructions.
#include "core/Clock.h"
#include "core/File.h"
#include "core/Object.h"
#include "core/SmartPointer.h"

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdlib>
#include <thread>
#include <vector>

namespace {

// A small engine object with the shape of a typical scene node's data.
class Particle : public Core::Object {
    CORE_DECLARE_CLASS(Particle)
public:
    void Save(Core::File& file) override {
        file.WriteFloat(m_X);
        file.WriteFloat(m_Y);
        file.WriteInt32(m_Age);
    }
    void Load(Core::File& file) override {
        file.ReadFloat(m_X);
        file.ReadFloat(m_Y);
        file.ReadInt32(m_Age);
    }
    float m_X = 1.0f;
    float m_Y = 2.0f;
    std::int32_t m_Age = 3;
};

struct PlainParticle {
    void* vtable;
    std::int32_t count;
    float x, y;
    std::int32_t age;
};

// The allocator mutex exists only while the core runs, as in the program.
struct CoreRunning {
    CoreRunning() { CoreStartup(); }
    ~CoreRunning() { CoreShutdown(); }
};

void PoolNewDelete(benchmark::State& state) {
    CoreRunning core;
    std::vector<Particle*> batch(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state) {
        for (Particle*& p : batch) p = new Particle();
        for (Particle* p : batch) delete p;
        benchmark::DoNotOptimize(batch.data());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(PoolNewDelete)->Arg(1)->Arg(1000);

void MallocFree(benchmark::State& state) {
    std::vector<void*> batch(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state) {
        for (void*& p : batch) p = std::malloc(sizeof(Particle));
        for (void* p : batch) std::free(p);
        benchmark::DoNotOptimize(batch.data());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(MallocFree)->Arg(1)->Arg(1000);

void GlobalNewDeleteLocked(benchmark::State& state) {
    CoreRunning core;
    std::vector<PlainParticle*> batch(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state) {
        for (PlainParticle*& p : batch) p = new PlainParticle();
        for (PlainParticle* p : batch) delete p;
        benchmark::DoNotOptimize(batch.data());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(GlobalNewDeleteLocked)->Arg(1)->Arg(1000);

// A thread that waits, idle, until the process ends: from its creation on the process
// is multi-threaded for good.
void StartIdleThread() {
    static const bool started = [] {
        std::thread([] {
            for (;;) pause();
        }).detach();
        return true;
    }();
    (void)started;
}

void PoolNewDeleteThreaded(benchmark::State& state) {
    StartIdleThread();
    PoolNewDelete(state);
}

void MallocFreeThreaded(benchmark::State& state) {
    StartIdleThread();
    MallocFree(state);
}

void GlobalNewDeleteLockedThreaded(benchmark::State& state) {
    StartIdleThread();
    GlobalNewDeleteLocked(state);
}

void StreamWrite(benchmark::State& state) {
    CoreRunning core;
    std::vector<Core::SmartPointer<Particle>> objects;
    for (int i = 0; i < state.range(0); ++i) objects.emplace_back(new Particle());
    for (auto _ : state) {
        Core::MemoryFile file;
        for (auto& object : objects) file << object.Get();
        benchmark::DoNotOptimize(file.GetData());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(StreamWrite)->Arg(100)->Arg(2000);

void StreamRead(benchmark::State& state) {
    CoreRunning core;
    Core::MemoryFile written;
    {
        std::vector<Core::SmartPointer<Particle>> objects;
        for (int i = 0; i < state.range(0); ++i) objects.emplace_back(new Particle());
        for (auto& object : objects) written << object.Get();
    }
    std::vector<Core::Object*> read(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state) {
        Core::MemoryFile file(written.GetData(), written.GetSize());
        for (Core::Object*& object : read) object = file.ReadObject();
        for (Core::Object* object : read) delete object;
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(StreamRead)->Arg(100)->Arg(2000);

// Last: each starts the idle thread.
BENCHMARK(PoolNewDeleteThreaded)->Arg(1)->Arg(1000);
BENCHMARK(MallocFreeThreaded)->Arg(1)->Arg(1000);
BENCHMARK(GlobalNewDeleteLockedThreaded)->Arg(1)->Arg(1000);

} // namespace

CORE_IMPLEMENT_CLASS(Particle, "Bench::Particle")
