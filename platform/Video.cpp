// Display connection and event queue over SDL.
#include "platform/Video.h"

#include "platform/SdlInput.h"

#include <SDL.h>

#include <cstdlib>

namespace PAL {

namespace {

int s_VideoUsers = 0;
bool s_VideoStarted = false;
bool s_EventsStarted = false;

// Our own layer decides what a closed window and a quit signal mean, so SDL must not
// turn either into a quit event by itself.
// A click on the window while another program has the focus is a click like any other:
// the desktop brings the window to the front and passes the click on, and the player
// means the button under the pointer. Left to itself SDL drops a press that comes just
// after the window took the focus, so that first click would do nothing.
void SetProcessHints() {
    static bool done = false;
    if (done) return;
    done = true;
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
    SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
}

// The display's own events (SDL_SYSWMEVENT) tell a held key's repeats from presses
// (KeyHolds) and a window destroyed from outside (WindowLoss). Starting SDL's event
// subsystem turns them off, so they are turned on each time after it may have started.
void ListenToTheDisplay() {
    SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
}

void QuitEventsAtExit() {
    if (s_EventsStarted) SDL_QuitSubSystem(SDL_INIT_EVENTS);
    s_EventsStarted = false;
}


// Opens the display once for the process. With DISPLAY set, X11 is asked for by name:
// left to itself SDL now and then passes over a working X server and settles on its
// off-screen driver, which shows nothing. Off-screen and dummy drivers are only taken
// when SDL_VIDEODRIVER names them.
void StartVideo() {
    const char* requested = std::getenv("SDL_VIDEODRIVER");
    const bool chosen = requested != nullptr && requested[0] != '\0';
    std::string reason;
    bool started = false;
    if (!chosen && std::getenv("DISPLAY") != nullptr) {
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11");
        started = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
        if (!started) reason = SDL_GetError();
        SDL_ResetHint(SDL_HINT_VIDEODRIVER);
    }
    if (!started) {
        started = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
        if (!started && reason.empty()) reason = SDL_GetError();
    }
    if (started && !chosen) {
        const std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
        if (driver == "offscreen" || driver == "dummy") {
            SDL_QuitSubSystem(SDL_INIT_VIDEO);
            started = false;
            if (reason.empty()) reason = "no X11 or Wayland display";
        }
    }
    if (!started)
        throw DisplayError("The display cannot be opened (" + reason +
                           "). Set DISPLAY to a running X server or Wayland session.");
    // The OpenGL library stays loaded for the process: unloading it with the last window
    // and loading it again with the next costs time and strands the driver's own records.
    SDL_GL_LoadLibrary(nullptr);
    s_VideoStarted = true;
    ListenToTheDisplay();
    // The input source hears the display's events from its start: made at its first use
    // instead, it would miss a button pressed and pumped before then.
    GetSdlInput();
}

} // namespace

void AcquireVideo() {
    SetProcessHints();
    // Opened once and kept: closing and reopening the display connection for every
    // window is slow and gains nothing; the process exit closes it.
    if (!s_VideoStarted) StartVideo();
    ++s_VideoUsers;
}

void ReleaseVideo() {
    if (s_VideoUsers > 0) --s_VideoUsers;
}

bool IsVideoOpen() {
    return s_VideoStarted;
}

bool EnsureEventQueue() {
    SetProcessHints();
    if (s_EventsStarted) return true;
    if (SDL_InitSubSystem(SDL_INIT_EVENTS) != 0) return false;
    s_EventsStarted = true;
    ListenToTheDisplay();
    std::atexit(QuitEventsAtExit);
    return true;
}

} // namespace PAL
