// The message pump: drains SDL's event queue, routes window events to their PAL::Window
// and hands every event to the registered listeners (keyboard and mouse use this seam).
#pragma once

#include <SDL.h>

namespace PAL {

using EventListener = void (*)(const SDL_Event& event, void* user);

// Listeners are called in the order they were added, for every event taken from the
// queue. The same (listener, user) pair is added once only.
void AddEventListener(EventListener listener, void* user);
void RemoveEventListener(EventListener listener, void* user);

// Drains the queue. Returns false as soon as the quit message is taken (events behind
// it stay queued), true when the queue is empty. A pending quit signal (SIGINT, SIGTERM)
// is first turned into a close request of the main window.
bool PumpMessages();

// Posts the quit message: the loop ends after the frame in progress.
void PostQuit();

// SIGINT and SIGTERM end the run like a close request of the main window. The handler
// only records the signal; the pump acts on it.
void InstallQuitSignalHandlers();
void RemoveQuitSignalHandlers();
// True when a quit signal arrived and the pump has not handled it yet (for tests).
bool IsQuitSignalPending();

} // namespace PAL
