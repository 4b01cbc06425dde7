// Shading model: 1 smooth, any other value flat.
#pragma once

#include "renderer/State.h"

#include <cstdint>

namespace Renderer {

class ShadingState : public State {
public:
    ShadingState() = default;

    Core::Object* Clone() override;
    void Apply(IRenderer& renderer) override;
    void Fetch(IRenderer& renderer) override;
    void SetDefaults() override;

    int m_Model = 1;
};

} // namespace Renderer
