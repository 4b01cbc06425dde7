// The effect of particle items: its blending factors are set per item by the render
// queue, and Update copies them into the blending state of its pass.
#pragma once

#include "renderer/AlphaBlendingState.h"
#include "renderer/Effect.h"

namespace Renderer {

class ParticleEffect : public Effect {
public:
    ParticleEffect() = default;

    // Copies the effect part and both factors; the copy holds no blending reference.
    Core::Object* Clone() override;
    void Update() override;

    Core::SmartPointer<AlphaBlendingState> m_Blending;
    int m_SourceFactor = BlendFactor::SourceAlpha;
    int m_DestinationFactor = BlendFactor::OneMinusSourceAlpha;
};

} // namespace Renderer
