// Streams between two sessions over loopback: connect, accept, direct and queued sends,
// synchronous receives, close events at both ends, and what a hostile peer can do.
#include "SessionTestSupport.h"

#include <atomic>
#include <cstring>
#include <thread>

namespace {

using NetworkTest::Loopback;
using NetworkTest::Recorder;
using NetworkTest::SeenEvent;
using NetworkTest::SessionTest;

std::vector<std::string> Payloads(const std::vector<SeenEvent>& events) {
    std::vector<std::string> payloads;
    for (const SeenEvent& event : events) payloads.push_back(event.payload);
    return payloads;
}

class StreamTest : public SessionTest {
protected:
    void SetUp() override {
        SessionTest::SetUp();
        m_Host = NewSession("host");
        m_Client = NewSession("client");
        ASSERT_NE(m_Host, nullptr);
        ASSERT_NE(m_Client, nullptr);
        m_HostAddress = Host(m_Host);
    }

    // The client's connection (ID 3) through a queued connect, accepted by the host.
    void ConnectClient(std::int32_t flags = Network::kFlagThreadReceive) {
        ASSERT_NE(m_Client->OpenSocket(Network::kSocketClientConnection, Network::kSocketStream, Loopback(), flags,
                                       Network::kOptionNonBlocking | Network::kOptionNoDelay),
                  nullptr);
        ASSERT_TRUE(m_Client->Connect(Network::kSocketClientConnection, m_HostAddress));
        // A second connect while the first is pending is refused.
        EXPECT_FALSE(m_Client->Connect(Network::kSocketClientConnection, m_HostAddress));
        ASSERT_TRUE(PumpUntil({m_Host, m_Client}, [&] {
            return Count(m_Client, Network::kEventConnectResult) == 1 &&
                   Count(m_Host, Network::kEventConnectionAccepted) == 1;
        }));
        const SeenEvent connected = Recorder::Get().Of(m_Client, Network::kEventConnectResult)[0];
        ASSERT_EQ(connected.flag, 0);
        EXPECT_NE(connected.context, nullptr);
        EXPECT_TRUE(connected.address.IsSameEndpoint(m_HostAddress));
        const SeenEvent accepted = Recorder::Get().Of(m_Host, Network::kEventConnectionAccepted)[0];
        ASSERT_EQ(accepted.flag, 0);
        EXPECT_EQ(accepted.socketId, Network::kSocketHostListener);
        m_ClientSeenByHost = accepted.address;
        Network::NetworkAddress clientBound;
        ASSERT_TRUE(m_Client->GetSocketAddress(Network::kSocketClientConnection, clientBound));
        EXPECT_TRUE(m_ClientSeenByHost.IsSameEndpoint(clientBound));
    }

    bool Send(Network::Kel_Session* session, std::int32_t socketId, std::int32_t messageId, const std::string& payload,
              const Network::NetworkAddress& target, std::int32_t* sent = nullptr) {
        return session->Send(socketId, messageId, payload.data(), static_cast<std::int32_t>(payload.size()), target,
                             sent);
    }

