// The manager and a session's start and stop: the order of their events, where they run,
// and what a stop does with the sockets still open.
#include "SessionTestSupport.h"

namespace {

using NetworkTest::Loopback;
using NetworkTest::Recorder;
using NetworkTest::SessionTest;

TEST_F(SessionTest, StartDeliversEventZeroBeforeCreateReturns) {
    Network::Kel_Session* session = NewSession("first");
    ASSERT_NE(session, nullptr);
    const std::vector<NetworkTest::SeenEvent> events = Recorder::Get().Of(session);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].code, Network::kEventSessionStarted);
    EXPECT_EQ(events[0].socketId, -1);
    EXPECT_EQ(events[0].thread, std::this_thread::get_id());
    EXPECT_EQ(session->GetName(), Core::String("first"));
    EXPECT_EQ(session->GetLocalAddressText(), Core::String("127.0.0.1"));
    EXPECT_FALSE(m_Manager->StartNetworking());
}

TEST_F(SessionTest, StopClosesEverythingThenReportsStoppedOnTheStoppingThread) {
    Network::Kel_Session* session = NewSession();
    ASSERT_NE(session, nullptr);
    const Network::NetworkAddress host = Host(session);
    ASSERT_NE(session->OpenSocket(Network::kSocketClientDatagram, Network::kSocketDatagram, Loopback(), 0, 64), nullptr);
    // A raw peer gives the host one accepted connection.
    const PAL::SocketHandle peer = PAL::OpenSocket(1);
    ASSERT_EQ(PAL::ConnectSocket(peer, host.GetSocketAddress()), PAL::SocketError::None);
    ASSERT_TRUE(PumpUntil({session}, [&] { return Count(session, Network::kEventConnectionAccepted) == 1; }));

    Recorder::Get().Clear();
    ASSERT_TRUE(m_Manager->DestroySession(session));
    const std::vector<NetworkTest::SeenEvent> events = Recorder::Get().Of(session);
    std::vector<std::int32_t> codes;
    for (const NetworkTest::SeenEvent& event : events) {
        codes.push_back(event.code);
        EXPECT_EQ(event.thread, std::this_thread::get_id());
    }
    EXPECT_EQ(codes, (std::vector<std::int32_t>{6, 6, 7, 8}));
    PAL::CloseSocket(peer);
    EXPECT_TRUE(m_Manager->GetSessions().empty());
}

TEST_F(SessionTest, SecondStopFailsAndDeliversNothing) {
    Network::Kel_Session* session = NewSession();
    ASSERT_NE(session, nullptr);
    ASSERT_TRUE(session->Stop());
    Recorder::Get().Clear();
    EXPECT_FALSE(session->Stop());
    EXPECT_TRUE(Recorder::Get().Events().empty());
    // A stopped session stays listed: the manager's destroy refuses it and keeps it.
    EXPECT_FALSE(m_Manager->DestroySession(session));
    EXPECT_EQ(m_Manager->GetSessions().size(), 1u);
    EXPECT_FALSE(m_Manager->DestroySession(nullptr));
}

TEST_F(SessionTest, ManagerDestructionStopsEverySession) {
    Network::Kel_Session* first = NewSession("a");
    Network::Kel_Session* second = NewSession("b");
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    ASSERT_NE(second->OpenSocket(4, Network::kSocketDatagram, Loopback(), 1, 64), nullptr);
    m_Manager.reset();
    EXPECT_EQ(Recorder::Get().Codes(first), (std::vector<std::int32_t>{0, 8}));
    EXPECT_EQ(Recorder::Get().Codes(second), (std::vector<std::int32_t>{0, 5, 6, 8}));
}

TEST_F(SessionTest, IOThreadStartsAndStopsQuicklyAndRepeatedly) {
    // Each stop ends the I/O thread through its handshake, also from its idle pacing sleep.
    // The sleep is long enough that stops which sat it out (30 s for ten) are told apart
    // from the real ones on any machine.
    constexpr std::uint32_t kPacingMilliseconds = 3000;
    Stopwatch clock;
    clock.Start();
    for (int i = 0; i < 10; ++i) {
        Network::Kel_Session* session = m_Manager->CreateSession("s", "", false, NetworkTest::Recorder::Callback, 0,
                                                                 false, 0, 0, kPacingMilliseconds);
        ASSERT_NE(session, nullptr);
        EXPECT_EQ(session->GetEventQueue().GetThreadManager().GetRunningThreadCount(), 1u);
        ASSERT_TRUE(m_Manager->DestroySession(session));
    }
    // Half of ten full sleeps; the whole case took 21 ms under the thread checker on 2 busy
    // cores.
    EXPECT_LT(clock.GetElapsed(), 10 * kPacingMilliseconds / 2.0);
}

TEST_F(SessionTest, ThreadedDeliveryRunsCallbacksOffTheMainThread) {
    Network::Kel_Session* session =
        m_Manager->CreateSession("threaded", "", false, NetworkTest::Recorder::Callback, 0, true, 0, 1, 1);
    ASSERT_NE(session, nullptr);
    ASSERT_NE(session->OpenSocket(4, Network::kSocketDatagram, Loopback(), 1, 64), nullptr);
    ASSERT_TRUE(session->CloseSocket(4, true));
    Stopwatch clock;
    clock.Start();
    // The bound only ends a wait for an event that never comes (it came in milliseconds).
    while (Recorder::Get().Of(session, Network::kEventSocketClosed).empty() && clock.GetElapsed() < 30000) {
        PAL::ThreadManager::Sleep(1);
    }
    const std::vector<NetworkTest::SeenEvent> closed = Recorder::Get().Of(session, Network::kEventSocketClosed);
    ASSERT_EQ(closed.size(), 1u);
    EXPECT_NE(closed[0].thread, std::this_thread::get_id());
    ASSERT_TRUE(m_Manager->DestroySession(session));
    EXPECT_EQ(Recorder::Get().Codes(session), (std::vector<std::int32_t>{0, 5, 6, 8}));
}

TEST_F(SessionTest, TestProgramsCannotReachBeyondLoopback) {
    const PAL::SocketHandle socket = PAL::OpenSocket(2);
    Network::NetworkAddress outside("10.1.2.3", 9);
    EXPECT_LT(PAL::SendSocketTo(socket, "x", 1, outside.GetSocketAddress()), 0);
    EXPECT_EQ(PAL::GetLastSocketError(), PAL::SocketError::NotAllowed);
    EXPECT_EQ(PAL::ConnectSocket(socket, outside.GetSocketAddress()), PAL::SocketError::NotAllowed);
    PAL::CloseSocket(socket);
}

} // namespace
