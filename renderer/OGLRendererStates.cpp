// What the OpenGL renderer issues for each render-state kind, texture binding and
// texture-unit application, and lights.
#include "renderer/Extensions.h"
#include "renderer/ITexture.h"
#include "renderer/Light.h"
#include "renderer/OGLRenderer.h"

#include <GL/gl.h>
#include <GL/glext.h>

namespace Renderer {

namespace {

void Enable(GLenum capability, bool enable) {
    if (enable) {
        glEnable(capability);
    } else {
        glDisable(capability);
    }
}

// The table position is the stored code, so reordering entries changes the meaning of saved
// states: 3 gives GL_LEQUAL. A code outside 0 to 7 gives GL_NEVER, which rejects every fragment.
GLenum CompareFunctionOf(int code) {
    static const GLenum table[] = {GL_NEVER, GL_LESS, GL_EQUAL, GL_LEQUAL, GL_GREATER, GL_GEQUAL, GL_NOTEQUAL, GL_ALWAYS};
    return code >= 0 && code < 8 ? table[code] : GL_NEVER;
}

// Code 6 gives GL_SRC_ALPHA. The bound in the return must grow with the table; codes outside it
// give GL_ZERO, which drops that side of the blend.
GLenum BlendFactorOf(int code) {
    static const GLenum table[] = {GL_ZERO,      GL_ONE,       GL_SRC_COLOR,           GL_ONE_MINUS_SRC_COLOR,
                                   GL_DST_COLOR, GL_ONE_MINUS_DST_COLOR, GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA,
                                   GL_DST_ALPHA, GL_ONE_MINUS_DST_ALPHA, GL_SRC_ALPHA_SATURATE};
    return code >= 0 && code < 11 ? table[code] : GL_ZERO;
}

GLenum StencilOperationOf(int code) {
    static const GLenum table[] = {GL_KEEP, GL_ZERO, GL_REPLACE, GL_INCR, GL_DECR, GL_INVERT};
    return code >= 0 && code < 6 ? table[code] : GL_KEEP;
}

GLint EnvironmentModeOf(int code) {
    switch (code) {
    case 0: return GL_REPLACE;
    case 1: return GL_DECAL;
    case 2: return GL_MODULATE;
    default: return GL_BLEND;
    }
}

GLint WrapOf(int code) {
    switch (code) {
    case 0: return GL_REPEAT;
    case 1: return GL_CLAMP;
    case 2: return GL_CLAMP_TO_EDGE;
    case 3: return GL_CLAMP_TO_BORDER;
    default: return GL_CLAMP;
    }
}

// A colour as the four floats the driver's vector calls take.
struct GLColor {
    // Built as a temporary in the argument of a GL call: it lives until that call returns, and GL
    // copies the four values, so no pointer to it is kept.
    explicit GLColor(const Math::Color& color) : v{color.r, color.g, color.b, color.a} {}
    GLfloat v[4];
};

} // namespace

// The state is copied into m_Material before GL is called, as SetNormalizeNormals through
// SetColorMask do with theirs, so the renderer holds the last value set without asking the driver.
// GL accepts a shininess of 0 to 128 and keeps the old one otherwise.
void OGLRenderer::SetMaterial(const Material& state) {
    m_Material = state;
    glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT, GLColor(state.m_Ambient).v);
    glMaterialfv(GL_FRONT_AND_BACK, GL_DIFFUSE, GLColor(state.m_Diffuse).v);
    glMaterialfv(GL_FRONT_AND_BACK, GL_SPECULAR, GLColor(state.m_Specular).v);
    glMaterialfv(GL_FRONT_AND_BACK, GL_EMISSION, GLColor(state.m_Emission).v);
    glMaterialf(GL_FRONT_AND_BACK, GL_SHININESS, state.m_Shininess);
}

void OGLRenderer::SetNormalizeNormals(const NormalizeNormalsState& state) {
    m_NormalizeNormals = state;
    Enable(GL_NORMALIZE, state.m_Enabled != 0);
}

