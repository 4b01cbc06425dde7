// The renderer over the fixed-function OpenGL 1.x pipeline: keeps the current value
// of every render-state kind, the matrices, arrays and texture bindings, and issues
// them to the driver.
#pragma once

#include "core/SmartPointer.h"
#include "core/String.h"
#include "renderer/IRenderer.h"
#include "renderer/RasterCommand.h"
#include "renderer/States.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace PAL {
// A bare declaration is enough for the unique_ptr member at the end of the class; source that
// creates or destroys the context needs the full type.
class GLContext;
}

namespace Renderer {

// The header holds these only through smart pointers, so source that binds a buffer or reads its
// indices has to include the full definitions itself.
class IIndexBuffer;
class IVertexBuffer;

// The driver-side form of one light.
struct LightParameters {
    int kind = 2;  // 0 point, 1 spot, 2 directional
    Math::Color ambient = Math::Color(0.0f, 0.0f, 0.0f, 1.0f);
    Math::Color diffuse = Math::Color(1.0f, 1.0f, 1.0f, 1.0f);
    Math::Color specular = Math::Color(1.0f, 1.0f, 1.0f, 1.0f);
    Math::Vector3 position = Math::Vector3(0.0f, 0.0f, 0.0f);
    // Points down the negative z axis, the direction OpenGL gives a light's spot by default.
    Math::Vector3 direction = Math::Vector3(0.0f, 0.0f, -1.0f);
    float exponent = 0.0f;
    // OpenGL accepts 0 to 90 here, or exactly 180, which means the light spreads every way instead
    // of in a cone.
    float cutOff = 180.0f;  // degrees
    // With 1, 0 and 0 the divisor constant + linear * d + quadratic * d * d stays 1, so brightness
    // does not fall with distance. A linear factor of 0.5 would halve the light at distance 2, as
    // 1 + 0.5 * 2 is 2.
    float constantAttenuation = 1.0f;
    float linearAttenuation = 0.0f;
    float quadraticAttenuation = 0.0f;
    std::uint8_t enabled = 0;
};

using ExtensionList = std::vector<Core::String>;

// The inline getters answer from members, so they cost no driver query and do not see GL state
// changed around this class. Geometry takes one of two routes: client arrays drawn by DrawRange
// and DrawCount with the stored primitive type, or buffer objects drawn by DrawPrimitives and
// DrawIndexedPrimitives with a type of their own. Surface blits take a third and wait in
// m_RasterCommands until Present. Code that changes GL state behind the setters must put it back,
// or the members no longer match the driver.
class OGLRenderer : public IRenderer {
public:
    // Creates the one renderer on the settings' window and publishes it. Throws
    // PAL::DisplayError when the window has no usable OpenGL context.
    static Core::SmartPointer<IRenderer> Create(const RendererSettings& settings);
    // Has no body here because destroying m_Context needs the full PAL::GLContext, which this
    // header only declares.
    ~OGLRenderer() override;

    void SetMaterial(const Material& state) override;
    void SetNormalizeNormals(const NormalizeNormalsState& state) override;
    void SetLighting(const LightingState& state) override;
    // The eight numbered setters differ only in the slot they pass on, so a change to texture-unit
    // handling belongs in SetTextureUnit.
    void SetTextureUnit7(const TextureUnit7State& state) override { SetTextureUnit(7, state); }
    void SetTextureUnit6(const TextureUnit6State& state) override { SetTextureUnit(6, state); }
    void SetTextureUnit5(const TextureUnit5State& state) override { SetTextureUnit(5, state); }
    void SetTextureUnit4(const TextureUnit4State& state) override { SetTextureUnit(4, state); }
    void SetTextureUnit3(const TextureUnit3State& state) override { SetTextureUnit(3, state); }
    void SetTextureUnit2(const TextureUnit2State& state) override { SetTextureUnit(2, state); }
    void SetTextureUnit1(const TextureUnit1State& state) override { SetTextureUnit(1, state); }
    void SetTextureUnit0(const TextureUnit0State& state) override { SetTextureUnit(0, state); }
    void SetLine(const LineState& state) override;
    void SetPoint(const PointState& state) override;
    void SetDithering(const DitheringState& state) override;
    void SetTriangleOffset(const TriangleOffsetState& state) override;
    void SetStencilBuffer(const StencilBufferState& state) override;
    void SetDepthBuffer(const DepthBufferState& state) override;
    void SetShading(const ShadingState& state) override;
    void SetFilling(const FillingState& state) override;
    void SetFog(const FogState& state) override;
    void SetCulling(const CullingState& state) override;
    void SetAlphaTesting(const AlphaTestingState& state) override;
    void SetAlphaBlending(const AlphaBlendingState& state) override;
    void SetScissor(const ScissorState& state) override;
    void SetColorMask(const ColorMaskState& state) override;

