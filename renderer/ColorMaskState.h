// Which colour channels drawing writes.
#pragma once

#include "renderer/State.h"

#include <cstdint>

namespace Renderer {

// Holds one write flag per colour channel, all set in a new object, which Apply and Fetch exchange
// with the renderer as a unit.
class ColorMaskState : public State {
public:
    ColorMaskState() = default;

    Core::Object* Clone() override;
    void Apply(IRenderer& renderer) override;
    void Fetch(IRenderer& renderer) override;
    void SetDefaults() override;

    std::uint8_t m_Red = 1;
    std::uint8_t m_Green = 1;
    std::uint8_t m_Blue = 1;
    std::uint8_t m_Alpha = 1;
};

} // namespace Renderer
