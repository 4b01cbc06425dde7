// The state of one texture unit: environment mode, filter, wrapping, the unit switch
// and coordinate generation. Each of the eight units is a kind of its own.
#pragma once

#include "renderer/State.h"

#include <cstdint>

namespace Renderer {

class TexturingState : public State {
public:
    // The coordinate-generation and one-dimensional flags are left as they are.
    void SetDefaults() override;

    int m_EnvironmentMode = TextureEnvironment::Decal;
    int m_Filter = TextureFilter::Nearest;
    int m_WrapS = TextureWrap::Repeat;
    int m_WrapT = TextureWrap::Repeat;
    std::uint8_t m_Enabled = 0;
    std::uint8_t m_GenerateCoordinates = 0;  // 1: the renderer generates the coordinates
    std::uint8_t m_OneDimensional = 0;       // non-zero: the one-dimensional target
};

// The state of texture unit `Unit` (0..7).
template <int Unit>
class TextureUnitState : public TexturingState {
    static_assert(Unit >= 0 && Unit < 8, "eight texture-unit kinds");

public:
    static constexpr int kUnit = Unit;

    Core::Object* Clone() override;
    void Apply(IRenderer& renderer) override;
    void Fetch(IRenderer& renderer) override;
};

using TextureUnit0State = TextureUnitState<0>;
using TextureUnit1State = TextureUnitState<1>;
using TextureUnit2State = TextureUnitState<2>;
using TextureUnit3State = TextureUnitState<3>;
using TextureUnit4State = TextureUnitState<4>;
using TextureUnit5State = TextureUnitState<5>;
using TextureUnit6State = TextureUnitState<6>;
using TextureUnit7State = TextureUnitState<7>;

extern template class TextureUnitState<0>;
extern template class TextureUnitState<1>;
extern template class TextureUnitState<2>;
extern template class TextureUnitState<3>;
extern template class TextureUnitState<4>;
extern template class TextureUnitState<5>;
extern template class TextureUnitState<6>;
extern template class TextureUnitState<7>;

} // namespace Renderer
