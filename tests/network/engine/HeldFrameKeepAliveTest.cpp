// A player's socket thread answers its host's pings itself while the user's frame stands
// still, and only then: not while the user pumps events (the user answers), and not once
// the frame has stood past the bound (a hung program is let go silent).
#include "SessionTestSupport.h"
#include "core/Clock.h"
#include "network/engine/DatagramSeal.h"

#include <cstring>
#include <vector>

namespace HeldFrameKeepAliveTestFile {

namespace {

using NetworkTest::Loopback;
using NetworkTest::Recorder;
using NetworkTest::SeenEvent;
using NetworkTest::SessionTest;

constexpr std::uint64_t kSecret = 0x1122334455667788ull;
constexpr std::int32_t kPing = 17;
constexpr std::int32_t kReply = 18;
constexpr std::int32_t kMarker = 30;

std::vector<std::uint8_t> Sealed(std::int32_t messageId, const char* payload) {
    const std::int32_t size = static_cast<std::int32_t>(std::strlen(payload));
    std::vector<std::uint8_t> datagram(Network::kDatagramSecretSize + Network::kFrameHeaderSize + size);
    Network::WriteDatagramSecret(datagram.data(), kSecret);
    Network::WriteFrame(datagram.data() + Network::kDatagramSecretSize, messageId, payload, size);
    return datagram;
}

class HeldFrameKeepAliveTest : public SessionTest {};

TEST_F(HeldFrameKeepAliveTest, APingIsAnsweredByTheSocketThreadOnlyWhileTheFrameIsHeld) {
    const struct {
        const char* what;
        std::uint32_t after, bound;
        double holdMilliseconds;  // without a pump before the ping is sent
        bool answered;
    } cases[] = {
        {"the user pumps events", 60000, 120000, 0.0, false},
        {"the frame is held past the wait", 50, 60000, 200.0, true},
        {"the frame is held past the bound", 50, 300, 600.0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Recorder::Get().Clear();
        Network::Kel_Session* session = NewSession("player");
        ASSERT_NE(session, nullptr);
        ASSERT_NE(session->OpenSocket(Network::kSocketClientDatagram, Network::kSocketDatagram, Loopback(),
                                      Network::kFlagThreadReceive, Network::kOptionNonBlocking),
                  nullptr);
        ASSERT_TRUE(session->SealDatagrams(Network::kSocketClientDatagram, kSecret));
        Network::NetworkAddress player;
        ASSERT_TRUE(session->GetSocketAddress(Network::kSocketClientDatagram, player));
        Network::Kel_Session::HeldFrameKeepAlive keepAlive;
        keepAlive.pingMessageId = kPing;
        keepAlive.answerSocketId = Network::kSocketClientDatagram;
        keepAlive.replyMessageId = kReply;
        keepAlive.replyPayload = {'i', 'd'};
        keepAlive.afterMilliseconds = c.after;
        keepAlive.boundMilliseconds = c.bound;
        session->SetHeldFrameKeepAlive(keepAlive);
        // The thread takes the settings in before the ping comes.
        PumpUntil({session}, [] { return false; }, 50);
        Core::SleepMilliseconds(c.holdMilliseconds);

        const PAL::SocketHandle host = PAL::OpenSocket(2);
        const std::vector<std::uint8_t> ping = Sealed(kPing, "host");
        const std::vector<std::uint8_t> marker = Sealed(kMarker, "after");
        ASSERT_EQ(PAL::SendSocketTo(host, ping.data(), ping.size(), player.GetSocketAddress()),
                  static_cast<long>(ping.size()));
        if (c.answered) {
            // The answer comes with the frame still held: sealed, the reply and its payload.
            ASSERT_TRUE(PAL::WaitForSocket(host, false, 20000));
            std::uint8_t reply[64] = {};
            Network::NetworkAddress from;
            const long size = PAL::ReceiveSocketFrom(host, reply, sizeof(reply), from.GetSocketAddress());
            ASSERT_EQ(size, 8 + 8 + 2);
            EXPECT_EQ(Network::ReadDatagramSecret(reply), kSecret);
            EXPECT_EQ(Network::ReadFrameMessageId(reply + 8), kReply);
            EXPECT_EQ(std::memcmp(reply + 16, "id", 2), 0);
        }
        // What the user reads: the ping only when the thread did not answer it.
        ASSERT_EQ(PAL::SendSocketTo(host, marker.data(), marker.size(), player.GetSocketAddress()),
                  static_cast<long>(marker.size()));
        ASSERT_TRUE(PumpUntil({session}, [&] {
            for (const SeenEvent& event : Recorder::Get().Of(session, Network::kEventData)) {
                if (event.messageId == kMarker) return true;
            }
            return false;
        }));
        const std::vector<SeenEvent> data = Recorder::Get().Of(session, Network::kEventData);
        ASSERT_EQ(data.size(), c.answered ? 1u : 2u);
        if (!c.answered) {
            EXPECT_EQ(data[0].messageId, kPing);
            EXPECT_FALSE(PAL::WaitForSocket(host, false, 0)) << "the thread answered too";
        }
        PAL::CloseSocket(host);
        ASSERT_TRUE(m_Manager->DestroySession(session));
    }
}

} // namespace

} // namespace HeldFrameKeepAliveTestFile
