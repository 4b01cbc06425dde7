// The message pump: drains SDL's event queue, routes window events to their PAL::Window
// and hands every event to the registered listeners (keyboard and mouse use this seam).
#pragma once

#include "platform/Quit.h"

#include <SDL.h>

namespace PAL {

using EventListener = void (*)(const SDL_Event& event, void* user);

// Listeners are called in the order they were added, for every event taken from the
// queue. The same (listener, user) pair is added once only.
void AddEventListener(EventListener listener, void* user);
void RemoveEventListener(EventListener listener, void* user);

} // namespace PAL
