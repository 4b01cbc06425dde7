// Face culling: face 0 culls back faces, any other value front faces.
#pragma once

#include "renderer/State.h"

#include <cstdint>

namespace Renderer {

class CullingState : public State {
public:
    CullingState() = default;

    Core::Object* Clone() override;
    void Apply(IRenderer& renderer) override;
    void Fetch(IRenderer& renderer) override;
    void SetDefaults() override;

    int m_Face = 0;
    std::uint8_t m_Enabled = 1;
};

} // namespace Renderer
