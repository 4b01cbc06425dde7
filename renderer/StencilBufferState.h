// Stencil test, its compare function, masks and the three operations (codes as StencilOperation).
#pragma once

#include "renderer/State.h"

#include <cstdint>

namespace Renderer {

class StencilBufferState : public State {
public:
    StencilBufferState() = default;

    Core::Object* Clone() override;
    void Apply(IRenderer& renderer) override;
    void Fetch(IRenderer& renderer) override;
    void SetDefaults() override;

    int m_Function = 7;
    int m_StencilFailOperation = 0;
    int m_DepthFailOperation = 0;
    int m_DepthPassOperation = 0;
    int m_Reference = 0;
    std::uint32_t m_CompareMask = 0xFFFFFFFFu;
    std::uint32_t m_WriteMask = 0xFFFFFFFFu;
    std::uint8_t m_Enabled = 0;
};

} // namespace Renderer
