/*
 * Drives the renderer in a real context and compares three things: the state it keeps, the state
 * the driver holds and the pixels that come out. A group of helpers makes the state checks
 * general: one lists a state's fields as a tuple of references, one reads a kept state into
 * scrambled fields, and one runs a check over the getter and setter pairs. Kept and driver state
 * are not the same at the start, because the initial values are stored without being issued, so
 * the test that compares driver snapshots applies the kept states first. Tests that hand over
 * client arrays take them away again before the arrays go out of scope.
 */
#include "FakeBuffers.h"
#include "RendererFixture.h"

#include "renderer/Light.h"
#include "renderer/States.h"
#include "renderer/TextureManager.h"

#include <GL/gl.h>

#include <array>
#include <tuple>
#include <vector>

namespace {

using Core::SmartPointer;
using Math::Color;
using RendererTest::RendererFixture;
using namespace Renderer;

using OGLRendererTest = RendererFixture;

// Every field of a kind, for comparing and scrambling states field by field.
auto Fields(ColorMaskState& s) { return std::tie(s.m_Red, s.m_Green, s.m_Blue, s.m_Alpha); }
// The states are taken by non-const reference because Scramble writes through the tuple that
// std::tie returns. A member left out of its tuple is neither scrambled nor compared, so a new
// member of a state has to be added to its list here too.
auto Fields(ScissorState& s) { return std::tie(s.m_X, s.m_Y, s.m_Width, s.m_Height, s.m_Enabled); }
auto Fields(AlphaBlendingState& s) { return std::tie(s.m_SourceFactor, s.m_DestinationFactor, s.m_Enabled); }
auto Fields(AlphaTestingState& s) { return std::tie(s.m_Function, s.m_Reference, s.m_Enabled); }
auto Fields(CullingState& s) { return std::tie(s.m_Face, s.m_Enabled); }
auto Fields(FogState& s) { return std::tie(s.m_Mode, s.m_Color, s.m_Start, s.m_End, s.m_Density, s.m_Enabled); }
auto Fields(FillingState& s) { return std::tie(s.m_Mode); }
auto Fields(ShadingState& s) { return std::tie(s.m_Model); }
auto Fields(DepthBufferState& s) { return std::tie(s.m_Function, s.m_TestEnabled, s.m_WriteEnabled); }
auto Fields(StencilBufferState& s) {
    return std::tie(s.m_Function, s.m_StencilFailOperation, s.m_DepthFailOperation, s.m_DepthPassOperation,
                    s.m_Reference, s.m_CompareMask, s.m_WriteMask, s.m_Enabled);
}
auto Fields(TriangleOffsetState& s) { return std::tie(s.m_Factor, s.m_Units, s.m_Enabled); }
auto Fields(DitheringState& s) { return std::tie(s.m_Enabled); }
auto Fields(PointState& s) { return std::tie(s.m_Size); }
auto Fields(LineState& s) { return std::tie(s.m_Width); }
// The eight texture units share this one overload, so a field added here is checked for all of
// them.
auto Fields(TexturingState& s) {
    return std::tie(s.m_EnvironmentMode, s.m_Filter, s.m_WrapS, s.m_WrapT, s.m_Enabled, s.m_GenerateCoordinates,
                    s.m_OneDimensional);
}
auto Fields(LightingState& s) { return std::tie(s.m_GlobalAmbient, s.m_LocalViewer, s.m_Enabled); }
auto Fields(NormalizeNormalsState& s) { return std::tie(s.m_Enabled); }
auto Fields(Material& s) { return std::tie(s.m_Ambient, s.m_Diffuse, s.m_Specular, s.m_Emission, s.m_Shininess); }

// The cast lets one number serve fields of different types. A getter that forgets a field leaves
// 77 in it, which then shows up as a difference from the expected value.
template <class T>
void Scramble(T& field) {
    field = static_cast<T>(77);
}
// Colours need a version of their own, since they are set from four channels. The compiler prefers
// it to the template because an equally good match that is not a template wins.
void Scramble(Color& field) { field = Color(0.3f, 0.3f, 0.3f, 0.3f); }

// The renderer's kept state of a kind, read into a state whose every field was scrambled.
template <class Kind>
Kind Kept(OGLRenderer& renderer, void (OGLRenderer::*get)(Kind&)) {
    Kind kept;
    // The fold calls Scramble once for each tuple element, and as the elements are references, the
    // writes land in kept itself. Without this step a getter that did nothing would return
    // construction values and could pass as correct.
    std::apply([](auto&... field) { (Scramble(field), ...); }, Fields(kept));
    (renderer.*get)(kept);
    return kept;
}

// Calls visit(get, set, name) for every kind the renderer keeps but the material.
template <class Visit>
void ForEachKind(Visit visit) {
    // The member pointers differ in type from kind to kind, so the visitor has to be generic, and
    // a table of one element type could not hold these pairs. A kind missing from this list is
    // skipped by each test that goes through it.
    visit(&OGLRenderer::GetColorMask, &OGLRenderer::SetColorMask, "colour mask");
    visit(&OGLRenderer::GetScissor, &OGLRenderer::SetScissor, "scissor");
    visit(&OGLRenderer::GetAlphaBlending, &OGLRenderer::SetAlphaBlending, "alpha blending");
    visit(&OGLRenderer::GetAlphaTesting, &OGLRenderer::SetAlphaTesting, "alpha testing");
    visit(&OGLRenderer::GetCulling, &OGLRenderer::SetCulling, "culling");
    visit(&OGLRenderer::GetFog, &OGLRenderer::SetFog, "fog");
    visit(&OGLRenderer::GetFilling, &OGLRenderer::SetFilling, "filling");
    visit(&OGLRenderer::GetShading, &OGLRenderer::SetShading, "shading");
    visit(&OGLRenderer::GetDepthBuffer, &OGLRenderer::SetDepthBuffer, "depth buffer");
    visit(&OGLRenderer::GetStencilBuffer, &OGLRenderer::SetStencilBuffer, "stencil buffer");
    visit(&OGLRenderer::GetTriangleOffset, &OGLRenderer::SetTriangleOffset, "triangle offset");
    visit(&OGLRenderer::GetDithering, &OGLRenderer::SetDithering, "dithering");
    visit(&OGLRenderer::GetPoint, &OGLRenderer::SetPoint, "point");
    visit(&OGLRenderer::GetLine, &OGLRenderer::SetLine, "line");
    visit(&OGLRenderer::GetTextureUnit0, &OGLRenderer::SetTextureUnit0, "texture unit 0");
    visit(&OGLRenderer::GetTextureUnit1, &OGLRenderer::SetTextureUnit1, "texture unit 1");
    visit(&OGLRenderer::GetTextureUnit2, &OGLRenderer::SetTextureUnit2, "texture unit 2");
    visit(&OGLRenderer::GetTextureUnit3, &OGLRenderer::SetTextureUnit3, "texture unit 3");
    visit(&OGLRenderer::GetTextureUnit4, &OGLRenderer::SetTextureUnit4, "texture unit 4");
    visit(&OGLRenderer::GetTextureUnit5, &OGLRenderer::SetTextureUnit5, "texture unit 5");
    visit(&OGLRenderer::GetTextureUnit6, &OGLRenderer::SetTextureUnit6, "texture unit 6");
    visit(&OGLRenderer::GetTextureUnit7, &OGLRenderer::SetTextureUnit7, "texture unit 7");
    visit(&OGLRenderer::GetLighting, &OGLRenderer::SetLighting, "lighting");
    visit(&OGLRenderer::GetNormalizeNormals, &OGLRenderer::SetNormalizeNormals, "normalize normals");
}

TEST_F(OGLRendererTest, KeptStatesStartFromTheInitialTableWithoutTouchingTheDriver) {
    OGLRenderer& r = *m_Renderer;
    // Every kind but the material starts from its construction values.
    ForEachKind([&](auto get, auto, const char* name) {
        auto kept = Kept(r, get);
        // Left exactly as its constructor made it, because those values are the expected ones.
        decltype(kept) constructed;
        EXPECT_TRUE(Fields(kept) == Fields(constructed)) << name;
    });
    // The table's values themselves, where a construction value could drift.
    EXPECT_EQ(Kept(r, &OGLRenderer::GetScissor).m_Width, 640);
    EXPECT_EQ(Kept(r, &OGLRenderer::GetCulling).m_Enabled, 1);
    EXPECT_EQ(Kept(r, &OGLRenderer::GetFog).m_Color, Color(1, 1, 1, 1));
    EXPECT_EQ(Kept(r, &OGLRenderer::GetStencilBuffer).m_WriteMask, 0xFFFFFFFFu);
    EXPECT_EQ(Kept(r, &OGLRenderer::GetTextureUnit6).m_EnvironmentMode, 1);
    // The arguments run ambient, diffuse, specular, emission, shininess. The material is written
    // out here and kept out of the loop above because its starting values belong to the renderer
    // and are not taken from a default Material.
    Material rendererMaterial(Color(0.2f, 0.2f, 0.2f, 1), Color(0.8f, 0.8f, 0.8f, 1), Color(0, 0, 0, 1),
                              Color(0, 0, 0, 1), 0.0f);
    Material kept = Kept(r, &OGLRenderer::GetMaterial);
    EXPECT_TRUE(Fields(kept) == Fields(rendererMaterial)) << "the renderer's own material";
    // Culling is kept as enabled, as checked above, while the driver still has it off. That
    // difference is what shows that construction issued nothing.
    EXPECT_FALSE(glIsEnabled(GL_CULL_FACE)) << "the table is stored, not issued";

    EXPECT_EQ(m_Renderer->GetLineStipplePattern(), 0xAAAA);
    EXPECT_EQ(m_Renderer->GetLineStippleFactor(), 1);
    EXPECT_FALSE(m_Renderer->IsLineStippleEnabled());
    EXPECT_EQ(m_Renderer->GetCurrentColor(), Color(0, 0, 0, 1));
    EXPECT_EQ(m_Renderer->GetPrimitiveType(), Primitive::Triangles);
    RendererInfo info = m_Renderer->GetInfo();
    EXPECT_EQ(info.value0, 0);
    EXPECT_EQ(info.value1, 1);
    EXPECT_EQ(info.value2, 0);
    EXPECT_EQ(IRenderer::GetInstance().Get(), m_Renderer);
}

TEST_F(OGLRendererTest, EachTextureUnitKeepsItsOwnState) {
    // Unit kinds applied without a texture are stored only; each Get reads its own unit.
    TextureUnit2State two;
    // Units 2 and 5 get different fields, so any mixing shows: unit 2 must keep wrap 0 although
    // unit 5 has 3, and unit 3 must keep filter 0 although unit 2 has 1.
    two.m_Filter = 1;
    m_Renderer->SetTextureUnit2(two);
    TextureUnit5State five;
    five.m_WrapT = 3;
    five.m_OneDimensional = 1;
    m_Renderer->SetTextureUnit5(five);
    EXPECT_EQ(Kept(*m_Renderer, &OGLRenderer::GetTextureUnit2).m_Filter, 1);
    EXPECT_EQ(Kept(*m_Renderer, &OGLRenderer::GetTextureUnit2).m_WrapT, 0);
    EXPECT_EQ(Kept(*m_Renderer, &OGLRenderer::GetTextureUnit5).m_WrapT, 3);
    EXPECT_EQ(Kept(*m_Renderer, &OGLRenderer::GetTextureUnit5).m_OneDimensional, 1);
    EXPECT_EQ(Kept(*m_Renderer, &OGLRenderer::GetTextureUnit3).m_Filter, 0);
}

TEST_F(OGLRendererTest, EveryKindSetIsWhatItsGetReturns) {
    OGLRenderer& r = *m_Renderer;
    ForEachKind([&](auto get, auto set, const char* name) {
        // decltype only names the state type that Kept returns for this getter; the call inside it
        // is not run.
        decltype(Kept(r, get)) applied;
        // The scrambled values go in as they are. A setter that stored a corrected value in place
        // of the one it was given would fail the comparison below, even if the driver received
        // something sensible.
        std::apply([](auto&... field) { (Scramble(field), ...); }, Fields(applied));
        (r.*set)(applied);
        decltype(applied) fetched;
        (r.*get)(fetched);
        EXPECT_TRUE(Fields(fetched) == Fields(applied)) << name;
    });
    // Each colour has its own grey level, from 0.1 to 0.4, so two colours stored in each other's
    // place would be noticed.
    Material material(Color(0.1f, 0.1f, 0.1f, 1), Color(0.2f, 0.2f, 0.2f, 1), Color(0.3f, 0.3f, 0.3f, 1),
                      Color(0.4f, 0.4f, 0.4f, 1), 5.0f);
    r.SetMaterial(material);
    Material fetched = Kept(r, &OGLRenderer::GetMaterial);
    EXPECT_TRUE(Fields(fetched) == Fields(material));
}

TEST_F(OGLRendererTest, ApplyThenFetchCarriesEveryFieldAcross) {
    StencilBufferState stencil;
    // The eight fields all get different values, so a copy that crossed two of them, for example
    // the depth-fail and depth-pass operations, could not pass.
    stencil.m_Function = 3;
    stencil.m_StencilFailOperation = 2;
    stencil.m_DepthFailOperation = 4;
    stencil.m_DepthPassOperation = 5;
    stencil.m_Reference = 9;
    stencil.m_CompareMask = 0x0F;
    stencil.m_WriteMask = 0xF0;
    stencil.m_Enabled = 1;
    stencil.Apply(*m_Renderer);
    StencilBufferState fetched;
    fetched.Fetch(*m_Renderer);
    EXPECT_EQ(fetched.m_Function, 3);
    EXPECT_EQ(fetched.m_StencilFailOperation, 2);
    EXPECT_EQ(fetched.m_DepthFailOperation, 4);
    EXPECT_EQ(fetched.m_DepthPassOperation, 5);
    EXPECT_EQ(fetched.m_Reference, 9);
    EXPECT_EQ(fetched.m_CompareMask, 0x0Fu);
    EXPECT_EQ(fetched.m_WriteMask, 0xF0u);
    EXPECT_EQ(fetched.m_Enabled, 1);
    // The kept codes are translated on their way to the driver: function 3 arrives as GL_LEQUAL,
    // operation 5 as GL_INVERT and operation 4 as GL_DECR. Checking the round trip alone would not
    // notice a wrong translation.
    GLint value = 0;
    glGetIntegerv(GL_STENCIL_FUNC, &value);
    EXPECT_EQ(value, GL_LEQUAL);
    glGetIntegerv(GL_STENCIL_PASS_DEPTH_PASS, &value);
    EXPECT_EQ(value, GL_INVERT);
    glGetIntegerv(GL_STENCIL_PASS_DEPTH_FAIL, &value);
    EXPECT_EQ(value, GL_DECR);
    EXPECT_TRUE(glIsEnabled(GL_STENCIL_TEST));

    // The current colour is not among the kinds that ForEachKind visits, so its apply and fetch
    // are checked here.
    CurrentColorState colour;
    colour.m_Color = Color(0.25f, 0.5f, 0.75f, 1.0f);
    colour.Apply(*m_Renderer);
    CurrentColorState fetchedColour;
    fetchedColour.Fetch(*m_Renderer);
    EXPECT_EQ(fetchedColour.m_Color, colour.m_Color);
}

TEST_F(OGLRendererTest, CodesOutsideTheirTablesTakeTheFallback) {
    AlphaBlendingState blending;
    // One code lies past the end of the table and the other before its start. A lookup that tested
    // only the upper bound would let -1 through and read in front of the table.
    blending.m_SourceFactor = 11;
    blending.m_DestinationFactor = -1;
    m_Renderer->SetAlphaBlending(blending);
    // Starts at -1 because GL_ZERO is 0: with a start of 0, a query that wrote nothing would look
    // like a correct answer.
    GLint value = -1;
    glGetIntegerv(GL_BLEND_SRC, &value);
    EXPECT_EQ(value, GL_ZERO);
    glGetIntegerv(GL_BLEND_DST, &value);
    EXPECT_EQ(value, GL_ZERO);

    DepthBufferState depth;
    // The fallback depends on the table. A depth function of 8 becomes GL_NEVER, while the stencil
    // operation 6 below becomes GL_KEEP, so the tables cannot share one default.
    depth.m_Function = 8;
    m_Renderer->SetDepthBuffer(depth);
    glGetIntegerv(GL_DEPTH_FUNC, &value);
    EXPECT_EQ(value, GL_NEVER);

    StencilBufferState stencil;
    stencil.m_StencilFailOperation = 6;
    m_Renderer->SetStencilBuffer(stencil);
    glGetIntegerv(GL_STENCIL_FAIL, &value);
    EXPECT_EQ(value, GL_KEEP);
}

TEST_F(OGLRendererTest, ClearsFillTheBuffers) {
    m_Renderer->ClearColorBuffer(Color(1.0f, 0.0f, 0.0f, 1.0f));
    // No tolerance is needed, since channels of 1.0 and 0.0 become exactly 255 and 0. Two opposite
    // corners show that the clear reaches across the window and not just its start.
    EXPECT_TRUE(Near(Pixel(0, 0), {255, 0, 0}, 0)) << Pixel(0, 0);
    EXPECT_TRUE(Near(Pixel(63, 63), {255, 0, 0}, 0)) << Pixel(63, 63);
    m_Renderer->ClearBuffers(Color(0.0f, 1.0f, 0.0f, 1.0f), 1.0f, 0);
    EXPECT_TRUE(Near(Pixel(32, 32), {0, 255, 0}, 0)) << Pixel(32, 32);
}

TEST_F(OGLRendererTest, ViewportReportsWhatTheDriverHolds) {
    // The depth range reaches past 0 to 1 on purpose. OpenGL clamps -0.5 to 0 and 2 to 1, so
    // reading the clamped values back shows that the getter asks the driver and does not return
    // the stored argument.
    m_Renderer->SetViewport(Viewport{2, 3, 40, 30, -0.5f, 2.0f});
    Viewport viewport = m_Renderer->GetViewport();
    EXPECT_EQ(viewport.x, 2);
    EXPECT_EQ(viewport.y, 3);
    EXPECT_EQ(viewport.width, 40);
    EXPECT_EQ(viewport.height, 30);
    EXPECT_EQ(viewport.nearDepth, 0.0f) << "clamped by the driver";
    EXPECT_EQ(viewport.farDepth, 1.0f);
}

TEST_F(OGLRendererTest, ProjectAndUnProjectThroughTheStoredMatrices) {
    Math::Vector3 window;
    // With the fixture's matrices one unit is one pixel, so the point (16, 48) lands on window
    // position (16, 48).
    ASSERT_TRUE(m_Renderer->Project(window, Math::Vector3(16.0f, 48.0f, 0.0f)));
    EXPECT_NEAR(window.x, 16.0f, 1e-3);
    EXPECT_NEAR(window.y, 48.0f, 1e-3);
    Math::Vector3 back;
    // The window point goes back in with the depth that Project gave it, so the pair is tested as
    // a true round trip.
    ASSERT_TRUE(m_Renderer->UnProject(back, window));
    EXPECT_NEAR(back.x, 16.0f, 1e-3);
    EXPECT_NEAR(back.y, 48.0f, 1e-3);

    // A view matrix of zeros makes the combined matrix impossible to invert, so UnProject has to
    // report failure. The values 7, 8 and 9 are there to show that the output is left alone in
    // that case, which callers may rely on.
    const float zeros[16] = {};
    m_Renderer->SetViewMatrix(Math::Matrix4x4(zeros));
    Math::Vector3 untouched(7.0f, 8.0f, 9.0f);
    EXPECT_FALSE(m_Renderer->UnProject(untouched, Math::Vector3(1.0f, 1.0f, 0.5f)));
    EXPECT_EQ(untouched, Math::Vector3(7.0f, 8.0f, 9.0f));
}

TEST_F(OGLRendererTest, ModelViewIsViewTimesWorld) {
    m_Renderer->SetWorldMatrix(Math::Matrix4x4::Translation(1.0f, 0.0f, 0.0f));
    // The order of the product decides the result. View times world moves by 1 and then scales by
    // 2, which puts 2 in element 12, the x translation; world times view would leave 1 there. The
    // world is set first, so setting the view has to rebuild the product from the stored world
    // matrix.
    m_Renderer->SetViewMatrix(Math::Matrix4x4::Scale(2.0f, 2.0f, 2.0f));
    GLfloat loaded[16];
    glGetFloatv(GL_MODELVIEW_MATRIX, loaded);
    EXPECT_EQ(loaded[0], 2.0f);
    EXPECT_EQ(loaded[12], 2.0f) << "the translation scaled by the view";
    m_Renderer->SetTextureMatrix(0, Math::Matrix4x4::Translation(0.5f, 0.0f, 0.0f));
    // This query reads the matrix of the active texture unit, so it relies on unit 0 being the
    // active one after the call above.
    glGetFloatv(GL_TEXTURE_MATRIX, loaded);
    EXPECT_EQ(loaded[12], 0.5f);
    EXPECT_EQ(m_Renderer->GetTextureMatrix(0).m[12], 0.5f);
}

TEST_F(OGLRendererTest, BlendingMixesWithWhatIsThere) {
    m_Renderer->ClearBuffers(Color(0.0f, 0.0f, 1.0f, 1.0f), 1.0f, 0);
    // The cast below does not check its type, so it depends on the first state of the first pass
    // being the current colour state. If the effect's states are reordered, this test has to
    // follow.
    SmartPointer<Effect> effect = Effect::CreateColoredEffect();
    // The effect's own white would win; take the colour state out of the way.
    static_cast<CurrentColorState&>(*effect->GetTechnique(0)->GetPass(0)->GetState(0)).m_Color =
        Color(1.0f, 0.0f, 0.0f, 0.5f);
    DrawWithEffect(*effect, [&] {
        // Two triangles that together cover x from 0 to 32 over the full height. The pixel at x 10
        // is therefore blended, and the one at x 50 keeps the clear colour.
        const float positions[] = {0, 0, 0, 32, 0, 0, 32, 64, 0, 0, 0, 0, 32, 64, 0, 0, 64, 0};
        m_Renderer->SetVertexArray(positions);
        m_Renderer->SetPrimitiveType(Primitive::Triangles);
        m_Renderer->DrawCount(6);
        // The positions belong to this lambda, so the renderer's pointer to them is cleared before
        // they disappear.
        m_Renderer->SetVertexArray(nullptr);
    });
    // Red at alpha 0.5 over opaque blue gives 0.5 of each, or 127.5 out of 255. That can round
    // either way, so this check keeps the default tolerance while the untouched pixel is compared
    // exactly.
    EXPECT_TRUE(Near(Pixel(10, 32), {128, 0, 128})) << Pixel(10, 32);
    EXPECT_TRUE(Near(Pixel(50, 32), {0, 0, 255}, 0)) << Pixel(50, 32);
}

TEST_F(OGLRendererTest, EveryKindThePassTouchedIsRestoredAfterTheDraw) {
    SmartPointer<Effect> effect = Effect::CreateTexturedQuadEffect();
    AlphaBlendingState blendingBefore;
    m_Renderer->GetAlphaBlending(blendingBefore);
    DepthBufferState depthBefore;
    m_Renderer->GetDepthBuffer(depthBefore);
    const Color colourBefore = m_Renderer->GetCurrentColor();
    // Blending has to be off at the start. Otherwise finding it on during the draw would not show
    // that the pass switched it on, and the restore would have nothing to undo.
    ASSERT_EQ(blendingBefore.m_Enabled, 0);

    bool blendingDuringDraw = false;
    // The callback runs while the pass is applied, which makes it the place to look at the
    // driver's state during the draw.
    DrawWithEffect(*effect, [&] { blendingDuringDraw = glIsEnabled(GL_BLEND); });
    EXPECT_TRUE(blendingDuringDraw);

    AlphaBlendingState blendingAfter;
    m_Renderer->GetAlphaBlending(blendingAfter);
    DepthBufferState depthAfter;
    m_Renderer->GetDepthBuffer(depthAfter);
    EXPECT_EQ(blendingAfter.m_Enabled, blendingBefore.m_Enabled);
    EXPECT_EQ(blendingAfter.m_SourceFactor, blendingBefore.m_SourceFactor);
    EXPECT_EQ(depthAfter.m_WriteEnabled, depthBefore.m_WriteEnabled);
    EXPECT_EQ(m_Renderer->GetCurrentColor(), colourBefore);
    EXPECT_FALSE(glIsEnabled(GL_BLEND)) << "restored in the driver, not only in the kept state";
    GLboolean depthWrites = GL_FALSE;
    glGetBooleanv(GL_DEPTH_WRITEMASK, &depthWrites);
    EXPECT_TRUE(depthWrites);

    // A half-transparent quad drawn afterwards without an effect replaces the pixels.
    m_Renderer->ClearBuffers(Color(0.0f, 0.0f, 1.0f, 1.0f), 1.0f, 0);
    // If the pass's blending had leaked, alpha 0.5 would leave part of the blue visible. A pure
    // red pixel shows that the restored state also governs real drawing.
    DrawQuad(0, 0, 64, 64, Color(1.0f, 0.0f, 0.0f, 0.5f));
    EXPECT_TRUE(Near(Pixel(32, 32), {255, 0, 0}, 0)) << Pixel(32, 32);
}

// What the driver holds of every kind a built-in pass can touch, and of fog, which none does.
std::vector<GLfloat> DriverSnapshot() {
    // Every value is stored as a float in a fixed order, so two snapshots can be compared with a
    // single operator. The result has 24 entries: 7 switches, 7 integers, the environment mode,
    // the alpha reference and two colours of 4. The enum values are small enough for a float to
    // hold exactly.
    std::vector<GLfloat> values;
    for (GLenum capability : {GL_BLEND, GL_ALPHA_TEST, GL_DEPTH_TEST, GL_CULL_FACE, GL_LIGHTING, GL_TEXTURE_2D, GL_FOG}) {
        values.push_back(glIsEnabled(capability) ? 1.0f : 0.0f);
    }
    for (GLenum name : {GL_BLEND_SRC, GL_BLEND_DST, GL_ALPHA_TEST_FUNC, GL_DEPTH_FUNC, GL_DEPTH_WRITEMASK,
                        GL_CULL_FACE_MODE, GL_LIGHT_MODEL_LOCAL_VIEWER}) {
        GLint value = -1;
        glGetIntegerv(name, &value);
        values.push_back(static_cast<GLfloat>(value));
    }
    GLint environment = -1;
    glGetTexEnviv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, &environment);
    values.push_back(static_cast<GLfloat>(environment));
    GLfloat four[4] = {};
    // This query writes one value, so only the first element is used. The loop below reuses the
    // same array for colours, which fill all four.
    glGetFloatv(GL_ALPHA_TEST_REF, four);
    values.push_back(four[0]);
    for (GLenum name : {GL_CURRENT_COLOR, GL_LIGHT_MODEL_AMBIENT}) {
        glGetFloatv(name, four);
        values.insert(values.end(), four, four + 4);
    }
    return values;
}

