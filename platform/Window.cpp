// PAL::Window over an SDL window.
#include "platform/Window.h"

#include "platform/EventPump.h"
#include "platform/IconFile.h"
#include "platform/Video.h"
#include "platform/WindowLoss.h"

#include <SDL.h>

#include <algorithm>
#include <vector>

namespace PAL {

namespace {

// Live windows in creation order; the first is the main window.
std::vector<Window*>& LiveWindows() {
    // Holds plain pointers and owns none: the constructor adds a window once it exists, and
    // Destory takes it out. Being a local static, the list is built at its first use, whatever
    // order other globals start in.
    static std::vector<Window*> windows;
    return windows;
}

SDL_Window* Native(void* handle) {
    return static_cast<SDL_Window*>(handle);
}

void SetGLAttributes(int samples, bool alpha) {
    // These attributes belong to SDL, not to one window, and stay set from one creation to the
    // next, so each attempt starts from the defaults and inherits nothing from the one before.
    SDL_GL_ResetAttributes();
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, alpha ? 8 : 0);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
    // The renderer draws with the fixed-function pipeline and client vertex arrays.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_COMPATIBILITY);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, samples > 0 ? 1 : 0);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, samples > 0 ? samples : 0);
}

} // namespace

Window::Window(int clientWidth, int clientHeight, int samples) {
    AcquireVideo();
    m_OwnsVideo = true;

    // The client area is centred in the primary display's usable area when it fits
    // (integer halves), else it starts at that area's top-left.
    SDL_Rect area{0, 0, 0, 0};
    // The usable area leaves out panels and docks. When it cannot be had, the display's full
    // bounds stand in, and if both calls fail the area stays empty and the window starts at 0, 0.
    if (SDL_GetDisplayUsableBounds(0, &area) != 0) SDL_GetDisplayBounds(0, &area);
    int x = area.x;
    int y = area.y;
    // Both sides must fit, or neither is centred. A 1280 x 720 client in a 1920 x 1040 area at 0,
    // 0 starts at 320, 160; one of 1280 x 1100 starts at 0, 0.
    if (clientWidth < area.w && clientHeight < area.h) {
        x += (area.w - clientWidth) / 2;
        y += (area.h - clientHeight) / 2;
    }
    const int width = std::max(clientWidth, 1);
    const int height = std::max(clientHeight, 1);
    const Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN | SDL_WINDOW_RESIZABLE;

    // The display may lack a multisampled or an alpha visual: fall back step by step.
    SDL_Window* window = nullptr;
    // Multisampling is given up before alpha: with 4 samples the order is 4 with alpha, none with
    // alpha, none without alpha. The first window made ends the search.
    const int attempts[][2] = {{samples, 1}, {0, 1}, {0, 0}};
    for (const auto& attempt : attempts) {
        if (attempt[0] != 0 && samples == 0) continue;
        SetGLAttributes(attempt[0], attempt[1] != 0);
        window = SDL_CreateWindow("", x, y, width, height, flags);
        if (window != nullptr) break;
    }
    if (window == nullptr) {
        std::string reason = SDL_GetError();
        // The destructor does not run for an object whose constructor throws, so the use of the
        // display taken above is given back here.
        ReleaseVideo();
        m_OwnsVideo = false;
        throw DisplayError("No OpenGL window can be created on this display (" + reason + ").");
    }
    m_Handle = window;
    m_WindowId = SDL_GetWindowID(window);
    // Joined only after creation has succeeded, so a lookup cannot find a window whose constructor
    // threw.
    LiveWindows().push_back(this);
    WatchForWindowLoss(window);
}

// A derived class's part is already gone here, so a destroyed callback run from this call sees a
// plain Window.
Window::~Window() {
    Destory();
}

void Window::Destory() {
    m_PixelFormat = 0;
    if (m_Handle != nullptr) {
        // Called first, while the handle is valid and FromHandle and FromWindowId still find the
        // window.
        if (m_OnDestroyed) m_OnDestroyed(this);
        // A context still current on this window would point at a dead drawable.
        if (SDL_GL_GetCurrentWindow() == Native(m_Handle)) SDL_GL_MakeCurrent(Native(m_Handle), nullptr);
        // The watch is given up while the handle still names an existing window.
        StopWatchingForWindowLoss(m_Handle);
        SDL_DestroyWindow(Native(m_Handle));
        // From here on the other methods see the null handle and at most record their value, and a
        // second Destory skips this block.
        m_Handle = nullptr;
        auto& windows = LiveWindows();
        // Removal keeps the order of the rest, so when the main window goes, the next oldest takes
        // its place.
        windows.erase(std::remove(windows.begin(), windows.end(), this), windows.end());
    }
    if (m_OwnsVideo) {
        m_OwnsVideo = false;
        ReleaseVideo();
    }
}

Window* Window::FromWindowId(unsigned id) {
    for (Window* window : LiveWindows())
        if (window->m_WindowId == id) return window;
    return nullptr;
}

