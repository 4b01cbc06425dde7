// Saving and loading a running game whose level holds 1,000 game objects (plain objects,
// circles and lines; every fourth with a body, bodies joined in a chain of hinges) plus a
// camera. Counters: bytes of the save; the time per iteration is the save or the load
// (which reads everything off to the side, then tears the old level down and swaps).
#include "core/Clock.h"
#include "framework/SavedGame.h"
#include "tests/support/SavedGameFixture.h"
#include "platform/Video.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

constexpr std::uint32_t kObjects = 1000;

std::unique_ptr<Kelvane::Game> MakeGame(benchmark::State& state) {
    std::unique_ptr<Kelvane::Game> game;
    try {
        game.reset(SavedGameFixture::MakeGame(kObjects));
    } catch (const PAL::DisplayError&) {
        state.SkipWithError("no display: run under xvfb-run");
    }
    return game;
}

void SaveGame(benchmark::State& state) {
    Core::CoreScope core;
    std::unique_ptr<Kelvane::Game> game = MakeGame(state);
    if (!game) return;
    std::vector<std::uint8_t> bytes;
    for (auto _ : state) {
        if (!Kelvane::SaveGameToBytes(*game, bytes)) state.SkipWithError("the game could not be saved");
        benchmark::DoNotOptimize(bytes.data());
    }
    state.counters["bytes"] = static_cast<double>(bytes.size());
    state.counters["objects"] = static_cast<double>(game->GetCurrentLevel()->GetLayer(0)->GetGameObjectsCount());
    game->Shutdown();
}

void LoadGame(benchmark::State& state) {
    Core::CoreScope core;
    std::unique_ptr<Kelvane::Game> game = MakeGame(state);
    if (!game) return;
    std::vector<std::uint8_t> bytes;
    if (!Kelvane::SaveGameToBytes(*game, bytes)) {
        state.SkipWithError("the game could not be saved");
        return;
    }
    for (auto _ : state) {
        if (!Kelvane::LoadGameFromBytes(*game, bytes.data(), bytes.size()))
            state.SkipWithError("the save was refused");
    }
    state.counters["bytes"] = static_cast<double>(bytes.size());
    game->Shutdown();
}

} // namespace

BENCHMARK(SaveGame)->Unit(benchmark::kMillisecond);
BENCHMARK(LoadGame)->Unit(benchmark::kMillisecond);
