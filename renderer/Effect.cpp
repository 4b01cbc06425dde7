/*
 * Stores an effect's techniques and textures, and builds the stock effects for text, tiles,
 * particles, backgrounds and plain shapes. Small helpers each make a fresh state object, and a
 * factory lists the ones it wants; Finish packs them into one pass of one technique. A kind of
 * state left out of the list is not set by the pass. The factories attach no texture, so the
 * caller sets one afterwards where the effect samples it.
 */
#include "renderer/Effect.h"

#include "renderer/ParticleEffect.h"
#include "renderer/States.h"

namespace Renderer {

// Makes a plain Effect, so a derived class has to override this to keep its own type and then call
// CopyInto for the base part.
Core::Object* Effect::Clone() {
    Effect* copy = ENGINE_NEW Effect();
    CopyInto(*copy);
    return copy;
}

void Effect::CopyInto(Effect& copy) const {
    for (int slot = 0; slot < kEffectTextureSlots; ++slot) copy.m_Textures[slot] = m_Textures[slot];
    copy.m_KeepOrder = m_KeepOrder;
    // Without the clear, a target that already had techniques would keep them in front of the
    // copied ones and shift their indices.
    copy.m_Techniques.clear();
    for (const Core::SmartPointer<Technique>& technique : m_Techniques) {
        // Clone returns a Core::Object pointer, hence the cast back. The clone gives the copy its
        // own technique object instead of a shared one.
        copy.m_Techniques.push_back(static_cast<Technique*>(technique->Clone()));
    }
}

// Does nothing for a plain effect; derived effects can override it.
void Effect::Update() {}

void Effect::AddTechnique(const Core::SmartPointer<Technique>& technique) {
    m_Techniques.push_back(technique);
}

Core::SmartPointer<Technique> Effect::GetTechnique(int index) const { return m_Techniques[index]; }

void Effect::SetTexture(int slot, const Core::SmartPointer<ITexture>& texture) {
    m_Textures[slot] = texture;
}

Core::SmartPointer<ITexture> Effect::GetTexture(int slot) const { return m_Textures[slot]; }

namespace {

// Geometry nearer in the depth buffer still hides what is drawn, but the drawing leaves no depth
// of its own, so overlapping blended items do not cut each other out. With Less, a fragment at
// equal depth fails.
Core::SmartPointer<State> DepthReadOnly() {
    DepthBufferState* state = ENGINE_NEW DepthBufferState();
    state->m_Function = CompareFunction::Less;
    state->m_TestEnabled = 1;
    state->m_WriteEnabled = 0;
    return state;
}

Core::SmartPointer<AlphaBlendingState> Blending() {
    AlphaBlendingState* state = ENGINE_NEW AlphaBlendingState();
    state->m_SourceFactor = BlendFactor::SourceAlpha;
    state->m_DestinationFactor = BlendFactor::OneMinusSourceAlpha;
    state->m_Enabled = 1;
    return state;
}

// Discards fully transparent texels, so they leave no mark in the depth buffer either.
Core::SmartPointer<State> AlphaTest() {
    AlphaTestingState* state = ENGINE_NEW AlphaTestingState();
    // Against a reference of 0, any alpha above 0 passes, however faint.
    state->m_Function = CompareFunction::NotEqual;
    state->m_Reference = 0.0f;
    state->m_Enabled = 1;
    return state;
}

Core::SmartPointer<State> LightingOff() {
    LightingState* state = ENGINE_NEW LightingState();
    state->m_GlobalAmbient = Math::Color(0.2f, 0.2f, 0.2f, 1.0f);
    state->m_LocalViewer = 1;
    state->m_Enabled = 0;
    return state;
}

Core::SmartPointer<State> NoCulling() {
    CullingState* state = ENGINE_NEW CullingState();
    state->m_Face = 0;
    // With culling off the face choice has no effect, and quads mirrored by a negative scale stay
    // visible.
    state->m_Enabled = 0;
    return state;
}

// Under Modulate, white leaves the texel as it is (0.6 * 1.0 = 0.6), so a colour left by earlier
// drawing does not tint the result.
Core::SmartPointer<State> White() {
    CurrentColorState* state = ENGINE_NEW CurrentColorState();
    state->m_Color = Math::Color(1.0f, 1.0f, 1.0f, 1.0f);
    return state;
}

Core::SmartPointer<State> TextureUnit0(int filter, int mode, int wrap) {
    TextureUnit0State* state = ENGINE_NEW TextureUnit0State();
    state->m_Enabled = 1;
    state->m_Filter = filter;
    state->m_EnvironmentMode = mode;
    state->m_WrapS = wrap;
    state->m_WrapT = wrap;
    return state;
}

// One technique of one pass holding `states` in order, reset states built.
void Finish(Effect& effect, std::initializer_list<Core::SmartPointer<State>> states, std::uint8_t keepOrder) {
    // The pass is filled and added before BuildResetStates, which takes no arguments and can only
    // work from what the technique already holds.
    Core::SmartPointer<Pass> pass(ENGINE_NEW Pass());
    for (const Core::SmartPointer<State>& state : states) pass->SetState(state);
    Core::SmartPointer<Technique> technique(ENGINE_NEW Technique());
    technique->AddPass(pass);
    technique->BuildResetStates();
    effect.AddTechnique(technique);
    effect.m_KeepOrder = keepOrder;
}

} // namespace

// Sets neither texture unit nor lighting, so both stay as the renderer has them.
Core::SmartPointer<Effect> Effect::CreateDebugEffect() {
    Core::SmartPointer<Effect> effect(ENGINE_NEW Effect());
    Finish(*effect, {DepthReadOnly(), Blending(), NoCulling()}, 1);
    return effect;
}

Core::SmartPointer<Effect> Effect::CreateTexturedBlendedEffect() {
    Core::SmartPointer<Effect> effect(ENGINE_NEW Effect());
    Finish(*effect,
           {TextureUnit0(TextureFilter::Linear, TextureEnvironment::Modulate, TextureWrap::Repeat),
            DepthReadOnly(), Blending(), AlphaTest(), LightingOff(), NoCulling()},
           0);
    return effect;
}

// Nearest filtering keeps the glyph pixels sharp. Culling is not set here, unlike in the tile map
// effect, so the renderer's current setting applies.
Core::SmartPointer<Effect> Effect::CreatePixelTextEffect() {
    Core::SmartPointer<Effect> effect(ENGINE_NEW Effect());
    Finish(*effect,
           {TextureUnit0(TextureFilter::Nearest, TextureEnvironment::Modulate, TextureWrap::ClampToEdge),
            DepthReadOnly(), Blending(), AlphaTest(), LightingOff()},
           0);
    return effect;
}

// Replace takes the texture's colour and ignores the drawing colour; no blending state is set
// either.
Core::SmartPointer<Effect> Effect::CreateBackgroundEffect() {
    Core::SmartPointer<Effect> effect(ENGINE_NEW Effect());
    Finish(*effect,
           {TextureUnit0(TextureFilter::Linear, TextureEnvironment::Replace, TextureWrap::Repeat),
            DepthReadOnly()},
           0);
    return effect;
}

Core::SmartPointer<Effect> Effect::CreateTexturedQuadEffect() {
    Core::SmartPointer<Effect> effect(ENGINE_NEW Effect());
    Finish(*effect,
           {White(), TextureUnit0(TextureFilter::Linear, TextureEnvironment::Modulate, TextureWrap::ClampToEdge),
            DepthReadOnly(), Blending(), AlphaTest(), LightingOff(), NoCulling()},
           1);
    return effect;
}

// Nearest and ClampToEdge keep texels from the opposite edge of the texture from bleeding in at
// tile borders.
Core::SmartPointer<Effect> Effect::CreateTileMapEffect() {
    Core::SmartPointer<Effect> effect(ENGINE_NEW Effect());
    Finish(*effect,
           {TextureUnit0(TextureFilter::Nearest, TextureEnvironment::Modulate, TextureWrap::ClampToEdge),
            DepthReadOnly(), Blending(), AlphaTest(), LightingOff(), NoCulling()},
           1);
    return effect;
}

Core::SmartPointer<Effect> Effect::CreateParticleEffect() {
    Core::SmartPointer<ParticleEffect> effect(ENGINE_NEW ParticleEffect());
    // One object goes to both m_Blending and the pass list; a second Blending() call would give
    // the effect a state unrelated to its pass.
    Core::SmartPointer<AlphaBlendingState> blending = Blending();
    effect->m_Blending = blending;
    Finish(*effect,
           {White(), TextureUnit0(TextureFilter::Linear, TextureEnvironment::Modulate, TextureWrap::Repeat),
            DepthReadOnly(), blending, AlphaTest(), LightingOff(), NoCulling()},
           1);
    return effect;
}

Core::SmartPointer<Effect> Effect::CreateColoredEffect() {
    Core::SmartPointer<Effect> effect(ENGINE_NEW Effect());
    Finish(*effect, {White(), LightingOff(), DepthReadOnly(), Blending(), AlphaTest()}, 0);
    return effect;
}

} // namespace Renderer