    Network::Kel_Session* m_Host = nullptr;
    Network::Kel_Session* m_Client = nullptr;
    Network::NetworkAddress m_HostAddress;
    Network::NetworkAddress m_ClientSeenByHost;
};

TEST_F(StreamTest, FramesTravelBothWaysInOrderAsMainThreadEvents) {
    ConnectClient();
    std::int32_t sent = -1;
    ASSERT_TRUE(Send(m_Client, 3, 1, "join me", m_HostAddress, &sent));
    EXPECT_EQ(sent, 15);
    ASSERT_TRUE(Send(m_Client, 3, 2, "", m_HostAddress, &sent));
    EXPECT_EQ(sent, 8);
    ASSERT_TRUE(Send(m_Client, 3, 3, std::string(20000, 'q'), m_HostAddress));
    ASSERT_TRUE(PumpUntil({m_Host}, [&] { return Count(m_Host, Network::kEventData) == 3; }));
    const std::vector<SeenEvent> atHost = Recorder::Get().Of(m_Host, Network::kEventData);
    EXPECT_EQ(Payloads(atHost), (std::vector<std::string>{"join me", "", std::string(20000, 'q')}));
    for (std::size_t i = 0; i < atHost.size(); ++i) {
        EXPECT_EQ(atHost[i].messageId, static_cast<std::int32_t>(i + 1));
        EXPECT_EQ(atHost[i].socketId, Network::kSocketHostListener);
        EXPECT_TRUE(atHost[i].address.IsSameEndpoint(m_ClientSeenByHost));
        EXPECT_EQ(atHost[i].thread, std::this_thread::get_id());
    }

    // The host answers through its listener, naming the connection by its peer.
    ASSERT_TRUE(Send(m_Host, Network::kSocketHostListener, 2, "welcome", m_ClientSeenByHost));
    ASSERT_TRUE(PumpUntil({m_Client}, [&] { return Count(m_Client, Network::kEventData) == 1; }));
    const SeenEvent reply = Recorder::Get().Of(m_Client, Network::kEventData)[0];
    EXPECT_EQ(reply.messageId, 2);
    EXPECT_EQ(reply.payload, "welcome");
    EXPECT_TRUE(reply.address.IsSameEndpoint(m_HostAddress));

    // Sends to anyone but the peer, or to a connection that does not exist, fail.
    EXPECT_FALSE(Send(m_Client, 3, 1, "x", Loopback(1)));
    EXPECT_FALSE(Send(m_Host, Network::kSocketHostListener, 1, "x", Loopback(1)));
    EXPECT_FALSE(Send(m_Client, 9, 1, "x", m_HostAddress));
}

TEST_F(StreamTest, QueuedSendsReportTheirOutcome) {
    ConnectClient(Network::kFlagThreadReceive | Network::kFlagQueuedSend);
    ASSERT_TRUE(Send(m_Client, 3, 5, "first", m_HostAddress));
    ASSERT_TRUE(Send(m_Client, 3, 6, "second", m_HostAddress));
    ASSERT_TRUE(Send(m_Client, 3, 7, "to nobody", Loopback(1)));
    ASSERT_TRUE(PumpUntil({m_Host, m_Client}, [&] {
        return Count(m_Host, Network::kEventData) == 2 && Count(m_Client, Network::kEventSendResult) == 3;
    }));
    EXPECT_EQ(Payloads(Recorder::Get().Of(m_Host, Network::kEventData)), (std::vector<std::string>{"first", "second"}));
    // The send to the wrong target fails (whenever the I/O thread gets to it); the others succeed.
    for (const SeenEvent& event : Recorder::Get().Of(m_Client, Network::kEventSendResult)) {
        const bool wrongTarget = event.address.GetPort() == 1;
        EXPECT_EQ(event.flag, wrongTarget ? 1 : 0);
        EXPECT_EQ(event.context, nullptr);
        EXPECT_EQ(event.socketId, 3);
    }
}

TEST_F(StreamTest, ClosingEitherEndRaisesCloseEventsAtBoth) {
    ConnectClient();
    ASSERT_TRUE(m_Client->CloseSocket(3, true));
    EXPECT_FALSE(m_Client->CloseSocket(3, false));  // already closing or gone
    ASSERT_TRUE(PumpUntil({m_Host, m_Client}, [&] {
        return Count(m_Client, Network::kEventSocketClosed) == 1 && Count(m_Host, Network::kEventConnectionClosed) == 1;
    }));
    const SeenEvent closed = Recorder::Get().Of(m_Host, Network::kEventConnectionClosed)[0];
    EXPECT_TRUE(closed.address.IsSameEndpoint(m_ClientSeenByHost));
    EXPECT_EQ(m_Host->GetConnectionCount(), 0u);
    EXPECT_EQ(Count(m_Host, Network::kEventData), 0u);

    // The other way: the host drops a new connection, the client sees its socket closed.
    Recorder::Get().Clear();
    ConnectClient();
    ASSERT_TRUE(m_Host->CloseConnection(Network::kSocketHostListener, m_ClientSeenByHost, true));
    ASSERT_TRUE(PumpUntil({m_Host, m_Client}, [&] {
        return Count(m_Client, Network::kEventSocketClosed) == 1 && Count(m_Host, Network::kEventConnectionClosed) == 1;
    }));
}

TEST_F(StreamTest, SendingToAPeerThatHasGoneFailsWithoutASignal) {
    ConnectClient();
    ASSERT_TRUE(m_Host->CloseConnection(Network::kSocketHostListener, m_ClientSeenByHost, true));
    // The client learns of it only by sending: the first send may still succeed, later
    // ones fail (a SIGPIPE would end the test program here).
    const std::string payload(1000, 'p');
    bool failed = false;
    Stopwatch clock;
    clock.Start();
    // The failure comes once the peer's reset is in (milliseconds); the bound only ends a
    // wait for one that never does.
    while (!failed && clock.GetElapsed() < 30000) {
        failed = !Send(m_Client, 3, 1, payload, m_HostAddress);
        PAL::ThreadManager::Sleep(1);
    }
    EXPECT_TRUE(failed);
}

TEST_F(StreamTest, SynchronousReceiveOnABlockingConnection) {
    // The client's connection is blocking and served by nobody but its caller.
    ASSERT_NE(m_Client->OpenSocket(3, Network::kSocketStream, Loopback(), 0, 0), nullptr);
    ASSERT_TRUE(m_Client->Connect(3, m_HostAddress));
    ASSERT_TRUE(PumpUntil({m_Host}, [&] { return Count(m_Host, Network::kEventConnectionAccepted) == 1; }));
    const Network::NetworkAddress client = Recorder::Get().Of(m_Host, Network::kEventConnectionAccepted)[0].address;

    ASSERT_TRUE(Send(m_Host, 2, 2, "reply", client));
    ASSERT_TRUE(Send(m_Host, 2, 8, "and more", client));
    Network::NetworkEventList events;
    ASSERT_TRUE(m_Client->Receive(3, events));
    // Both frames may have arrived in one read, or the second in a later one.
    if (events.size() == 1) {
        ASSERT_TRUE(m_Client->Receive(3, events));
    }
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].messageId, 2);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(events[0].payload), events[0].payloadSize), "reply");
    EXPECT_EQ(events[1].messageId, 8);
    EXPECT_EQ(events[0].code, Network::kEventData);
    EXPECT_TRUE(events[0].address.IsSameEndpoint(m_HostAddress));
    m_Client->DispatchEvents(events);
    EXPECT_EQ(Count(m_Client, Network::kEventData), 2u);
    m_Client->FreeEventFrames(events);
    EXPECT_TRUE(events.empty());

    // Nothing waiting: a blocking receive gives up at its deadline, not never.
    m_Client->SetReceiveDeadline(100);
    Stopwatch clock;
    clock.Start();
    EXPECT_FALSE(m_Client->Receive(3, events));
    EXPECT_GE(clock.GetElapsed(), 90.0);
    EXPECT_TRUE(events.empty());

    // A socket served by the I/O thread is not read synchronously.
    ASSERT_TRUE(m_Client->SetSocketFlags(3, Network::kFlagThreadReceive));
    EXPECT_FALSE(m_Client->Receive(3, events));
}