void OGLRenderer::SetLighting(const LightingState& state) {
    m_Lighting = state;
    Enable(GL_LIGHTING, state.m_Enabled != 0);
    glLightModelf(GL_LIGHT_MODEL_LOCAL_VIEWER, state.m_LocalViewer ? 1.0f : 0.0f);
    glLightModelfv(GL_LIGHT_MODEL_AMBIENT, GLColor(state.m_GlobalAmbient).v);
}

void OGLRenderer::SetLine(const LineState& state) {
    m_Line = state;
    glLineWidth(state.m_Width);
}

void OGLRenderer::SetPoint(const PointState& state) {
    m_Point = state;
    glPointSize(state.m_Size);
}

void OGLRenderer::SetDithering(const DitheringState& state) {
    m_Dithering = state;
    Enable(GL_DITHER, state.m_Enabled != 0);
}

// Only the fill offset is switched, so polygons drawn as lines or points through SetFilling are
// not shifted. GL adds the factor times the polygon's depth slope, plus the units times the
// smallest resolvable depth step.
void OGLRenderer::SetTriangleOffset(const TriangleOffsetState& state) {
    m_TriangleOffset = state;
    Enable(GL_POLYGON_OFFSET_FILL, state.m_Enabled != 0);
    glPolygonOffset(state.m_Factor, state.m_Units);
}

void OGLRenderer::SetStencilBuffer(const StencilBufferState& state) {
    m_StencilBuffer = state;
    Enable(GL_STENCIL_TEST, state.m_Enabled != 0);
    glStencilMask(state.m_WriteMask);
    glStencilFunc(CompareFunctionOf(state.m_Function), state.m_Reference, state.m_CompareMask);
    // GL fixes the order: stencil test failed, stencil passed but depth failed, both passed.
    glStencilOp(StencilOperationOf(state.m_StencilFailOperation), StencilOperationOf(state.m_DepthFailOperation),
                StencilOperationOf(state.m_DepthPassOperation));
}

void OGLRenderer::SetDepthBuffer(const DepthBufferState& state) {
    m_DepthBuffer = state;
    Enable(GL_DEPTH_TEST, state.m_TestEnabled != 0);
    // GL writes no depth while the depth test is disabled, whatever this mask says. To write
    // without comparing, enable the test with function 7, GL_ALWAYS.
    glDepthMask(state.m_WriteEnabled ? GL_TRUE : GL_FALSE);
    glDepthFunc(CompareFunctionOf(state.m_Function));
}

void OGLRenderer::SetShading(const ShadingState& state) {
    m_Shading = state;
    glShadeModel(state.m_Model == 1 ? GL_SMOOTH : GL_FLAT);
}

void OGLRenderer::SetFilling(const FillingState& state) {
    m_Filling = state;
    GLenum mode = state.m_Mode == 0 ? GL_POINT : state.m_Mode == 1 ? GL_LINE : GL_FILL;
    glPolygonMode(GL_FRONT_AND_BACK, mode);
}

void OGLRenderer::SetFog(const FogState& state) {
    m_Fog = state;
    Enable(GL_FOG, state.m_Enabled != 0);
    // Linear fog uses start and end, the two exponential modes use density; all three values are
    // sent in any mode.
    glFogi(GL_FOG_MODE, state.m_Mode == 0 ? GL_LINEAR : state.m_Mode == 1 ? GL_EXP : GL_EXP2);
    glFogfv(GL_FOG_COLOR, GLColor(state.m_Color).v);
    glFogf(GL_FOG_DENSITY, state.m_Density);
    glFogf(GL_FOG_START, state.m_Start);
    glFogf(GL_FOG_END, state.m_End);
}

void OGLRenderer::SetCulling(const CullingState& state) {
    m_Culling = state;
    Enable(GL_CULL_FACE, state.m_Enabled != 0);
    glCullFace(state.m_Face == 0 ? GL_BACK : GL_FRONT);
}

