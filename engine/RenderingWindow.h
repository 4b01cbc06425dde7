// The one window of the rendering application.
#pragma once

#include "platform/Window.h"

namespace Engine {

class RenderingWindow : public PAL::Window {
public:
    RenderingWindow(int clientWidth, int clientHeight, int samples = 0)
        : PAL::Window(clientWidth, clientHeight, samples) {}
};

} // namespace Engine