TEST_F(StreamTest, ClosingASocketInUseWakesItsUserAndWaitsForIt) {
    ASSERT_NE(m_Client->OpenSocket(3, Network::kSocketStream, Loopback(), 0, 0), nullptr);
    ASSERT_TRUE(m_Client->Connect(3, m_HostAddress));
    // A deadline no wait on any machine comes near, so a close that sat it out shows.
    m_Client->SetReceiveDeadline(60000);
    std::atomic<bool> received{true};
    std::atomic<bool> started{false};
    std::thread reader([&] {
        Network::NetworkEventList events;
        started = true;
        received = m_Client->Receive(3, events);
        m_Client->FreeEventFrames(events);
    });
    while (!started) PAL::ThreadManager::Sleep(1);
    PAL::ThreadManager::Sleep(50);  // the reader is inside its wait by now (or soon after)
    Stopwatch clock;
    clock.Start();
    ASSERT_TRUE(m_Client->CloseSocket(3, true));
    // The close did not sit out the reader's 60 s deadline (the whole case took 64 ms under
    // the thread checker on 2 busy cores).
    EXPECT_LT(clock.GetElapsed(), 30000.0);
    reader.join();
    EXPECT_FALSE(received);
    ASSERT_TRUE(PumpUntil({m_Client}, [&] { return Count(m_Client, Network::kEventSocketClosed) == 1; }));
}

