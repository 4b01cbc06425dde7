// What the network layer's tests share: facades whose sessions live on 127.0.0.1 only, a
// host run on a thread of its own (a client's join waits for the host's answer), a
// notification recorder, and waits with a time limit.
#pragma once

#include "core/Clock.h"
#include "core/Stopwatch.h"
#include "network/KelNet.h"
#include "network/NetProtocol.h"
#include "network/engine/Kel_Session.h"
#include "platform/Sockets.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace NetTest {

constexpr std::uint32_t kLoopback = 0x7F000001u;

// A silence limit, in milliseconds, that no test's clock reaches: for tests that move the
// host's clock by whole seconds while players that answer no ping stay joined.
constexpr double kNeverSilent = 1.0e12;

inline Network::NetworkAddress Loopback(std::uint16_t port = 0) {
    Network::NetworkAddress address;
    address.SetIPv4(kLoopback);
    address.SetPort(port);
    return address;
}

// An announcement port of this test process, so that test processes run side by side.
// Ports read as signed 16-bit values by the engine: below 32768.
inline std::uint16_t AnnouncementPort() { return static_cast<std::uint16_t>(20000 + getpid() % 10000); }

struct Seen {
    Seen() = default;
    explicit Seen(const char* k) : kind(k) {}
    std::string kind;
    std::string text;
    std::uint32_t playerId = 0;
    std::int32_t value = 0;
    std::string data;
};

inline Seen Make(const char* kind, const Core::String& text, std::uint32_t playerId) {
    Seen seen;
    seen.kind = kind;
    seen.text.assign(text.data(), text.size());
    seen.playerId = playerId;
    return seen;
}

// Records every notification; thread-safe because the host's arrive on its own thread.
class Notes : public Kelvane::NetworkNotifications {
public:
    void SessionHosted(const Network::NetworkAddress&) override { Add(Seen("hosted")); }
    void SessionJoined(const Network::NetworkAddress&) override { Add(Seen("joined")); }
    bool JoinRequest(Kelvane::KelPlayer& player) override {
        Add(Make("request", player.GetName(), player.GetID()));
        return admit.load();
    }
    void JoinReply(const std::uint8_t* reply) override {
        Seen seen{"reply"};
        seen.value = static_cast<std::int32_t>(Kelvane::ReadUInt32LE(reply));
        Add(seen);
    }
    void PlayerJoined(Kelvane::KelPlayer& player) override { Add(Make("player+", player.GetName(), player.GetID())); }
    void PlayerLeft(Kelvane::KelPlayer& player) override { Add(Make("player-", player.GetName(), player.GetID())); }
    void TextMessage(const Core::String& text, Kelvane::KelPlayer* sender) override {
        Add(Make("text", text, sender != nullptr ? sender->GetID() : 0));
    }
    void DataMessage(std::int32_t value, std::uint32_t size, const std::uint8_t* data,
                     Kelvane::KelPlayer* sender) override {
        Seen seen = Make("data", Core::String(), sender != nullptr ? sender->GetID() : 0);
        seen.value = value;
        if (data != nullptr) seen.data.assign(reinterpret_cast<const char*>(data), size);
        Add(seen);
    }
    void SessionEnded(const Network::NetworkAddress&) override { Add(Seen("ended")); }

    std::vector<Seen> All() {
        std::lock_guard<std::mutex> lock(m_Mutex);
        return m_Seen;
    }
    std::vector<Seen> Of(const std::string& kind) {
        std::vector<Seen> found;
        for (const Seen& seen : All()) {
            if (seen.kind == kind) found.push_back(seen);
        }
        return found;
    }
    std::vector<std::string> Kinds() {
        std::vector<std::string> kinds;
        for (const Seen& seen : All()) kinds.push_back(seen.kind);
        return kinds;
    }
    void Clear() {
        std::lock_guard<std::mutex> lock(m_Mutex);
        m_Seen.clear();
    }
    std::atomic<bool> admit{true};

private:
    void Add(const Seen& seen) {
        std::lock_guard<std::mutex> lock(m_Mutex);
        m_Seen.push_back(seen);
    }
    std::mutex m_Mutex;
    std::vector<Seen> m_Seen;
};