    // Getters copy the whole stored state out. ExecuteRasterCommands relies on this to save the
    // depth state and hand it back to the setter afterwards.
    void GetMaterial(Material& state) override { state = m_Material; }
    void GetNormalizeNormals(NormalizeNormalsState& state) override { state = m_NormalizeNormals; }
    void GetLighting(LightingState& state) override { state = m_Lighting; }
    // The state is filled through a TexturingState reference, so each numbered type has to be that
    // type or derive from it.
    void GetTextureUnit7(TextureUnit7State& state) override { GetTextureUnit(7, state); }
    void GetTextureUnit6(TextureUnit6State& state) override { GetTextureUnit(6, state); }
    void GetTextureUnit5(TextureUnit5State& state) override { GetTextureUnit(5, state); }
    void GetTextureUnit4(TextureUnit4State& state) override { GetTextureUnit(4, state); }
    void GetTextureUnit3(TextureUnit3State& state) override { GetTextureUnit(3, state); }
    void GetTextureUnit2(TextureUnit2State& state) override { GetTextureUnit(2, state); }
    void GetTextureUnit1(TextureUnit1State& state) override { GetTextureUnit(1, state); }
    void GetTextureUnit0(TextureUnit0State& state) override { GetTextureUnit(0, state); }
    void GetLine(LineState& state) override { state = m_Line; }
    void GetPoint(PointState& state) override { state = m_Point; }
    void GetDithering(DitheringState& state) override { state = m_Dithering; }
    void GetTriangleOffset(TriangleOffsetState& state) override { state = m_TriangleOffset; }
    void GetStencilBuffer(StencilBufferState& state) override { state = m_StencilBuffer; }
    void GetDepthBuffer(DepthBufferState& state) override { state = m_DepthBuffer; }
    void GetShading(ShadingState& state) override { state = m_Shading; }
    void GetFilling(FillingState& state) override { state = m_Filling; }
    void GetFog(FogState& state) override { state = m_Fog; }
    void GetCulling(CullingState& state) override { state = m_Culling; }
    void GetAlphaTesting(AlphaTestingState& state) override { state = m_AlphaTesting; }
    void GetAlphaBlending(AlphaBlendingState& state) override { state = m_AlphaBlending; }
    void GetScissor(ScissorState& state) override { state = m_Scissor; }
    void GetColorMask(ColorMaskState& state) override { state = m_ColorMask; }

    void SetTexture(int unit, const Core::SmartPointer<ITexture>& texture) override;
    Core::SmartPointer<ITexture> GetTexture(int unit) override;
    void SetLight(int index, const Core::SmartPointer<Light>& light) override;
    Core::SmartPointer<Light> GetLight(int index) override;
    // Only stored at this point; the call itself sends nothing to GL.
    void SetTextureGenerationPlane(const Math::Vector4& plane) override { m_TextureGenerationPlane = plane; }
    void SetCurrentColor(const Math::Color& color) override;
    Math::Color GetCurrentColor() override { return m_CurrentColor; }

