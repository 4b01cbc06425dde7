// Display connection and event queue over SDL.
#include "platform/Video.h"

#include <SDL.h>

#include <cstdlib>

namespace PAL {

namespace {

int s_VideoUsers = 0;
bool s_EventsStarted = false;

// Our own layer decides what a closed window and a quit signal mean, so SDL must not
// turn either into a quit event by itself.
void SetProcessHints() {
    static bool done = false;
    if (done) return;
    done = true;
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
    SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
}

void QuitEventsAtExit() {
    if (s_EventsStarted) SDL_QuitSubSystem(SDL_INIT_EVENTS);
    s_EventsStarted = false;
}

} // namespace

void AcquireVideo() {
    SetProcessHints();
    if (s_VideoUsers == 0) {
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
            std::string reason = SDL_GetError();
            throw DisplayError("The display cannot be opened (" + reason +
                               "). Set DISPLAY to a running X server or Wayland session.");
        }
    }
    ++s_VideoUsers;
}

void ReleaseVideo() {
    if (s_VideoUsers == 0) return;
    if (--s_VideoUsers == 0) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

bool IsVideoOpen() {
    return s_VideoUsers > 0;
}

bool EnsureEventQueue() {
    SetProcessHints();
    if (s_EventsStarted) return true;
    if (SDL_InitSubSystem(SDL_INIT_EVENTS) != 0) return false;
    s_EventsStarted = true;
    std::atexit(QuitEventsAtExit);
    return true;
}

} // namespace PAL
