// SDL keys, buttons, cursor and wheel as the virtual-key state the keyboard and mouse poll.
#include "platform/SdlInput.h"

#include "input/VirtualKeys.h"
#include "platform/DesktopPointer.h"
#include "platform/EventPump.h"
#include "platform/PictureMapping.h"
#include "platform/Window.h"

#include <SDL.h>

#include <cstring>

namespace PAL {

using namespace Input;

namespace {

static_assert(SDL_NUM_SCANCODES == 512, "scancode table size");

// Keys that type a character of the US layout: by the character, so letters and digits
// follow the user's layout.
int VirtualKeyFromCharacter(std::int32_t keycode) {
    if (keycode >= 'a' && keycode <= 'z') return kVkA + (keycode - 'a');
    if (keycode >= '0' && keycode <= '9') return kVk0 + (keycode - '0');
    switch (keycode) {
    case SDLK_RETURN: return kVkEnter;
    case SDLK_ESCAPE: return kVkEscape;
    case SDLK_BACKSPACE: return kVkBackspace;
    case SDLK_TAB: return kVkTab;
    case SDLK_SPACE: return kVkSpace;
    case SDLK_DELETE: return kVkDelete;
    case ';': return kVkSemicolon;
    case '=': return kVkEquals;
    case ',': return kVkComma;
    case '-': return kVkMinus;
    case '.': return kVkPeriod;
    case '/': return kVkSlash;
    case '`': return kVkBackquote;
    case '[': return kVkLeftBracket;
    case '\\': return kVkBackslash;
    case ']': return kVkRightBracket;
    case '\'': return kVkQuote;
    default: return 0;
    }
}

// Keys by their position.
int VirtualKeyFromScancode(int scancode) {
    if (scancode >= SDL_SCANCODE_A && scancode <= SDL_SCANCODE_Z) return kVkA + (scancode - SDL_SCANCODE_A);
    if (scancode >= SDL_SCANCODE_1 && scancode <= SDL_SCANCODE_9) return kVk0 + 1 + (scancode - SDL_SCANCODE_1);
    if (scancode >= SDL_SCANCODE_F1 && scancode <= SDL_SCANCODE_F12) return kVkF1 + (scancode - SDL_SCANCODE_F1);
    if (scancode >= SDL_SCANCODE_F13 && scancode <= SDL_SCANCODE_F24) return kVkF1 + 12 + (scancode - SDL_SCANCODE_F13);
    if (scancode >= SDL_SCANCODE_KP_1 && scancode <= SDL_SCANCODE_KP_9) return kVkNumpad0 + 1 + (scancode - SDL_SCANCODE_KP_1);
    switch (scancode) {
    case SDL_SCANCODE_0: return kVk0;
    case SDL_SCANCODE_RETURN: return kVkEnter;
    case SDL_SCANCODE_RETURN2: return kVkEnter;
    case SDL_SCANCODE_ESCAPE: return kVkEscape;
    case SDL_SCANCODE_BACKSPACE: return kVkBackspace;
    case SDL_SCANCODE_TAB: return kVkTab;
    case SDL_SCANCODE_SPACE: return kVkSpace;
    case SDL_SCANCODE_MINUS: return kVkMinus;
    case SDL_SCANCODE_EQUALS: return kVkEquals;
    case SDL_SCANCODE_LEFTBRACKET: return kVkLeftBracket;
    case SDL_SCANCODE_RIGHTBRACKET: return kVkRightBracket;
    case SDL_SCANCODE_BACKSLASH: return kVkBackslash;
    case SDL_SCANCODE_NONUSHASH: return kVkBackslash;
    case SDL_SCANCODE_SEMICOLON: return kVkSemicolon;
    case SDL_SCANCODE_APOSTROPHE: return kVkQuote;
    case SDL_SCANCODE_GRAVE: return kVkBackquote;
    case SDL_SCANCODE_COMMA: return kVkComma;
    case SDL_SCANCODE_PERIOD: return kVkPeriod;
    case SDL_SCANCODE_SLASH: return kVkSlash;
    case SDL_SCANCODE_NONUSBACKSLASH: return kVkOem102;
    case SDL_SCANCODE_CAPSLOCK: return kVkCapsLock;
    case SDL_SCANCODE_PRINTSCREEN: return kVkPrintScreen;
    case SDL_SCANCODE_SCROLLLOCK: return kVkScrollLock;
    case SDL_SCANCODE_PAUSE: return kVkPause;
    case SDL_SCANCODE_INSERT: return kVkInsert;
    case SDL_SCANCODE_HOME: return kVkHome;
    case SDL_SCANCODE_PAGEUP: return kVkPageUp;
    case SDL_SCANCODE_DELETE: return kVkDelete;
    case SDL_SCANCODE_END: return kVkEnd;
    case SDL_SCANCODE_PAGEDOWN: return kVkPageDown;
    case SDL_SCANCODE_RIGHT: return kVkRight;
    case SDL_SCANCODE_LEFT: return kVkLeft;
    case SDL_SCANCODE_DOWN: return kVkDown;
    case SDL_SCANCODE_UP: return kVkUp;
    case SDL_SCANCODE_NUMLOCKCLEAR: return kVkNumLock;
    case SDL_SCANCODE_KP_DIVIDE: return kVkDivide;
    case SDL_SCANCODE_KP_MULTIPLY: return kVkMultiply;
    case SDL_SCANCODE_KP_MINUS: return kVkSubtract;
    case SDL_SCANCODE_KP_PLUS: return kVkAdd;
    case SDL_SCANCODE_KP_ENTER: return kVkEnter;
    case SDL_SCANCODE_KP_0: return kVkNumpad0;
    case SDL_SCANCODE_KP_PERIOD: return kVkDecimal;
    case SDL_SCANCODE_KP_COMMA: return kVkSeparator;
    case SDL_SCANCODE_APPLICATION: return kVkApplications;
    case SDL_SCANCODE_MENU: return kVkApplications;
    case SDL_SCANCODE_EXECUTE: return kVkExecute;
    case SDL_SCANCODE_HELP: return kVkHelp;
    case SDL_SCANCODE_SELECT: return kVkSelect;
    case SDL_SCANCODE_CLEAR: return kVkClear;
    case SDL_SCANCODE_SLEEP: return kVkSleep;
    case SDL_SCANCODE_MUTE: return kVkVolumeMute;
    case SDL_SCANCODE_VOLUMEUP: return kVkVolumeUp;
    case SDL_SCANCODE_VOLUMEDOWN: return kVkVolumeDown;
    case SDL_SCANCODE_LCTRL: return kVkLeftControl;
    case SDL_SCANCODE_LSHIFT: return kVkLeftShift;
    case SDL_SCANCODE_LALT: return kVkLeftAlt;
    case SDL_SCANCODE_LGUI: return kVkLeftWindows;
    case SDL_SCANCODE_RCTRL: return kVkRightControl;
    case SDL_SCANCODE_RSHIFT: return kVkRightShift;
    case SDL_SCANCODE_RALT: return kVkRightAlt;
    case SDL_SCANCODE_RGUI: return kVkRightWindows;
    case SDL_SCANCODE_AUDIONEXT: return kVkMediaNext;
    case SDL_SCANCODE_AUDIOPREV: return kVkMediaPrevious;
    case SDL_SCANCODE_AUDIOSTOP: return kVkMediaStop;
    case SDL_SCANCODE_AUDIOPLAY: return kVkMediaPlayPause;
    case SDL_SCANCODE_AUDIOMUTE: return kVkVolumeMute;
    case SDL_SCANCODE_MEDIASELECT: return kVkLaunchMediaSelect;
    case SDL_SCANCODE_MAIL: return kVkLaunchMail;
    case SDL_SCANCODE_COMPUTER: return kVkLaunchApp1;
    case SDL_SCANCODE_CALCULATOR: return kVkLaunchApp2;
    case SDL_SCANCODE_AC_SEARCH: return kVkBrowserSearch;
    case SDL_SCANCODE_AC_HOME: return kVkBrowserHome;
    case SDL_SCANCODE_AC_BACK: return kVkBrowserBack;
    case SDL_SCANCODE_AC_FORWARD: return kVkBrowserForward;
    case SDL_SCANCODE_AC_STOP: return kVkBrowserStop;
    case SDL_SCANCODE_AC_REFRESH: return kVkBrowserRefresh;
    case SDL_SCANCODE_AC_BOOKMARKS: return kVkBrowserFavorites;
    default: return 0;
    }
}

bool VideoIsUp() {
    return SDL_WasInit(SDL_INIT_VIDEO) != 0;
}

int VirtualKeyFromSdlButton(int button) {
    switch (button) {
    case SDL_BUTTON_LEFT: return kVkLeftButton;
    case SDL_BUTTON_RIGHT: return kVkRightButton;
    case SDL_BUTTON_MIDDLE: return kVkMiddleButton;
    case SDL_BUTTON_X1: return kVkExtraButton1;
    case SDL_BUTTON_X2: return kVkExtraButton2;
    default: return 0;
    }
}

// Whether the video driver knows where the pointer is on the desktop. X11 asks the server;
// the others this runs on (offscreen, dummy, Wayland) would answer with a window's own
// last position, or none, measured from elsewhere.
bool HasDesktopPointer() {
    const char* driver = SDL_GetCurrentVideoDriver();
    return driver != nullptr && std::strcmp(driver, "x11") == 0;
}

constexpr int kPointerButtonKeys[] = {kVkLeftButton, kVkRightButton, kVkMiddleButton, kVkExtraButton1,
                                      kVkExtraButton2};

} // namespace

int VirtualKeyFromSdlKey(std::int32_t keycode, int scancode) {
    // Keys without a character carry their scancode in the keycode: that is the key the
    // layout made of the physical one (a Caps Lock remapped to Escape reads as Escape).
    if ((keycode & SDLK_SCANCODE_MASK) != 0) {
        const int key = VirtualKeyFromScancode(keycode & ~SDLK_SCANCODE_MASK);
        if (key != 0) return key;
    } else if (keycode != SDLK_UNKNOWN) {
        const int key = VirtualKeyFromCharacter(keycode);
        if (key != 0) return key;
    }
    return VirtualKeyFromScancode(scancode);
}

SdlInput::SdlInput() {
    // The display's own key events, which tell its repeats from presses (KeyHolds), are
    // turned on where SDL's events start (Video.cpp).
    AddEventListener(&SdlInput::OnEvent, this);
}

SdlInput::~SdlInput() {
    RemoveEventListener(&SdlInput::OnEvent, this);
}

void SdlInput::OnEvent(const SDL_Event& event, void* user) {
    static_cast<SdlInput*>(user)->HandleEvent(event);
}

void SdlInput::HandleEvent(const SDL_Event& event) {
    const bool displayRepeats = m_KeyHolds.IsRepeatOfHeldKey();
    m_KeyHolds.OnEvent(event);
    switch (event.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
        // A held key's repeats change nothing the keyboard reads: neither those SDL marks,
        // nor the display's repeat of a key SDL let go of when the focus changed (a key
        // held through a switch to full screen would act again).
        if (event.key.repeat != 0) break;
        if (event.type == SDL_KEYDOWN && displayRepeats) break;
        const int scancode = event.key.keysym.scancode;
        if (scancode < 0 || scancode >= kScancodeCount) break;
        // The release clears what the press set, even when the layout changed between them.
        QueueKey(scancode, event.type == SDL_KEYDOWN
                               ? static_cast<std::uint8_t>(VirtualKeyFromSdlKey(event.key.keysym.sym, scancode))
                               : 0);
        break;
    }
    case SDL_WINDOWEVENT:
        // No release reaches a window without focus: nothing stays held across it. The
        // releases queue behind what came before, so a tap just before still counts.
        if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
            for (int scancode = 0; scancode < kScancodeCount; ++scancode) {
                if (m_LatestKeyOfScancode[scancode] != 0) QueueKey(scancode, 0);
            }
            m_Pointer.ReleaseAll();
        }
        // A window moved or resized by someone else (the window manager, or late, a
        // change of mode it carried out) has moved under a pointer that may be still.
        // A pointer held over the picture is put back over its pixel instead.
        if (event.window.event == SDL_WINDOWEVENT_MOVED || event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
            SDL_Window* window = SDL_GetWindowFromID(event.window.windowID);
            if (window == nullptr || window != m_CursorHold.GetWindow() || !PlaceHeldCursor(true))
                RereadCursorIn(window);
        }
        break;
    case SDL_MOUSEMOTION:
        m_Pointer.OnMotion(SDL_GetWindowFromID(event.motion.windowID), event.motion.x, event.motion.y);
        break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        m_Pointer.OnButton(SDL_GetWindowFromID(event.button.windowID), event.button.x, event.button.y,
                           VirtualKeyFromSdlButton(event.button.button), event.type == SDL_MOUSEBUTTONDOWN);
        break;
    case SDL_MOUSEWHEEL: {
        int steps = event.wheel.y;
        if (event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) steps = -steps;
        m_Wheel += steps;
        break;
    }
    default:
        break;
    }
}

