// The current drawing colour as a state, so passes can set it; the renderer keeps
// the colour itself as a plain value, not as a state object.
#pragma once

#include "math/Color.h"
#include "renderer/State.h"

namespace Renderer {

class CurrentColorState : public State {
public:
    CurrentColorState() = default;

    Core::Object* Clone() override;
    void Apply(IRenderer& renderer) override;
    void Fetch(IRenderer& renderer) override;
    void SetDefaults() override;

    Math::Color m_Color = Math::Color(1.0f, 1.0f, 1.0f, 1.0f);
};

} // namespace Renderer
