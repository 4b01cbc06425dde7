/*
 * Starts an X server of its own, learns its display number through a pipe, and opens one
 * connection that the other methods use to find windows, move the pointer, read state and capture
 * pixels. If any step of the start fails, m_Display stays or becomes null, and each query then
 * answers with its failure value instead of calling Xlib. Requests that must have taken effect
 * before they are checked are followed by XSync. Windows may vanish between calls, so failed
 * requests are reported through return values.
 */
#include "VirtualDisplay.h"

#include "WindowManager.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/Xfixes.h>

#include <chrono>
#include <fcntl.h>
#include <poll.h>
#include <thread>
#include <unistd.h>

#include <vector>

namespace EndToEnd {

namespace {

constexpr int kStartTimeoutMs = 60000;

// A request on a window that just went away must not end the test: X's default handler
// exits the process.
int IgnoreXError(Display*, XErrorEvent*) { return 0; }

// Reads the display number the server writes once it accepts connections.
std::string ReadDisplayNumber(int fd) {
    // Read byte by byte up to the newline: "99" and a newline give "99". An end of the pipe or the
    // deadline before the newline gives an empty string, even if some digits came, since a cut
    // number could name another display.
    std::string number;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kStartTimeoutMs);
    while (std::chrono::steady_clock::now() < deadline) {
        pollfd wait{fd, POLLIN, 0};
        // Short waits let the loop look at its deadline again.
        if (poll(&wait, 1, 200) <= 0) continue;
        char c = 0;
        if (read(fd, &c, 1) != 1) break;
        if (c == '\n') return number;
        number += c;
    }
    return {};
}

unsigned long WindowPid(Display* display, Window window) {
    // True means look up only: if no client has ever named this property, no window can carry it.
    const Atom pidAtom = XInternAtom(display, "_NET_WM_PID", True);
    if (pidAtom == None) return 0;
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    unsigned long pid = 0;
    // Xlib hands out 32-bit property items as unsigned long, also where that is 64 bits wide,
    // hence the cast below. The format and count are checked first, so a missing or odd property
    // gives 0.
    if (XGetWindowProperty(display, window, pidAtom, 0, 1, False, XA_CARDINAL, &type, &format, &count, &after,
                           &data) == Success &&
        data != nullptr && format == 32 && count == 1)
        pid = *reinterpret_cast<unsigned long*>(data);
    if (data != nullptr) XFree(data);
    return pid;
}

// The first viewable window below `parent` (depth first) that carries the process id: a
// window manager puts each top-level window into a frame of its own.
unsigned long FindViewableWindowOf(Display* display, Window parent, unsigned long pid) {
    // The pid must not be 0, because WindowPid() gives 0 for a window without the property and
    // such a window would then match.
    Window root = 0, grandparent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    if (!XQueryTree(display, parent, &root, &grandparent, &children, &count)) return 0;
    unsigned long found = 0;
    for (unsigned int i = 0; i < count && found == 0; ++i) {
        XWindowAttributes attributes{};
        // A window is viewable only if all its ancestors are mapped, so skipping a hidden child
        // loses no viewable window beneath it.
        if (!XGetWindowAttributes(display, children[i], &attributes) || attributes.map_state != IsViewable) continue;
        if (WindowPid(display, children[i]) == pid)
            found = children[i];
        else
            found = FindViewableWindowOf(display, children[i], pid);
    }
    if (children != nullptr) XFree(children);
    return found;
}

} // namespace

VirtualDisplay::VirtualDisplay(DesktopKind kind) {
    int fds[2];
    if (pipe(fds) != 0) return;
    // Only the write end is for the server; the read end closes by itself when another program is
    // executed.
    fcntl(fds[0], F_SETFD, FD_CLOEXEC);
    const std::string screen = std::to_string(kind.width) + "x" + std::to_string(kind.height) + "x24";
    m_Server = std::make_unique<ChildProcess>(std::vector<std::string>{"Xvfb", "-displayfd", std::to_string(fds[1]),
                                                                       "-screen", "0", screen, "-nolisten",
                                                                       "tcp", "-noreset"});
    // This process must drop its own write end, or the pipe would never report its end if the
    // server died early, and the read would last until the timeout.
    close(fds[1]);
    const std::string number = ReadDisplayNumber(fds[0]);
    close(fds[0]);
    if (number.empty()) return;
    m_Name = ":" + number;
    // The handler holds for the whole process, not just this connection.
    XSetErrorHandler(IgnoreXError);
    m_Display = XOpenDisplay(m_Name.c_str());
    // The window manager gets this object, so the name and the connection must be set before it is
    // made. If it does not become ready, the whole display counts as failed.
    if (m_Display != nullptr && kind.windowManager &&
        !(m_WindowManager = std::make_unique<WindowManager>(*this))->Ready()) {
        XCloseDisplay(m_Display);
        m_Display = nullptr;
    }
}

// The order matters: the connection closes while the server still runs, then the window manager
// goes, and the server last, as the others depend on it.
VirtualDisplay::~VirtualDisplay() {
    if (m_Display != nullptr) XCloseDisplay(m_Display);
    m_WindowManager.reset();
    m_Server.reset();
}

unsigned long VirtualDisplay::FindWindowOf(int pid) const {
    if (m_Display == nullptr) return 0;
    return FindViewableWindowOf(m_Display, DefaultRootWindow(m_Display), static_cast<unsigned long>(pid));
}

unsigned long VirtualDisplay::DesktopWindow() const {
    return m_Display == nullptr ? 0 : DefaultRootWindow(m_Display);
}