void OGLRenderer::SetAlphaTesting(const AlphaTestingState& state) {
    m_AlphaTesting = state;
    Enable(GL_ALPHA_TEST, state.m_Enabled != 0);
    glAlphaFunc(CompareFunctionOf(state.m_Function), state.m_Reference);
}

void OGLRenderer::SetAlphaBlending(const AlphaBlendingState& state) {
    m_AlphaBlending = state;
    Enable(GL_BLEND, state.m_Enabled != 0);
    glBlendFunc(BlendFactorOf(state.m_SourceFactor), BlendFactorOf(state.m_DestinationFactor));
}

void OGLRenderer::SetScissor(const ScissorState& state) {
    m_Scissor = state;
    Enable(GL_SCISSOR_TEST, state.m_Enabled != 0);
    // m_Scissor keeps the rectangle as given; GL gets the converted one, since glScissor counts
    // window pixels from the lower left corner.
    const OutputRectangle output = ToOutput(state.m_X, state.m_Y, state.m_Width, state.m_Height);
    glScissor(output.x, output.y, output.width, output.height);
}

void OGLRenderer::SetColorMask(const ColorMaskState& state) {
    m_ColorMask = state;
    glColorMask(state.m_Red ? GL_TRUE : GL_FALSE, state.m_Green ? GL_TRUE : GL_FALSE,
                state.m_Blue ? GL_TRUE : GL_FALSE, state.m_Alpha ? GL_TRUE : GL_FALSE);
}

// Makes a unit the target of later texture calls and records it in m_CurrentUnit, by which
// ApplyTextureUnit looks up the texture. A unit must lie below both m_TextureUnitCount and
// kTextureUnitSlots: with 4 of each, unit 2 activates GL_TEXTURE0_ARB + 2. Without multitexture,
// the entry point is not called and unit 0 is recorded.
void OGLRenderer::SelectTextureUnit(int unit) {
    if (m_Multitexture && unit >= 0 && unit < m_TextureUnitCount && unit < kTextureUnitSlots) {
        m_CurrentUnit = unit;
        GetExtensionEntryPoints().glActiveTextureARB(GL_TEXTURE0_ARB + unit);
    } else {
        m_CurrentUnit = 0;
    }
}

void OGLRenderer::SetTexture(int unit, const Core::SmartPointer<ITexture>& texture) {
    if (unit < 0 || unit >= kTextureUnitSlots) return;
    SelectTextureUnit(unit);
    m_Textures[unit] = texture;
    if (m_Textures[unit]) {
        glBindTexture(m_Textures[unit]->GetType() == 1 ? GL_TEXTURE_2D : GL_TEXTURE_1D, m_Textures[unit]->GetHandle());
    } else {
        // With no texture there is no type to choose a target by, so both are unbound.
        glBindTexture(GL_TEXTURE_1D, 0);
        glBindTexture(GL_TEXTURE_2D, 0);
    }
}

Core::SmartPointer<ITexture> OGLRenderer::GetTexture(int unit) {
    if (unit < 0 || unit >= kTextureUnitSlots) return nullptr;
    return m_Textures[unit];
}

// `unit` must be a valid index, as it is used before any check. The cast assigns only the
// TexturingState part of the slot and leaves whatever else the slot holds. The unit is selected
// first because ApplyTextureUnit works on m_CurrentUnit.
void OGLRenderer::SetTextureUnit(int unit, const TexturingState& state) {
    static_cast<TexturingState&>(m_TextureUnits[unit]) = state;
    if (m_Multitexture && unit < m_TextureUnitCount) {
        m_CurrentUnit = unit;
        GetExtensionEntryPoints().glActiveTextureARB(GL_TEXTURE0_ARB + unit);
    } else {
        m_CurrentUnit = 0;
    }
    ApplyTextureUnit(state);
}

void OGLRenderer::GetTextureUnit(int unit, TexturingState& state) const {
    state = m_TextureUnits[unit];
}

