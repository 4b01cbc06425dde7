/*
 * Starts programs with fork and exec, polls for their end, and reads their progress from /proc.
 * The class and RunCommand both go through Spawn, then collect the status with waitpid and
 * translate it with DecodeStatus. The class keeps the first status it collects in m_ExitCode; from
 * then on ExitCode and Stop leave the pid alone, because a collected pid may be given to another
 * process.
 */
#include "ChildProcess.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace EndToEnd {

namespace {

constexpr std::chrono::milliseconds kPollInterval(20);
constexpr std::chrono::seconds kTerminateGrace(10);

// An exit code passes through unchanged and a signal is added to 128, so a child killed by SIGKILL
// (9) gives 137.
int DecodeStatus(int status) {
    if (WIFEXITED(status)) return WEXITSTATUS(status);
    if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
    return -1;
}

// The pointers borrow the strings' storage, so `texts` must outlive them and stay unmodified. The
// closing null is how exec finds the end of the array.
std::vector<char*> PointersTo(std::vector<std::string>& texts) {
    std::vector<char*> pointers;
    for (std::string& text : texts) pointers.push_back(text.data());
    pointers.push_back(nullptr);
    return pointers;
}

// Forks and runs the program; the child writes its output to `outputFd` when that is not -1.
int Spawn(std::vector<std::string> arguments, const std::vector<std::string>& environment, const std::string& directory,
          int outputFd) {
    // The test's own environment, with the added variables replacing any of their names.
    std::vector<std::string> merged;
    for (char** variable = environ; *variable != nullptr; ++variable) {
        const std::string inherited = *variable;
        // The prefix keeps its '=', so an added "PATH=/x" replaces "PATH=..." but not "PATHS=...".
        const std::string prefix = inherited.substr(0, inherited.find('=') + 1);
        bool replaced = false;
        for (const std::string& added : environment)
            replaced = replaced || added.compare(0, prefix.size(), prefix) == 0;
        if (!replaced) merged.push_back(inherited);
    }
    merged.insert(merged.end(), environment.begin(), environment.end());
    // Both arrays are built before the fork: allocating in the child could deadlock if another
    // thread held the allocator's lock at that moment.
    std::vector<char*> argv = PointersTo(arguments);
    std::vector<char*> envp = PointersTo(merged);
    const pid_t pid = fork();
    // The parent leaves here with the child's pid, or with -1 when the fork failed.
    if (pid != 0) return pid;
    // The child: only async-signal-safe calls from here on.
    if (outputFd != -1) {
        // The descriptors dup2 makes lack the close-on-exec flag, so they survive the exec even
        // when `outputFd` was opened with O_CLOEXEC.
        dup2(outputFd, STDOUT_FILENO);
        dup2(outputFd, STDERR_FILENO);
    }
    // Changing directory first means a relative program path with a slash is resolved from
    // `directory`. _exit skips the exit handlers and stdio buffers copied from the test.
    if (!directory.empty() && chdir(directory.c_str()) != 0) _exit(127);
    execvpe(argv[0], argv.data(), envp.data());
    _exit(127);
}

} // namespace