// A facade on 127.0.0.1 with its recorder.
struct Peer {
    Peer() {
        net.GetManager().SetLocalAddress(Loopback());
        net.GetManager().SetBroadcastAddress(Network::NetworkAddress("127.255.255.255", 0));
    }
    bool StartClient() {
        if (!net.StartSession(false, &notes, "", "", 5, 0, 60, AnnouncementPort(), 0)) return false;
        net.GetSession()->SetReceiveDeadline(kJoinAnswerMilliseconds);
        return true;
    }
    // A join's wait for the host's answer. Every host in these tests answers (a refusal is
    // an answer), so the bound only ends a wait for a host that is gone: an answer came
    // within 30 ms under the thread checker on 2 busy cores, 1 s where a test stalls the host.
    static constexpr std::uint32_t kJoinAnswerMilliseconds = 20000;
    Kelvane::KelNet net;
    Notes notes;
};

// A hosting facade updated every millisecond on a thread of its own; everything else the
// test does with it runs on that thread too, through Run.
class HostRunner {
public:
    HostRunner() = default;
    ~HostRunner() { Stop(); }

    bool Start(const char* password, std::uint32_t maximumPlayers, const char* playerName = "host") {
        bool ok = m_Peer.net.StartSession(true, &m_Peer.notes, "session", password, 5, 0, 60, AnnouncementPort(), 0) &&
                  m_Peer.net.HostSession(playerName, maximumPlayers, 3, 0.05f);
        if (!ok) return false;
        m_Thread = std::thread([this] { Loop(); });
        return true;
    }
    void Stop() {
        if (!m_Thread.joinable()) return;
        m_Stop.store(true);
        m_Thread.join();
    }
    // Runs `work` on the host's thread between two frames and waits for it.
    template <class Work>
    auto Run(Work work) -> decltype(work(std::declval<Kelvane::KelNet&>())) {
        using Result = decltype(work(std::declval<Kelvane::KelNet&>()));
        std::mutex done;
        std::condition_variable signal;
        bool finished = false;
        std::shared_ptr<Result> result;
        {
            std::lock_guard<std::mutex> lock(m_QueueMutex);
            m_Queue.push_back([&] {
                result = std::make_shared<Result>(work(m_Peer.net));
                std::lock_guard<std::mutex> doneLock(done);
                finished = true;
                signal.notify_one();
            });
        }
        std::unique_lock<std::mutex> lock(done);
        signal.wait(lock, [&] { return finished; });
        return *result;
    }
    // `observer` runs on the host's thread after each of its frames, until replaced; it sees
    // what one frame received before the next frame clears it (remote keys).
    void SetStepObserver(std::function<void(Kelvane::KelNet&)> observer) {
        std::lock_guard<std::mutex> lock(m_QueueMutex);
        m_Observer = std::move(observer);
    }
    Notes& GetNotes() { return m_Peer.notes; }
    Network::NetworkAddress GetAddress() {
        return Run([](Kelvane::KelNet& net) { return net.GetHostAddress(); });
    }
    std::size_t PlayerCount() {
        return Run([](Kelvane::KelNet& net) { return net.GetAllPlayers()->GetSize(); });
    }
    // Only before Start or after Stop.
    Kelvane::KelNet& Net() { return m_Peer.net; }

private:
    void Loop() {
        while (!m_Stop.load()) {
            std::deque<std::function<void()>> work;
            {
                std::lock_guard<std::mutex> lock(m_QueueMutex);
                work.swap(m_Queue);
            }
            for (auto& item : work) item();
            m_Peer.net.ClearRemoteKeyboards(1.0f / 60.0f);
            m_Peer.net.Update(1.0f / 60.0f);
            {
                std::lock_guard<std::mutex> lock(m_QueueMutex);
                if (m_Observer) m_Observer(m_Peer.net);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    // Two threads now make and free engine objects, so the core runs while the host does:
    // its allocator mutex guards the pool as in the program (first, so it goes last).
    Core::CoreScope m_Core;
    Peer m_Peer;
    std::thread m_Thread;
    std::atomic<bool> m_Stop{false};
    std::mutex m_QueueMutex;
    std::deque<std::function<void()>> m_Queue;
    std::function<void(Kelvane::KelNet&)> m_Observer;
};

// Updates client facades on the calling thread until the condition holds or the time has
// passed. The default only bounds waits for what must come: the longest such wait took
// 50 ms under the sanitizers on 2 busy cores, far below 30 s.
inline bool UpdateUntil(std::vector<Kelvane::KelNet*> clients, const std::function<bool()>& condition,
                        double timeout = 30000) {
    Stopwatch clock;
    clock.Start();
    for (;;) {
        for (Kelvane::KelNet* client : clients) client->Update(1.0f / 60.0f);
        if (condition()) return true;
        if (clock.GetElapsed() > timeout) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

class NetworkSessionTest : public ::testing::Test {
protected:
    void SetUp() override { PAL::RestrictSocketsToLoopback(true); }
};

} // namespace NetTest
