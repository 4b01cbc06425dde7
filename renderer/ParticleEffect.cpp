/*
 * Copies a particle effect together with its factor pair, and on update writes that pair into the
 * blending state, if one is set.
 */
#include "renderer/ParticleEffect.h"

namespace Renderer {

Core::Object* ParticleEffect::Clone() {
    ParticleEffect* copy = ENGINE_NEW ParticleEffect();
    CopyInto(*copy);
    copy->m_SourceFactor = m_SourceFactor;
    copy->m_DestinationFactor = m_DestinationFactor;
    return copy;
}

void ParticleEffect::Update() {
    if (!m_Blending) return;
    m_Blending->m_SourceFactor = m_SourceFactor;
    m_Blending->m_DestinationFactor = m_DestinationFactor;
}

} // namespace Renderer
