// The engine application the executable runs until the game's own application exists:
// it opens the game's window and runs the empty frame, locked at 60 frames per second.
#pragma once

#include "engine/RenderingApplication.h"

class BlankApplication : public Engine::RenderingApplication {
public:
    explicit BlankApplication(const Engine::ApplicationSettings& settings);

    // Clears the frame to black.
    void Update() override;
};