// The position is relative to the window's origin and may lie outside it, even below zero; true
// only says that the pointer is on the same screen.
bool VirtualDisplay::PointerIn(unsigned long window, int* x, int* y) const {
    Window root = 0, child = 0;
    int rootX = 0, rootY = 0;
    unsigned int buttons = 0;
    return m_Display != nullptr && XQueryPointer(m_Display, window, &root, &child, &rootX, &rootY, x, y, &buttons);
}

bool VirtualDisplay::MovePointer(unsigned long window, int x, int y) const {
    if (m_Display == nullptr) return false;
    Window root = 0, child = 0;
    int screenX = 0, screenY = 0;
    // The fake motion takes screen coordinates: for a window at (100,50), the point (10,20)
    // becomes (110,70).
    if (!XTranslateCoordinates(m_Display, window, DefaultRootWindow(m_Display), x, y, &screenX, &screenY, &child))
        return false;
    XTestFakeMotionEvent(m_Display, DefaultScreen(m_Display), screenX, screenY, CurrentTime);
    XSync(m_Display, False);
    int rootX = 0, rootY = 0, windowX = 0, windowY = 0;
    unsigned int buttons = 0;
    // Asks where the pointer really is, so a program that moved it back or a screen edge that
    // stopped it gives false.
    return XQueryPointer(m_Display, window, &root, &child, &rootX, &rootY, &windowX, &windowY, &buttons) &&
           windowX == x && windowY == y;
}

bool VirtualDisplay::WarpPointer(unsigned long window, int x, int y) const {
    if (m_Display == nullptr) return false;
    // The destination is relative to the window, so no translation is needed; no source window
    // means the move does not depend on where the pointer was.
    XWarpPointer(m_Display, None, window, 0, 0, 0, 0, x, y);
    XSync(m_Display, False);
    Window root = 0, child = 0;
    int rootX = 0, rootY = 0, windowX = 0, windowY = 0;
    unsigned int buttons = 0;
    return XQueryPointer(m_Display, window, &root, &child, &rootX, &rootY, &windowX, &windowY, &buttons) &&
           windowX == x && windowY == y;
}

std::string VirtualDisplay::WindowTitle(unsigned long window) const {
    char* name = nullptr;
    if (m_Display == nullptr || !XFetchName(m_Display, window, &name) || name == nullptr) return {};
    std::string title(name);
    XFree(name);
    return title;
}

bool VirtualDisplay::WindowSize(unsigned long window, int* width, int* height) const {
    XWindowAttributes attributes{};
    if (m_Display == nullptr || !XGetWindowAttributes(m_Display, window, &attributes)) return false;
    *width = attributes.width;
    *height = attributes.height;
    return true;
}

// Gives the screen position of the window's own top-left corner, inside any frame that a window
// manager put around it.
bool VirtualDisplay::WindowPlace(unsigned long window, int* x, int* y) const {
    Window child = 0;
    return m_Display != nullptr &&
           XTranslateCoordinates(m_Display, window, DefaultRootWindow(m_Display), 0, 0, x, y, &child);
}

// A result of -1 means the cursor could not be read, as opposed to 0 for a cursor that shows
// nothing. A partly transparent pixel counts as opaque.
int VirtualDisplay::CursorOpaquePixels() const {
    int eventBase = 0, errorBase = 0;
    if (m_Display == nullptr || !XFixesQueryExtension(m_Display, &eventBase, &errorBase)) return -1;
    XFixesCursorImage* image = XFixesGetCursorImage(m_Display);
    if (image == nullptr) return -1;
    int opaque = 0;
    // One ARGB value a pixel, in an unsigned long whatever its width.
    for (int at = 0; at < image->width * image->height; ++at)
        if (((image->pixels[at] >> 24) & 0xffu) != 0) ++opaque;
    XFree(image);
    return opaque;
}

unsigned long VirtualDisplay::FocusedWindow() const {
    if (m_Display == nullptr) return 0;
    Window focus = 0;
    int revert = 0;
    XGetInputFocus(m_Display, &focus, &revert);
    // PointerRoot is a marker for focus that follows the pointer, not a window, so it is reported
    // as 0 like no focus.
    return focus == PointerRoot ? 0 : focus;
}

Screenshot VirtualDisplay::Capture(unsigned long window) const {
    Screenshot picture;
    int width = 0, height = 0;
    if (!WindowSize(window, &width, &height) || width <= 0 || height <= 0) return picture;
    XImage* image = XGetImage(m_Display, window, 0, 0, static_cast<unsigned>(width), static_cast<unsigned>(height),
                              AllPlanes, ZPixmap);
    if (image == nullptr) return picture;
    // Scales the masked bits to 0..255 whatever the channel's width. With mask 0xF800 the shift is
    // 11 and the maximum 31, so a value of 16 becomes 16 * 255 / 31 = 131; an eight-bit channel
    // passes unchanged. A zero mask must return early, or the shift loop would find no set bit to
    // stop at.
    const auto channel = [](unsigned long pixel, unsigned long mask) -> std::uint8_t {
        if (mask == 0) return 0;
        int shift = 0;
        while (((mask >> shift) & 1u) == 0) ++shift;
        const unsigned long value = (pixel & mask) >> shift;
        const unsigned long maximum = mask >> shift;
        return static_cast<std::uint8_t>(value * 255u / maximum);
    };
    // The size is set only once the image is in hand, so a failed capture stays Empty().
    picture.width = width;
    picture.height = height;
    picture.rgb.resize(static_cast<std::size_t>(width) * height * 3);
    std::uint8_t* out = picture.rgb.data();
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const unsigned long pixel = XGetPixel(image, x, y);
            *out++ = channel(pixel, image->red_mask);
            *out++ = channel(pixel, image->green_mask);
            *out++ = channel(pixel, image->blue_mask);
        }
    }
    XDestroyImage(image);
    return picture;
}

} // namespace EndToEnd