TEST_F(StreamTest, NonBlockingReceiveWithNothingWaitingReturnsAtOnce) {
    ConnectClient(0);
    m_Client->SetReceiveDeadline(60000);
    Network::NetworkEventList events;
    Stopwatch clock;
    clock.Start();
    EXPECT_FALSE(m_Client->Receive(3, events));
    // Half the 60 s deadline a blocking wait would sit out (the whole case took 6 ms under
    // the thread checker on 2 busy cores).
    EXPECT_LT(clock.GetElapsed(), 30000.0);
}

TEST_F(StreamTest, SocketIdsAreUniqueUntilClosed) {
    EXPECT_FALSE(m_Host->Host(Loopback(), 8));  // already hosting: ID 2 untouched
    Network::NetworkAddress still;
    ASSERT_TRUE(m_Host->GetSocketAddress(2, still));
    EXPECT_TRUE(still.IsSameEndpoint(m_HostAddress));
    EXPECT_EQ(m_Host->OpenSocket(2, Network::kSocketStream, Loopback(), 0, 0), nullptr);
    ASSERT_TRUE(m_Host->StopHosting(false));
    EXPECT_FALSE(m_Host->IsHosting());
    // The closing record is invisible at once: the ID can be opened again.
    EXPECT_NE(m_Host->OpenSocket(2, Network::kSocketStream, Loopback(), 0, 0), nullptr);
    EXPECT_FALSE(m_Host->Listen(9, 1));
}

// A raw socket plays the hostile peer: frames the host must refuse close the
// connection, and nothing of them is delivered.
TEST_F(StreamTest, HostileFramesCloseTheConnection) {
    struct Case {
        const char* name;
        std::int32_t length;
    };
    const Case cases[] = {
        {"length below the header", 4},
        {"negative length", -1},
        {"beyond what a host takes", Network::kMaxFrameIntoHost + 1},
        {"huge", 0x7FFFFFF0},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        Recorder::Get().Clear();
        const PAL::SocketHandle peer = PAL::OpenSocket(1);
        ASSERT_EQ(PAL::ConnectSocket(peer, m_HostAddress.GetSocketAddress()), PAL::SocketError::None);
        std::uint8_t bytes[64] = {};
        Network::WriteInt32(bytes, 1);
        Network::WriteInt32(bytes + 4, test.length);
        ASSERT_EQ(PAL::SendSocket(peer, bytes, sizeof(bytes)), static_cast<long>(sizeof(bytes)));
        ASSERT_TRUE(PumpUntil({m_Host}, [&] { return Count(m_Host, Network::kEventConnectionClosed) == 1; }));
        EXPECT_EQ(Count(m_Host, Network::kEventData), 0u);
        // The peer sees the end of its stream. The host has closed it already, so the kernel
        // holds the end: the wait takes no time on any machine.
        ASSERT_TRUE(PAL::WaitForSocket(peer, false, 2000));
        char end[64];
        long read = 0;
        do {
            read = PAL::ReceiveSocket(peer, end, sizeof(end));
        } while (read > 0);
        EXPECT_LE(read, 0);
        PAL::CloseSocket(peer);
    }
}

