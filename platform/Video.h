// Opening and closing the connection to the display, shared by every window of the process.
#pragma once

#include <stdexcept>
#include <string>

namespace PAL {

// Thrown when no display can be opened or no window made on it; the program entry turns
// it into a message on standard error and a non-zero exit code.
class DisplayError : public std::runtime_error {
public:
    explicit DisplayError(const std::string& message) : std::runtime_error(message) {}
};

// Counted: the first call opens the display, the matching last release closes it.
// Throws DisplayError with the reason when the display cannot be opened.
void AcquireVideo();
void ReleaseVideo();

// True when a display is open (some window or user holds it).
bool IsVideoOpen();

// Makes sure SDL's event queue exists, so that quit messages can be posted and pumped
// with or without a window. Idempotent; released at process exit.
bool EnsureEventQueue();

} // namespace PAL