    void SetVertexArray(const float* positions) override;
    void SetNormalArray(const float* normals) override;
    void SetColorArray(const float* colors) override;
    void SetSecondaryColorArray(const float* colors) override;
    void SetTextureCoordinateArray(int unit, const float* coordinates) override;
    void SetIndexArray(const std::uint32_t* indices) override;
    void SetIndexArray16(const std::uint16_t* indices) override;
    // Takes effect at the next DrawRange or DrawCount. DrawPrimitives and DrawIndexedPrimitives
    // neither read nor change it.
    void SetPrimitiveType(PrimitiveType type) override { m_PrimitiveType = type; }
    PrimitiveType GetPrimitiveType() override { return m_PrimitiveType; }

    // Both ends are included, so 3 to 8 draws six elements. With an index array set they are
    // positions in that array, not vertex numbers.
    void DrawRange(int first, int last) override;
    void DrawCount(int count) override;
    // Counts primitives rather than vertices; the vertex count is worked out from the type.
    void DrawPrimitives(PrimitiveType type, int firstVertex, int primitiveCount) override;
    void DrawIndexedPrimitives(PrimitiveType type, int firstIndex, int primitiveCount) override;
    void SetVertexBuffer(int stream, const Core::SmartPointer<IVertexBuffer>& buffer) override;
    // DrawIndexedPrimitives draws nothing until a buffer is set here; the pointer given to
    // SetIndexArray does not stand in for it.
    void SetIndexBuffer(const Core::SmartPointer<IIndexBuffer>& buffer) override;

    // Only queues the blit. The surface's pixels are read when the command runs, so the surface
    // must still hold the wanted picture then.
    void DrawSurface(const SurfaceBlit& blit) override;
    void DrawRect(float x1, float y1, float x2, float y2) override;
    // Counts draws by array, by buffer and by DrawRect once their arguments pass the checks.
    // Queuing or running a surface blit adds nothing.
    std::int64_t GetDrawCallCount() override { return m_DrawCalls; }

    void EnableLineStipple(bool enable) override;
    bool IsLineStippleEnabled() override { return m_LineStippleEnabled != 0; }
    void SetLineStipplePattern(std::uint16_t pattern) override;
    std::uint16_t GetLineStipplePattern() override { return m_LineStipplePattern; }
    void SetLineStippleFactor(std::int32_t factor) override;
    std::int32_t GetLineStippleFactor() override { return m_LineStippleFactor; }

    void Present() override;

    void SetViewport(const Viewport& viewport) override;
    Viewport GetViewport() override;
    void SetWorldMatrix(const Math::Matrix4x4& matrix) override;
    Math::Matrix4x4 GetWorldMatrix() override { return m_World; }
    void SetViewMatrix(const Math::Matrix4x4& matrix) override;
    Math::Matrix4x4 GetViewMatrix() override { return m_View; }
    void SetProjectionMatrix(const Math::Matrix4x4& matrix) override;
    Math::Matrix4x4 GetProjectionMatrix() override { return m_Projection; }
    void SetTextureMatrix(int unit, const Math::Matrix4x4& matrix) override;
    Math::Matrix4x4 GetTextureMatrix(int unit) override;

    bool Project(Math::Vector3& out, const Math::Vector3& in) override;
    bool UnProject(Math::Vector3& out, const Math::Vector3& in) override;

    void ClearColorBuffer(const Math::Color& color) override;
    void ClearDepthBuffer(float depth) override;
    void ClearStencilBuffer(std::int32_t value) override;
    void ClearBuffers(const Math::Color& color, float depth, std::int32_t stencil) override;
    void ReadPixels(std::uint8_t* buffer) override;

