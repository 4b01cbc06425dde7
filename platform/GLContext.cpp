/*
 * Creates an OpenGL context on a window's SDL handle, binds it, swaps its buffers and deletes it.
 * The window is kept as a plain pointer and its native handle is fetched afresh when needed, so a
 * window whose handle has gone makes binding fail and swapping do nothing. The Window object
 * itself must stay alive while the context may still use it.
 */
#include "platform/GLContext.h"

#include "platform/Video.h"
#include "platform/Window.h"

#include <SDL.h>

namespace PAL {

namespace {

SDL_Window* Native(Window* window) {
    return window != nullptr ? static_cast<SDL_Window*>(window->GetNativeHandle()) : nullptr;
}

} // namespace

GLContext::GLContext(Window& window, int samples) : m_Window(&window) {
    SDL_Window* native = Native(m_Window);
    if (native == nullptr) throw DisplayError("No OpenGL context can be created: the window is gone.");
    // Attributes apply to contexts created after they are set, so they come before the creation
    // call.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_COMPATIBILITY);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, samples > 0 ? 1 : 0);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, samples > 0 ? samples : 0);
    SDL_GLContext context = SDL_GL_CreateContext(native);
    if (context == nullptr && samples > 0) {
        // The driver refused the multisampled format: draw without it.
        SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, 0);
        SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, 0);
        context = SDL_GL_CreateContext(native);
    }
    if (context == nullptr) {
        throw DisplayError(std::string("No OpenGL context can be created (") + SDL_GetError() + ").");
    }
    m_Context = context;
    int sampleBuffers = 0;
    // Asks what was granted, which may differ from the request; m_Samples stays 0 without a sample
    // buffer.
    if (SDL_GL_GetAttribute(SDL_GL_MULTISAMPLEBUFFERS, &sampleBuffers) == 0 && sampleBuffers > 0) {
        SDL_GL_GetAttribute(SDL_GL_MULTISAMPLESAMPLES, &m_Samples);
    }
}

GLContext::~GLContext() {
    if (m_Context == nullptr) return;
    // Unbinds only its own context, so another one current on this thread stays bound.
    if (SDL_GL_GetCurrentContext() == static_cast<SDL_GLContext>(m_Context)) {
        SDL_GL_MakeCurrent(Native(m_Window), nullptr);
    }
    SDL_GL_DeleteContext(static_cast<SDL_GLContext>(m_Context));
    m_Context = nullptr;
}

bool GLContext::MakeCurrent(Window* newWindow) {
    if (newWindow != nullptr) {
        // Unbound through the old window, before m_Window is replaced.
        SDL_GL_MakeCurrent(Native(m_Window), nullptr);
        m_Window = newWindow;
    }
    SDL_Window* native = Native(m_Window);
    if (native == nullptr || m_Context == nullptr) return false;
    return SDL_GL_MakeCurrent(native, static_cast<SDL_GLContext>(m_Context)) == 0;
}

void GLContext::SwapBuffers() {
    if (SDL_Window* native = Native(m_Window)) SDL_GL_SwapWindow(native);
}

// SDL applies the interval to the current context, so MakeCurrent comes first.
bool GLContext::SetSwapInterval(int interval) { return SDL_GL_SetSwapInterval(interval) == 0; }

void* GLContext::GetProcAddress(const char* name) { return SDL_GL_GetProcAddress(name); }

} // namespace PAL
