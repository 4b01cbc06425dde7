// Whether normals are renormalised after the model-view transform.
#pragma once

#include "renderer/State.h"

#include <cstdint>

namespace Renderer {

class NormalizeNormalsState : public State {
public:
    NormalizeNormalsState() = default;

    Core::Object* Clone() override;
    void Apply(IRenderer& renderer) override;
    void Fetch(IRenderer& renderer) override;
    void SetDefaults() override;

    std::uint8_t m_Enabled = 0;
};

} // namespace Renderer