TEST_F(OGLRendererTest, EveryBuiltInEffectLeavesTheDriverAsItFoundIt) {
    SmartPointer<ITexture> texture = TextureManager::GetTexture("", false).Get();
    // Bring the driver to the kept states first (they are stored, not issued, at construction).
    m_Renderer->SetTexture(0, texture);
    // These are applied while a texture is set, because the state of a unit without a texture is
    // only stored and would not reach the driver. Fetching and then applying each kind makes the
    // driver agree with the kept state.
    SmartPointer<State> kinds[] = {new Material(), new LightingState(), new TextureUnit0State(), new DepthBufferState(),
                                   new CullingState(), new AlphaBlendingState(), new AlphaTestingState()};
    for (SmartPointer<State>& kind : kinds) {
        kind->Fetch(*m_Renderer);
        kind->Apply(*m_Renderer);
    }
    m_Renderer->SetTexture(0, nullptr);
    // Four different channel values, so a restore that swapped or dropped a channel would change
    // the snapshot.
    m_Renderer->SetCurrentColor(Color(0.25f, 0.5f, 0.75f, 1.0f));
    // Set behind the renderer's back: a pass that does not use fog must not touch it.
    glEnable(GL_FOG);
    // Taken only after the kept states were issued and the colour and fog were set. Any earlier,
    // the snapshot would contain driver values that differ from the kept ones, and a correct
    // restore from the kept state would look like a change.
    const std::vector<GLfloat> before = DriverSnapshot();

    struct Case {
        const char* name;
        SmartPointer<Effect> (*factory)();
    };
    const Case cases[] = {
        {"debug", &Effect::CreateDebugEffect},
        {"textured blended", &Effect::CreateTexturedBlendedEffect},
        {"pixel text", &Effect::CreatePixelTextEffect},
        {"background", &Effect::CreateBackgroundEffect},
        {"textured quad", &Effect::CreateTexturedQuadEffect},
        {"tile map", &Effect::CreateTileMapEffect},
        {"particle", &Effect::CreateParticleEffect},
        {"coloured", &Effect::CreateColoredEffect},
    };
    for (const Case& c : cases) {
        SmartPointer<Effect> effect = c.factory();
        effect->SetTexture(kEffectDrawTextureSlot, texture);
        std::vector<GLfloat> during;
        DrawWithEffect(*effect, [&] {
            // Copied out of the callback for the check below, since the pass's state is gone again
            // once DrawWithEffect returns.
            during = DriverSnapshot();
            // Geometry only: the current colour stays the pass's own.
            const float positions[] = {0, 0, 0, 64, 0, 0, 64, 64, 0};
            m_Renderer->SetVertexArray(positions);
            m_Renderer->SetPrimitiveType(Primitive::Triangles);
            m_Renderer->DrawCount(3);
            m_Renderer->SetVertexArray(nullptr);
        });
        // Guards the next check: an effect that applied nothing would also leave the driver
        // unchanged, and would pass without having tested any restore.
        EXPECT_NE(during, before) << c.name << ": the pass was applied";
        EXPECT_EQ(DriverSnapshot(), before) << c.name;
    }
    // Fog was switched on directly in the driver, so it is switched off the same way.
    glDisable(GL_FOG);
}