    // Replaces the stored copy and applies nothing by itself; a changed vertical-sync byte reaches
    // the driver through SetVSync.
    void SetSettings(const RendererSettings& settings) override { m_Settings = settings; }
    RendererSettings GetSettings() override { return m_Settings; }
    RendererInfo GetInfo() override { return RendererInfo(); }
    void ToggleFullScreen() override;
    void EnableVSync(bool enable) override;
    // Reports the setting asked for, which can be on even where HasSwapControl is false.
    bool IsVSync() override { return m_Settings.verticalSync != 0; }

    // Applies the settings' vertical-sync byte when the driver offers swap control.
    void SetVSync();
    // Runs a queued blit (called by the raster commands at Present).
    void BlitSurface(const SurfaceBlit& blit);

    // Hands out the member itself, so the reference is good only while the renderer lives.
    const ExtensionList& GetGLExtensions() const { return m_GLExtensions; }
    const ExtensionList& GetGLUExtensions() const { return m_GLUExtensions; }
    bool HasMultitexture() const { return m_Multitexture != 0; }
    int GetTextureUnitCount() const { return m_TextureUnitCount; }
    bool HasSwapControl() const { return m_SwapControl != 0; }

private:
    // Private, so that outside code has to go through Create, which also publishes the renderer.
    explicit OGLRenderer(const RendererSettings& settings);

    void SetTextureUnit(int unit, const TexturingState& state);
    void GetTextureUnit(int unit, TexturingState& state) const;
    // Issues one texture-unit state on the texture bound to the current unit.
    void ApplyTextureUnit(const TexturingState& state);
    // Selects `unit` for texture binding when the driver has it, else unit 0.
    void SelectTextureUnit(int unit);
    void ApplyLight(int index, const LightParameters& parameters);
    // Shared end of DrawRange and DrawCount. They must have checked that a position array is set,
    // that `count` is positive and that `first` is not negative.
    void DrawElements(int first, int count);
    // Runs the queued blits under a pixel projection with depth testing off, then restores the
    // matrices and the depth state.
    void ExecuteRasterCommands();
    void FillExtensionLists();
    void DetectCapabilities();
    void LoadModelView();
    // Model-view and projection hold only finite numbers (NonFiniteDraws.h).
    bool TransformsFinite() const;
    // The positions the draw of `count` elements from `first` reads are all finite.
    bool PositionsFinite(int first, int count) const;
    // gluProject or gluUnProject of `in` with the stored matrices and viewport; `out` is
    // left as it was when GLU refuses.
    using PointMapping = int (*)(double, double, double, const double*, const double*, const int*, double*, double*,
                                 double*);
    bool MapPoint(PointMapping mapping, Math::Vector3& out, const Math::Vector3& in) const;

    RendererSettings m_Settings;
    // Guards the multitexture entry points: SetTextureCoordinateArray calls
    // glClientActiveTextureARB without a null test when this is set.
    std::uint8_t m_Multitexture = 0;
    // Starts at 1 because OpenGL has one texture unit even without multitexture.
    std::int32_t m_TextureUnitCount = 1;
    std::uint8_t m_SwapControl = 0;

    Core::SmartPointer<ITexture> m_Textures[kTextureUnitSlots];

    Math::Matrix4x4 m_World;
    Math::Matrix4x4 m_View;
    // Goes stale when either factor changes, so both the world and the view setter have to see to
    // it. TransformsFinite tests this product, not the two factors.
    Math::Matrix4x4 m_ModelView;  // always view x world
    Math::Matrix4x4 m_Projection;
    Math::Matrix4x4 m_TextureMatrices[kTextureMatrixUnits];

    // Its width and height also bound the surface blits: they set the pixel projection in
    // ExecuteRasterCommands and the clipping in BlitSurface.
    Viewport m_Viewport;
    std::int32_t m_CurrentUnit = 0;

    // One buffer for each stream. The one held here is the one bound, and SetVertexBuffer unbinds
    // it before another takes its place.
    Core::SmartPointer<IVertexBuffer> m_VertexBuffers[kVertexStreams];
    Core::SmartPointer<IIndexBuffer> m_IndexBuffer;