Window* Window::FromHandle(const void* handle) {
    if (handle == nullptr) return nullptr;
    // The handle is only compared, not followed, so one whose window is gone may be passed in.
    for (Window* window : LiveWindows())
        if (window->m_Handle == handle) return window;
    return nullptr;
}

void Window::FollowReturns() {
    // The loop walks the live list itself, so nothing reached from Follow may create or destroy a
    // window.
    for (Window* window : LiveWindows())
        if (window->m_Place.IsReturning()) window->m_Place.Follow(window->m_Handle);
}

Window* Window::GetMainWindow() {
    auto& windows = LiveWindows();
    return windows.empty() ? nullptr : windows.front();
}

void Window::SetTitle(const char* title) {
    m_Title = title != nullptr ? title : "";
    if (m_Handle) SDL_SetWindowTitle(Native(m_Handle), m_Title.c_str());
}

void Window::SetIcon(const char* path) {
    // The path is remembered even when the file does not load; the icon sizes then keep the values
    // of the last one that did.
    m_IconPath = path != nullptr ? path : "";
    if (!m_Handle) return;
    IconImage image;
    if (!LoadIconFile(m_IconPath.c_str(), image)) return;
    // The surface borrows the pixels, so image must outlive it. A row is four bytes a pixel: 192
    // bytes for an icon 48 wide. SDL_SetWindowIcon makes its own copy, so the surface can be freed
    // right after.
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(
        image.pixels.data(), image.width, image.height, 32, image.width * 4, SDL_PIXELFORMAT_RGBA32);
    if (surface == nullptr) return;
    SDL_SetWindowIcon(Native(m_Handle), surface);
    SDL_FreeSurface(surface);
    m_IconWidth = image.width;
    m_IconHeight = image.height;
}

void Window::SetBorder(bool border) {
    // The flags depend on each other, so each setter records its own and has UpdateStyle apply
    // them together. A window made resizable while it has no border becomes so once the border is
    // back.
    m_Border = border;
    UpdateStyle();
}

void Window::SetCaption(bool caption) {
    m_Caption = caption;
    UpdateStyle();
}

void Window::SetMinimizeBox(bool box) {
    m_MinimizeBox = box;
    UpdateStyle();
}

void Window::SetMaximizeBox(bool box) {
    m_MaximizeBox = box;
    UpdateStyle();
}

void Window::SetResizable(bool resizable) {
    m_Resizable = resizable;
    UpdateStyle();
}

void Window::UpdateStyle() {
    if (!m_Handle) return;
    SDL_Window* window = Native(m_Handle);
    int width = 0, height = 0;
    SDL_GetWindowSize(window, &width, &height);
    // SDL has one switch for the whole frame: a window without a caption has none. The
    // minimise and maximise boxes are the window manager's; their flags are kept only.
    SDL_SetWindowBordered(window, (m_Border && m_Caption) ? SDL_TRUE : SDL_FALSE);
    SDL_SetWindowResizable(window, (m_Border && m_Resizable) ? SDL_TRUE : SDL_FALSE);
    int newWidth = 0, newHeight = 0;
    SDL_GetWindowSize(window, &newWidth, &newHeight);
    // Changing the frame can change the client area, so the size read beforehand is put back, but
    // only when it really differs.
    if (newWidth != width || newHeight != height) SDL_SetWindowSize(window, width, height);
}

void Window::SetVisible(bool visible) {
    m_Visible = visible;
    if (!m_Handle) return;
    if (visible)
        SDL_ShowWindow(Native(m_Handle));
    else
        SDL_HideWindow(Native(m_Handle));
}

void Window::SetTopMost(bool topMost) {
    if (m_Handle) SDL_SetWindowAlwaysOnTop(Native(m_Handle), topMost ? SDL_TRUE : SDL_FALSE);
}

void Window::SetClientSize(int width, int height) {
    if (m_Handle) SDL_SetWindowSize(Native(m_Handle), std::max(width, 1), std::max(height, 1));
}

void Window::GetClientSize(int& width, int& height) const {
    // Cleared first, so a destroyed window reports 0 x 0.
    width = height = 0;
    if (m_Handle) SDL_GetWindowSize(Native(m_Handle), &width, &height);
}

PictureArea FitPicture(int areaWidth, int areaHeight, int pictureWidth, int pictureHeight) {
    // No proportions can be taken from an empty side, and the divisions below need a picture above
    // zero; the whole area is the answer, with negative sides as 0.
    if (areaWidth <= 0 || areaHeight <= 0 || pictureWidth <= 0 || pictureHeight <= 0)
        return PictureArea{0, 0, std::max(areaWidth, 0), std::max(areaHeight, 0)};
    // Scaled by the smaller of the two ratios, compared without rounding.
    const long long widthByHeight = static_cast<long long>(areaWidth) * pictureHeight;
    const long long heightByWidth = static_cast<long long>(areaHeight) * pictureWidth;
    int width = areaWidth;
    int height = areaHeight;
    // An 800 x 600 picture in 1920 x 1080 compares 1152000 with 864000: the height limits, the
    // width is 864000 / 600 = 1440, and each bar is 240 wide.
    if (widthByHeight > heightByWidth) {
        width = static_cast<int>(heightByWidth / pictureHeight);  // bars left and right
    } else {
        // In 1280 x 1024 the same picture compares 768000 with 819200 and becomes 960 high, with
        // bars of 32. Equal proportions also come here and fill the area exactly.
        height = static_cast<int>(widthByHeight / pictureWidth);  // bars above and below
    }
    return PictureArea{(areaWidth - width) / 2, (areaHeight - height) / 2, width, height};
}

