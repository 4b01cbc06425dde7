/*
 * Gives the texture-unit states their copy, apply and fetch operations by handing each object to
 * the renderer functions of its own unit. The unit number is a template argument while the
 * renderer has separately named functions, so overloads generated by a macro join the two. The
 * member templates are defined only here, and the instantiations at the end supply the code that
 * the header's extern declarations promise to other sources.
 */
#include "renderer/TexturingState.h"

#include "renderer/IRenderer.h"

namespace Renderer {

void TexturingState::SetDefaults() {
    m_EnvironmentMode = TextureEnvironment::Decal;
    m_Filter = TextureFilter::Nearest;
    m_WrapS = TextureWrap::Repeat;
    m_WrapT = TextureWrap::Repeat;
    m_Enabled = 0;
}

template <int Unit>
Core::Object* TextureUnitState<Unit>::Clone() {
    return ENGINE_NEW TextureUnitState<Unit>(*this);
}

namespace {

// Each unit kind goes to the renderer operations of its own unit.
#define RENDERER_TEXTURE_UNIT_OPERATIONS(N)                                                   \
    void ApplyUnit(IRenderer& renderer, const TextureUnitState<N>& state) {                 \
        renderer.SetTextureUnit##N(state);                                                  \
    }                                                                                      \
    void FetchUnit(IRenderer& renderer, TextureUnitState<N>& state) {                      \
        renderer.GetTextureUnit##N(state);                                                  \
    }

// The state's type selects the overload at compile time: a TextureUnitState<3> reaches
// SetTextureUnit3 and GetTextureUnit3. A unit without its line here would fail to compile once
// instantiated below.
RENDERER_TEXTURE_UNIT_OPERATIONS(0)
RENDERER_TEXTURE_UNIT_OPERATIONS(1)
RENDERER_TEXTURE_UNIT_OPERATIONS(2)
RENDERER_TEXTURE_UNIT_OPERATIONS(3)
RENDERER_TEXTURE_UNIT_OPERATIONS(4)
RENDERER_TEXTURE_UNIT_OPERATIONS(5)
RENDERER_TEXTURE_UNIT_OPERATIONS(6)
RENDERER_TEXTURE_UNIT_OPERATIONS(7)

#undef RENDERER_TEXTURE_UNIT_OPERATIONS

} // namespace

template <int Unit>
void TextureUnitState<Unit>::Apply(IRenderer& renderer) {
    ApplyUnit(renderer, *this);
}

template <int Unit>
void TextureUnitState<Unit>::Fetch(IRenderer& renderer) {
    FetchUnit(renderer, *this);
}

template class TextureUnitState<0>;
template class TextureUnitState<1>;
template class TextureUnitState<2>;
template class TextureUnitState<3>;
template class TextureUnitState<4>;
template class TextureUnitState<5>;
template class TextureUnitState<6>;
template class TextureUnitState<7>;

} // namespace Renderer
