// GUI image effect: one technique of one pass with five states.
#include "gui/ImageEffect.h"

#include "renderer/States.h"

namespace GUI {

// Builds the fixed render states of a GUI quad once, in the constructor; afterwards just the
// texture filter changes. SetFilter merely stores the number, and Update must run before the draw
// to carry it into the texture-unit state. ImageRenderContext::PreDraw makes both calls in that
// order for its own quad.
ImageEffect::ImageEffect() {
    Core::SmartPointer<Renderer::Technique> technique(ENGINE_NEW Renderer::Technique());
    Core::SmartPointer<Renderer::Pass> pass(ENGINE_NEW Renderer::Pass());

    // The member keeps a reference to the same state object the pass receives, which is how Update
    // can still reach it later.
    m_TextureUnit = ENGINE_NEW Renderer::TextureUnit0State();
    m_TextureUnit->m_Enabled = 1;
    m_TextureUnit->m_EnvironmentMode = Renderer::TextureEnvironment::Modulate;
    m_TextureUnit->m_Filter = m_Filter;
    m_TextureUnit->m_WrapS = Renderer::TextureWrap::ClampToEdge;
    m_TextureUnit->m_WrapT = Renderer::TextureWrap::ClampToEdge;
    m_TextureUnit->m_GenerateCoordinates = 0;
    m_TextureUnit->m_OneDimensional = 0;
    pass->SetState(m_TextureUnit.Get());

    Renderer::DepthBufferState* depth = ENGINE_NEW Renderer::DepthBufferState();
    depth->m_Function = Renderer::CompareFunction::Less;
    depth->m_TestEnabled = 1;
    // Quads are tested against the depth buffer but leave it unchanged, so one quad cannot make a
    // later one fail the test.
    depth->m_WriteEnabled = 0;
    pass->SetState(depth);

    Renderer::AlphaBlendingState* blending = ENGINE_NEW Renderer::AlphaBlendingState();
    // The usual transparency blend: a texel with alpha 0.25 gives a quarter of its own colour plus
    // three quarters of what is already there.
    blending->m_SourceFactor = Renderer::BlendFactor::SourceAlpha;
    blending->m_DestinationFactor = Renderer::BlendFactor::OneMinusSourceAlpha;
    blending->m_Enabled = 1;
    pass->SetState(blending);

    Renderer::AlphaTestingState* alphaTest = ENGINE_NEW Renderer::AlphaTestingState();
    alphaTest->m_Function = Renderer::CompareFunction::NotEqual;
    alphaTest->m_Reference = 0.0f;
    alphaTest->m_Enabled = 1;
    pass->SetState(alphaTest);

    Renderer::LightingState* lighting = ENGINE_NEW Renderer::LightingState();
    lighting->m_Enabled = 0;
    lighting->m_GlobalAmbient = Math::Color(0.2f, 0.2f, 0.2f, 1.0f);
    lighting->m_LocalViewer = 1;
    pass->SetState(lighting);

    technique->AddPass(pass);
    technique->BuildResetStates();
    AddTechnique(technique);
}

ImageEffect::~ImageEffect() { m_TextureUnit = nullptr; }

void ImageEffect::Update() {
    if (m_TextureUnit) m_TextureUnit->m_Filter = m_Filter;
}

} // namespace GUI
