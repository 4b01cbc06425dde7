// The engine's one kind of window: an OpenGL-capable desktop window of a given client
// size, centred on the screen, whose decorations, size, position and visibility are plain
// operations and whose window events reach optional callbacks.
#pragma once

#include "platform/WindowPlace.h"

#include <string>

namespace PAL {

class Window {
public:
    using CancelCallback = void (*)(Window* window, bool* cancel);
    using NotifyCallback = void (*)(Window* window);
    using SizingCallback = void (*)(Window* window, int clientWidth, int clientHeight);
    using FlagCallback = void (*)(Window* window, bool value);

    // Creates the window hidden, with its client area centred on the primary display
    // when it fits there, else at the display's top-left. The OpenGL visual is fixed
    // here: double buffered RGBA 8-8-8-8, 24-bit depth, 8-bit stencil, compatibility
    // profile, and `samples` multisamples when not 0 (dropped when the display has no
    // such visual). Throws PAL::DisplayError when no display can be opened.
    Window(int clientWidth, int clientHeight, int samples = 0);
    virtual ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    void SetTitle(const char* title);
    const char* GetTitle() const { return m_Title.c_str(); }
    // Reads the .ico file (resource path rules apply) and uses its largest image for
    // the window; a file that does not load leaves the window without a new icon.
    void SetIcon(const char* path);
    const char* GetIconPath() const { return m_IconPath.c_str(); }
    // Pixels a side of the icon the window shows; 0 until a file has loaded.
    int GetIconWidth() const { return m_IconWidth; }
    int GetIconHeight() const { return m_IconHeight; }

    // Without a border neither title bar nor sizing frame show, whatever their flags.
    void SetBorder(bool border);
    void SetCaption(bool caption);
    void SetMinimizeBox(bool box);
    void SetMaximizeBox(bool box);
    void SetResizable(bool resizable);
    bool HasBorder() const { return m_Border; }
    bool HasCaption() const { return m_Caption; }
    bool IsResizable() const { return m_Resizable; }
    bool HasMaximizeBox() const { return m_MaximizeBox; }
    bool HasMinimizeBox() const { return m_MinimizeBox; }
    // Applies the decoration flags; the client size is kept.
    void UpdateStyle();

    void SetVisible(bool visible);
    bool IsVisible() const { return m_Visible; }
    void SetTopMost(bool topMost);
    // Resizes the window, top-left corner kept, so that its client area is width x height.
    void SetClientSize(int width, int height);
    void GetClientSize(int& width, int& height) const;
    // Screen position of the window's outer top-left corner (frame included).
    void SetPosition(int x, int y);
    void GetPosition(int& x, int& y) const;
    // Going full screen and back: where the client area is now is kept (unless the window
    // is still on its way back there), and put back there on return, exactly, whatever
    // the window manager does with the frame meanwhile (WindowPlace).
    void KeepPlace();
    void ReturnToKeptPlace();

    // A picture of a fixed size shown in a larger client area (a full screen at the
    // desktop's own size): drawn scaled to fit and centred, letter-boxed, and the pointer
    // read in the picture's pixels. 0 x 0 (the default): the picture is the client area.
    void SetPictureSize(int width, int height);
    bool HasPictureSize() const { return m_PictureWidth > 0 && m_PictureHeight > 0; }
    int GetPictureWidth() const { return m_PictureWidth; }
    int GetPictureHeight() const { return m_PictureHeight; }
    // Where the picture lies in the client area, pixels from its top-left corner; the
    // whole client area without a picture size.
    void GetPictureArea(int& x, int& y, int& width, int& height) const;

    // The visual is fixed when the window is made, so the index is only remembered
    // for whoever asks; always succeeds.
    bool SetPixelFormat(int index);
    int GetPixelFormat() const { return m_PixelFormat; }