TEST_F(OGLRendererTest, DrawRangeWithShortIndicesStartsAtTheFirstIndex) {
    m_Renderer->ClearColorBuffer(Color(0, 0, 0, 1));
    // Vertices 0..2 cover the left half, 3..5 the right half.
    const float positions[] = {0, 0, 0, 32, 0, 0, 0, 64, 0, 32, 0, 0, 64, 0, 0, 64, 64, 0};
    // The range from 5 to 7 includes both ends and so picks the indices 3, 4 and 5, the right
    // triangle. The entries in front of it start with the left triangle, which would be drawn if
    // the offset were ignored, and the last entry lies past the range.
    const std::uint16_t indices[] = {0, 1, 2, 0, 1, 3, 4, 5, 2};
    m_Renderer->SetVertexArray(positions);
    m_Renderer->SetIndexArray16(indices);
    m_Renderer->SetCurrentColor(Color(1, 1, 1, 1));
    m_Renderer->SetPrimitiveType(Primitive::Triangles);
    const std::int64_t drawsBefore = m_Renderer->GetDrawCallCount();
    m_Renderer->DrawRange(5, 7);
    EXPECT_EQ(m_Renderer->GetDrawCallCount(), drawsBefore + 1);
    EXPECT_TRUE(Near(Pixel(60, 10), {255, 255, 255}, 0)) << Pixel(60, 10);
    EXPECT_TRUE(Near(Pixel(5, 5), {0, 0, 0}, 0)) << "indices 0..4 are not drawn";

    m_Renderer->ClearColorBuffer(Color(0, 0, 0, 1));
    // The range 0 to 8 covers nine valid indices over a valid vertex array, so it is the primitive
    // type alone that must stop these draws.
    for (PrimitiveType nothing : {3, 7, -1}) {
        m_Renderer->SetPrimitiveType(nothing);
        m_Renderer->DrawRange(0, 8);
    }
    m_Renderer->SetPrimitiveType(Primitive::Triangles);
    m_Renderer->DrawCount(0);
    // With the arrays taken away, the count of 3 below is a valid request with nothing to read
    // from. The renderer has to leave before it calls the driver, and before it counts the draw.
    m_Renderer->SetVertexArray(nullptr);
    m_Renderer->SetIndexArray16(nullptr);
    m_Renderer->DrawCount(3);
    EXPECT_TRUE(Near(Pixel(60, 10), {0, 0, 0}, 0));
    EXPECT_TRUE(Near(Pixel(5, 5), {0, 0, 0}, 0));
    EXPECT_EQ(m_Renderer->GetDrawCallCount(), drawsBefore + 1) << "draws that draw nothing are not counted";
}

