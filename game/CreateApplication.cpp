// The executable's application factory. The command line is not interpreted.
#include "bindings/ScriptBindings.h"
#include "engine/EngineMain.h"
#include "framework/script/ScriptEngine.h"
#include "game/app/MyGame.h"
#include "game/app/MyLevelFactory.h"
#include "network/NetworkLayer.h"

Core::SmartPointer<Engine::Application> CreateApplication(const char* commandLine) {
    (void)commandLine;
    ScriptEngine::Initialize();
    RegisterScriptBindings();
    // The game hosts and joins sessions through the framework's network layer.
    Kelvane::InstallNetworkLayer();
    // The game's settings: 800 x 600 at 60 Hz, no multisampling, full screen (the window
    // when the display cannot), vertical sync.
    Engine::ApplicationSettings settings(800, 600, 60, 0, true, true);
    settings.title = MyGame::kLoadingTitle;
    Core::SmartPointer<MyLevelFactory> factory(new MyLevelFactory());
    // Plain new: when the constructor throws (no display), the sized release gives the
    // block back, which the tagged form cannot. The script engine then goes too.
    try {
        return Core::SmartPointer<Engine::Application>(new MyGame(factory.Get(), settings, MyGame::kStartingLevel));
    } catch (...) {
        factory = nullptr;
        ScriptEngine::Shutdown();
        throw;
    }
}
