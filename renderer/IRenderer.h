// The engine's only path to the graphics hardware. Scene code, the render queue,
// states, effects and the GUI set state, load matrices and draw through it.
#pragma once

#include "core/Object.h"
#include "core/SmartPointer.h"
#include "math/Color.h"
#include "math/Matrix4x4.h"
#include "math/Vector3.h"

#include "renderer/ITexture.h"
#include "renderer/Light.h"
#include "renderer/RendererSettings.h"
#include "renderer/TexturingState.h"
#include "renderer/VertexBuffer.h"

#include <cstdint>

namespace Renderer {

class AlphaBlendingState;
class AlphaTestingState;
class ColorMaskState;
class CullingState;
class DepthBufferState;
class DitheringState;
class FillingState;
class FogState;
class IIndexBuffer;
class ITexture;
class IVertexBuffer;
class Light;
class LightingState;
class LineState;
class Material;
class NormalizeNormalsState;
class PointState;
class ScissorState;
class ShadingState;
class StencilBufferState;
class TriangleOffsetState;
struct SurfaceBlit;

// Primitive type of array draws. 3 and values above 6 draw nothing.
using PrimitiveType = std::int32_t;
namespace Primitive {
enum : std::int32_t { Points = 0, Lines = 1, LineStrip = 2, Triangles = 4, TriangleStrip = 5, TriangleFan = 6 };
}

struct Viewport {
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::int32_t width = 0;
    std::int32_t height = 0;
    float nearDepth = 0.0f;
    float farDepth = 1.0f;
};

// Three values whose meaning was never given; always 0, 1, 0.
struct RendererInfo {
    std::int32_t value0 = 0;
    std::int32_t value1 = 1;
    std::int32_t value2 = 0;
};

constexpr int kTextureUnitSlots = 32;
constexpr int kTextureMatrixUnits = 8;
constexpr int kLightCount = 8;
constexpr int kVertexStreams = 16;

class IRenderer : public Core::Object {
public:
    // Render states: Set copies the values into the renderer's kept state of the kind
    // and issues them; Get copies the kept values out without asking the driver.
    virtual void SetMaterial(const Material& state) = 0;
    virtual void SetNormalizeNormals(const NormalizeNormalsState& state) = 0;
    virtual void SetLighting(const LightingState& state) = 0;
    virtual void SetTextureUnit7(const TextureUnit7State& state) = 0;
    virtual void SetTextureUnit6(const TextureUnit6State& state) = 0;
    virtual void SetTextureUnit5(const TextureUnit5State& state) = 0;
    virtual void SetTextureUnit4(const TextureUnit4State& state) = 0;
    virtual void SetTextureUnit3(const TextureUnit3State& state) = 0;
    virtual void SetTextureUnit2(const TextureUnit2State& state) = 0;
    virtual void SetTextureUnit1(const TextureUnit1State& state) = 0;
    virtual void SetTextureUnit0(const TextureUnit0State& state) = 0;
    virtual void SetLine(const LineState& state) = 0;
    virtual void SetPoint(const PointState& state) = 0;
    virtual void SetDithering(const DitheringState& state) = 0;
    virtual void SetTriangleOffset(const TriangleOffsetState& state) = 0;
    virtual void SetStencilBuffer(const StencilBufferState& state) = 0;
    virtual void SetDepthBuffer(const DepthBufferState& state) = 0;
    virtual void SetShading(const ShadingState& state) = 0;
    virtual void SetFilling(const FillingState& state) = 0;
    virtual void SetFog(const FogState& state) = 0;
    virtual void SetCulling(const CullingState& state) = 0;
    virtual void SetAlphaTesting(const AlphaTestingState& state) = 0;
    virtual void SetAlphaBlending(const AlphaBlendingState& state) = 0;
    virtual void SetScissor(const ScissorState& state) = 0;
    virtual void SetColorMask(const ColorMaskState& state) = 0;

    virtual void GetMaterial(Material& state) = 0;
    virtual void GetNormalizeNormals(NormalizeNormalsState& state) = 0;
    virtual void GetLighting(LightingState& state) = 0;
    virtual void GetTextureUnit7(TextureUnit7State& state) = 0;
    virtual void GetTextureUnit6(TextureUnit6State& state) = 0;
    virtual void GetTextureUnit5(TextureUnit5State& state) = 0;
    virtual void GetTextureUnit4(TextureUnit4State& state) = 0;
    virtual void GetTextureUnit3(TextureUnit3State& state) = 0;
    virtual void GetTextureUnit2(TextureUnit2State& state) = 0;
    virtual void GetTextureUnit1(TextureUnit1State& state) = 0;
    virtual void GetTextureUnit0(TextureUnit0State& state) = 0;
    virtual void GetLine(LineState& state) = 0;
    virtual void GetPoint(PointState& state) = 0;
    virtual void GetDithering(DitheringState& state) = 0;
    virtual void GetTriangleOffset(TriangleOffsetState& state) = 0;
    virtual void GetStencilBuffer(StencilBufferState& state) = 0;
    virtual void GetDepthBuffer(DepthBufferState& state) = 0;
    virtual void GetShading(ShadingState& state) = 0;
    virtual void GetFilling(FillingState& state) = 0;
    virtual void GetFog(FogState& state) = 0;
    virtual void GetCulling(CullingState& state) = 0;
    virtual void GetAlphaTesting(AlphaTestingState& state) = 0;
    virtual void GetAlphaBlending(AlphaBlendingState& state) = 0;
    virtual void GetScissor(ScissorState& state) = 0;
    virtual void GetColorMask(ColorMaskState& state) = 0;

