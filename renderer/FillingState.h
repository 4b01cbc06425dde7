// Polygon filling of both faces: 0 points, 1 lines, any other value filled.
#pragma once

#include "renderer/State.h"

#include <cstdint>

namespace Renderer {

class FillingState : public State {
public:
    FillingState() = default;

    Core::Object* Clone() override;
    void Apply(IRenderer& renderer) override;
    void Fetch(IRenderer& renderer) override;
    void SetDefaults() override;

    int m_Mode = 2;
};

} // namespace Renderer