void SdlInput::QueueKey(int scancode, std::uint8_t key) {
    if (m_LatestKeyOfScancode[scancode] == key) return;
    m_LatestKeyOfScancode[scancode] = key;
    // A program that stops polling the keys must not gather events for ever: past this
    // many, the oldest are taken without the hold.
    constexpr std::size_t kMostPendingKeys = 256;
    while (m_PendingKeys.size() >= kMostPendingKeys) {
        TakeKey(m_PendingKeys.front());
        m_PendingKeys.pop_front();
    }
    m_PendingKeys.push_back(KeyEvent{scancode, key});
}

void SdlInput::TakeKey(const KeyEvent& event) {
    m_KeyOfScancode[event.scancode] = event.key;
}

void SdlInput::FoldKeysPressedDuringModeChange() {
    // The presses made during the change reach the queue at the next pump, before the
    // next key poll.
    m_FoldPendingKeys = true;
}

void SdlInput::FoldPendingKeys() {
    std::deque<KeyEvent> folded;
    bool seen[kScancodeCount] = {};
    for (const KeyEvent& first : m_PendingKeys) {
        const int scancode = first.scancode;
        if (seen[scancode]) continue;
        seen[scancode] = true;
        int presses = 0;
        std::uint8_t pressed = 0;
        for (const KeyEvent& event : m_PendingKeys) {
            if (event.scancode != scancode || event.key == 0) continue;
            ++presses;
            pressed = event.key;
        }
        // A key held from before lets go first, as it did; then one press for an odd
        // number, let go again unless the last press is still held; none for an even one.
        const bool heldBefore = m_KeyOfScancode[scancode] != 0;
        const bool heldAfter = m_LatestKeyOfScancode[scancode] != 0;
        if (heldBefore && (presses > 0 || !heldAfter)) folded.push_back(KeyEvent{scancode, 0});
        if (presses % 2 == 1) {
            folded.push_back(KeyEvent{scancode, pressed});
            if (!heldAfter) folded.push_back(KeyEvent{scancode, 0});
        } else if (presses > 0) {
            // The release of a last press still held then finds the key up already.
            m_LatestKeyOfScancode[scancode] = 0;
        }
    }
    m_PendingKeys.swap(folded);
}

