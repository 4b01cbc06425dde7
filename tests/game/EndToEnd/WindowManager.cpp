#include "WindowManager.h"

#include "VirtualDisplay.h"

#include <X11/Xlib.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <thread>

namespace EndToEnd {

namespace {

// Only a bound on a broken start: the manager takes the display in well under a second.
constexpr auto kStartTimeout = std::chrono::seconds(60);
constexpr auto kPollInterval = std::chrono::milliseconds(50);
// A map request the starting manager dropped is made again after this.
constexpr auto kRequestAgainAfter = std::chrono::milliseconds(500);

Window ParentOf(Display* display, Window window) {
    Window root = 0, parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    if (!XQueryTree(display, window, &root, &parent, &children, &count)) return 0;
    if (children != nullptr) XFree(children);
    return parent;
}

// A manager has taken the display once it frames a window mapped on it. It announces
// itself earlier than that, and drops the requests that came while it started, so a probe
// window is mapped again until it is framed.
bool FramesWindows(Display* display, ChildProcess& manager, std::chrono::steady_clock::time_point deadline) {
    const Window root = DefaultRootWindow(display);
    const Window probe = XCreateSimpleWindow(display, root, 0, 0, 1, 1, 0, 0, 0);
    bool framed = false;
    auto requestAgain = std::chrono::steady_clock::now();
    while (!framed && std::chrono::steady_clock::now() < deadline && !manager.ExitCode()) {
        if (std::chrono::steady_clock::now() >= requestAgain) {
            XMapWindow(display, probe);
            requestAgain = std::chrono::steady_clock::now() + kRequestAgainAfter;
        }
        XSync(display, False);
        const Window parent = ParentOf(display, probe);
        framed = parent != 0 && parent != root;
        if (!framed) std::this_thread::sleep_for(kPollInterval);
    }
    XDestroyWindow(display, probe);
    XSync(display, False);
    return framed;
}

} // namespace

WindowManager::WindowManager(const VirtualDisplay& display, std::string configDirectory, const std::string& logFile) {
    if (display.Connection() == nullptr) return;
    if (configDirectory.empty()) {
        char folder[] = "/tmp/window-manager-XXXXXX";
        if (mkdtemp(folder) == nullptr) return;
        m_TemporaryDirectory = configDirectory = folder;
    }
    std::filesystem::create_directories(configDirectory);
    m_Process = std::make_unique<ChildProcess>(
        std::vector<std::string>{kProgram, "--sm-disable"},
        std::vector<std::string>{"DISPLAY=" + display.Name(), "XDG_CONFIG_HOME=" + configDirectory}, std::string(),
        logFile);
    if (!m_Process->Started()) return;
    m_Ready = FramesWindows(display.Connection(), *m_Process, std::chrono::steady_clock::now() + kStartTimeout);
}

bool WindowManager::Pause(bool paused) {
    return m_Process && m_Process->Started() && !m_Process->ExitCode() &&
           kill(m_Process->Pid(), paused ? SIGSTOP : SIGCONT) == 0;
}

WindowManager::~WindowManager() {
    Pause(false);
    if (m_Process) m_Process->Stop();
    std::error_code ignored;
    if (!m_TemporaryDirectory.empty()) std::filesystem::remove_all(m_TemporaryDirectory, ignored);
}

} // namespace EndToEnd
