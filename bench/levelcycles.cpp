// The game from the executable's own factory, driven round its levels without input: the
// menu, the tutorial, the three stages and the menu again, each stop run for two seconds
// of frames, drawn and presented. What a level leaves behind after it ends shows as
// memory that grows from one cycle to the next.
// Counters, in megabytes: rss_menu_start on the menu before any play; rss_<stop> and
// heap_<stop> (the C heap in use) in each stop of the first cycle; rss_cycle2 on the menu
// after the first two cycles (the first play fills the caches that stay: fonts, the GUI's
// skin, the pools' chunks); rss_end after the measured cycles, and growth_rss = rss_end -
// rss_cycle2; heap_cycle2, heap_end and growth_heap the same for the C heap in use (what
// the allocator keeps of freed memory left out); rss_trimmed_end the resident size once
// the allocator has returned its free pages. One iteration is one measured cycle:
// LEVEL_CYCLES of them (20 unless set). Frame times within play, in milliseconds, over
// the measured cycles' frames of each stop once its level shows (the switches left out):
// play_frame_p50, play_frame_p99 and play_frame_max, and play_frames_over_20ms counted;
// play_cpu_p99 and play_cpu_max the same frames' processor time on the game's thread,
// which a machine busy with other work lengthens far less than the wall-clock time.
// The tests' short run sets 1 and LEVEL_FRAMES (the
// frames of each stop, 120 unless set) to a few: one cycle, no warm-up, nothing compared.
#include "core/SmartPointer.h"
#include "game/app/MyGame.h"
#include "platform/Quit.h"
#include "tests/support/LevelCycles.h"

#include <benchmark/benchmark.h>
#include <time.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <iterator>
#include <string>
#include <vector>

namespace {

using LevelCycles::MeasuredCycles;
using LevelCycles::Percentile;
using LevelCycles::PositiveSetting;

constexpr float kFrameSeconds = 1.0f / 60.0f;

void UseNullDevices() {
    setenv("ALSOFT_DRIVERS", "null", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
}

// The frame a player would see stutter: above 20 ms the 60 Hz picture misses a refresh
// even with the present's slack.
constexpr double kLongFrameMilliseconds = 20.0;

double Longest(const std::vector<double>& milliseconds) {
    return milliseconds.empty() ? 0.0 : *std::max_element(milliseconds.begin(), milliseconds.end());
}

void ReportPlayFrames(benchmark::State& state, const std::vector<double>& milliseconds,
                      const std::vector<double>& cpuMilliseconds) {
    state.counters["play_frame_p50"] = Percentile(milliseconds, 0.50);
    state.counters["play_frame_p99"] = Percentile(milliseconds, 0.99);
    state.counters["play_frame_max"] = Longest(milliseconds);
    state.counters["play_frames_over_20ms"] = static_cast<double>(
        std::count_if(milliseconds.begin(), milliseconds.end(), [](double ms) { return ms > kLongFrameMilliseconds; }));
    state.counters["play_cpu_p99"] = Percentile(cpuMilliseconds, 0.99);
    state.counters["play_cpu_max"] = Longest(cpuMilliseconds);
}

// Processor time of the calling thread, in milliseconds.
double ThreadCpuMilliseconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1000.0 + static_cast<double>(now.tv_nsec) / 1.0e6;
}

std::string CounterName(const char* figure, const char* stop) {
    std::string name = std::string(figure) + "_" + stop;
    for (char& c : name) {
        if (c == ' ') c = '_';
    }
    return name;
}

void LevelCycle(benchmark::State& state) {
    UseNullDevices();
    Core::SmartPointer<Engine::Application> application;
    MyGame* game = LevelCycles::CreateUnpacedGame(application);
    if (game == nullptr) {
        state.SkipWithError("the factory made no game");
        return;
    }
    const LevelCycles::StepFrame step = [game] {
        game->FrameStep(kFrameSeconds);
        game->EndFrame();
    };
    // The first Update builds the logo level.
    game->Update();
    bool ran = LevelCycles::GoToMenu(*game, step);
    state.counters["rss_menu_start"] = LevelCycles::ResidentMegabytes();
    const LevelCycles::AtStop firstCycleFigures = [&state](const LevelCycles::Stop& stop) {
        state.counters[CounterName("rss", stop.name)] = LevelCycles::ResidentMegabytes();
        state.counters[CounterName("heap", stop.name)] = LevelCycles::HeapMegabytesInUse();
    };
    const int framesPerStop = PositiveSetting("LEVEL_FRAMES", 120);
    // The first play fills what stays for the run; the second cycle's end is the baseline.
    const bool shortRun = MeasuredCycles() == 1;
    if (!shortRun) {
        ran = ran && LevelCycles::RunCycle(*game, step, framesPerStop, firstCycleFigures);
        ran = ran && LevelCycles::RunCycle(*game, step, framesPerStop, nullptr);
    }
    const double rssCycle2 = LevelCycles::ResidentMegabytes();
    const double heapCycle2 = LevelCycles::HeapMegabytesInUse();
    std::vector<double> playFrameMilliseconds;
    std::vector<double> playCpuMilliseconds;
    playFrameMilliseconds.reserve(static_cast<std::size_t>(MeasuredCycles()) * std::size(LevelCycles::kStops) *
                                  static_cast<std::size_t>(framesPerStop));
    playCpuMilliseconds.reserve(playFrameMilliseconds.capacity());
    const LevelCycles::StepFrame timedStep = [&step, &playFrameMilliseconds, &playCpuMilliseconds] {
        const double cpuStart = ThreadCpuMilliseconds();
        const auto start = std::chrono::steady_clock::now();
        step();
        const std::chrono::duration<double, std::milli> spent = std::chrono::steady_clock::now() - start;
        playFrameMilliseconds.push_back(spent.count());
        playCpuMilliseconds.push_back(ThreadCpuMilliseconds() - cpuStart);
    };
    for (auto _ : state) {
        if (!ran) break;
        ran = LevelCycles::RunCycle(*game, step, framesPerStop, nullptr, timedStep);
    }
    ReportPlayFrames(state, playFrameMilliseconds, playCpuMilliseconds);
    if (!ran) state.SkipWithError("a level never showed");
    const double rssEnd = LevelCycles::ResidentMegabytes();
    const double heapEnd = LevelCycles::HeapMegabytesInUse();
    state.counters["rss_cycle2"] = rssCycle2;
    state.counters["rss_end"] = rssEnd;
    state.counters["growth_rss"] = rssEnd - rssCycle2;
    state.counters["heap_cycle2"] = heapCycle2;
    state.counters["heap_end"] = heapEnd;
    state.counters["growth_heap"] = heapEnd - heapCycle2;
    LevelCycles::ReturnFreedMemory();
    state.counters["rss_trimmed_end"] = LevelCycles::ResidentMegabytes();
    application->Shutdown();
    application = nullptr;
    PAL::PumpMessages();
}
BENCHMARK(LevelCycle)->Unit(benchmark::kMillisecond)->Iterations(MeasuredCycles());

} // namespace
