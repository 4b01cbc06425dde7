// The executable's application factory. The command line is not interpreted.
#include "engine/EngineMain.h"
#include "game/BlankApplication.h"

Core::SmartPointer<Engine::Application> CreateApplication(const char* commandLine) {
    (void)commandLine;
    // The game's settings: 800 x 600 at 60 Hz, no multisampling, full screen (the window
    // when the display cannot), vertical sync.
    const Engine::ApplicationSettings settings(800, 600, 60, 0, true, true);
    // Plain new: when the constructor throws (no display), the sized release gives the
    // block back, which the tagged form cannot.
    return Core::SmartPointer<Engine::Application>(new BlankApplication(settings));
}
