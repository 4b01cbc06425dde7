// How geometry is drawn: techniques of passes of render states, and 32 texture slots.
// Drawing saves every kind the pass touches, applies the pass, draws and restores.
#pragma once

#include "core/Object.h"
#include "core/SmartPointer.h"
#include "renderer/ITexture.h"
#include "renderer/Technique.h"

#include <cstdint>
#include <vector>

namespace Renderer {

constexpr int kEffectTextureSlots = 32;
// The slot that text, tile maps and the render queue draw with (bound to unit 0).
constexpr int kEffectDrawTextureSlot = 1;

class Effect : public Core::Object {
public:
    Effect() = default;

    // Shares the textures, copies the keep-order flag and clones every technique.
    Core::Object* Clone() override;
    virtual void Update();

    void AddTechnique(const Core::SmartPointer<Technique>& technique);
    // `index` must be below GetTechniqueCount().
    Core::SmartPointer<Technique> GetTechnique(int index) const;
    int GetTechniqueCount() const { return static_cast<int>(m_Techniques.size()); }
    // Slots 0..31; null clears the slot.
    void SetTexture(int slot, const Core::SmartPointer<ITexture>& texture);
    Core::SmartPointer<ITexture> GetTexture(int slot) const;

    // 1: the render queue draws the effect's items in submission order among the
    // transparent ones instead of batching them.
    std::uint8_t m_KeepOrder = 0;

    static Core::SmartPointer<Effect> CreateDebugEffect();
    static Core::SmartPointer<Effect> CreateTexturedBlendedEffect();
    static Core::SmartPointer<Effect> CreatePixelTextEffect();
    static Core::SmartPointer<Effect> CreateBackgroundEffect();
    static Core::SmartPointer<Effect> CreateTexturedQuadEffect();
    static Core::SmartPointer<Effect> CreateTileMapEffect();
    static Core::SmartPointer<Effect> CreateParticleEffect();
    static Core::SmartPointer<Effect> CreateColoredEffect();

protected:
    // Copies this effect's part into `copy` (used by the clones of derived effects).
    void CopyInto(Effect& copy) const;

private:
    std::vector<Core::SmartPointer<Technique>> m_Techniques;
    Core::SmartPointer<ITexture> m_Textures[kEffectTextureSlots];
};

} // namespace Renderer