TEST_F(OGLRendererTest, IndexedPrimitivesReadTheBoundIndexBufferFromTheirFirstIndex) {
    using RendererTest::FakeIndexBuffer;
    using RendererTest::FakeVertexBuffer;
    // Vertices 0..2 cover the lower left, 3..5 the lower right.
    const float positions[] = {0, 0, 0, 32, 0, 0, 0, 64, 0, 32, 0, 0, 64, 0, 0, 64, 64, 0};
    // The same numbers in two widths. The flag given to each buffer tells the renderer how wide an
    // index is, and the wrong width would pick other vertices from the same bytes.
    const std::uint16_t narrowIndices[] = {0, 1, 2, 3, 4, 5};
    const std::uint32_t wideIndices[] = {0, 1, 2, 3, 4, 5};
    SmartPointer<FakeIndexBuffer> narrow(new FakeIndexBuffer(narrowIndices, false));
    SmartPointer<FakeIndexBuffer> wide(new FakeIndexBuffer(wideIndices, true));
    m_Renderer->SetVertexArray(positions);
    m_Renderer->SetCurrentColor(Color(1, 1, 1, 1));

    m_Renderer->SetIndexBuffer(narrow);
    // The fake buffers count their binds and unbinds, which lets the test follow the renderer's
    // handling of buffers without asking the driver.
    EXPECT_EQ(narrow->m_Binds, 1);
    m_Renderer->ClearColorBuffer(Color(0, 0, 0, 1));
    // The first index is counted in indices, not in bytes or triangles. Starting at 3, one
    // triangle reads indices 3, 4 and 5, which begin 6 bytes into the narrow buffer and 12 bytes
    // into the wide one.
    m_Renderer->DrawIndexedPrimitives(Primitive::Triangles, 3, 1);
    EXPECT_TRUE(Near(Pixel(60, 10), {255, 255, 255}, 0)) << "16-bit indices from the fourth";
    EXPECT_TRUE(Near(Pixel(5, 5), {0, 0, 0}, 0));

    m_Renderer->SetIndexBuffer(wide);
    EXPECT_EQ(narrow->m_Unbinds, 1) << "the buffer it replaces is unbound";
    EXPECT_EQ(wide->m_Binds, 1);
    m_Renderer->ClearColorBuffer(Color(0, 0, 0, 1));
    m_Renderer->DrawIndexedPrimitives(Primitive::Triangles, 3, 1);
    EXPECT_TRUE(Near(Pixel(60, 10), {255, 255, 255}, 0)) << "32-bit indices from the fourth";
    EXPECT_TRUE(Near(Pixel(5, 5), {0, 0, 0}, 0));
    m_Renderer->ClearColorBuffer(Color(0, 0, 0, 1));
    // The buffer and vertices are still in place for these two calls, so the unknown type and the
    // zero count each have to stop the draw by themselves.
    m_Renderer->DrawIndexedPrimitives(3, 0, 2);
    m_Renderer->DrawIndexedPrimitives(Primitive::Triangles, 0, 0);
    EXPECT_TRUE(Near(Pixel(5, 5), {0, 0, 0}, 0)) << "type 3 and no primitives draw nothing";

    m_Renderer->SetIndexBuffer(nullptr);
    EXPECT_EQ(wide->m_Unbinds, 1);
    m_Renderer->DrawIndexedPrimitives(Primitive::Triangles, 0, 2);  // no buffer: nothing to read
    EXPECT_TRUE(Near(Pixel(5, 5), {0, 0, 0}, 0));
    m_Renderer->SetVertexArray(nullptr);

    SmartPointer<FakeVertexBuffer> stream(new FakeVertexBuffer());
    m_Renderer->SetVertexBuffer(2, stream);
    m_Renderer->SetVertexBuffer(16, stream);  // outside the sixteen streams
    // Two calls but one bind: the valid stream numbers are 0 to 15, and 16 is ignored without
    // touching the buffer.
    EXPECT_EQ(stream->m_Binds, 1);
    m_Renderer->SetVertexBuffer(2, nullptr);
    EXPECT_EQ(stream->m_Unbinds, 1);
}