    // Texture units 0..31.
    virtual void SetTexture(int unit, const Core::SmartPointer<ITexture>& texture) = 0;
    virtual Core::SmartPointer<ITexture> GetTexture(int unit) = 0;
    // Lights 0..7; null switches the light off.
    virtual void SetLight(int index, const Core::SmartPointer<Light>& light) = 0;
    virtual Core::SmartPointer<Light> GetLight(int index) = 0;
    // Object plane of one-dimensional texture-coordinate generation.
    virtual void SetTextureGenerationPlane(const Math::Vector4& plane) = 0;
    virtual void SetCurrentColor(const Math::Color& color) = 0;
    virtual Math::Color GetCurrentColor() = 0;

    // Client arrays: the caller keeps the data alive until the draw; null disables.
    virtual void SetVertexArray(const float* positions) = 0;           // 3 floats per vertex
    virtual void SetNormalArray(const float* normals) = 0;             // 3 floats per vertex
    virtual void SetColorArray(const float* colors) = 0;               // 4 floats per vertex
    virtual void SetSecondaryColorArray(const float* colors) = 0;      // 4 floats per vertex, 3 used
    virtual void SetTextureCoordinateArray(int unit, const float* coordinates) = 0; // 2 floats
    virtual void SetIndexArray(const std::uint32_t* indices) = 0;
    virtual void SetIndexArray16(const std::uint16_t* indices) = 0;
    virtual void SetPrimitiveType(PrimitiveType type) = 0;
    virtual PrimitiveType GetPrimitiveType() = 0;

    // Draws with the stored arrays and primitive type; `last` is inclusive.
    virtual void DrawRange(int first, int last) = 0;
    virtual void DrawCount(int count) = 0;
    virtual void DrawPrimitives(PrimitiveType type, int firstVertex, int primitiveCount) = 0;
    virtual void DrawIndexedPrimitives(PrimitiveType type, int firstIndex, int primitiveCount) = 0;
    virtual void SetVertexBuffer(int stream, const Core::SmartPointer<IVertexBuffer>& buffer) = 0;
    virtual void SetIndexBuffer(const Core::SmartPointer<IIndexBuffer>& buffer) = 0;

    // Queues a pixel blit for the next Present.
    virtual void DrawSurface(const SurfaceBlit& blit) = 0;
    virtual void DrawRect(float x1, float y1, float x2, float y2) = 0;
    // Primitive draws (array, element and rectangle draws) issued to the driver since
    // creation: the measure of batching.
    virtual std::int64_t GetDrawCallCount() = 0;

    virtual void EnableLineStipple(bool enable) = 0;
    virtual bool IsLineStippleEnabled() = 0;
    virtual void SetLineStipplePattern(std::uint16_t pattern) = 0;
    virtual std::uint16_t GetLineStipplePattern() = 0;
    virtual void SetLineStippleFactor(std::int32_t factor) = 0;
    virtual std::int32_t GetLineStippleFactor() = 0;

    // Runs the queued blits and shows the back buffer.
    virtual void Present() = 0;

    virtual void SetViewport(const Viewport& viewport) = 0;
    // Asks the driver, so a clamped depth range comes back clamped.
    virtual Viewport GetViewport() = 0;
    virtual void SetWorldMatrix(const Math::Matrix4x4& matrix) = 0;
    virtual Math::Matrix4x4 GetWorldMatrix() = 0;
    virtual void SetViewMatrix(const Math::Matrix4x4& matrix) = 0;
    virtual Math::Matrix4x4 GetViewMatrix() = 0;
    virtual void SetProjectionMatrix(const Math::Matrix4x4& matrix) = 0;
    virtual Math::Matrix4x4 GetProjectionMatrix() = 0;
    virtual void SetTextureMatrix(int unit, const Math::Matrix4x4& matrix) = 0;  // unit 0..7
    virtual Math::Matrix4x4 GetTextureMatrix(int unit) = 0;

    // Object to window coordinates and back; false (output untouched) on failure.
    virtual bool Project(Math::Vector3& out, const Math::Vector3& in) = 0;
    virtual bool UnProject(Math::Vector3& out, const Math::Vector3& in) = 0;

    virtual void ClearColorBuffer(const Math::Color& color) = 0;
    virtual void ClearDepthBuffer(float depth) = 0;
    virtual void ClearStencilBuffer(std::int32_t value) = 0;
    virtual void ClearBuffers(const Math::Color& color, float depth, std::int32_t stencil) = 0;
    // The back buffer's picture at the settings' width and height, bottom row first, RGB
    // bytes, rows padded to 4 bytes; the buffer holds height * ((width * 3 + 3) & ~3)
    // bytes. A picture the window shows scaled is read where it lies and sampled back to
    // that size, each pixel from the centre of the screen rectangle it covers.
    virtual void ReadPixels(std::uint8_t* buffer) = 0;

    // Replaces the stored record; changes nothing else.
    virtual void SetSettings(const RendererSettings& settings) = 0;
    virtual RendererSettings GetSettings() = 0;
    virtual RendererInfo GetInfo() = 0;
    virtual void ToggleFullScreen() = 0;
    virtual void EnableVSync(bool enable) = 0;
    virtual bool IsVSync() = 0;

    // The process-wide renderer, null before creation and after destruction.
    static Core::SmartPointer<IRenderer> GetInstance();
    // The same without touching the count, for the per-draw paths of passes and techniques.
    static IRenderer* GetInstancePointer();

protected:
    static void SetInstance(IRenderer* renderer);
};

} // namespace Renderer
