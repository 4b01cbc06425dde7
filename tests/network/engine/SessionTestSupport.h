// What the session tests share: a manager whose sessions live on 127.0.0.1 only, a
// callback that records every event it sees (with the thread it ran on), and waits on
// conditions with a time limit.
#pragma once

#include "core/Stopwatch.h"
#include "network/engine/Kel_Network_Manager.h"
#include "network/engine/Kel_Session.h"
#include "network/engine/NetworkFrame.h"
#include "platform/Sockets.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace NetworkTest {

constexpr std::uint32_t kLoopback = 0x7F000001u;

struct SeenEvent {
    std::int32_t code = -1;
    Network::Kel_Session* session = nullptr;
    std::int32_t socketId = -1;
    Network::SocketRecord* context = nullptr;
    Network::NetworkAddress address;
    std::int32_t messageId = -1;
    std::string payload;
    std::uint8_t flag = 0;
    std::thread::id thread;
};

class Recorder {
public:
    static Recorder& Get() {
        static Recorder recorder;
        return recorder;
    }
    static bool Callback(Network::NetworkEvent* event) {
        SeenEvent seen;
        seen.code = event->code;
        seen.session = event->session;
        seen.socketId = event->socketId;
        seen.context = event->context;
        seen.address = event->address;
        seen.messageId = event->messageId;
        if (event->payload != nullptr) seen.payload.assign(reinterpret_cast<const char*>(event->payload), event->payloadSize);
        seen.flag = event->flag;
        seen.thread = std::this_thread::get_id();
        std::lock_guard<std::mutex> lock(Get().m_Mutex);
        Get().m_Events.push_back(seen);
        return true;
    }
    void Clear() {
        std::lock_guard<std::mutex> lock(m_Mutex);
        m_Events.clear();
    }
    std::vector<SeenEvent> Events() {
        std::lock_guard<std::mutex> lock(m_Mutex);
        return m_Events;
    }
    // Events of one session (and code, when not -1).
    std::vector<SeenEvent> Of(Network::Kel_Session* session, std::int32_t code = -1) {
        std::vector<SeenEvent> found;
        for (const SeenEvent& event : Events()) {
            if (event.session == session && (code == -1 || event.code == code)) found.push_back(event);
        }
        return found;
    }
    std::vector<std::int32_t> Codes(Network::Kel_Session* session) {
        std::vector<std::int32_t> codes;
        for (const SeenEvent& event : Of(session)) codes.push_back(event.code);
        return codes;
    }

private:
    std::mutex m_Mutex;
    std::vector<SeenEvent> m_Events;
};

inline Network::NetworkAddress Loopback(std::uint16_t port = 0) {
    Network::NetworkAddress address;
    address.SetIPv4(kLoopback);
    address.SetPort(port);
    return address;
}

class SessionTest : public ::testing::Test {
protected:
    void SetUp() override {
        PAL::RestrictSocketsToLoopback(true);
        Recorder::Get().Clear();
        m_Manager.reset(new Network::Kel_Network_Manager);
        m_Manager->StartNetworking();
        m_Manager->SetLocalAddress(Loopback());
    }
    void TearDown() override { m_Manager.reset(); }

    Network::Kel_Session* NewSession(const char* name = "session") {
        Network::Kel_Session* session = m_Manager->CreateSession(name, "", false, Recorder::Callback, 0, false, 0, 0, 1);
        // A blocking receive waits for a frame that was sent; the bound only ends the wait
        // when something is broken (it took milliseconds, thread checker and busy cores too).
        if (session != nullptr) session->SetReceiveDeadline(20000);
        return session;
    }

    // Pumps the sessions until the condition holds or the time has passed. The default only
    // bounds waits for what must come: under the sanitizers on 2 busy cores the longest
    // waited out a 3 s bound its case set, the others took 0.1 s at most.
    bool PumpUntil(std::vector<Network::Kel_Session*> sessions, const std::function<bool()>& condition,
                   double timeout = 30000) {
        Stopwatch clock;
        clock.Start();
        for (;;) {
            for (Network::Kel_Session* session : sessions) session->PumpEvents(2, 0, nullptr, nullptr);
            if (condition()) return true;
            if (clock.GetElapsed() > timeout) return false;
            PAL::ThreadManager::Sleep(1);
        }
    }

    // A host listening on 127.0.0.1 at a port of the system's choice.
    Network::NetworkAddress Host(Network::Kel_Session* host) {
        EXPECT_TRUE(host->Host(Loopback(), 8));
        Network::NetworkAddress bound;
        EXPECT_TRUE(host->GetSocketAddress(Network::kSocketHostListener, bound));
        return bound;
    }

    std::size_t Count(Network::Kel_Session* session, std::int32_t code) {
        return Recorder::Get().Of(session, code).size();
    }

    std::unique_ptr<Network::Kel_Network_Manager> m_Manager;
};

} // namespace NetworkTest