TEST_F(OGLRendererTest, NullTextureUnbindsAndLightsSwitchOff) {
    GLuint handle = 0;
    glGenTextures(1, &handle);
    glBindTexture(GL_TEXTURE_2D, handle);
    glBindTexture(GL_TEXTURE_1D, handle);
    m_Renderer->SetTexture(0, nullptr);
    // Starts at -1 so that the expected 0 has to come from the driver.
    GLint bound = -1;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    EXPECT_EQ(bound, 0);
    glGetIntegerv(GL_TEXTURE_BINDING_1D, &bound);
    EXPECT_EQ(bound, 0);
    glDeleteTextures(1, &handle);

    SmartPointer<DirectionalLight> light(new DirectionalLight());
    // Set before the light is handed over, since the renderer passes this flag on when the light
    // is set.
    light->m_Enabled = 1;
    m_Renderer->SetLight(2, light);
    EXPECT_TRUE(glIsEnabled(GL_LIGHT2));
    EXPECT_EQ(m_Renderer->GetLight(2).Get(), light.Get());
    // A null light does two things: it disables the driver's light with that number and empties
    // the slot, so the getter no longer returns the old light.
    m_Renderer->SetLight(2, nullptr);
    EXPECT_FALSE(glIsEnabled(GL_LIGHT2));
    EXPECT_FALSE(m_Renderer->GetLight(2));
}