TEST_F(StreamTest, AFrameSplitAcrossSegmentsArrivesOnce) {
    const PAL::SocketHandle peer = PAL::OpenSocket(1);
    ASSERT_EQ(PAL::ConnectSocket(peer, m_HostAddress.GetSocketAddress()), PAL::SocketError::None);
    PAL::SetSocketOption(peer, PAL::SocketOption::NoDelay, true);
    std::uint8_t* frame = Network::BuildFrame(12, "split in three", 14);
    const std::size_t cuts[] = {5, 9, 22};
    std::size_t at = 0;
    for (std::size_t cut : cuts) {
        ASSERT_EQ(PAL::SendSocket(peer, frame + at, cut - at), static_cast<long>(cut - at));
        at = cut;
        // Each piece reaches the host on its own before the next is sent.
        Stopwatch clock;
        clock.Start();
        while (clock.GetElapsed() < 20) m_Host->PumpEvents(1, 0, nullptr, nullptr);
        if (cut != 22) {
            EXPECT_EQ(Count(m_Host, Network::kEventData), 0u);
        }
    }
    Network::ReleaseFrame(frame);
    ASSERT_TRUE(PumpUntil({m_Host}, [&] { return Count(m_Host, Network::kEventData) == 1; }));
    EXPECT_EQ(Recorder::Get().Of(m_Host, Network::kEventData)[0].payload, "split in three");
    PAL::CloseSocket(peer);
}

TEST_F(StreamTest, ConnectionsNotAdmittedAreDroppedAtTheJoinDeadline) {
    ConnectClient();
    ASSERT_TRUE(Send(m_Client, 3, 1, "hello", m_HostAddress));
    ASSERT_TRUE(PumpUntil({m_Host}, [&] { return Count(m_Host, Network::kEventData) == 1; }));
    ASSERT_TRUE(m_Host->AdmitConnection(2, m_ClientSeenByHost));
    m_Host->SetJoinDeadline(100);
    // One says nothing, one speaks but is never admitted: both go.
    const PAL::SocketHandle silent = PAL::OpenSocket(1);
    ASSERT_EQ(PAL::ConnectSocket(silent, m_HostAddress.GetSocketAddress()), PAL::SocketError::None);
    const PAL::SocketHandle talker = PAL::OpenSocket(1);
    ASSERT_EQ(PAL::ConnectSocket(talker, m_HostAddress.GetSocketAddress()), PAL::SocketError::None);
    std::uint8_t frame[12];
    Network::WriteFrame(frame, 1, "junk", 4);
    ASSERT_EQ(PAL::SendSocket(talker, frame, sizeof(frame)), static_cast<long>(sizeof(frame)));
    ASSERT_TRUE(PumpUntil({m_Host, m_Client}, [&] { return Count(m_Host, Network::kEventConnectionClosed) == 2; }));
    // The admitted connection stays.
    PumpUntil({m_Host}, [] { return false; }, 200);
    EXPECT_EQ(Count(m_Host, Network::kEventConnectionClosed), 2u);
    EXPECT_EQ(m_Host->GetConnectionCount(), 1u);
    for (const SeenEvent& closed : Recorder::Get().Of(m_Host, Network::kEventConnectionClosed)) {
        EXPECT_FALSE(closed.address.IsSameEndpoint(m_ClientSeenByHost));
    }
    PAL::CloseSocket(silent);
    PAL::CloseSocket(talker);
}

