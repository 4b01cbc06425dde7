// A small visible window with the OpenGL renderer on it, for tests that read pixels back.
#pragma once

#include "platform/Video.h"
#include "platform/Window.h"
#include "renderer/Effect.h"
#include "renderer/OGLRenderer.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

namespace RendererTest {

struct Rgb {
    int r = 0;
    int g = 0;
    int b = 0;
};

inline std::ostream& operator<<(std::ostream& out, const Rgb& pixel) {
    return out << "(" << pixel.r << ", " << pixel.g << ", " << pixel.b << ")";
}

class RendererFixture : public ::testing::Test {
protected:
    static constexpr int kWidth = 64;
    static constexpr int kHeight = 64;

    void SetUp() override {
        try {
            m_Window = std::make_unique<PAL::Window>(kWidth, kHeight);
        } catch (const PAL::DisplayError& error) {
            FAIL() << "The renderer tests need a display (run them under xvfb-run): " << error.what();
        }
        m_Window->SetVisible(true);
        Renderer::RendererSettings settings(kWidth, kHeight);
        settings.window = m_Window.get();
        Recreate(settings);
    }

    // Destroys the renderer, then creates a new one from `settings` on the same window.
    void Recreate(const Renderer::RendererSettings& settings) {
        m_Renderer = nullptr;
        m_RendererHolder = nullptr;
        m_RendererHolder = Renderer::OGLRenderer::Create(settings);
        m_Renderer = static_cast<Renderer::OGLRenderer*>(m_RendererHolder.Get());
        // Pixel coordinates: (0, 0) is the bottom-left corner of the window.
        m_Renderer->SetProjectionMatrix(Math::Matrix4x4::Orthographic2D(0.0f, kWidth, 0.0f, kHeight));
    }

    void TearDown() override {
        m_Renderer = nullptr;
        m_RendererHolder = nullptr;
        m_Window.reset();
    }

    // The back buffer's RGB at (x, y), origin bottom-left.
    Rgb Pixel(int x, int y) {
        const int stride = (kWidth * 3 + 3) & ~3;
        std::vector<std::uint8_t> buffer(static_cast<std::size_t>(stride) * kHeight);
        m_Renderer->ReadPixels(buffer.data());
        const std::uint8_t* p = buffer.data() + y * stride + x * 3;
        return {p[0], p[1], p[2]};
    }

    // The draw an effect makes around its geometry: bind slot 1 to unit 0, save the
    // kinds the pass uses, apply the pass, draw, restore, unbind.
    template <class Draw>
    void DrawWithEffect(Renderer::Effect& effect, Draw draw) {
        Core::SmartPointer<Renderer::Technique> technique = effect.GetTechnique(0);
        Core::SmartPointer<Renderer::Pass> pass = technique->GetPass(0);
        m_Renderer->SetTexture(0, effect.GetTexture(Renderer::kEffectDrawTextureSlot));
        technique->SaveStates();
        pass->Apply();
        draw();
        technique->RestoreStates();
        m_Renderer->SetTexture(0, nullptr);
    }

    // An axis-aligned quad of two triangles with texture coordinates 0..1.
    void DrawQuad(float x1, float y1, float x2, float y2, const Math::Color& color) {
        const float positions[] = {x1, y1, 0, x2, y1, 0, x2, y2, 0, x1, y1, 0, x2, y2, 0, x1, y2, 0};
        const float coordinates[] = {0, 0, 1, 0, 1, 1, 0, 0, 1, 1, 0, 1};
        m_Renderer->SetVertexArray(positions);
        m_Renderer->SetTextureCoordinateArray(0, coordinates);
        m_Renderer->SetIndexArray(nullptr);
        m_Renderer->SetCurrentColor(color);
        m_Renderer->SetPrimitiveType(Renderer::Primitive::Triangles);
        m_Renderer->DrawCount(6);
        m_Renderer->SetVertexArray(nullptr);
        m_Renderer->SetTextureCoordinateArray(0, nullptr);
    }

    static bool Near(const Rgb& actual, const Rgb& expected, int tolerance = 3) {
        return std::abs(actual.r - expected.r) <= tolerance && std::abs(actual.g - expected.g) <= tolerance &&
               std::abs(actual.b - expected.b) <= tolerance;
    }

    std::unique_ptr<PAL::Window> m_Window;
    Core::SmartPointer<Renderer::IRenderer> m_RendererHolder;
    Renderer::OGLRenderer* m_Renderer = nullptr;
};

} // namespace RendererTest

