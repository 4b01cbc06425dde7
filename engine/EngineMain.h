// The engine's run function: foundation start-up, the application from its factory,
// the frame loop until the quit message, shutdown.
#pragma once

#include "core/SmartPointer.h"
#include "engine/Application.h"

// The game's application factory: called once with the command line (which nobody
// interprets); returns the application counted once.
Core::SmartPointer<Engine::Application> CreateApplication(const char* commandLine);

using ApplicationFactory = Core::SmartPointer<Engine::Application> (*)(const char* commandLine);

// Drains the window messages; false once the quit message was taken.
bool PumpMessages();

// The run loop with an explicit factory (tests pass their own). Returns 0 (1, with a
// message, when the factory gives no application). An exception
// from the factory or a frame releases the application, the frustum scratch and the
// foundation, in that order, and leaves through here.
int RunEngine(const char* commandLine, ApplicationFactory factory);

// The run function of the program: RunEngine with the game's CreateApplication. Inline,
// so only the program that calls it needs a factory.
inline int EngineMain(const char* commandLine) {
    return RunEngine(commandLine, &CreateApplication);
}