void Window::SetPictureSize(int width, int height) {
    // One bad side clears both, so a half-set picture size cannot occur.
    const bool valid = width > 0 && height > 0;
    m_PictureWidth = valid ? width : 0;
    m_PictureHeight = valid ? height : 0;
}

void Window::GetPictureArea(int& x, int& y, int& width, int& height) const {
    int clientWidth = 0, clientHeight = 0;
    GetClientSize(clientWidth, clientHeight);
    const PictureArea area = HasPictureSize() ? FitPicture(clientWidth, clientHeight, m_PictureWidth, m_PictureHeight)
                                              : PictureArea{0, 0, clientWidth, clientHeight};
    x = area.x;
    y = area.y;
    width = area.width;
    height = area.height;
}

void Window::SetPosition(int x, int y) {
    if (!m_Handle) return;
    // A position asked for here ends a return to the kept place that is still under way, so the
    // two do not compete.
    m_Place.EndReturn();
    // SDL places the client area; the frame lies above and left of it.
    int top = 0, left = 0;
    if (SDL_GetWindowBordersSize(Native(m_Handle), &top, &left, nullptr, nullptr) != 0) top = left = 0;
    SDL_SetWindowPosition(Native(m_Handle), x + left, y + top);
}

void Window::GetPosition(int& x, int& y) const {
    x = y = 0;
    if (!m_Handle) return;
    SDL_GetWindowPosition(Native(m_Handle), &x, &y);
    int top = 0, left = 0;
    // The reverse of SetPosition: with a frame 4 wide at the left and 28 high at the top, a client
    // area at 104, 78 is reported as 100, 50. Unknown borders count as 0 in both.
    if (SDL_GetWindowBordersSize(Native(m_Handle), &top, &left, nullptr, nullptr) != 0) top = left = 0;
    x -= left;
    y -= top;
}

void Window::KeepPlace() {
    m_Place.Keep(m_Handle);
}

void Window::ReturnToKeptPlace() {
    m_Place.Return(m_Handle);
}

bool Window::SetPixelFormat(int index) {
    m_PixelFormat = index;
    return true;
}

void Window::RequestClose() {
    if (m_OnClose) {
        // Starts as false, so a callback that leaves it alone lets the close go on.
        bool cancel = false;
        m_OnClose(this, &cancel);
        if (cancel) return;
    }
    // The window is not destroyed here; it lives until Destory or its destructor runs.
    PostQuit();
}

void Window::HandleWindowEvent(int sdlWindowEvent, int data1, int data2) {
    switch (sdlWindowEvent) {
    case SDL_WINDOWEVENT_CLOSE:
        RequestClose();
        break;
    case SDL_WINDOWEVENT_MINIMIZED:
        if (m_OnMinimized) m_OnMinimized(this);
        break;
    case SDL_WINDOWEVENT_MAXIMIZED:
        if (m_OnMaximized) m_OnMaximized(this);
        break;
    case SDL_WINDOWEVENT_RESTORED:
        if (m_OnRestored) m_OnRestored(this);
        break;
    case SDL_WINDOWEVENT_MOVED:
        m_Place.OnWindowChanged(m_Handle);
        break;
    case SDL_WINDOWEVENT_SIZE_CHANGED:
        // SDL sends this event for the program's own resizes as well as the user's, so the sizing
        // callback also follows SetClientSize. The place is told before the callback runs, and the
        // size is read from the window, not from the event.
        m_Place.OnWindowChanged(m_Handle);
        if (m_OnSizing) {
            int width = 0, height = 0;
            GetClientSize(width, height);
            m_OnSizing(this, width, height);
        }
        break;
    case SDL_WINDOWEVENT_SHOWN:
    case SDL_WINDOWEVENT_HIDDEN:
        if (m_OnShown) m_OnShown(this, sdlWindowEvent == SDL_WINDOWEVENT_SHOWN);
        break;
    case SDL_WINDOWEVENT_EXPOSED:
        if (m_OnPaint) m_OnPaint(this);
        break;
    case SDL_WINDOWEVENT_FOCUS_GAINED:
    case SDL_WINDOWEVENT_FOCUS_LOST:
        if (m_OnActivated) m_OnActivated(this, sdlWindowEvent == SDL_WINDOWEVENT_FOCUS_GAINED);
        break;
    // SDL_WINDOWEVENT_RESIZED ends here too: it comes with a size change already handled above,
    // and acting on it would report that change twice.
    default:
        break;
    }
}

} // namespace PAL
