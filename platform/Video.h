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

// Counted uses of the display. The first opens it and it then stays open for the
// process. Throws DisplayError with the reason when no display can be opened.
void AcquireVideo();
void ReleaseVideo();

// True once the display has been opened.
bool IsVideoOpen();

// Makes sure SDL's event queue exists, so that quit messages can be posted and pumped
// with or without a window. Idempotent; released at process exit.
bool EnsureEventQueue();

} // namespace PAL