    // These arrays belong to the caller. GL reads them during the draw and not when they are set,
    // so they must stay alive until the last draw that uses them. A null position array makes
    // DrawRange and DrawCount draw nothing.
    const float* m_PositionArray = nullptr;
    const float* m_ColorArray = nullptr;
    const float* m_SecondaryColorArray = nullptr;
    // A single pointer for all units: it holds the array set last, whichever unit that was for.
    const float* m_TextureCoordinateArray = nullptr;
    const float* m_NormalArray = nullptr;
    // Untyped because m_Indices16 decides how to read it: 16-bit indices when set, 32-bit
    // otherwise. The two must change together. Null means the vertices are drawn in order without
    // indices.
    const void* m_IndexArray = nullptr;
    std::uint8_t m_Indices16 = 0;

    std::int32_t m_DrawCount = 0;
    std::int32_t m_DrawFirst = 0;
    std::int32_t m_DrawLast = 0;
    PrimitiveType m_PrimitiveType = Primitive::Triangles;
    std::int64_t m_DrawCalls = 0;

    Math::Color m_CurrentColor = Math::Color(0.0f, 0.0f, 0.0f, 1.0f);
    Material m_Material;
    Core::SmartPointer<Light> m_Lights[kLightCount];
    // Runs in the order queued, so a later blit covers an earlier one where they overlap.
    std::vector<Core::SmartPointer<RasterCommand>> m_RasterCommands;
    Math::Vector4 m_TextureGenerationPlane;

    ColorMaskState m_ColorMask;
    ScissorState m_Scissor;
    AlphaBlendingState m_AlphaBlending;
    AlphaTestingState m_AlphaTesting;
    CullingState m_Culling;
    FogState m_Fog;
    FillingState m_Filling;
    ShadingState m_Shading;
    // ExecuteRasterCommands restores the driver's depth state from this copy, so a depth change
    // made by direct GL calls would be lost at the next queued blit.
    DepthBufferState m_DepthBuffer;
    StencilBufferState m_StencilBuffer;
    TriangleOffsetState m_TriangleOffset;
    DitheringState m_Dithering;
    PointState m_Point;
    LineState m_Line;
    // Eight entries, matching the numbered setters and getters for units 0 to 7.
    TexturingState m_TextureUnits[8];
    LightingState m_Lighting;
    NormalizeNormalsState m_NormalizeNormals;

    // A rectangle of the picture (pixels from its bottom-left) as GL's window pixels: the
    // same unless the window shows the picture scaled (PAL::Window::SetPictureSize).
    struct OutputRectangle {
        std::int32_t x, y, width, height;
    };
    OutputRectangle ToOutput(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height) const;
    // Clears `buffers` (GL bits) within the picture (within the scissor when it is on), and
    // the bars beside a scaled one black once a frame.
    void ClearWithinPicture(unsigned int buffers, const Math::Color& color);
    // Clears the client area outside a scaled picture black.
    void BlackenBars();
    // Whether the bars were blackened since the last present or change of mode.
    bool m_BarsBlack = false;

    std::uint8_t m_LineStippleEnabled = 0;
    // GL reads the pattern from its lowest bit, a set bit drawing and a clear one skipping. 0xAAAA
    // has bit 0 clear and bit 1 set, so at factor 1 a line starts with a gap and then has every
    // second pixel.
    std::uint16_t m_LineStipplePattern = 0xAAAA;
    // How many pixels each pattern bit covers: at 3, the default pattern gives gaps and dashes of
    // three pixels. GL limits the factor to 1 to 256, while this member keeps the number as given.
    std::int32_t m_LineStippleFactor = 1;

    ExtensionList m_GLExtensions;
    ExtensionList m_GLUExtensions;

    std::unique_ptr<PAL::GLContext> m_Context;
};

} // namespace Renderer
