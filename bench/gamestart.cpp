// The game from the executable's own factory (script engine, script API, level-factory
// script, window, engines): the time from the factory call to the first drawn frame of
// the logo level, and one frame step of the menu level (update, collision, physics and
// the queueing of its sprites) without presenting. Goal for start-up: 300 ms optimised.
#include "core/SmartPointer.h"
#include "engine/EngineMain.h"
#include "game/app/MyGame.h"
#include "platform/Quit.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>

namespace {

constexpr float kFrameSeconds = 1.0f / 60.0f;

void UseNullDevices() {
    setenv("ALSOFT_DRIVERS", "null", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
}

void StartUpToFirstFrame(benchmark::State& state) {
    UseNullDevices();
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        Core::SmartPointer<Engine::Application> application = CreateApplication("");
        auto* game = dynamic_cast<MyGame*>(application.Get());
        if (game == nullptr) {
            state.SkipWithError("the factory made no game");
            break;
        }
        // The first Update builds the logo level; the first frame step draws it.
        game->Update();
        game->FrameStep(kFrameSeconds);
        game->LockFrameRate(false);
        game->EndFrame();
        const auto end = std::chrono::steady_clock::now();
        state.SetIterationTime(std::chrono::duration<double>(end - start).count());
        state.PauseTiming();
        application->Shutdown();
        application = nullptr;
        PAL::PumpMessages();
        state.ResumeTiming();
    }
}
BENCHMARK(StartUpToFirstFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

void MenuFrame(benchmark::State& state) {
    UseNullDevices();
    Core::SmartPointer<Engine::Application> application = CreateApplication("");
    auto* game = dynamic_cast<MyGame*>(application.Get());
    if (game == nullptr) {
        state.SkipWithError("the factory made no game");
        return;
    }
    game->Update();
    // Straight to the menu state, which asks for the menu level.
    game->GetLevelsManagementSM()->RequestState(5);
    // The menu's own overlay fade runs its course first.
    for (int frame = 0; frame < 150; ++frame) game->FrameStep(kFrameSeconds);
    if (game->GetCurrentLevelIndex() != 3) {
        state.SkipWithError("the menu level did not start");
    } else {
        for (auto _ : state) game->FrameStep(kFrameSeconds);
    }
    application->Shutdown();
    application = nullptr;
    PAL::PumpMessages();
}
BENCHMARK(MenuFrame)->Unit(benchmark::kMicrosecond);

} // namespace