TEST_F(OGLRendererTest, ColoursAndLightsReachTheDriver) {
    // The material and light queries have the same signature, so this helper takes either function
    // as an argument.
    auto driver = [](void (*get)(GLenum, GLenum, GLfloat*), GLenum target, GLenum name) {
        // Filled with -1 so that a query that writes nothing cannot match. Names with a single
        // value, such as GL_SHININESS, write only the first element, which is why those checks
        // look at index 0.
        std::array<GLfloat, 4> value = {-1, -1, -1, -1};
        get(target, name, value.data());
        return value;
    };
    using Four = std::array<GLfloat, 4>;
    m_Renderer->SetMaterial(Material(Color(0.1f, 0.2f, 0.3f, 1), Color(0.4f, 0.5f, 0.6f, 1), Color(0.7f, 0.8f, 0.9f, 1),
                                     Color(0.25f, 0.5f, 0.75f, 1), 12.0f));
    // Front and back faces are read in turn: ambient and emission from the back, the others from
    // the front. A material sent to only one face would fail at least one of these checks.
    EXPECT_EQ(driver(glGetMaterialfv, GL_BACK, GL_AMBIENT), (Four{0.1f, 0.2f, 0.3f, 1}));
    EXPECT_EQ(driver(glGetMaterialfv, GL_FRONT, GL_DIFFUSE), (Four{0.4f, 0.5f, 0.6f, 1}));
    EXPECT_EQ(driver(glGetMaterialfv, GL_FRONT, GL_SPECULAR), (Four{0.7f, 0.8f, 0.9f, 1}));
    EXPECT_EQ(driver(glGetMaterialfv, GL_BACK, GL_EMISSION), (Four{0.25f, 0.5f, 0.75f, 1}));
    EXPECT_EQ(driver(glGetMaterialfv, GL_FRONT, GL_SHININESS)[0], 12.0f);

    FogState fog;
    fog.m_Color = Color(0.5f, 0.25f, 0.125f, 1.0f);
    fog.m_Mode = 5;  // exponential squared
    m_Renderer->SetFog(fog);
    Four value{};
    glGetFloatv(GL_FOG_COLOR, value.data());
    EXPECT_EQ(value, (Four{0.5f, 0.25f, 0.125f, 1.0f}));
    GLint mode = 0;
    glGetIntegerv(GL_FOG_MODE, &mode);
    EXPECT_EQ(mode, GL_EXP2);
    LightingState lighting;
    // Three different colour channels, so the check also notices channels sent in the wrong order.
    lighting.m_GlobalAmbient = Color(0.0f, 0.5f, 1.0f, 1.0f);
    m_Renderer->SetLighting(lighting);
    glGetFloatv(GL_LIGHT_MODEL_AMBIENT, value.data());
    EXPECT_EQ(value, (Four{0.0f, 0.5f, 1.0f, 1.0f}));

    // Positions are given with identity matrices, so the driver keeps them as they are.
    SmartPointer<PointLight> point(new PointLight());
    point->m_Specular = Color(0.5f, 0.5f, 0.0f, 1.0f);
    point->m_Position = Math::Vector3(1, 2, 3);
    point->m_LinearAttenuation = 0.5f;
    // Each light below goes into a slot of its own, 1, 3 and 4, so none of them can pass on values
    // left behind by another.
    m_Renderer->SetLight(1, point);
    EXPECT_EQ(driver(glGetLightfv, GL_LIGHT1, GL_SPECULAR), (Four{0.5f, 0.5f, 0.0f, 1.0f}));
    // The fourth component is 1, which tells OpenGL that this is a place. The directional light
    // below sends 0 there, which makes the vector a direction.
    EXPECT_EQ(driver(glGetLightfv, GL_LIGHT1, GL_POSITION), (Four{1, 2, 3, 1}));
    EXPECT_EQ(driver(glGetLightfv, GL_LIGHT1, GL_LINEAR_ATTENUATION)[0], 0.5f);
    // A cutoff of 180 degrees is how OpenGL marks a light that shines in all directions, so a
    // point light has to send it and not a cone angle.
    EXPECT_EQ(driver(glGetLightfv, GL_LIGHT1, GL_SPOT_CUTOFF)[0], 180.0f);
    SmartPointer<DirectionalLight> directional(new DirectionalLight());
    // The light shines down, but OpenGL expects the vector that points to the light. The renderer
    // therefore reverses it, and (0, -1, 0) is expected as (0, 1, 0) with a fourth component of 0.
    directional->m_Direction = Math::Vector3(0, -1, 0);
    directional->m_Ambient = Color(0.125f, 0.25f, 0.5f, 1.0f);
    m_Renderer->SetLight(3, directional);
    EXPECT_EQ(driver(glGetLightfv, GL_LIGHT3, GL_AMBIENT), (Four{0.125f, 0.25f, 0.5f, 1.0f}));
    EXPECT_EQ(driver(glGetLightfv, GL_LIGHT3, GL_POSITION), (Four{0, 1, 0, 0})) << "towards the light";
    SmartPointer<SpotLight> spot(new SpotLight());
    // Well below the 180 of the point light, so a spot light sent as a plain point light would be
    // noticed.
    spot->m_CutOff = 30.0f;
    spot->m_Exponent = 2.0f;
    spot->m_Direction = Math::Vector3(1, 0, 0);
    m_Renderer->SetLight(4, spot);
    EXPECT_EQ(driver(glGetLightfv, GL_LIGHT4, GL_SPOT_CUTOFF)[0], 30.0f);
    EXPECT_EQ(driver(glGetLightfv, GL_LIGHT4, GL_SPOT_EXPONENT)[0], 2.0f);
    EXPECT_EQ(driver(glGetLightfv, GL_LIGHT4, GL_SPOT_DIRECTION)[0], 1.0f);
}