// An empty slot returns before any GL call, so SetTexture must come first for the settings to take
// effect. Filter and wrap settings go into the texture object bound to the target, while the
// enable flag, environment mode and coordinate generation belong to the active unit.
void OGLRenderer::ApplyTextureUnit(const TexturingState& state) {
    const Core::SmartPointer<ITexture>& texture = m_Textures[m_CurrentUnit];
    if (!texture) return;
    const GLenum target = state.m_OneDimensional ? GL_TEXTURE_1D : GL_TEXTURE_2D;
    GLint magnification = GL_NEAREST;
    GLint minification = GL_NEAREST;
    // A mipmap filter on a texture without its full chain makes it incomplete, and GL then draws
    // as if texturing were off, hence the HasMipmaps tests. Filter 0 is nearest, 1 is linear with
    // blending between levels, and other values stay nearest without mipmaps.
    if (state.m_Filter == 0) {
        minification = texture->HasMipmaps() ? GL_NEAREST_MIPMAP_NEAREST : GL_NEAREST;
    } else if (state.m_Filter == 1) {
        magnification = GL_LINEAR;
        minification = texture->HasMipmaps() ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR;
    }
    Enable(target, state.m_Enabled != 0);
    glTexParameteri(target, GL_TEXTURE_MAG_FILTER, magnification);
    glTexParameteri(target, GL_TEXTURE_MIN_FILTER, minification);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, EnvironmentModeOf(state.m_EnvironmentMode));
    glTexParameteri(target, GL_TEXTURE_WRAP_S, WrapOf(state.m_WrapS));
    if (target == GL_TEXTURE_2D) glTexParameteri(target, GL_TEXTURE_WRAP_T, WrapOf(state.m_WrapT));

    if (state.m_GenerateCoordinates == 1) {
        if (target == GL_TEXTURE_2D) {
            static const GLfloat planes[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};
            static const GLenum coordinates[4] = {GL_S, GL_T, GL_R, GL_Q};
            static const GLenum switches[4] = {GL_TEXTURE_GEN_S, GL_TEXTURE_GEN_T, GL_TEXTURE_GEN_R,
                                               GL_TEXTURE_GEN_Q};
            // GL multiplies each eye plane by the inverse of the modelview matrix current at
            // glTexGenfv, so the matrix loaded at this point matters. With the identity loaded, S,
            // T, R and Q become the eye-space x, y, z and w.
            for (int i = 0; i < 4; ++i) {
                glEnable(switches[i]);
                glTexGenfv(coordinates[i], GL_EYE_PLANE, planes[i]);
                glTexGeni(coordinates[i], GL_TEXTURE_GEN_MODE, GL_EYE_LINEAR);
            }
        } else {
            // S is the dot product of this plane and the object-space vertex: plane (0.5, 0, 0,
            // 0.25) and vertex (2, 0, 0, 1) give 2 * 0.5 + 0.25 = 1.25.
            GLfloat plane[4] = {m_TextureGenerationPlane.x, m_TextureGenerationPlane.y, m_TextureGenerationPlane.z,
                                m_TextureGenerationPlane.w};
            glEnable(GL_TEXTURE_GEN_S);
            glTexGenfv(GL_S, GL_OBJECT_PLANE, plane);
            glTexGeni(GL_S, GL_TEXTURE_GEN_MODE, GL_OBJECT_LINEAR);
        }
    } else if (target == GL_TEXTURE_2D) {
        glDisable(GL_TEXTURE_GEN_S);
        glDisable(GL_TEXTURE_GEN_T);
        glDisable(GL_TEXTURE_GEN_R);
        glDisable(GL_TEXTURE_GEN_Q);
    } else {
        glDisable(GL_TEXTURE_GEN_S);
    }
}

void OGLRenderer::SetCurrentColor(const Math::Color& color) {
    m_CurrentColor = color;
    glColor4f(color.r, color.g, color.b, color.a);
}

