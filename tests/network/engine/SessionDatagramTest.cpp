// Datagram sockets, sealed ones among them, and the announcement broadcast over loopback.
#include "SessionTestSupport.h"
#include "network/engine/DatagramSeal.h"

#include <unistd.h>

#include <cstring>

namespace {

using NetworkTest::Loopback;
using NetworkTest::Recorder;
using NetworkTest::SeenEvent;
using NetworkTest::SessionTest;

// One session holds both ends of the traffic. The host datagram socket, ID 4 in the tests, is
// opened with the thread-receive flag, so the I/O thread reads it and its datagrams become events
// when the session is pumped. The client one, ID 5, is opened with no flags and is read by calling
// Receive.
class DatagramTest : public SessionTest {
protected:
    void SetUp() override {
        SessionTest::SetUp();
        m_Session = NewSession("udp");
        ASSERT_NE(m_Session, nullptr);
        ASSERT_NE(m_Session->OpenSocket(Network::kSocketHostDatagram, Network::kSocketDatagram, Loopback(),
                                        Network::kFlagThreadReceive, Network::kOptionNonBlocking),
                  nullptr);
        ASSERT_NE(m_Session->OpenSocket(Network::kSocketClientDatagram, Network::kSocketDatagram, Loopback(), 0,
                                        Network::kOptionNonBlocking),
                  nullptr);
        // Both addresses are read back from the open sockets, because the sends need the port each
        // one was really bound to.
        ASSERT_TRUE(m_Session->GetSocketAddress(Network::kSocketHostDatagram, m_Receiver));
        ASSERT_TRUE(m_Session->GetSocketAddress(Network::kSocketClientDatagram, m_Sender));
    }

