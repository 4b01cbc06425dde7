// The run loop's side of the message pump, free of SDL so that engine and framework code
// can end the run or drain events without the platform's headers.
#pragma once

namespace PAL {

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
