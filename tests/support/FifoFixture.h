// A named pipe for tests of code that must refuse one without waiting. If the code under
// test does wait, a watchdog opens the pipe's other end every few seconds, so the test
// fails with a message instead of hanging until the runner's timeout. The checks that
// refuse the pipe took at most 1 ms under AddressSanitizer, so a rescue after 5 s
// means a wait, not a slow machine, at a third of the speed.
#pragma once

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

namespace TestSupport {

class FifoWatchdog {
public:
    // Makes a FIFO at `path` (false when mkfifo fails) and starts watching it.
    explicit FifoWatchdog(const std::string& path) : m_Path(path) {
        m_Made = ::mkfifo(path.c_str(), 0600) == 0;
        if (m_Made) m_Thread = std::thread([this] { Watch(); });
    }
    ~FifoWatchdog() {
        {
            std::lock_guard<std::mutex> lock(m_Mutex);
            m_Done = true;
        }
        m_Wake.notify_all();
        if (m_Thread.joinable()) m_Thread.join();
    }
    FifoWatchdog(const FifoWatchdog&) = delete;
    FifoWatchdog& operator=(const FifoWatchdog&) = delete;

    bool Made() const { return m_Made; }
    // True when something was still waiting on the pipe when the watchdog ran out.
    bool HadToRescue() const { return m_Rescued; }

private:
    void Watch() {
        std::unique_lock<std::mutex> lock(m_Mutex);
        while (!m_Wake.wait_for(lock, std::chrono::seconds(5), [this] { return m_Done; })) {
            m_Rescued = true;
            // Read-write never waits on Linux and stands for both a reader and a writer;
            // closing it soon after gives a waiting reader its end of file.
            const int descriptor = ::open(m_Path.c_str(), O_RDWR | O_NONBLOCK);
            lock.unlock();
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
            if (descriptor >= 0) ::close(descriptor);
            lock.lock();
        }
    }

    std::string m_Path;
    bool m_Made = false;
    std::atomic<bool> m_Rescued{false};
    bool m_Done = false;
    std::mutex m_Mutex;
    std::condition_variable m_Wake;
    std::thread m_Thread;
};

} // namespace TestSupport