void SdlInput::PollKeys() {
    if (m_FoldPendingKeys) {
        m_FoldPendingKeys = false;
        FoldPendingKeys();
    }
    // Events are taken in order until a key changes a second time: that change, and
    // every event after it, waits for the next update, so each update sees each key's
    // press or release and none is folded away.
    bool changed[kScancodeCount] = {};
    while (!m_PendingKeys.empty()) {
        const KeyEvent& event = m_PendingKeys.front();
        if (changed[event.scancode]) break;
        changed[event.scancode] = true;
        TakeKey(event);
        m_PendingKeys.pop_front();
    }
}

void SdlInput::Poll() {
    for (bool& down : m_Down) down = false;
    for (std::uint8_t key : m_KeyOfScancode) {
        if (key != 0) m_Down[key] = true;
    }
    m_Down[kVkShift] = m_Down[kVkLeftShift] || m_Down[kVkRightShift];
    m_Down[kVkControl] = m_Down[kVkLeftControl] || m_Down[kVkRightControl];
    m_Down[kVkAlt] = m_Down[kVkLeftAlt] || m_Down[kVkRightAlt];

    CopyButtons();

    const SDL_Keymod modifiers = SDL_GetModState();
    m_CapsLock = (modifiers & KMOD_CAPS) != 0;
    m_NumLock = (modifiers & KMOD_NUM) != 0;
    m_ScrollLock = (modifiers & KMOD_SCROLL) != 0;
}