    Network::Kel_Session* m_Session = nullptr;
    // Address of socket 4, the end the I/O thread reads.
    Network::NetworkAddress m_Receiver;
    // Address of socket 5. It is the expected sender in some tests and the destination in those
    // that send from 4 to 5.
    Network::NetworkAddress m_Sender;
};

TEST_F(DatagramTest, EachDatagramCarriesOneFrameWithItsSender) {
    std::int32_t sent = 0;
    ASSERT_TRUE(m_Session->Send(5, 17, "ping", 4, m_Receiver, &sent));
    // The sent count covers the whole frame: 8 bytes of header and 4 of payload make 12. An empty
    // payload is still a frame, so the next send reports the 8 header bytes alone.
    EXPECT_EQ(sent, 12);
    ASSERT_TRUE(m_Session->Send(5, 18, nullptr, 0, m_Receiver, &sent));
    EXPECT_EQ(sent, 8);
    ASSERT_TRUE(PumpUntil({m_Session}, [&] { return Count(m_Session, Network::kEventData) == 2; }));
    const std::vector<SeenEvent> data = Recorder::Get().Of(m_Session, Network::kEventData);
    EXPECT_EQ(data[0].messageId, 17);
    EXPECT_EQ(data[0].payload, "ping");
    EXPECT_EQ(data[0].socketId, Network::kSocketHostDatagram);
    // The event names the receiving socket by ID but carries the address of the sending one.
    EXPECT_TRUE(data[0].address.IsSameEndpoint(m_Sender));
    EXPECT_EQ(data[0].address.GetText(), Core::String("127.0.0.1"));
    EXPECT_EQ(data[1].messageId, 18);
    EXPECT_EQ(data[1].payload, "");
}

TEST_F(DatagramTest, EmptyAndMalformedDatagramsAreIgnoredAndTheSocketStaysOpen) {
    const PAL::SocketHandle stranger = PAL::OpenSocket(2);
    // Two complete frames of 10 bytes each, an 8-byte header and 2 bytes of payload, packed into
    // one datagram.
    std::uint8_t twoFrames[20] = {};
    Network::WriteFrame(twoFrames, 1, "ab", 2);
    Network::WriteFrame(twoFrames + 10, 2, "cd", 2);
    // The length field at offset 4 claims 4000 bytes in a datagram of 12.
    std::uint8_t lying[12] = {};
    Network::WriteInt32(lying + 4, 4000);
    // The length counts the header too, so 3 is less than the smallest possible frame of 8.
    std::uint8_t tooShort[8] = {};
    Network::WriteInt32(tooShort + 4, 3);
    ASSERT_EQ(PAL::SendSocketTo(stranger, "", 0, m_Receiver.GetSocketAddress()), 0);
    ASSERT_EQ(PAL::SendSocketTo(stranger, lying, sizeof(lying), m_Receiver.GetSocketAddress()), 12);
    ASSERT_EQ(PAL::SendSocketTo(stranger, tooShort, sizeof(tooShort), m_Receiver.GetSocketAddress()), 8);
    ASSERT_EQ(PAL::SendSocketTo(stranger, "abc", 3, m_Receiver.GetSocketAddress()), 3);
    ASSERT_EQ(PAL::SendSocketTo(stranger, twoFrames, sizeof(twoFrames), m_Receiver.GetSocketAddress()), 20);
    // A valid datagram sent last marks the end: once it is delivered, the bad ones before it have
    // been dealt with. Of the six datagrams only this one and the first frame of the pair may
    // produce events, hence the count of 2.
    ASSERT_TRUE(m_Session->Send(5, 3, "after", 5, m_Receiver, nullptr));
    ASSERT_TRUE(PumpUntil({m_Session}, [&] { return Count(m_Session, Network::kEventData) == 2; }));
    const std::vector<SeenEvent> data = Recorder::Get().Of(m_Session, Network::kEventData);
    EXPECT_EQ(data[0].messageId, 1);  // only the first frame of the datagram
    EXPECT_EQ(data[0].payload, "ab");
    EXPECT_EQ(data[1].payload, "after");
    EXPECT_EQ(Count(m_Session, Network::kEventSocketClosed), 0u);
    PAL::CloseSocket(stranger);
}

TEST_F(DatagramTest, ASealedSocketSendsItsSecretAndTakesOnlyDatagramsWithIt) {
    constexpr std::uint64_t kSecret = 0x0123456789ABCDEFull;
    ASSERT_TRUE(m_Session->SealDatagrams(Network::kSocketHostDatagram, kSecret));
    ASSERT_TRUE(m_Session->SealDatagrams(Network::kSocketClientDatagram, kSecret));
    EXPECT_FALSE(m_Session->SealDatagrams(9, kSecret));  // no such socket
    // The sealed sender's own datagram goes through; a forger writing to the receiver
    // without the secret, with another, or with the secret and no frame gets nothing in.
    ASSERT_TRUE(m_Session->Send(Network::kSocketClientDatagram, 17, "ping", 4, m_Receiver, nullptr));
    const PAL::SocketHandle forger = PAL::OpenSocket(2);
    std::uint8_t frame[12] = {};
    Network::WriteFrame(frame, 10, "fake", 4);
    // Laid out as a sealed datagram, 8 bytes of secret and then the 12-byte frame, but with the
    // secret off by one.
    std::uint8_t wrong[20] = {};
    Network::WriteDatagramSecret(wrong, kSecret + 1);
    std::memcpy(wrong + 8, frame, sizeof(frame));
    // The right secret with nothing after it. It passes the seal and then has no frame to deliver.
    std::uint8_t bare[8] = {};
    Network::WriteDatagramSecret(bare, kSecret);
    ASSERT_EQ(PAL::SendSocketTo(forger, frame, sizeof(frame), m_Receiver.GetSocketAddress()), 12);
    ASSERT_EQ(PAL::SendSocketTo(forger, wrong, sizeof(wrong), m_Receiver.GetSocketAddress()), 20);
    ASSERT_EQ(PAL::SendSocketTo(forger, bare, sizeof(bare), m_Receiver.GetSocketAddress()), 8);
    // Sent after the forgeries, so its arrival shows that they were read and yielded no event.
    ASSERT_TRUE(m_Session->Send(Network::kSocketClientDatagram, 18, "last", 4, m_Receiver, nullptr));
    ASSERT_TRUE(PumpUntil({m_Session}, [&] { return Count(m_Session, Network::kEventData) == 2; }));
    // Two, not three: the frame without a secret and the one with the wrong secret count as
    // forged, while the bare secret is dropped without being counted.
    EXPECT_TRUE(PumpUntil({m_Session}, [&] { return m_Session->GetForgedDatagrams() == 2; }));
    const std::vector<SeenEvent> data = Recorder::Get().Of(m_Session, Network::kEventData);
    EXPECT_EQ(data[0].payload, "ping");
    EXPECT_EQ(data[1].payload, "last");
    // The synchronous receive holds a sealed socket to the same.
    ASSERT_EQ(PAL::SendSocketTo(forger, frame, sizeof(frame), m_Sender.GetSocketAddress()), 12);
    ASSERT_TRUE(m_Session->Send(Network::kSocketHostDatagram, 19, "back", 4, m_Sender, nullptr));
    // The forged datagram was sent to this socket before the sealed one, so Receive meets it
    // first. A list holding just message 19 shows that it was discarded.
    Network::NetworkEventList events;
    Stopwatch clock;
    clock.Start();
    while (events.empty() && clock.GetElapsed() < 20000) m_Session->Receive(Network::kSocketClientDatagram, events);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].messageId, 19);
    // Events taken through Receive bypass the pump, so the caller gives their frames back itself.
    m_Session->FreeEventFrames(events);
    PAL::CloseSocket(forger);
}

