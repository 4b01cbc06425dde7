// The levels-management state machine of MyGame: the logo at start-up, the menu, the
// about screen, the tutorial and the three stages, and the way back to the menu.
#pragma once

#include "core/SmartPointer.h"
#include "framework/StateMachine.h"

#include <cstdint>

class MyGame;

// State indices, in the machine's order (saved games keep it).
enum class LevelsManagementState : std::int32_t {
    StudioLogo = 0,
    About = 1,
    Level1 = 2,
    Level2 = 3,
    Level0 = 4,
    Menu = 5,
    Tutorial = 6,
};

// Frames before the first logo fades in (logoPhase counts up from minus this).
constexpr std::int32_t kLogoWaitFrames = 120;

// The machine named "levelsManagementSM", starting on the logo, owned by `owner`.
Core::SmartPointer<Kelvane::StateMachine<MyGame>> BuildLevelsManagementSM(MyGame* owner);