// Flattens the light's class into a kind (0 point, 1 spot, 2 directional) with its values and
// hands them to ApplyLight. The values are copied now, so a later change to the Light object does
// not reach GL by itself. A null light empties the slot and disables it.
void OGLRenderer::SetLight(int index, const Core::SmartPointer<Light>& light) {
    if (index < 0 || index >= kLightCount) return;
    m_Lights[index] = light;
    LightParameters parameters;
    if (!light) {
        parameters.enabled = 0;
        ApplyLight(index, parameters);
        return;
    }
    parameters.ambient = light->m_Ambient;
    parameters.diffuse = light->m_Diffuse;
    parameters.specular = light->m_Specular;
    parameters.enabled = light->m_Enabled;
    if (const DirectionalLight* directional = dynamic_cast<const DirectionalLight*>(light.Get())) {
        parameters.kind = 2;
        parameters.direction = directional->m_Direction;
    } else if (const PointLight* point = dynamic_cast<const PointLight*>(light.Get())) {
        parameters.kind = 0;
        parameters.position = point->m_Position;
        parameters.constantAttenuation = point->m_ConstantAttenuation;
        parameters.linearAttenuation = point->m_LinearAttenuation;
        parameters.quadraticAttenuation = point->m_QuadraticAttenuation;
    } else if (const SpotLight* spot = dynamic_cast<const SpotLight*>(light.Get())) {
        parameters.kind = 1;
        parameters.position = spot->m_Position;
        parameters.direction = spot->m_Direction;
        parameters.exponent = spot->m_Exponent;
        parameters.cutOff = spot->m_CutOff;
        parameters.constantAttenuation = spot->m_ConstantAttenuation;
        parameters.linearAttenuation = spot->m_LinearAttenuation;
        parameters.quadraticAttenuation = spot->m_QuadraticAttenuation;
    } else {
        // A light of another class stays in m_Lights but sends nothing; a new class needs its own
        // branch above.
        return;
    }
    ApplyLight(index, parameters);
}

Core::SmartPointer<Light> OGLRenderer::GetLight(int index) {
    if (index < 0 || index >= kLightCount) return nullptr;
    return m_Lights[index];
}

void OGLRenderer::ApplyLight(int index, const LightParameters& parameters) {
    if (index < 0 || index >= kLightCount) return;
    const GLenum light = GL_LIGHT0 + index;
    Enable(light, parameters.enabled != 0);
    glLightfv(light, GL_AMBIENT, GLColor(parameters.ambient).v);
    glLightfv(light, GL_DIFFUSE, GLColor(parameters.diffuse).v);
    glLightfv(light, GL_SPECULAR, GLColor(parameters.specular).v);
    // A w of 0 tells GL that the position is a direction: light travelling along (0, -1, 0) is
    // sent as (0, 1, 0, 0). GL does not attenuate such a light, so the factors are left out.
    if (parameters.kind == 2) {
        // The position of a directional light points towards the light.
        GLfloat position[4] = {-parameters.direction.x, -parameters.direction.y, -parameters.direction.z, 0.0f};
        glLightfv(light, GL_POSITION, position);
        return;
    }
    GLfloat position[4] = {parameters.position.x, parameters.position.y, parameters.position.z, 1.0f};
    // GL transforms the position by the modelview matrix current at this call, and the spot
    // direction below likewise, so the view matrix must be loaded first if the light is given in
    // world space.
    glLightfv(light, GL_POSITION, position);
    if (parameters.kind == 1) {
        glLightf(light, GL_SPOT_CUTOFF, parameters.cutOff);
        GLfloat direction[3] = {parameters.direction.x, parameters.direction.y, parameters.direction.z};
        glLightfv(light, GL_SPOT_DIRECTION, direction);
        glLightf(light, GL_SPOT_EXPONENT, parameters.exponent);
    } else {
        // 180 is GL's special value for a light without a cone; it also clears the cut-off that a
        // spot light left in this slot.
        glLightf(light, GL_SPOT_CUTOFF, 180.0f);
    }
    glLightf(light, GL_CONSTANT_ATTENUATION, parameters.constantAttenuation);
    glLightf(light, GL_LINEAR_ATTENUATION, parameters.linearAttenuation);
    glLightf(light, GL_QUADRATIC_ATTENUATION, parameters.quadraticAttenuation);
}

} // namespace Renderer
