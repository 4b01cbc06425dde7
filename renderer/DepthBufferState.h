// Depth test, depth writes and the depth compare function (codes as CompareFunction).
#pragma once

#include "renderer/State.h"

#include <cstdint>

namespace Renderer {

class DepthBufferState : public State {
public:
    DepthBufferState() = default;

    Core::Object* Clone() override;
    void Apply(IRenderer& renderer) override;
    void Fetch(IRenderer& renderer) override;
    void SetDefaults() override;

    int m_Function = 1;
    std::uint8_t m_TestEnabled = 1;
    std::uint8_t m_WriteEnabled = 1;
};

} // namespace Renderer
