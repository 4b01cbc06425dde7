// Peer programs (tests/network/peer/net_peer) started by a test as processes of their own:
// the test writes them commands, one a line, and reads back the events they print. Every
// wait has a deadline and reads all peers meanwhile, so that no peer blocks on a full pipe.
#pragma once

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace NetTest {

using Words = std::vector<std::string>;

inline Words SplitWords(const std::string& line) {
    Words words;
    std::istringstream stream(line);
    std::string word;
    while (stream >> word) words.push_back(word);
    return words;
}

class PeerProcess {
public:
    explicit PeerProcess(std::string label) : m_Label(std::move(label)) {}
    PeerProcess(const PeerProcess&) = delete;
    PeerProcess& operator=(const PeerProcess&) = delete;
    ~PeerProcess() {
        if (m_Pid > 0 && !Finish(10000)) {
            // Ours, by its id: a peer that does not end when told is stopped.
            kill(m_Pid, SIGKILL);
            waitpid(m_Pid, nullptr, 0);
        }
        if (m_Output >= 0) close(m_Output);
    }

    bool Start(const std::vector<std::string>& arguments) {
        int input[2], output[2];
        if (pipe2(input, O_CLOEXEC) != 0) return false;
        if (pipe2(output, O_CLOEXEC) != 0) {
            close(input[0]);
            close(input[1]);
            return false;
        }
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, input[0], STDIN_FILENO);
        posix_spawn_file_actions_adddup2(&actions, output[1], STDOUT_FILENO);
        std::vector<char*> argv;
        argv.push_back(const_cast<char*>(NET_PEER_PROGRAM));
        for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
        argv.push_back(nullptr);
        const int result = posix_spawn(&m_Pid, NET_PEER_PROGRAM, &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        close(input[0]);
        close(output[1]);
        m_Input = input[1];
        m_Output = output[0];
        fcntl(m_Output, F_SETFL, fcntl(m_Output, F_GETFL) | O_NONBLOCK);
        if (result != 0) {
            m_Pid = -1;
            return false;
        }
        return true;
    }

    void Send(const std::string& command) {
        const std::string line = command + "\n";
        if (m_Input < 0) return;
        // A peer that has died fails the write (the test ignores SIGPIPE); its events then
        // never come and the wait for them reports it.
        if (write(m_Input, line.data(), line.size()) != static_cast<ssize_t>(line.size())) {
            ADD_FAILURE() << m_Label << ": command not delivered: " << command;
        }
    }

    // Reads what the peer printed so far without waiting; false once its output ended.
    bool Drain() {
        if (m_Output < 0) return false;
        char buffer[4096];
        for (;;) {
            const ssize_t count = read(m_Output, buffer, sizeof(buffer));
            if (count > 0) {
                m_Partial.append(buffer, static_cast<std::size_t>(count));
                continue;
            }
            if (count == 0) {
                close(m_Output);
                m_Output = -1;
                break;
            }
            break;  // nothing more for now
        }
        std::size_t end;
        while ((end = m_Partial.find('\n')) != std::string::npos) {
            m_Lines.push_back(m_Partial.substr(0, end));
            m_Partial.erase(0, end + 1);
        }
        return m_Output >= 0;
    }

    // Closes the peer's input (it ends at once) and waits for its exit; true when it ended
    // within the time with status 0.
    bool Finish(int timeoutMilliseconds) {
        if (m_Input >= 0) {
            close(m_Input);
            m_Input = -1;
        }
        if (m_Pid <= 0) return m_ExitStatus == 0;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMilliseconds);
        for (;;) {
            Drain();
            int status = 0;
            const pid_t done = waitpid(m_Pid, &status, WNOHANG);
            if (done == m_Pid) {
                m_Pid = -1;
                m_ExitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
                Drain();
                return m_ExitStatus == 0;
            }
            if (std::chrono::steady_clock::now() > deadline) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }

    // The first line so far whose words satisfy `match`, or null.
    const std::string* Find(const std::function<bool(const Words&)>& match) const {
        for (const std::string& line : m_Lines) {
            if (match(SplitWords(line))) return &line;
        }
        return nullptr;
    }
    // The first line so far that starts with the words of `prefix`, or null.
    const std::string* Find(const std::string& prefix) const { return Find(StartsWith(prefix)); }
    static std::function<bool(const Words&)> StartsWith(const std::string& prefix) {
        const Words wanted = SplitWords(prefix);
        return [wanted](const Words& words) {
            return words.size() >= wanted.size() && std::equal(wanted.begin(), wanted.end(), words.begin());
        };
    }
    std::vector<Words> All(const std::string& prefix) const {
        const auto match = StartsWith(prefix);
        std::vector<Words> found;
        for (const std::string& line : m_Lines) {
            Words words = SplitWords(line);
            if (match(words)) found.push_back(std::move(words));
        }
        return found;
    }
    const std::vector<std::string>& Lines() const { return m_Lines; }
    const std::string& Label() const { return m_Label; }
    int GetOutput() const { return m_Output; }
    pid_t GetPid() const { return m_Pid; }
    int GetExitStatus() const { return m_ExitStatus; }

private:
    std::string m_Label;
    pid_t m_Pid = -1;
    int m_Input = -1;
    int m_Output = -1;
    int m_ExitStatus = -1;
    std::string m_Partial;
    std::vector<std::string> m_Lines;
};

// The peers of one test; waits read every one of them.
class PeerGroup {
public:
    // Only bounds waits for what a peer must print: apart from the stalls a test asks for,
    // the longest (a peer's start) took 0.3 s under the sanitizers on 2 busy cores.
    static constexpr int kDeadlineMilliseconds = 30000;

    PeerGroup() { m_PreviousPipeHandler = signal(SIGPIPE, SIG_IGN); }
    ~PeerGroup() {
        m_Peers.clear();
        signal(SIGPIPE, m_PreviousPipeHandler);
    }

    PeerProcess& Start(const std::string& label, const std::vector<std::string>& arguments) {
        m_Peers.emplace_back(new PeerProcess(label));
        EXPECT_TRUE(m_Peers.back()->Start(arguments)) << "cannot start " << label;
        return *m_Peers.back();
    }

    void DrainAll() {
        for (auto& peer : m_Peers) peer->Drain();
    }

    // Waits until `peer` printed a line starting with `prefix`; its words, or none after
    // the deadline.
    Words WaitFor(PeerProcess& peer, const std::string& prefix, int timeoutMilliseconds = kDeadlineMilliseconds) {
        return WaitUntil(peer, "\"" + prefix + "\"", PeerProcess::StartsWith(prefix), timeoutMilliseconds);
    }

    // For ASSERT_TRUE: the peer printed a line starting with `prefix` before the deadline.
    ::testing::AssertionResult Saw(PeerProcess& peer, const std::string& prefix) {
        if (!WaitFor(peer, prefix).empty()) return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << peer.Label() << " did not print \"" << prefix << "\"";
    }

    Words WaitUntil(PeerProcess& peer, const std::string& description, const std::function<bool(const Words&)>& match,
                    int timeoutMilliseconds = kDeadlineMilliseconds) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMilliseconds);
        for (;;) {
            DrainAll();
            if (const std::string* line = peer.Find(match)) return SplitWords(*line);
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline -
                                                                                    std::chrono::steady_clock::now());
            if (left.count() <= 0) break;
            std::vector<pollfd> outputs;
            for (auto& other : m_Peers) {
                if (other->GetOutput() >= 0) outputs.push_back({other->GetOutput(), POLLIN, 0});
            }
            if (outputs.empty()) break;  // every peer has ended
            poll(outputs.data(), outputs.size(), static_cast<int>(std::min<long long>(left.count(), 100)));
        }
        ADD_FAILURE() << peer.Label() << " never printed " << description << "; it printed:\n" << Transcript(peer);
        return Words();
    }

    // Every peer is told to end; each must exit with status 0 (the sanitizers' leak check
    // fails a peer that leaks).
    void ExpectCleanExits() {
        for (auto& peer : m_Peers) {
            EXPECT_TRUE(peer->Finish(kDeadlineMilliseconds))
                << peer->Label() << " exit status " << peer->GetExitStatus() << "; it printed:\n" << Transcript(*peer);
        }
    }

    static std::string Transcript(const PeerProcess& peer) {
        std::string text;
        for (const std::string& line : peer.Lines()) text += "  " + line + "\n";
        return text;
    }

private:
    std::vector<std::unique_ptr<PeerProcess>> m_Peers;
    void (*m_PreviousPipeHandler)(int) = SIG_DFL;
};

} // namespace NetTest