TEST_F(DatagramTest, ICMPRefusalsCloseNoDatagramSocket) {
    // Socket 4 sends to a port where nobody listens: the kernel reports the refusal on
    // the next operation of that socket; it must not close it (for either socket ID).
    const PAL::SocketHandle gone = PAL::OpenSocket(2);
    // Binding a socket, reading back its address and closing it yields a loopback port that was
    // free a moment ago and has no listener.
    Network::NetworkAddress nobody = Loopback();
    ASSERT_TRUE(PAL::BindSocket(gone, nobody.GetSocketAddress()));
    ASSERT_TRUE(PAL::GetSocketName(gone, nobody.GetSocketAddress()));
    PAL::CloseSocket(gone);
    ASSERT_TRUE(m_Session->Send(4, 1, "x", 1, nobody, nullptr));
    // Hands socket 5 to the I/O thread as well, so both refusals are met there, and what socket 5
    // receives later arrives as an event.
    ASSERT_TRUE(m_Session->SetSocketFlags(5, Network::kFlagThreadReceive));
    ASSERT_TRUE(m_Session->Send(5, 1, "x", 1, nobody, nullptr));
    // The condition never holds, so this pumps for the full wait and gives the refusals time to
    // come back.
    PumpUntil({m_Session}, [] { return false; }, 100);
    // The two sends cross, 5 to 4 and 4 to 5, so two data events prove that each socket can still
    // both send and receive.
    ASSERT_TRUE(m_Session->Send(5, 9, "still", 5, m_Receiver, nullptr));
    ASSERT_TRUE(m_Session->Send(4, 9, "open", 4, m_Sender, nullptr));
    ASSERT_TRUE(PumpUntil({m_Session}, [&] { return Count(m_Session, Network::kEventData) == 2; }));
    EXPECT_EQ(Count(m_Session, Network::kEventSocketClosed), 0u);
}

