// Colour dithering on or off.
#pragma once

#include "renderer/State.h"

#include <cstdint>

namespace Renderer {

// A single switch, on in a new object, that Apply hands to the renderer and Fetch reads back from
// it.
class DitheringState : public State {
public:
    DitheringState() = default;

    Core::Object* Clone() override;
    void Apply(IRenderer& renderer) override;
    void Fetch(IRenderer& renderer) override;
    void SetDefaults() override;

    std::uint8_t m_Enabled = 1;
};

} // namespace Renderer
