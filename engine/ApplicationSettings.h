// What the application factory asks of the window, the display and the renderer.
#pragma once

#include <cstdint>
#include <string>

namespace Engine {

struct ApplicationSettings {
    ApplicationSettings() = default;
    ApplicationSettings(std::int32_t width, std::int32_t height, std::int32_t refreshRate, std::int32_t samples,
                        bool fullScreen, bool verticalSync)
        : width(width), height(height), refreshRate(refreshRate), samples(samples),
          fullScreen(fullScreen ? 1 : 0), verticalSync(verticalSync ? 1 : 0) {}

    std::int32_t width = 800;       // client pixels
    std::int32_t height = 600;      // client pixels
    std::int32_t refreshRate = 60;  // Hz, for full screen
    std::int32_t samples = 0;       // multisamples; 0 for none
    std::uint8_t fullScreen = 0;    // 1 = start full screen
    std::uint8_t verticalSync = 1;  // 1 = swap synchronised to the display
    // The window's title from its first moment: a window shown without one reads as the
    // window manager's placeholder until the application names it.
    std::string title;
};

} // namespace Engine