TEST_F(DatagramTest, SynchronousReceiveTakesEveryWaitingDatagram) {
    Network::NetworkEventList events;
    EXPECT_FALSE(m_Session->Receive(5, events));  // non-blocking, nothing waiting
    ASSERT_TRUE(m_Session->Send(4, 1, "one", 3, m_Sender, nullptr));
    ASSERT_TRUE(m_Session->Send(4, 2, "two", 3, m_Sender, nullptr));
    Stopwatch clock;
    clock.Start();
    // Both were sent over loopback before: the bound only ends a wait for what is lost.
    while (events.size() < 2 && clock.GetElapsed() < 20000) m_Session->Receive(5, events);
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].messageId, 1);
    EXPECT_EQ(events[1].messageId, 2);
    // Socket 4 sent these, so the sender seen here is the address the fixture calls m_Receiver.
    EXPECT_TRUE(events[0].address.IsSameEndpoint(m_Receiver));
    m_Session->FreeEventFrames(events);
    // Socket 4 belongs to the I/O thread.
    EXPECT_FALSE(m_Session->Receive(4, events));
}

TEST_F(DatagramTest, EverySocketIsServedBeyondSixtyFour) {
    // The thread waits on every socket it serves, not on the first 64 only.
    for (std::int32_t id = 100; id < 170; ++id) {
        ASSERT_NE(m_Session->OpenSocket(id, Network::kSocketDatagram, Loopback(), Network::kFlagThreadReceive,
                                        Network::kOptionNonBlocking),
                  nullptr);
    }
    // IDs 100 to 169 add 70 sockets to the fixture's socket 4. The last one opened lies past the
    // 64th, so a thread that waited on the first 64 alone would never read this datagram.
    Network::NetworkAddress last;
    ASSERT_TRUE(m_Session->GetSocketAddress(169, last));
    ASSERT_TRUE(m_Session->Send(5, 1, "last", 4, last, nullptr));
    ASSERT_TRUE(PumpUntil({m_Session}, [&] { return Count(m_Session, Network::kEventData) == 1; }));
    EXPECT_EQ(Recorder::Get().Of(m_Session, Network::kEventData)[0].socketId, 169);
}

TEST(BroadcastDestination, KindsKeepPartsOfTheLocalAddress) {
    struct Case {
        std::int32_t kind;
        std::uint32_t broadcast;
        const char* expected;
    };
    const std::uint32_t local = 0xC0A80414u;  // 192.168.4.20
    const Case cases[] = {
        {1, 0, "192.168.4.255"},
        {2, 0, "192.168.255.255"},
        {3, 0, "192.255.255.255"},
        {0, 0, "255.255.255.255"},
        {7, 0, "255.255.255.255"},
        {0, 0xC0A807FFu, "192.168.7.255"},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.kind);
        const Network::NetworkAddress destination =
            Network::Kel_Session::GetBroadcastDestination(local, test.broadcast, test.kind, 3000);
        EXPECT_EQ(destination.GetText(), Core::String(test.expected));
        EXPECT_EQ(destination.GetPort(), 3000);
    }
}

class BroadcastTest : public SessionTest {
protected:
    void SetUp() override {
        SessionTest::SetUp();
        // 127.255.255.255 is the loopback network's broadcast address; the test sends there
        // only when the routing keeps it on the loopback interface.
        if (!PAL::RoutesThroughLoopback(0x7FFFFFFFu)) GTEST_SKIP() << "127.255.255.255 does not stay on loopback";
        m_Host = NewSession("announcer");
        m_Browser = NewSession("browser");
        ASSERT_NE(m_Host, nullptr);
        ASSERT_NE(m_Browser, nullptr);
        // Listeners share announcement ports (every binder reuses the address), so other
        // test programs may announce on the same one: each test looks for its own token.
        m_Token = "token " + std::to_string(getpid());
        // The process ID spreads parallel runs over ports 20000 to 29999, so 123456 starts at
        // 23456. A port that cannot be listened on moves the search to the next, and the assertion
        // ends it at 32767.
        for (m_Port = 20000 + getpid() % 10000; !m_Browser->ListenForSessions(m_Port); ++m_Port) {
            ASSERT_LT(m_Port, 32767);
        }
    }

