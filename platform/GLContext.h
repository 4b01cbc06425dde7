// The OpenGL context the renderer draws with, created on a platform window: a
// compatibility context (fixed-function pipeline, client arrays, extension string).
#pragma once

#include <string>

namespace PAL {

class Window;

class GLContext {
public:
    // Creates the context on `window` and makes it current. Multisampling is asked for
    // when `samples` is not 0 and dropped when the driver refuses it. Throws
    // PAL::DisplayError with the reason when no context can be made.
    GLContext(Window& window, int samples);
    // Unbinds and deletes the context.
    ~GLContext();
    GLContext(const GLContext&) = delete;
    GLContext& operator=(const GLContext&) = delete;

    // Makes the context current, on `newWindow` from now on when one is given.
    bool MakeCurrent(Window* newWindow = nullptr);
    void SwapBuffers();
    // 1: swaps wait for the vertical retrace; 0: they do not. False when the driver
    // refuses (then vertical sync is unavailable, which is not an error).
    bool SetSwapInterval(int interval);
    // Multisamples the context got (0 when none).
    int GetSamples() const { return m_Samples; }
    Window* GetWindow() const { return m_Window; }

    // An entry point of the current driver, or null.
    static void* GetProcAddress(const char* name);

private:
    Window* m_Window;
    void* m_Context = nullptr;  // SDL_GLContext
    int m_Samples = 0;
};

} // namespace PAL
