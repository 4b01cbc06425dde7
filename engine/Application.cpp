/*
 * Keeps one unowned pointer to the application constructed last, which GetInstance hands out, and
 * turns Exit into a posted quit message.
 */
#include "engine/Application.h"

#include "platform/Quit.h"

namespace Engine {

namespace {
Application* s_Application = nullptr;  // not counted
} // namespace

Application::Application() {
    s_Application = this;
}

Application::~Application() {
    if (s_Application == this) s_Application = nullptr;
}

Application* Application::GetInstance() {
    return s_Application;
}

void Application::Exit() {
    PAL::PostQuit();
}

} // namespace Engine
