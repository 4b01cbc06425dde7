// Fog: mode 0 linear, 1 exponential, other exponential squared; distances in eye units.
#pragma once

#include "renderer/State.h"
#include "math/Color.h"

#include <cstdint>

namespace Renderer {

class FogState : public State {
public:
    FogState() = default;

    Core::Object* Clone() override;
    void Apply(IRenderer& renderer) override;
    void Fetch(IRenderer& renderer) override;
    void SetDefaults() override;

    int m_Mode = 0;
    Math::Color m_Color = Math::Color(1.0f, 1.0f, 1.0f, 1.0f);
    float m_Start = 0.0f;
    float m_End = 100.0f;
    float m_Density = 0.0f;
    std::uint8_t m_Enabled = 0;
};

} // namespace Renderer