TEST_F(OGLRendererTest, RectanglesInTheCurrentColourAndLineStippleInTheDriver) {
    m_Renderer->ClearColorBuffer(Color(0, 0, 0, 1));
    m_Renderer->SetCurrentColor(Color(1, 0, 0, 1));
    // The rectangle ends at x 32, so the pixel at x 10 lies inside and the one at x 50 outside. It
    // is drawn without an effect and so takes the current colour set above.
    m_Renderer->DrawRect(0.0f, 0.0f, 32.0f, 64.0f);
    EXPECT_TRUE(Near(Pixel(10, 40), {255, 0, 0}, 0)) << Pixel(10, 40);
    EXPECT_TRUE(Near(Pixel(50, 40), {0, 0, 0}, 0)) << Pixel(50, 40);

    m_Renderer->SetLineStippleFactor(3);
    m_Renderer->SetLineStipplePattern(0x0F0F);
    m_Renderer->EnableLineStipple(true);
    GLint value = 0;
    glGetIntegerv(GL_LINE_STIPPLE_REPEAT, &value);
    EXPECT_EQ(value, 3);
    glGetIntegerv(GL_LINE_STIPPLE_PATTERN, &value);
    EXPECT_EQ(value, 0x0F0F);
    EXPECT_TRUE(glIsEnabled(GL_LINE_STIPPLE));
    // OpenGL takes factor and pattern in one call, so changing one of them means sending the other
    // again from the kept value. A setter that sent a default pattern here would overwrite 0x0F0F.
    m_Renderer->SetLineStippleFactor(2);
    glGetIntegerv(GL_LINE_STIPPLE_PATTERN, &value);
    EXPECT_EQ(value, 0x0F0F) << "a new factor keeps the stored pattern";
    EXPECT_EQ(m_Renderer->GetLineStippleFactor(), 2);
    EXPECT_EQ(m_Renderer->GetLineStipplePattern(), 0x0F0F);
    m_Renderer->EnableLineStipple(false);
    EXPECT_FALSE(glIsEnabled(GL_LINE_STIPPLE));
    EXPECT_FALSE(m_Renderer->IsLineStippleEnabled());
}