TEST_F(StreamTest, AJoinRequestInTimeWaitsForItsAnswerUpToItsOwnBound) {
    // The request's bound is three times the deadline: the asker is checked while the
    // others close at the deadline, long before its own bound on any machine.
    m_Host->SetJoinDeadline(1000);
    m_Host->SetJoinRequest(1, 3000);
    const PAL::SocketHandle asker = PAL::OpenSocket(1);
    ASSERT_EQ(PAL::ConnectSocket(asker, m_HostAddress.GetSocketAddress()), PAL::SocketError::None);
    std::uint8_t frame[12];
    Network::WriteFrame(frame, 1, "join", 4);
    ASSERT_EQ(PAL::SendSocket(asker, frame, sizeof(frame)), static_cast<long>(sizeof(frame)));
    // One says nothing, one sends a frame that is no join request: both go at the deadline.
    const PAL::SocketHandle silent = PAL::OpenSocket(1);
    ASSERT_EQ(PAL::ConnectSocket(silent, m_HostAddress.GetSocketAddress()), PAL::SocketError::None);
    const PAL::SocketHandle talker = PAL::OpenSocket(1);
    ASSERT_EQ(PAL::ConnectSocket(talker, m_HostAddress.GetSocketAddress()), PAL::SocketError::None);
    Network::WriteFrame(frame, 9, "junk", 4);
    ASSERT_EQ(PAL::SendSocket(talker, frame, sizeof(frame)), static_cast<long>(sizeof(frame)));
    // The user does not answer (nothing is pumped): the asker outlives the deadline.
    ASSERT_TRUE(PumpUntil({}, [&] { return m_Host->GetConnectionCount() == 1; }));
    EXPECT_FALSE(PAL::WaitForSocket(asker, false, 0)) << "the host ended the asker's connection";
    // ... and goes at its own bound.
    ASSERT_TRUE(PumpUntil({}, [&] { return m_Host->GetConnectionCount() == 0; }));
    PAL::CloseSocket(asker);
    PAL::CloseSocket(silent);
    PAL::CloseSocket(talker);
}

TEST_F(StreamTest, APeerThatStopsReadingIsClosedAfterTheStallLimit) {
    ConnectClient(0);  // nothing reads the client's connection
    // The wait for the close (30 s) is sixty times the limit: it holds on a slow machine.
    m_Host->SetSendStallLimit(500);
    const std::string block(64 * 1024, 'b');
    // Until the kernel's buffers are full and bytes wait in the host.
    ASSERT_TRUE(PumpUntil({m_Host}, [&] {
        Send(m_Host, 2, 1, block, m_ClientSeenByHost);
        return m_Host->GetUnsentBytes(2, m_ClientSeenByHost) > 0;
    }));
    ASSERT_TRUE(PumpUntil({m_Host}, [&] { return Count(m_Host, Network::kEventConnectionClosed) == 1; }));
    EXPECT_EQ(m_Host->GetConnectionCount(), 0u);
}

