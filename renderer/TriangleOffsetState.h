// Depth offset of filled polygons (factor, units).
#pragma once

#include "renderer/State.h"

#include <cstdint>

namespace Renderer {

class TriangleOffsetState : public State {
public:
    TriangleOffsetState() = default;

    Core::Object* Clone() override;
    void Apply(IRenderer& renderer) override;
    void Fetch(IRenderer& renderer) override;
    void SetDefaults() override;

    float m_Factor = 0.0f;
    float m_Units = 0.0f;
    std::uint8_t m_Enabled = 0;
};

} // namespace Renderer
