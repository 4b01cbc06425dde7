// A window manager on the test's display, as on a player's desktop: it frames the game's
// window, gives the focus to the window clicked, and lets that click through.
#pragma once

#include "ChildProcess.h"

#include <memory>
#include <string>

namespace EndToEnd {

class VirtualDisplay;

class WindowManager {
public:
    // Starts it on the display with its stock settings (none of the user's), kept in
    // `configDirectory` (a temporary folder of its own, removed with it, when empty);
    // `logFile` takes its output (empty: the test's). Ready() tells whether it took the
    // display.
    WindowManager(const VirtualDisplay& display, std::string configDirectory = {}, const std::string& logFile = {});
    ~WindowManager();
    WindowManager(const WindowManager&) = delete;
    WindowManager& operator=(const WindowManager&) = delete;

    bool Ready() const { return m_Ready; }
    // Stops the manager where it is, or lets it go on: a manager that falls behind (a busy
    // machine) carries the requests made meanwhile out later, all at once. False when it
    // does not run.
    bool Pause(bool paused);

    // The program it runs, and the Debian package that brings it.
    static constexpr const char* kProgram = "openbox";
    static constexpr const char* kPackage = "openbox";

private:
    std::unique_ptr<ChildProcess> m_Process;
    std::string m_TemporaryDirectory;
    bool m_Ready = false;
};

} // namespace EndToEnd
