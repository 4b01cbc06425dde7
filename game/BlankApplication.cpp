/*
 * Sets up the window once, in the constructor; after that each update only clears the buffers.
 */
#include "game/BlankApplication.h"

#include "math/Color.h"
#include "platform/FileSystem.h"

BlankApplication::BlankApplication(const Engine::ApplicationSettings& settings)
    : Engine::RenderingApplication(settings) {
    SetDesiredFrameRate(60.0);
    LockFrameRate(true);
    GetWindow()->SetTitle("MyGame");
    Core::String icon(PAL::GetExecutableDirectory());
    // The path starts from the executable's directory, so it doesn't depend on the working
    // directory.
    icon += "\\Resources\\GameIcon\\GameIcon.ico";
    GetWindow()->SetIcon(icon.c_str());
}

void BlankApplication::Update() {
    if (Renderer::IRenderer* renderer = GetRenderer()) renderer->ClearBuffers(Math::Color(0.0f, 0.0f, 0.0f, 1.0f), 1.0f, 0);
}