TEST_F(OGLRendererTest, VerticalSyncByteFollowsEnableVSync) {
    m_Renderer->EnableVSync(true);
    EXPECT_TRUE(m_Renderer->IsVSync());
    m_Renderer->EnableVSync(false);
    EXPECT_FALSE(m_Renderer->IsVSync());
    // The settings have to follow the switch as well, so that a renderer made again from them, as
    // the next test does, starts with the latest choice.
    EXPECT_EQ(m_Renderer->GetSettings().verticalSync, 0);
}

TEST_F(OGLRendererTest, FullScreenWithoutAnAdapterFallsBackToTheWindow) {
    // A copy by value, because the renderer is destroyed before these settings are used again.
    RendererSettings settings = m_Renderer->GetSettings();
    // The holder is released first, and the second member is cleared too, so that nothing in the
    // test can reach the destroyed renderer.
    m_RendererHolder = nullptr;
    m_Renderer = nullptr;
    EXPECT_FALSE(IRenderer::GetInstance()) << "destroying the renderer clears the process-wide pointer";
    settings.fullScreen = 1;
    Recreate(settings);
    // The settings report the mode that was reached and not the one that was asked for. The clear
    // below then shows that the renderer made by the fallback can draw.
    EXPECT_EQ(m_Renderer->GetSettings().fullScreen, 0);
    m_Renderer->ClearColorBuffer(Color(0, 1, 0, 1));
    EXPECT_TRUE(Near(Pixel(1, 1), {0, 255, 0}, 0));
}

TEST_F(OGLRendererTest, QueuedBlitsRunAtPresentClippedToTheViewport) {
    SmartPointer<Surface> surface(new Surface(4, 4, 0));
    for (int i = 0; i < 16; ++i) {
        // Four bytes a pixel and four pixels a row, with no gap between rows. Pixel 6, for
        // example, starts at byte 24 and lies in column 2, so it is green.
        std::uint8_t* p = surface->GetPixels() + i * 4;
        const int column = i % 4;
        p[0] = column < 2 ? 255 : 0;  // left half red, right half green
        p[1] = column < 2 ? 0 : 255;
        p[2] = 0;
        p[3] = 255;
    }
    m_Renderer->ClearColorBuffer(Color(0, 0, 0, 1));
    SurfaceBlit inside;
    inside.surface = surface;
    inside.destinationX = 10;
    inside.destinationY = 10;
    inside.width = 4;
    inside.height = 4;
    m_Renderer->DrawSurface(inside);
    // The later blits start as copies of the first, so each differs from it only in the fields its
    // case is about.
    SurfaceBlit mirrored = inside;
    mirrored.destinationX = 20;
    mirrored.mirrorHorizontally = 1;
    m_Renderer->DrawSurface(mirrored);
    SurfaceBlit clipped = inside;
    clipped.destinationX = -2;  // only the right (green) half shows, at x 0..1
    clipped.destinationY = 30;
    m_Renderer->DrawSurface(clipped);
    SurfaceBlit outside = inside;
    outside.destinationX = 200;
    m_Renderer->DrawSurface(outside);
    SurfaceBlit farAway = inside;
    // Adding the width of 4 gives 2147483650, more than a 32-bit int can hold. A clip that
    // computed the right edge in that type would overflow, so the blit has to be rejected without
    // relying on that sum.
    farAway.destinationX = 2147483646;  // its right edge is past the integer range
    m_Renderer->DrawSurface(farAway);
    SurfaceBlit badSource = inside;
    // This blit has the same destination as the first one and is queued after it. If it were drawn
    // with a source outside the surface, it could spoil the pixels checked at (10, 11) and (13,
    // 11).
    badSource.sourceX = -5;
    m_Renderer->DrawSurface(badSource);
    EXPECT_TRUE(Near(Pixel(10, 10), {0, 0, 0}, 0)) << "nothing is drawn before Present";

    m_Renderer->Present();
    // The software rasteriser keeps the back buffer across the swap, so what Present
    // drew is still there to read (the front buffer of an unexposed window is not).
    auto at = [&](int x, int y) {
        const RendererTest::Rgb pixel = Pixel(x, y);
        return std::array<int, 3>{pixel.r, pixel.g, pixel.b};
    };
    // The blit covers x 10 to 13 and y 10 to 13, and its rows are all alike, so one row is enough.
    // The first and last columns show that red and green arrive on the correct sides.
    EXPECT_EQ(at(10, 11), (std::array<int, 3>{255, 0, 0}));
    EXPECT_EQ(at(13, 11), (std::array<int, 3>{0, 255, 0}));
    EXPECT_EQ(at(20, 11), (std::array<int, 3>{0, 255, 0})) << "mirrored";
    EXPECT_EQ(at(23, 11), (std::array<int, 3>{255, 0, 0})) << "mirrored";
    EXPECT_EQ(at(0, 31), (std::array<int, 3>{0, 255, 0}));
    EXPECT_EQ(at(1, 31), (std::array<int, 3>{0, 255, 0}));
    // Two columns remain after clipping, at x 0 and 1. A clip that moved the start to 0 but kept
    // the width of 4 would paint this pixel too.
    EXPECT_EQ(at(2, 31), (std::array<int, 3>{0, 0, 0}));
    DepthBufferState depth;
    m_Renderer->GetDepthBuffer(depth);
    EXPECT_EQ(depth.m_TestEnabled, 1) << "the depth state comes back after the blits";
    EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
    GLint depthOfStack = 0;
    // A matrix stack starts at depth 1, so a push without its pop would be read here as 2.
    glGetIntegerv(GL_PROJECTION_STACK_DEPTH, &depthOfStack);
    EXPECT_EQ(depthOfStack, 1) << "the matrices pushed for the blits are popped";

    // With nothing queued, Present leaves the matrix stacks alone.
    m_Renderer->Present();
    // The projection stack was read after the blits and the modelview stack is read only now, so
    // this check would also notice a modelview matrix left behind by the first Present.
    glGetIntegerv(GL_MODELVIEW_STACK_DEPTH, &depthOfStack);
    EXPECT_EQ(depthOfStack, 1);
}

} // namespace