void SdlInput::PollPointer() {
    m_Pointer.Poll();
    CopyButtons();
}

void SdlInput::CopyButtons() {
    for (int key : kPointerButtonKeys) m_Down[key] = m_Pointer.IsButtonDown(key);
}

bool SdlInput::IsKeyDown(int virtualKey) const {
    if (virtualKey < 0 || virtualKey >= kVirtualKeyCount) return false;
    return m_Down[virtualKey];
}

bool SdlInput::IsKeyToggled(int virtualKey) const {
    switch (virtualKey) {
    case kVkCapsLock: return m_CapsLock;
    case kVkNumLock: return m_NumLock;
    case kVkScrollLock: return m_ScrollLock;
    default: return false;
    }
}

void SdlInput::GetCursorPosition(int& x, int& y) const {
    x = 0;
    y = 0;
    // Where the window's events put the pointer, turned to the screen coordinates the
    // mouse measures the window's client area in.
    int left = 0, top = 0, width = 0, height = 0;
    if (m_Pointer.HasPosition() && GetClientArea(m_Pointer.GetWindow(), left, top, width, height)) {
        int clientX = m_Pointer.GetX();
        int clientY = m_Pointer.GetY();
        ClientToPicture(Window::FromHandle(m_Pointer.GetWindow()), clientX, clientY);
        x = left + clientX;
        y = top + clientY;
        return;
    }
    // Before any pointer event (or once its window is gone), the system's own position,
    // where it offers one.
    if (VideoIsUp()) SDL_GetGlobalMouseState(&x, &y);
}