    void SetMinimizeRequestCallback(CancelCallback callback) { m_OnMinimizeRequest = callback; }
    void SetMaximizeRequestCallback(CancelCallback callback) { m_OnMaximizeRequest = callback; }
    void SetRestoreRequestCallback(CancelCallback callback) { m_OnRestoreRequest = callback; }
    void SetMinimizedCallback(NotifyCallback callback) { m_OnMinimized = callback; }
    void SetMaximizedCallback(NotifyCallback callback) { m_OnMaximized = callback; }
    void SetRestoredCallback(NotifyCallback callback) { m_OnRestored = callback; }
    void SetSizingCallback(SizingCallback callback) { m_OnSizing = callback; }
    void SetShownCallback(FlagCallback callback) { m_OnShown = callback; }
    void SetPaintCallback(NotifyCallback callback) { m_OnPaint = callback; }
    void SetCloseCallback(CancelCallback callback) { m_OnClose = callback; }
    void SetCreatedCallback(NotifyCallback callback) { m_OnCreated = callback; }
    void SetDestroyedCallback(NotifyCallback callback) { m_OnDestroyed = callback; }
    void SetActivatedCallback(FlagCallback callback) { m_OnActivated = callback; }

    // The SDL_Window* of this window (null once destroyed), for the GL context code in
    // platform/; callers outside platform/ only pass it on.
    void* GetNativeHandle() const { return m_Handle; }
    void* GetHandle() const { return m_Handle; }
    // What an OpenGL context binds to. SDL draws into the window itself, so this is the
    // window's handle; null once destroyed.
    void* GetDeviceContext() const { return m_Handle; }
    // The SDL window id the event pump routes window events by.
    unsigned GetWindowId() const { return m_WindowId; }

    // A close request (the window manager's close button, or a quit signal): asks the
    // close callback, which may cancel; when not cancelled, posts the quit message.
    void RequestClose();

    // Handles one SDL window event for this window (called by the event pump).
    void HandleWindowEvent(int sdlWindowEvent, int data1, int data2);
    // Every live window on its way back from full screen looks where it is (called by the
    // event pump after the events it took): a manager's move need not come with an event.
    static void FollowReturns();

    // Destroys the window; the destructor calls it. Safe to call twice.
    void Destory();

    // The live window with this SDL id, or null.
    static Window* FromWindowId(unsigned id);
    // The live window whose GetHandle() this is, or null (a handle kept past its window's
    // end finds nothing).
    static Window* FromHandle(const void* handle);
    // The first created window still alive: the one that full screen and quit signals act on.
    static Window* GetMainWindow();

private:
    void* m_Handle = nullptr;  // SDL_Window*
    unsigned m_WindowId = 0;
    std::string m_Title;
    std::string m_IconPath;
    int m_IconWidth = 0;
    int m_IconHeight = 0;
    bool m_MinimizeBox = true;
    bool m_MaximizeBox = true;
    bool m_Caption = true;
    bool m_Border = true;
    bool m_Visible = false;
    bool m_Resizable = true;
    bool m_OwnsVideo = false;
    CancelCallback m_OnMinimizeRequest = nullptr;
    CancelCallback m_OnMaximizeRequest = nullptr;
    CancelCallback m_OnRestoreRequest = nullptr;
    NotifyCallback m_OnMinimized = nullptr;
    NotifyCallback m_OnMaximized = nullptr;
    NotifyCallback m_OnRestored = nullptr;
    SizingCallback m_OnSizing = nullptr;
    FlagCallback m_OnShown = nullptr;
    NotifyCallback m_OnPaint = nullptr;
    CancelCallback m_OnClose = nullptr;
    NotifyCallback m_OnCreated = nullptr;
    NotifyCallback m_OnDestroyed = nullptr;
    FlagCallback m_OnActivated = nullptr;
    int m_PixelFormat = 0;
    int m_PictureWidth = 0;
    int m_PictureHeight = 0;
    WindowPlace m_Place;
};

// The largest rectangle of the picture's proportions that fits the area, centred (whole
// pixels): where a fixed-size picture shows in a larger or differently shaped area.
struct PictureArea {
    int x, y, width, height;
};
PictureArea FitPicture(int areaWidth, int areaHeight, int pictureWidth, int pictureHeight);

} // namespace PAL