    // Filters everything recorded for the browser afresh on each call, in order of arrival. The
    // size therefore only grows while the recorder is not cleared, and back() is the newest
    // announcement.
    std::vector<SeenEvent> Announcements() {
        std::vector<SeenEvent> mine;
        for (const SeenEvent& event : Recorder::Get().Of(m_Browser, Network::kEventData)) {
            if (event.payload.compare(0, m_Token.size(), m_Token) == 0) mine.push_back(event);
        }
        return mine;
    }

    Network::Kel_Session* m_Host = nullptr;
    Network::Kel_Session* m_Browser = nullptr;
    std::string m_Token;
    std::int32_t m_Port = 0;
};

TEST_F(BroadcastTest, AnnouncementsReachAListenerAndPayloadChangesKeepTheMessageId) {
    const std::string first = m_Token + " first";
    ASSERT_TRUE(m_Host->StartBroadcast(m_Port, 3, 20, 77, first.data(), static_cast<std::int32_t>(first.size()), 0));
    // A second start is refused while the first broadcast runs. The checks for message 77 further
    // down also show that it changed nothing.
    EXPECT_FALSE(m_Host->StartBroadcast(m_Port, 3, 20, 78, "x", 1, 0));
    // Waiting for two shows that the announcement repeats.
    ASSERT_TRUE(PumpUntil({m_Host, m_Browser}, [&] { return Announcements().size() >= 2; }));
    const SeenEvent seen = Announcements()[0];
    EXPECT_EQ(seen.messageId, 77);
    EXPECT_EQ(seen.payload, first);
    EXPECT_EQ(seen.socketId, Network::kSocketAnnouncementListener);
    Network::NetworkAddress sender;
    ASSERT_TRUE(m_Host->GetSocketAddress(Network::kSocketAnnouncementSender, sender));
    EXPECT_EQ(seen.address.GetPort(), sender.GetPort());

    const std::string shorter = m_Token + " s";
    const std::string longer = m_Token + " a much longer announcement than the first";
    // Shorter first, then longer: no tail of the previous text may remain, and the new text may
    // not be cut to the old size.
    for (const std::string& payload : {shorter, longer}) {
        ASSERT_TRUE(m_Host->SetBroadcastPayload(payload.data(), static_cast<std::int32_t>(payload.size())));
        // Announcements with the previous payload may still be on their way, so this waits until
        // the newest one carries the new text.
        ASSERT_TRUE(PumpUntil({m_Host, m_Browser}, [&] { return Announcements().back().payload == payload; }));
        EXPECT_EQ(Announcements().back().messageId, 77);
    }
    ASSERT_TRUE(m_Browser->StopListeningForSessions(true));
    // The browser never started a broadcast, so it has no payload to replace.
    EXPECT_FALSE(m_Browser->SetBroadcastPayload("x", 1));
}

TEST_F(BroadcastTest, StopEndsTheBroadcastThread) {
    ASSERT_TRUE(m_Host->StartBroadcast(m_Port, 3, 5, 1, m_Token.data(), static_cast<std::int32_t>(m_Token.size()), 0));
    // One announcement must arrive first, or the silence after the stop would prove nothing.
    ASSERT_TRUE(PumpUntil({m_Browser}, [&] { return !Announcements().empty(); }));
    // Destroying the session is the stop under test. From here only the browser is pumped, as
    // m_Host no longer points to a live session.
    ASSERT_TRUE(m_Manager->DestroySession(m_Host));
    // After the stop no announcement follows. One already sent reaches the browser's queue
    // within milliseconds, thread checker and loaded cores too, well inside the first wait.
    PumpUntil({m_Browser}, [] { return false; }, 500);
    // The baseline is taken after the first wait, so late arrivals are already in it and any
    // growth in the second wait means that the thread is still sending.
    const std::size_t before = Announcements().size();
    PumpUntil({m_Browser}, [] { return false; }, 100);
    EXPECT_EQ(Announcements().size(), before);
}

} // namespace