Input::WindowHandle SdlInput::CursorWindow() const {
    Input::WindowHandle window = m_Pointer.HasPosition() ? m_Pointer.GetWindow() : nullptr;
    if (Window::FromHandle(window) != nullptr) return window;
    Window* main = Window::GetMainWindow();
    return main != nullptr ? main->GetHandle() : nullptr;
}

void SdlInput::SetCursorPosition(int x, int y) {
    if (!VideoIsUp()) return;
    // The program places the pointer itself: no hold keeps it elsewhere.
    m_CursorHold.End();
    Input::WindowHandle window = CursorWindow();
    int left = 0, top = 0, width = 0, height = 0;
    if (!GetClientArea(window, left, top, width, height)) {
        SDL_WarpMouseGlobal(x, y);
        return;
    }
    // Placed through the window, where every video driver can; the motion the warp makes
    // may come a frame later, so the place is taken at once.
    int clientX = x - left;
    int clientY = y - top;
    PictureToClient(Window::FromHandle(window), clientX, clientY);
    SDL_WarpMouseInWindow(static_cast<SDL_Window*>(window), clientX, clientY);
    m_Pointer.Place(window, clientX, clientY);
}

void SdlInput::HoldCursorOnPicture() {
    m_CursorHold.End();
    const Window* window = Window::FromHandle(CursorWindow());
    if (VideoIsUp() && window != nullptr && HasDesktopPointer()) m_CursorHold.Begin(*window);
}

void SdlInput::RereadCursor() {
    const Input::WindowHandle window = CursorWindow();
    if (window != nullptr && window == m_CursorHold.GetWindow() && PlaceHeldCursor(false)) return;
    RereadCursorIn(window);
}

bool SdlInput::PlaceHeldCursor(bool endIfMoved) {
    int x = 0, y = 0;
    const Input::WindowHandle window = const_cast<void*>(m_CursorHold.GetWindow());
    if (!m_CursorHold.Place(endIfMoved, x, y)) return false;
    m_Pointer.Place(window, x, y);
    return true;
}

void SdlInput::RereadCursorIn(Input::WindowHandle window) {
    if (!VideoIsUp() || Window::FromHandle(window) == nullptr || !HasDesktopPointer()) return;
    int x = 0, y = 0, left = 0, top = 0;
    ReadDesktopPointer(window, x, y);
    SDL_GetWindowPosition(static_cast<SDL_Window*>(window), &left, &top);
    m_Pointer.Place(window, x - left, y - top);
}

bool SdlInput::GetClientArea(Input::WindowHandle window, int& left, int& top, int& width, int& height) const {
    // Only a window that still exists: a mouse may keep the handle past its window's end.
    if (window == nullptr || !VideoIsUp() || Window::FromHandle(window) == nullptr) return false;
    SDL_Window* sdlWindow = static_cast<SDL_Window*>(window);
    SDL_GetWindowPosition(sdlWindow, &left, &top);
    SDL_GetWindowSize(sdlWindow, &width, &height);
    // A scaled picture is the area the pointer is measured in.
    const Window* owner = Window::FromHandle(window);
    if (owner->HasPictureSize()) {
        width = owner->GetPictureWidth();
        height = owner->GetPictureHeight();
    }
    return true;
}

void SdlInput::ShowCursor(bool show) {
    if (VideoIsUp()) SDL_ShowCursor(show ? SDL_ENABLE : SDL_DISABLE);
}

bool SdlInput::IsCursorVisible() const {
    return VideoIsUp() && SDL_ShowCursor(SDL_QUERY) == SDL_ENABLE;
}

int SdlInput::TakeWheelDelta() {
    const int steps = m_Wheel;
    m_Wheel = 0;
    return steps;
}

SdlInput& GetSdlInput() {
    static SdlInput input;
    return input;
}

namespace {
Input::InputSource& PlatformInputSource() { return GetSdlInput(); }
// Only a function pointer is stored here; the source itself is made on first use.
const bool s_InputSourceInstalled = (Input::SetPlatformInputSource(&PlatformInputSource), true);
} // namespace

} // namespace PAL
