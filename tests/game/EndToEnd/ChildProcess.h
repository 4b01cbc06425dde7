// A program the end-to-end test starts and waits for: spawned with its own environment
// additions, waited for with a deadline, and killed (by its own id) if it outlives the test.
#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace EndToEnd {

class ChildProcess {
public:
    // Starts `arguments[0]` (searched on PATH when it has no slash) in `directory` (empty:
    // the test's own), with `environment` ("NAME=value") added to the test's environment.
    // Standard output and error go to `logFile` when given.
    ChildProcess(const std::vector<std::string>& arguments, const std::vector<std::string>& environment = {},
                 const std::string& directory = {}, const std::string& logFile = {});
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    int Pid() const { return m_Pid; }
    bool Started() const { return m_Pid > 0; }
    // The exit code once the process has ended by itself; a signal that ended it counts as
    // 128 + its number, as shells report it. Empty while it runs.
    std::optional<int> ExitCode();
    // The processor time the process has had so far (all its threads, user and system):
    // how far a program that runs by frames has got, however crowded the machine. Zero
    // once it has ended.
    std::chrono::duration<double> ProcessorTime() const;
    // How many write calls the process has made so far (all its threads): a game that
    // presents frames writes to its display server every frame; one that loads does not.
    // Zero once it has ended.
    unsigned long long WriteCalls() const;
    // Waits until the process ends or the timeout passes.
    std::optional<int> WaitForExit(std::chrono::milliseconds timeout);
    // Ends the process (SIGTERM, then SIGKILL after a grace period) if it still runs.
    void Stop();

private:
    int m_Pid = -1;
    std::optional<int> m_ExitCode;
};

// Runs a short command to its end and returns its exit code (or -1 when it could not
// start or outlived the timeout, in which case it is killed); its output goes to `output`.
int RunCommand(const std::vector<std::string>& arguments, const std::vector<std::string>& environment = {},
               std::string* output = nullptr, std::chrono::milliseconds timeout = std::chrono::seconds(30));

} // namespace EndToEnd
