// Drives the game round its levels as a player does, without input: from the menu into
// the tutorial, through each stage, and back to the menu. The memory benchmark runs many
// such cycles and a game test a few; both read the heap in use and the resident memory
// at each stop.
#pragma once

#include "core/SmartPointer.h"
#include "engine/Application.h"
#include "game/app/MyGame.h"
#include "game/app/MyGameLevelsManagementSM.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

namespace LevelCycles {

// One stop of a cycle: the levels-management state asked for and the level it shows.
struct Stop {
    const char* name;
    LevelsManagementState state;
    std::uint32_t level;
};

// Menu, tutorial, the three stages and the menu again.
constexpr Stop kStops[] = {
    {"tutorial", LevelsManagementState::Tutorial, 5}, {"stage 1", LevelsManagementState::Level0, 0},
    {"stage 2", LevelsManagementState::Level1, 1},   {"stage 3", LevelsManagementState::Level2, 2},
    {"menu", LevelsManagementState::Menu, 3},
};

// Runs one frame of the game.
using StepFrame = std::function<void()>;
// Called once a stop's level has run its frames.
using AtStop = std::function<void(const Stop&)>;
// Runs frame `frame` (from 0) of play at a stop.
using PlayFrame = std::function<void(const Stop&, int frame)>;

// Asks for the menu and steps until it shows and its fade has run; false when it never
// showed within the frames a fade takes.
bool GoToMenu(MyGame& game, const StepFrame& step);
// One cycle: every stop in turn, `framesPerStop` frames in each once its level shows.
// Those frames of play go through `playStep` when one is given (a benchmark times them
// apart from the switches), else through `step`. False when a stop's level never showed.
bool RunCycle(MyGame& game, const StepFrame& step, int framesPerStop, const AtStop& atStop,
              const StepFrame& playStep = StepFrame());
// The same, each frame of play told its stop and its number.
bool PlayCycle(MyGame& game, const StepFrame& step, int framesPerStop, const PlayFrame& playFrame);

// Bytes the C heap has handed out and not had back (every engine pool's chunks, the
// graphics driver's textures and buffers, Lua's states), in megabytes: what the process
// holds, less what the allocator keeps of what was freed.
double HeapMegabytesInUse();
// Resident set size in megabytes, as the system reports it.
double ResidentMegabytes();
// The resident memory that is the process's own (heap, mappings, the graphics driver's
// buffers), in megabytes: the resident set less its pages of files (the libraries' code,
// paged in as new paths of the driver first run, more or less as the machine is loaded).
double PrivateResidentMegabytes();
// Gives the allocator's freed pages back to the system, which the game itself never does
// (its large blocks go back when freed); what stays resident after it is what the
// process still holds.
void ReturnFreedMemory();

// The game from the executable's own factory, unpaced (its frames run as fast as they are
// stepped), kept alive by `application`; null when the factory made no game.
MyGame* CreateUnpacedGame(Core::SmartPointer<Engine::Application>& application);

// The benchmarks' settings from the environment: `name`'s value when it is a positive
// number, else `otherwise`.
int PositiveSetting(const char* name, int otherwise);
// The measured cycles a benchmark runs: LEVEL_CYCLES, 20 unless set.
int MeasuredCycles();
// The value at `fraction` (0 to 1) of the way through `values` sorted; 0 for none.
double Percentile(std::vector<double> values, double fraction);

} // namespace LevelCycles
