// The level cycle shared by the memory benchmark and the game's memory test.
#include "tests/support/LevelCycles.h"

#include "core/AddressSanitizer.h"
#include "engine/EngineMain.h"
#include "game/app/ScreenSprites.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>

#include <malloc.h>
#include <unistd.h>

#if CORE_ADDRESS_SANITIZER
#include <sanitizer/allocator_interface.h>
#endif

namespace LevelCycles {
namespace {

constexpr double kBytesPerMegabyte = 1024.0 * 1024.0;
// A fade-in takes 50 frames and a level switch one more; the menu's fade-out 100.
constexpr int kFramesToReachLevel = 200;
constexpr int kMenuFadeFrames = 110;

bool StepUntilLevel(MyGame& game, const StepFrame& step, std::uint32_t level) {
    for (int frame = 0; frame < kFramesToReachLevel; ++frame) {
        if (game.GetCurrentLevelIndex() == level) return true;
        step();
    }
    return game.GetCurrentLevelIndex() == level;
}

bool Visit(MyGame& game, const StepFrame& step, const Stop& stop) {
    game.GetLevelsManagementSM()->RequestState(static_cast<std::int32_t>(stop.state));
    // The state is entered at the next frame.
    step();
    // The tutorial is asked for once the menu's "loading" card has faded in: frames of
    // the menu that change nothing in memory, skipped by showing the card at once.
    Kelvane::Sprite* loading = ScreenSprites::FindSprite("loading");
    if (stop.state == LevelsManagementState::Tutorial && loading != nullptr) loading->SetOpacity(1.0f);
    // The level the state asks for is built at the frame after, so a stop that shows the
    // level already showing waits for its rebuild.
    step();
    return StepUntilLevel(game, step, stop.level);
}

} // namespace

bool GoToMenu(MyGame& game, const StepFrame& step) {
    constexpr Stop menu = kStops[sizeof(kStops) / sizeof(kStops[0]) - 1];
    if (!Visit(game, step, menu)) return false;
    for (int frame = 0; frame < kMenuFadeFrames; ++frame) step();
    return true;
}

bool RunCycle(MyGame& game, const StepFrame& step, int framesPerStop, const AtStop& atStop,
              const StepFrame& playStep) {
    const StepFrame& inPlay = playStep ? playStep : step;
    for (const Stop& stop : kStops) {
        if (!Visit(game, step, stop)) return false;
        for (int frame = 0; frame < framesPerStop; ++frame) inPlay();
        if (atStop) atStop(stop);
    }
    return true;
}

bool PlayCycle(MyGame& game, const StepFrame& step, int framesPerStop, const PlayFrame& playFrame) {
    for (const Stop& stop : kStops) {
        if (!Visit(game, step, stop)) return false;
        for (int frame = 0; frame < framesPerStop; ++frame) playFrame(stop, frame);
    }
    return true;
}

double HeapMegabytesInUse() {
#if CORE_ADDRESS_SANITIZER
    return static_cast<double>(__sanitizer_get_current_allocated_bytes()) / kBytesPerMegabyte;
#else
    const struct mallinfo2 info = mallinfo2();
    // Small blocks from the arenas and large ones mapped on their own.
    return static_cast<double>(info.uordblks + info.hblkhd) / kBytesPerMegabyte;
#endif
}

double ResidentMegabytes() {
    std::ifstream statm("/proc/self/statm");
    double totalPages = 0.0;
    double residentPages = 0.0;
    if (!(statm >> totalPages >> residentPages)) return 0.0;
    return residentPages * static_cast<double>(sysconf(_SC_PAGESIZE)) / kBytesPerMegabyte;
}

double PrivateResidentMegabytes() {
    std::ifstream statm("/proc/self/statm");
    double totalPages = 0.0;
    double residentPages = 0.0;
    double filePages = 0.0;
    if (!(statm >> totalPages >> residentPages >> filePages)) return 0.0;
    return (residentPages - filePages) * static_cast<double>(sysconf(_SC_PAGESIZE)) / kBytesPerMegabyte;
}

MyGame* CreateUnpacedGame(Core::SmartPointer<Engine::Application>& application) {
    application = CreateApplication("");
    auto* game = dynamic_cast<MyGame*>(application.Get());
    if (game != nullptr) game->LockFrameRate(false);
    return game;
}

int PositiveSetting(const char* name, int otherwise) {
    const char* text = std::getenv(name);
    const int value = text != nullptr ? std::atoi(text) : 0;
    return value > 0 ? value : otherwise;
}

int MeasuredCycles() { return PositiveSetting("LEVEL_CYCLES", 20); }

double Percentile(std::vector<double> values, double fraction) {
    if (values.empty()) return 0.0;
    std::sort(values.begin(), values.end());
    const std::size_t index = static_cast<std::size_t>(fraction * static_cast<double>(values.size() - 1) + 0.5);
    return values[index];
}

void ReturnFreedMemory() {
#if !CORE_ADDRESS_SANITIZER
    malloc_trim(0);
#endif
}

} // namespace LevelCycles
