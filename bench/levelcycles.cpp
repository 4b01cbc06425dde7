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
// LEVEL_CYCLES of them (20 unless set). The tests' short run sets 1 and LEVEL_FRAMES (the
// frames of each stop, 120 unless set) to a few: one cycle, no warm-up, nothing compared.
#include "core/SmartPointer.h"
#include "engine/EngineMain.h"
#include "game/app/MyGame.h"
#include "platform/Quit.h"
#include "tests/support/LevelCycles.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

namespace {

constexpr float kFrameSeconds = 1.0f / 60.0f;

int PositiveSetting(const char* name, int otherwise) {
    const char* text = std::getenv(name);
    const int value = text != nullptr ? std::atoi(text) : 0;
    return value > 0 ? value : otherwise;
}

int MeasuredCycles() { return PositiveSetting("LEVEL_CYCLES", 20); }

void UseNullDevices() {
    setenv("ALSOFT_DRIVERS", "null", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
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
    Core::SmartPointer<Engine::Application> application = CreateApplication("");
    auto* game = dynamic_cast<MyGame*>(application.Get());
    if (game == nullptr) {
        state.SkipWithError("the factory made no game");
        return;
    }
    game->LockFrameRate(false);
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
    for (auto _ : state) {
        if (!ran) break;
        ran = LevelCycles::RunCycle(*game, step, framesPerStop, nullptr);
    }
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
