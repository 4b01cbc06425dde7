/*
 * Runs an application from start-up to shutdown. Scope objects set up the core, the platform hooks
 * and the frustum scratch, then the factory builds the application and the loop gives it one frame
 * per successful message pump. Because the scopes unwind in reverse order, the application can
 * rely on them until it is released, also on an early return.
 */
#include "engine/EngineMain.h"

#include "core/Clock.h"
#include "math/Frustum.h"
#include "platform/Quit.h"
#include "platform/MessageBox.h"

#include <cstdio>

namespace {

// Keeps the frustum scratch for the run; released after the application.
struct FrustumScratchScope {
    FrustumScratchScope() { Math::CreateFrustumScratch(); }
    ~FrustumScratchScope() { Math::DestroyFrustumScratch(); }
    FrustumScratchScope(const FrustumScratchScope&) = delete;
    FrustumScratchScope& operator=(const FrustumScratchScope&) = delete;
};

// Quit signals and graphical message boxes for the run.
struct PlatformScope {
    PlatformScope() {
        PAL::InstallMessageBoxPresenter();
        PAL::InstallQuitSignalHandlers();
    }
    ~PlatformScope() { PAL::RemoveQuitSignalHandlers(); }
    PlatformScope(const PlatformScope&) = delete;
    PlatformScope& operator=(const PlatformScope&) = delete;
};

} // namespace

bool PumpMessages() {
    return PAL::PumpMessages();
}

int RunEngine(const char* commandLine, ApplicationFactory factory) {
    Core::CoreScope core;
    PlatformScope platform;
    FrustumScratchScope scratch;
    Core::SmartPointer<Engine::Application> application = factory(commandLine != nullptr ? commandLine : "");
    if (!application) {
        std::fprintf(stderr, "The application could not be created.\n");
        return 1;
    }
    // Messages are pumped before each frame, so a quit already waiting at the start means no frame
    // runs.
    while (PumpMessages()) {
        application->BeginFrame();
        application->Update();
        application->EndFrame();
    }
    application->Shutdown();
    // Drops this reference while the three scopes are still alive.
    application = nullptr;
    return 0;
}
