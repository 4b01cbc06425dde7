/*
 * Opens a small window, builds an OpenGL context on it and checks both what the context offers and
 * what it gives up when asked for too much. Each test takes its window from the shared helper and
 * stops at once when there is none, then makes the context current before its own gl calls,
 * because those act on the current context. The window is declared before the context, so the
 * context is destroyed first, while its window still exists.
 */
#include "platform/GLContext.h"
#include "platform/Video.h"
#include "platform/Window.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <cstring>
#include <memory>

namespace {

// A missing display is recorded as a failure here, and the null result lets the caller's
// ASSERT_TRUE end the test before the window is dereferenced.
std::unique_ptr<PAL::Window> OpenWindow() {
    try {
        return std::make_unique<PAL::Window>(32, 32);
    } catch (const PAL::DisplayError& error) {
        ADD_FAILURE() << "This test needs a display (run it under xvfb-run): " << error.what();
        return nullptr;
    }
}

TEST(GLContext, ACompatibilityContextWithClientArraysAndTheExtensionString) {
    std::unique_ptr<PAL::Window> window = OpenWindow();
    ASSERT_TRUE(window);
    PAL::GLContext context(*window, 0);
    ASSERT_TRUE(context.MakeCurrent());
    const char* extensions = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
    ASSERT_NE(extensions, nullptr) << "the fixed-function profile keeps the extension string";
    EXPECT_NE(std::strstr(extensions, "GL_ARB_multitexture"), nullptr);
    EXPECT_NE(PAL::GLContext::GetProcAddress("glActiveTextureARB"), nullptr);
    const float positions[] = {0, 0, 0};
    glVertexPointer(3, GL_FLOAT, 0, positions);
    glEnableClientState(GL_VERTEX_ARRAY);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR)) << "client arrays are available";
    glDisableClientState(GL_VERTEX_ARRAY);
    EXPECT_EQ(context.GetWindow(), window.get());
    // Refused or not, asking for an interval never fails the context.
    context.SetSwapInterval(1);
    context.SetSwapInterval(0);
    context.SwapBuffers();
}

TEST(GLContext, MultisamplingTheDisplayRefusesIsDropped) {
    std::unique_ptr<PAL::Window> window = OpenWindow();
    ASSERT_TRUE(window);
    // No display offers 64 samples on a window made without them.
    PAL::GLContext context(*window, 64);
    EXPECT_TRUE(context.MakeCurrent());
    EXPECT_LT(context.GetSamples(), 64);
    glClearColor(0.0f, 1.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    unsigned char pixel[4] = {};
    glReadPixels(1, 1, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
    EXPECT_EQ(pixel[1], 255);
}

} // namespace
