// Process-wide adapter over SDL's display modes and full-screen windows.
#include "platform/Adapter.h"

#include "platform/Video.h"
#include "platform/Window.h"

#include <SDL.h>

#include <cstdio>

namespace Renderer {

namespace {

// Cleared by the destructor, so the next Create builds a new adapter.
Adapter* s_Adapter = nullptr;  // not counted
int s_UserCount = 0;

} // namespace

// Hands out a counted reference to the one adapter, building it only when none exists. The display
// is open before the constructor runs, which its mode queries need: without it they give an empty
// list and default values.
Core::SmartPointer<Adapter> Adapter::Create() {
    if (s_Adapter == nullptr) {
        // Opened before the allocation, so a missing display throws with nothing allocated;
        // the adapter then owns this use of the display.
        PAL::AcquireVideo();
        s_Adapter = ENGINE_NEW Adapter();
    }
    return Core::SmartPointer<Adapter>(s_Adapter);
}

Core::SmartPointer<Adapter> Adapter::GetInstance() {
    return Core::SmartPointer<Adapter>(s_Adapter);
}

Adapter* Adapter::GetInstancePointer() {
    return s_Adapter;
}

Adapter::Adapter() {
    // Create opened the display for it; it stays open while the adapter lives.
    m_OwnsVideo = true;
    m_DisplayModes = DisplayModes();
    m_DesktopMode = DisplayModes::GetCurrentDisplayMode();
}

Adapter::~Adapter() {
    if (s_Adapter == this) s_Adapter = nullptr;
    // Balances the AcquireVideo in Create.
    if (m_OwnsVideo) PAL::ReleaseVideo();
}

// With an empty list FindNearestMode answers its default 100 x 100, which would match a request of
// that size, so emptiness is tested separately. Depth and refresh rate may differ from the
// request.
bool Adapter::PassesTest(const DisplayMode& nearest, const DisplayMode& request) const {
    return !m_DisplayModes.IsEmpty() && nearest.width == request.width && nearest.height == request.height;
}

bool Adapter::TestRequestedMode() {
    const DisplayMode nearest = m_DisplayModes.FindNearestMode(m_RequestedMode);
    if (PassesTest(nearest, m_RequestedMode)) return true;
    std::fprintf(stderr, "Full screen at %dx%d is not offered by this display; running in a window.\n",
                 m_RequestedMode.width, m_RequestedMode.height);
    return false;
}

// Leaves m_FullScreen alone; SetFullScreen sets it on success.
bool Adapter::EnterMode(const DisplayMode& mode) {
    const DisplayMode nearest = m_DisplayModes.FindNearestMode(mode);
    if (!PassesTest(nearest, mode)) return false;
    PAL::Window* window = PAL::Window::GetMainWindow();
    if (window == nullptr || window->GetNativeHandle() == nullptr) return false;
    SDL_Window* native = static_cast<SDL_Window*>(window->GetNativeHandle());
    SDL_DisplayMode wanted{};
    wanted.w = nearest.width;
    wanted.h = nearest.height;
    wanted.refresh_rate = nearest.refreshRate;
    SDL_DisplayMode closest{};
    // The format in wanted stays zero, for which SDL takes the desktop's format, so the depth
    // found in the list is not passed on.
    if (SDL_GetClosestDisplayMode(0, &wanted, &closest) == nullptr) return false;
    // The mode is stored on the window first, because SDL_WINDOW_FULLSCREEN then switches the
    // display to it.
    if (SDL_SetWindowDisplayMode(native, &closest) != 0) return false;
    return SDL_SetWindowFullscreen(native, SDL_WINDOW_FULLSCREEN) == 0;
}

bool Adapter::EnterDesktopFullScreen() {
    if (m_FullScreen) return true;
    PAL::Window* window = PAL::Window::GetMainWindow();
    if (window == nullptr || window->GetNativeHandle() == nullptr) return false;
    SDL_Window* native = static_cast<SDL_Window*>(window->GetNativeHandle());
    // This flag keeps the desktop's resolution, so no mode is looked up and m_RequestedMode plays
    // no part.
    if (SDL_SetWindowFullscreen(native, SDL_WINDOW_FULLSCREEN_DESKTOP) != 0) return false;
    m_FullScreen = true;
    return true;
}

void Adapter::SetFullScreen(bool fullScreen) {
    if (fullScreen) {
        if (!m_FullScreen && EnterMode(m_RequestedMode)) m_FullScreen = true;
        return;
    }
    if (!m_FullScreen) return;
    PAL::Window* window = PAL::Window::GetMainWindow();
    SDL_Window* native = window ? static_cast<SDL_Window*>(window->GetNativeHandle()) : nullptr;
    // With the window gone the desktop mode is already back.
    if (native == nullptr || SDL_SetWindowFullscreen(native, 0) == 0) m_FullScreen = false;
}

int Adapter::ChoosePixelFormat(const PixelFormatRequest&) {
    return 1;
}

AdapterUser::AdapterUser() {
    // Create may throw, and the count is raised only afterwards, so a failed first user leaves it
    // at 0 and the next one tries again.
    m_Adapter = s_UserCount == 0 ? Adapter::Create() : Adapter::GetInstance();
    ++s_UserCount;
}

AdapterUser::~AdapterUser() {
    --s_UserCount;
    m_Adapter = nullptr;
}

int AdapterUser::GetUserCount() {
    return s_UserCount;
}

} // namespace Renderer
