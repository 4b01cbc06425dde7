// Rasterised line width in pixels.
#pragma once

#include "renderer/State.h"

#include <cstdint>

namespace Renderer {

// Holds a value only: Apply pushes the width to the renderer, and Fetch overwrites it with the
// kept one.
class LineState : public State {
public:
    LineState() = default;

    Core::Object* Clone() override;
    void Apply(IRenderer& renderer) override;
    void Fetch(IRenderer& renderer) override;
    void SetDefaults() override;

    float m_Width = 1.0f;
};

} // namespace Renderer
