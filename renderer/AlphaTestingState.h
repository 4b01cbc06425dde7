// Alpha test: fragments pass when their alpha compares true with the reference (0..1).
#pragma once

#include "renderer/State.h"

#include <cstdint>

namespace Renderer {

class AlphaTestingState : public State {
public:
    AlphaTestingState() = default;

    Core::Object* Clone() override;
    void Apply(IRenderer& renderer) override;
    void Fetch(IRenderer& renderer) override;
    void SetDefaults() override;

    int m_Function = 7;
    float m_Reference = 0.0f;
    std::uint8_t m_Enabled = 0;
};

} // namespace Renderer
