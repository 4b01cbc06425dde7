// Blending and its two factors (codes as BlendFactor).
#pragma once

#include "renderer/State.h"

#include <cstdint>

namespace Renderer {

class AlphaBlendingState : public State {
public:
    AlphaBlendingState() = default;

    Core::Object* Clone() override;
    void Apply(IRenderer& renderer) override;
    void Fetch(IRenderer& renderer) override;
    void SetDefaults() override;

    int m_SourceFactor = 6;
    int m_DestinationFactor = 7;
    std::uint8_t m_Enabled = 0;
};

} // namespace Renderer
