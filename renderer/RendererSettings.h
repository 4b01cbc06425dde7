// The record the application fills to create the renderer; copied by value.
#pragma once

#include <cstdint>

namespace PAL {
class Window;
}

namespace Renderer {

struct RendererSettings {
    RendererSettings() = default;
    // Refresh rate and colour depth come from the desktop's current mode.
    RendererSettings(int width, int height);

    std::int32_t width = 0;        // client pixels
    std::int32_t height = 0;       // client pixels
    std::int32_t refreshRate = 60; // Hz, used for full screen
    std::int32_t samples = 0;      // multisample count; 0 = none
    std::int32_t colorBits = 32;
    std::int32_t depthBits = 24;
    std::int32_t stencilBits = 8;
    PAL::Window* window = nullptr; // not owned
    std::uint8_t fullScreen = 0;
    std::uint8_t verticalSync = 0;
};

} // namespace Renderer