ChildProcess::ChildProcess(const std::vector<std::string>& arguments, const std::vector<std::string>& environment,
                           const std::string& directory, const std::string& logFile) {
    int outputFd = -1;
    // If the open fails, outputFd stays -1 and the child keeps the test's own output streams.
    if (!logFile.empty()) outputFd = open(logFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    m_Pid = Spawn(arguments, environment, directory, outputFd);
    if (outputFd != -1) close(outputFd);
}

ChildProcess::~ChildProcess() { Stop(); }

std::chrono::duration<double> ChildProcess::ProcessorTime() const {
    if (m_Pid <= 0) return std::chrono::duration<double>(0);
    std::ifstream stat("/proc/" + std::to_string(m_Pid) + "/stat");
    std::string line;
    if (!std::getline(stat, line)) return std::chrono::duration<double>(0);
    // The command name (field 2) may hold spaces; the fields after its closing parenthesis
    // start at the state (field 3); user and system time are fields 14 and 15.
    const std::size_t close = line.rfind(')');
    if (close == std::string::npos) return std::chrono::duration<double>(0);
    std::istringstream fields(line.substr(close + 1));
    std::string field;
    unsigned long long user = 0, system = 0;
    for (int index = 3; index <= 15 && fields >> field; ++index) {
        if (index == 14) user = std::strtoull(field.c_str(), nullptr, 10);
        if (index == 15) system = std::strtoull(field.c_str(), nullptr, 10);
    }
    // The kernel counts in clock ticks: at 100 ticks a second, 150 user and 100 system ticks give
    // 2.5 s.
    return std::chrono::duration<double>(static_cast<double>(user + system) / sysconf(_SC_CLK_TCK));
}

unsigned long long ChildProcess::WriteCalls() const {
    if (m_Pid <= 0) return 0;
    std::ifstream io("/proc/" + std::to_string(m_Pid) + "/io");
    std::string field;
    unsigned long long value = 0;
    while (io >> field >> value) {
        if (field == "syscw:") return value;
    }
    return 0;
}

std::optional<int> ChildProcess::ExitCode() {
    // A status can be collected only once, so later calls must answer from m_ExitCode.
    if (m_ExitCode || m_Pid <= 0) return m_ExitCode;
    int status = 0;
    if (waitpid(m_Pid, &status, WNOHANG) == m_Pid) m_ExitCode = DecodeStatus(status);
    return m_ExitCode;
}

std::optional<int> ChildProcess::WaitForExit(std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    // The pid check keeps a process that never started from using up the whole timeout.
    while (!ExitCode() && m_Pid > 0 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(kPollInterval);
    // One more look catches an exit during the last sleep.
    return ExitCode();
}

void ChildProcess::Stop() {
    // Until its status is collected, an ended child keeps its pid reserved, so the signals below
    // cannot reach an unrelated process.
    if (m_Pid <= 0 || ExitCode()) return;
    kill(m_Pid, SIGTERM);
    if (WaitForExit(kTerminateGrace)) return;
    kill(m_Pid, SIGKILL);
    int status = 0;
    // This wait may block without a deadline because SIGKILL cannot be caught or ignored.
    if (waitpid(m_Pid, &status, 0) == m_Pid) m_ExitCode = DecodeStatus(status);
}

int RunCommand(const std::vector<std::string>& arguments, const std::vector<std::string>& environment,
               std::string* output, std::chrono::milliseconds timeout) {
    char outputName[] = "/tmp/end-to-end-command-XXXXXX";
    const int outputFd = mkstemp(outputName);
    if (outputFd == -1) return -1;
    // The unnamed file lives until its last descriptor closes. Unlike a pipe, it cannot fill up
    // and block a child whose output is read only after it ends.
    unlink(outputName);
    const pid_t pid = Spawn(arguments, environment, {}, outputFd);
    int code = -1;
    if (pid > 0) {
        const auto deadline = std::chrono::steady_clock::now() + timeout;
        int status = 0;
        pid_t done = 0;
        while ((done = waitpid(pid, &status, WNOHANG)) == 0 && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(kPollInterval);
        if (done == pid) {
            code = DecodeStatus(status);
        } else {
            // The code stays -1 here; the wait only collects the killed child.
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
        }
    }
    if (output != nullptr) {
        output->clear();
        // The child wrote through the same open file, so the shared offset stands at the end of
        // its output and must be rewound.
        lseek(outputFd, 0, SEEK_SET);
        char buffer[4096];
        ssize_t got = 0;
        while ((got = read(outputFd, buffer, sizeof buffer)) > 0) output->append(buffer, static_cast<std::size_t>(got));
    }
    close(outputFd);
    return code;
}

} // namespace EndToEnd
