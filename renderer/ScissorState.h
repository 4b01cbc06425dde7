// The scissor rectangle in window pixels and the scissor test.
#pragma once

#include "renderer/State.h"

#include <cstdint>

namespace Renderer {

class ScissorState : public State {
public:
    ScissorState() = default;

    Core::Object* Clone() override;
    void Apply(IRenderer& renderer) override;
    void Fetch(IRenderer& renderer) override;
    void SetDefaults() override;

    int m_X = 0;
    int m_Y = 0;
    int m_Width = 640;
    int m_Height = 480;
    std::uint8_t m_Enabled = 0;
};

} // namespace Renderer