TEST_F(StreamTest, AtTheLimitTheOldestConnectionNotAdmittedMakesRoom) {
    m_Host->SetConnectionLimit(2);
    ConnectClient();
    const PAL::SocketHandle first = PAL::OpenSocket(1);
    ASSERT_EQ(PAL::ConnectSocket(first, m_HostAddress.GetSocketAddress()), PAL::SocketError::None);
    ASSERT_TRUE(PumpUntil({m_Host}, [&] { return Count(m_Host, Network::kEventConnectionAccepted) == 2; }));
    const Network::NetworkAddress firstSeen = Recorder::Get().Of(m_Host, Network::kEventConnectionAccepted)[1].address;
    ASSERT_TRUE(m_Host->AdmitConnection(2, m_ClientSeenByHost));
    // The newcomer pushes out the stranger that came before it, never the admitted client.
    const PAL::SocketHandle second = PAL::OpenSocket(1);
    ASSERT_EQ(PAL::ConnectSocket(second, m_HostAddress.GetSocketAddress()), PAL::SocketError::None);
    ASSERT_TRUE(PumpUntil({m_Host}, [&] { return Count(m_Host, Network::kEventConnectionClosed) == 1; }));
    EXPECT_TRUE(Recorder::Get().Of(m_Host, Network::kEventConnectionClosed)[0].address.IsSameEndpoint(firstSeen));
    EXPECT_EQ(Recorder::Get().Of(m_Host, Network::kEventConnectionAccepted)[2].flag, 0);
    EXPECT_EQ(m_Host->GetConnectionCount(), 2u);
    // With only admitted connections and the newcomer, the next one is refused.
    ASSERT_TRUE(m_Host->AdmitConnection(2, Recorder::Get().Of(m_Host, Network::kEventConnectionAccepted)[2].address));
    const PAL::SocketHandle third = PAL::OpenSocket(1);
    ASSERT_EQ(PAL::ConnectSocket(third, m_HostAddress.GetSocketAddress()), PAL::SocketError::None);
    ASSERT_TRUE(PumpUntil({m_Host}, [&] { return Count(m_Host, Network::kEventConnectionAccepted) == 4; }));
    const SeenEvent refused = Recorder::Get().Of(m_Host, Network::kEventConnectionAccepted)[3];
    EXPECT_EQ(refused.flag, 1);
    EXPECT_EQ(refused.context, nullptr);
    EXPECT_EQ(m_Host->GetConnectionCount(), 2u);
    PAL::CloseSocket(first);
    PAL::CloseSocket(second);
    PAL::CloseSocket(third);
}

TEST_F(StreamTest, APeerThatStopsReadingIsDroppedWhenItsQueueOverflows) {
    // The raw peer never reads: the host's sends fill the kernel's buffers, then the
    // connection's pending bytes, and the connection is closed instead of cutting a frame.
    const PAL::SocketHandle peer = PAL::OpenSocket(1);
    ASSERT_EQ(PAL::ConnectSocket(peer, m_HostAddress.GetSocketAddress()), PAL::SocketError::None);
    ASSERT_TRUE(PumpUntil({m_Host}, [&] { return Count(m_Host, Network::kEventConnectionAccepted) == 1; }));
    const Network::NetworkAddress client = Recorder::Get().Of(m_Host, Network::kEventConnectionAccepted)[0].address;
    const std::string payload(60000, 'f');
    bool refused = false;
    for (int i = 0; i < 2000 && !refused; ++i) refused = !Send(m_Host, 2, 1, payload, client);
    EXPECT_TRUE(refused);
    ASSERT_TRUE(PumpUntil({m_Host}, [&] { return Count(m_Host, Network::kEventConnectionClosed) == 1; }));
    PAL::CloseSocket(peer);
}

TEST_F(StreamTest, FailedConnectIsReported) {
    // A port nobody listens on: the host's listener is closed first.
    ASSERT_TRUE(m_Host->StopHosting(true));
    ASSERT_NE(m_Client->OpenSocket(3, Network::kSocketStream, Loopback(), 1, Network::kOptionNonBlocking), nullptr);
    ASSERT_TRUE(m_Client->Connect(3, m_HostAddress));
    ASSERT_TRUE(PumpUntil({m_Client}, [&] { return Count(m_Client, Network::kEventConnectResult) == 1; }));
    const SeenEvent result = Recorder::Get().Of(m_Client, Network::kEventConnectResult)[0];
    EXPECT_EQ(result.flag, 1);
    EXPECT_EQ(result.context, nullptr);
    EXPECT_TRUE(result.address.IsSameEndpoint(m_HostAddress));

    // A blocking connect to it fails at once, no event.
    ASSERT_NE(m_Client->OpenSocket(6, Network::kSocketStream, Loopback(), 0, 0), nullptr);
    EXPECT_FALSE(m_Client->Connect(6, m_HostAddress));
}

} // namespace
