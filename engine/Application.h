// The abstract application: the per-frame and shutdown operations the run loop calls.
#pragma once

#include "core/Object.h"

namespace Engine {

class Application : public Core::Object {
public:
    // Publishes this object as the process-wide application; its destruction withdraws it,
    // so nothing reaches a deleted application through GetInstance.
    Application();
    ~Application() override = 0;

    virtual void BeginFrame() {}
    virtual void Update() {}
    virtual void EndFrame() {}
    virtual void Shutdown() {}

    static Application* GetInstance();
    // Posts the quit message: the run loop ends after the frame in progress.
    static void Exit();
};

} // namespace Engine
