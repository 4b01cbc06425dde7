// The lighting switch and the light model (global ambient, local viewer).
#pragma once

#include "renderer/State.h"
#include "math/Color.h"

#include <cstdint>

namespace Renderer {

class LightingState : public State {
public:
    LightingState() = default;

    Core::Object* Clone() override;
    void Apply(IRenderer& renderer) override;
    void Fetch(IRenderer& renderer) override;
    void SetDefaults() override;

    Math::Color m_GlobalAmbient = Math::Color(0.2f, 0.2f, 0.2f, 1.0f);
    std::uint8_t m_LocalViewer = 1;
    std::uint8_t m_Enabled = 0;
};

} // namespace Renderer
