// The 60 fps locked frame of an application that draws nothing but a cleared screen, as
// the blank game does. Counters per run:
//   period_error_mean_ms, period_error_max_ms: signed mean and largest absolute difference
//     between a frame's period (BeginFrame to the end of EndFrame) and 1000/60 ms;
//   period_error_p50_ms, period_error_p95_ms: the median and 95th percentile of the
//     absolute difference (a loaded machine's scheduler delays show in the maximum);
//   cpu_ms_per_frame, cpu_share: processor time of the whole process per frame, and as
//     a share of one core over the run's wall time.
// "YieldOnly" waits the way the limiter used to, yielding through the whole frame, for
// comparison.
#include "core/Clock.h"
#include "core/ThreadManager.h"
#include "engine/RenderingApplication.h"
#include "math/Color.h"
#include "platform/Video.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <ctime>
#include <memory>
#include <vector>

namespace {

constexpr double kRate = 60.0;
constexpr int kFrames = 120;

class BlankFrames : public Engine::RenderingApplication {
public:
    BlankFrames(bool yieldOnly)
        : RenderingApplication(Engine::ApplicationSettings(320, 240, 60, 0, false, false)), m_YieldOnly(yieldOnly) {
        SetDesiredFrameRate(kRate);
        LockFrameRate(true);
    }
    void Update() override {
        if (Renderer::IRenderer* renderer = GetRenderer()) renderer->ClearBuffers(Math::Color(0, 0, 0, 1), 1.0f, 0);
    }
    void Idle() override {
        if (m_YieldOnly) {
            PAL::ThreadManager::Sleep(0);
        } else {
            RenderingApplication::Idle();
        }
    }

private:
    bool m_YieldOnly;
};

double ProcessCpuMilliseconds() {
    timespec now;
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1000.0 + static_cast<double>(now.tv_nsec) / 1e6;
}

void LockedFrame(benchmark::State& state, bool yieldOnly) {
    Core::CoreScope core;
    std::unique_ptr<BlankFrames> application;
    try {
        application.reset(new BlankFrames(yieldOnly));
    } catch (const PAL::DisplayError&) {
        state.SkipWithError("no display: run under xvfb-run");
        return;
    }
    // A few frames first, so the window is mapped and the driver has settled.
    for (int i = 0; i < 5; ++i) {
        application->BeginFrame();
        application->Update();
        application->EndFrame();
    }

    const double period = 1000.0 / kRate;
    double errorSum = 0.0;
    std::vector<double> errors;
    errors.reserve(kFrames);
    int frames = 0;
    const double cpuStart = ProcessCpuMilliseconds();
    const double wallStart = Core::GetTime();
    for (auto _ : state) {
        const double start = Core::GetTime();
        application->BeginFrame();
        application->Update();
        application->EndFrame();
        const double error = (Core::GetTime() - start) - period;
        errorSum += error;
        errors.push_back(std::fabs(error));
        ++frames;
    }
    const double cpu = ProcessCpuMilliseconds() - cpuStart;
    const double wall = Core::GetTime() - wallStart;
    if (frames == 0) return;
    std::sort(errors.begin(), errors.end());
    state.counters["period_error_mean_ms"] = errorSum / frames;
    state.counters["period_error_max_ms"] = errors.back();
    state.counters["period_error_p50_ms"] = errors[errors.size() / 2];
    state.counters["period_error_p95_ms"] = errors[errors.size() * 95 / 100];
    state.counters["cpu_ms_per_frame"] = cpu / frames;
    state.counters["cpu_share"] = wall > 0.0 ? cpu / wall : 0.0;
}

void SleepThenYield(benchmark::State& state) { LockedFrame(state, false); }
void YieldOnly(benchmark::State& state) { LockedFrame(state, true); }

BENCHMARK(SleepThenYield)->Iterations(kFrames)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(YieldOnly)->Iterations(kFrames)->UseRealTime()->Unit(benchmark::kMillisecond);

} // namespace
