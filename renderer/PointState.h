// Rasterised point size in pixels.
#pragma once

#include "renderer/State.h"

#include <cstdint>

namespace Renderer {

class PointState : public State {
public:
    PointState() = default;

    Core::Object* Clone() override;
    void Apply(IRenderer& renderer) override;
    void Fetch(IRenderer& renderer) override;
    void SetDefaults() override;

    // Must be above zero, as glPointSize rejects other sizes; 1 is also GL's own initial value.
    float m_Size = 1.0f;
};

} // namespace Renderer
