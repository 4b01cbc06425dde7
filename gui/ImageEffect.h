// The effect every GUI quad is drawn with: textured (modulated, clamped), alpha-blended,
// alpha-tested so fully transparent texels leave nothing, depth-tested without depth
// writes, unlit. Its texture filter can be changed after construction.
#pragma once

#include "core/SmartPointer.h"
#include "renderer/Effect.h"
#include "renderer/TexturingState.h"

#include <cstdint>

namespace GUI {

class ImageEffect : public Renderer::Effect {
public:
    enum Filter { Nearest = 0, Linear = 1 };

    ImageEffect();
    ~ImageEffect() override;

    std::size_t GetSize() const override { return sizeof(ImageEffect); }

    // Takes effect at the next UpdateStates.
    void SetFilter(std::int32_t filter) { m_Filter = filter; }
    std::int32_t GetFilter() const { return m_Filter; }
    // Copies the filter into the pass's texture-unit state.
    void Update() override;
    void UpdateStates() { Update(); }

    const Core::SmartPointer<Renderer::TextureUnit0State>& GetTextureUnitState() const { return m_TextureUnit; }

private:
    std::int32_t m_Filter = Nearest;
    Core::SmartPointer<Renderer::TextureUnit0State> m_TextureUnit;
};

} // namespace GUI
