// A window destroyed from outside (a tool that kills windows, a session that ends) is not
// an error of the program: the display's complaints about it are absorbed, and the run
// ends as after a close, with everything shut down in order.
#pragma once

namespace PAL {

// Watches the SDL window (SDL_Window*) for its destruction by another client of the
// display; nothing on displays other than X11. Called for every window made.
void WatchForWindowLoss(void* sdlWindow);
// Stops watching the window before the program destroys it itself. A window already
// lost stays known, so that the display's answer to its late destruction is absorbed.
void StopWatchingForWindowLoss(void* sdlWindow);
// True once (then false until another loss) when a watched window was destroyed from
// outside since the last call.
bool TakeWindowLoss();

} // namespace PAL
