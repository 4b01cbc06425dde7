// The built game executable on the test's X display: its window opens, and a close
// request or SIGTERM ends it with exit code 0 (the sanitizers' leak check included).
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

// Last: Xlib's macros (None, Status, Bool) would break the headers above.
#include <X11/Xlib.h>

#ifndef VARDELUNE_EXECUTABLE
#error "VARDELUNE_EXECUTABLE must name the built game"
#endif

namespace {

// The game's window titles: the application's first, then the levels' ("(Loading Game)
// VARDELUNE", "VARDELUNE v3.0"). A slow machine may first see the window under any of them.
const char* const kWindowTitles = "^(MyGame|.*VARDELUNE.*)$";

// The game's output goes to this file, shown when a check fails.
std::string GameLogPath() {
    return testing::TempDir() + "EngineRunTest_" + std::to_string(getpid()) + ".log";
}

std::string ReadGameLog() {
    std::string text;
    if (std::FILE* file = std::fopen(GameLogPath().c_str(), "r")) {
        char buffer[512];
        while (std::fgets(buffer, sizeof buffer, file) != nullptr) text += buffer;
        std::fclose(file);
    }
    return text;
}

pid_t StartGame(const char* argument = nullptr) {
    const pid_t child = fork();
    if (child == 0) {
        // Dies with the test, and keeps off the test's own output pipes, so a test that
        // fails or is killed never leaves the game holding the test runner.
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        const int log = open(GameLogPath().c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (log >= 0) {
            dup2(log, STDOUT_FILENO);
            dup2(log, STDERR_FILENO);
            close(log);
        }
        if (argument != nullptr)
            execl(VARDELUNE_EXECUTABLE, VARDELUNE_EXECUTABLE, argument, static_cast<char*>(nullptr));
        else
            execl(VARDELUNE_EXECUTABLE, VARDELUNE_EXECUTABLE, static_cast<char*>(nullptr));
        _exit(127);
    }
    return child;
}

// The window id of the game's window, 0 when it did not appear within the time-out or
// the game ended first. Other tests open and close windows on the same display at the
// same time, and a window that vanishes while xdotool walks the tree ends its search
// early, so the search is repeated rather than trusted once. The sanitized game showed its
// window 0.4 s after its start: 60 s holds at a third of the speed.
unsigned long WaitForWindow(pid_t child) {
    const std::string command = std::string("xdotool search --all --onlyvisible --pid ") + std::to_string(child) +
                                " --name '" + kWindowTitles + "' 2>/dev/null";
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (std::chrono::steady_clock::now() < deadline) {
        siginfo_t ended{};  // left for WaitForExit to collect
        if (waitid(P_PID, child, &ended, WEXITED | WNOHANG | WNOWAIT) == 0 && ended.si_pid == child) return 0;
        std::FILE* pipe = popen(command.c_str(), "r");
        if (pipe == nullptr) return 0;
        unsigned long id = 0;
        const bool found = std::fscanf(pipe, "%lu", &id) == 1;
        pclose(pipe);
        if (found) return id;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return 0;
}

// Xlib's default handler ends the process on any error; record it instead.
int g_XErrors = 0;
int CountXError(Display*, XErrorEvent*) {
    ++g_XErrors;
    return 0;
}

// The window manager's close button: a WM_DELETE_WINDOW message to the window.
bool SendCloseRequest(unsigned long window) {
    XSetErrorHandler(&CountXError);
    g_XErrors = 0;
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) return false;
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    const Status sent = XSendEvent(display, window, False, NoEventMask, &event);
    XSync(display, False);
    XCloseDisplay(display);
    return sent != 0 && g_XErrors == 0;
}

// The exit status, or -1 when the child did not end within the time-out (it is killed).
// The sanitized game's exit, its leak check included, took 0.4 s: the tests' 30 s
// hold at a third of the speed.
int WaitForExit(pid_t child, int seconds) {
    for (int i = 0; i < seconds * 20; ++i) {
        int status = 0;
        if (waitpid(child, &status, WNOHANG) == child) return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
    return -1;
}

// Kills the game if a failed check leaves the test before the game ended.
struct ChildGuard {
    pid_t child;
    ~ChildGuard() {
        int status = 0;
        if (child > 0 && waitpid(child, &status, WNOHANG) == 0) {
            kill(child, SIGKILL);
            waitpid(child, &status, 0);
        }
    }
};

TEST(EngineRunTest, CloseRequestEndsTheGameWithExitCodeZero) {
    ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "run under xvfb-run";
    const pid_t child = StartGame("--ignored argument");
    ASSERT_GT(child, 0);
    ChildGuard guard{child};
    const unsigned long window = WaitForWindow(child);
    ASSERT_NE(window, 0ul) << "the game's window did not appear\n" << ReadGameLog();
    // Still running after a few frames: it stays responsive and nothing quits by itself.
    // A slow machine runs fewer frames in the time, which can only hide a quit, not make one.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, WNOHANG), 0) << "the game ended by itself\n" << ReadGameLog();
    ASSERT_TRUE(SendCloseRequest(window));
    EXPECT_EQ(WaitForExit(child, 30), 0) << ReadGameLog();
}

TEST(EngineRunTest, SigtermEndsTheGameWithExitCodeZero) {
    ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "run under xvfb-run";
    const pid_t child = StartGame();
    ASSERT_GT(child, 0);
    ChildGuard guard{child};
    ASSERT_NE(WaitForWindow(child), 0ul) << "the game's window did not appear\n" << ReadGameLog();
    kill(child, SIGTERM);
    EXPECT_EQ(WaitForExit(child, 30), 0) << ReadGameLog();
}

TEST(EngineRunTest, NoDisplayGivesAClearMessageAndAnErrorExitCode) {
    const std::string command = std::string("env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER '") +
                                VARDELUNE_EXECUTABLE + "' 2>&1 >/dev/null; echo \"exit=$?\"";
    std::FILE* pipe = popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string output;
    char buffer[256];
    while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) output += buffer;
    pclose(pipe);
    EXPECT_NE(output.find("display cannot be opened"), std::string::npos) << output;
    EXPECT_NE(output.find("exit=2"), std::string::npos) << output;
}

} // namespace
