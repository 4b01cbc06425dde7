// What a session takes from peers it has not admitted and from a flood while its user does
// not pump: frames past the queue's byte bound, strangers' datagrams, and more than a join
// needs before admission, and datagrams from a player's address without its secret.
#include "SessionTestSupport.h"
#include "network/engine/DatagramSeal.h"

#include <atomic>
#include <thread>

namespace {

using NetworkTest::Loopback;
using NetworkTest::Recorder;
using NetworkTest::SeenEvent;
using NetworkTest::SessionTest;
using Bytes = std::vector<std::uint8_t>;

Bytes FrameOf(std::int32_t messageId, std::size_t payloadSize, std::uint8_t fill) {
    Bytes frame(payloadSize + Network::kFrameHeaderSize, fill);
    Network::WriteFrame(frame.data(), messageId, frame.data() + Network::kFrameHeaderSize,
                        static_cast<std::int32_t>(payloadSize));
    return frame;
}

bool SendWhole(PAL::SocketHandle socket, const Bytes& bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const long sent = PAL::SendSocket(socket, bytes.data() + done, bytes.size() - done);
        if (sent < 0) return false;
        done += static_cast<std::size_t>(sent);
    }
    return true;
}

class BoundsTest : public SessionTest {
protected:
    void SetUp() override {
        SessionTest::SetUp();
        m_Host = NewSession("host");
        ASSERT_NE(m_Host, nullptr);
        m_HostAddress = Host(m_Host);
    }
    // A raw connection of a peer, and the address the host sees it by.
    PAL::SocketHandle ConnectRaw(Network::NetworkAddress& seenByHost) {
        const std::size_t before = Count(m_Host, Network::kEventConnectionAccepted);
        const PAL::SocketHandle peer = PAL::OpenSocket(1);
        Network::NetworkAddress local = Loopback();
        EXPECT_TRUE(PAL::BindSocket(peer, local.GetSocketAddress()));
        EXPECT_EQ(PAL::ConnectSocket(peer, m_HostAddress.GetSocketAddress()), PAL::SocketError::None);
        EXPECT_TRUE(PumpUntil({m_Host}, [&] { return Count(m_Host, Network::kEventConnectionAccepted) > before; }));
        seenByHost = Recorder::Get().Of(m_Host, Network::kEventConnectionAccepted).back().address;
        return peer;
    }

    Network::Kel_Session* m_Host = nullptr;
    Network::NetworkAddress m_HostAddress;
};

TEST_F(BoundsTest, BeforeAdmissionAConnectionMaySendOnlyAFewSmallFrames) {
    m_Host->SetPreJoinLimits(64, 2);
    struct Case {
        const char* what;
        std::vector<std::size_t> payloads;
        std::size_t delivered;
    };
    const Case cases[] = {
        {"a frame over the pre-join size", {100}, 0},
        {"one frame too many", {8, 8, 8}, 2},
        {"within both", {56, 0}, 2},
    };
    for (const Case& item : cases) {
        Recorder::Get().Clear();
        Network::NetworkAddress seen;
        const PAL::SocketHandle peer = ConnectRaw(seen);
        Bytes bytes;
        for (std::size_t size : item.payloads) {
            const Bytes frame = FrameOf(1, size, 'j');
            bytes.insert(bytes.end(), frame.begin(), frame.end());
        }
        ASSERT_TRUE(SendWhole(peer, bytes)) << item.what;
        const bool closes = item.delivered < item.payloads.size();
        // Wait for what must come (the close, or the frames delivered), so a slow host
        // cannot fail the case; then a close that should not come has a while to show.
        if (closes) {
            EXPECT_TRUE(PumpUntil({m_Host}, [&] { return Count(m_Host, Network::kEventConnectionClosed) == 1; }))
                << item.what;
        } else {
            EXPECT_TRUE(PumpUntil({m_Host}, [&] { return Count(m_Host, Network::kEventData) == item.delivered; }))
                << item.what;
            EXPECT_FALSE(
                PumpUntil({m_Host}, [&] { return Count(m_Host, Network::kEventConnectionClosed) == 1; }, 200))
                << item.what;
        }
        EXPECT_EQ(Count(m_Host, Network::kEventData), item.delivered) << item.what;
        PAL::CloseSocket(peer);
        EXPECT_TRUE(PumpUntil({m_Host}, [&] { return Count(m_Host, Network::kEventConnectionClosed) == 1; }));
    }
    // Once admitted, the usual limit holds.
    Recorder::Get().Clear();
    Network::NetworkAddress seen;
    const PAL::SocketHandle player = ConnectRaw(seen);
    ASSERT_TRUE(m_Host->AdmitConnection(Network::kSocketHostListener, seen));
    Bytes many;
    for (int index = 0; index < 5; ++index) {
        const Bytes frame = FrameOf(2, 1000, 'p');
        many.insert(many.end(), frame.begin(), frame.end());
    }
    ASSERT_TRUE(SendWhole(player, many));
    EXPECT_TRUE(PumpUntil({m_Host}, [&] { return Count(m_Host, Network::kEventData) == 5; }));
    EXPECT_EQ(Count(m_Host, Network::kEventConnectionClosed), 0u);
    PAL::CloseSocket(player);
}

// A datagram as a player seals it: the secret, then the frame.
Bytes Sealed(std::uint64_t secret, const Bytes& frame) {
    Bytes datagram(Network::kDatagramSecretSize);
    Network::WriteDatagramSecret(datagram.data(), secret);
    datagram.insert(datagram.end(), frame.begin(), frame.end());
    return datagram;
}

TEST_F(BoundsTest, ADatagramSocketForPlayersTakesOnlyTheirSealedDatagrams) {
    ASSERT_NE(m_Host->OpenSocket(Network::kSocketHostDatagram, Network::kSocketDatagram, m_HostAddress,
                                 Network::kFlagThreadReceive, Network::kOptionNonBlocking),
              nullptr);
    m_Host->SetDatagramPeersOnly(Network::kSocketHostDatagram, Network::kSocketHostListener);
    // The player's datagrams come from its connection's own address and port; so do a
    // forger's, which knows both but not the secret.
    Network::NetworkAddress seen;
    const PAL::SocketHandle connection = ConnectRaw(seen);
    const PAL::SocketHandle playerDatagrams = PAL::OpenSocket(2);
    ASSERT_TRUE(PAL::BindSocket(playerDatagrams, seen.GetSocketAddress()));
    const PAL::SocketHandle stranger = PAL::OpenSocket(2);
    ASSERT_TRUE(PAL::BindSocket(stranger, Loopback().GetSocketAddress()));
    const Bytes frame = FrameOf(14, 20, 'k');
    const auto send = [&](PAL::SocketHandle from, const Bytes& datagram) {
        return PAL::SendSocketTo(from, datagram.data(), datagram.size(), m_HostAddress.GetSocketAddress()) > 0;
    };

    ASSERT_TRUE(send(playerDatagrams, Sealed(0, frame)));  // not admitted yet
    ASSERT_TRUE(send(stranger, frame));
    ASSERT_TRUE(PumpUntil({m_Host}, [&] { return m_Host->GetStrangerDatagrams() == 2; }));
    // Nothing goes to a peer that was never admitted.
    EXPECT_FALSE(m_Host->Send(Network::kSocketHostDatagram, 17, frame.data(), 4, seen, nullptr));

    std::uint64_t secret = 0;
    ASSERT_TRUE(m_Host->AdmitConnection(Network::kSocketHostListener, seen, &secret));
    std::uint64_t again = 0;
    ASSERT_TRUE(m_Host->AdmitConnection(Network::kSocketHostListener, seen, &again));
    EXPECT_EQ(again, secret);  // a connection keeps the secret its peer was given
    ASSERT_TRUE(send(stranger, Sealed(secret, frame)));  // the secret alone is no player
    // From the player's own address and port: no secret, a wrong one, one cut short.
    ASSERT_TRUE(send(playerDatagrams, frame));
    ASSERT_TRUE(send(playerDatagrams, Sealed(secret ^ 1u, frame)));
    const Bytes whole = Sealed(secret, frame);
    ASSERT_TRUE(send(playerDatagrams, Bytes(whole.begin(), whole.begin() + 7)));
    ASSERT_TRUE(send(playerDatagrams, Sealed(secret, frame)));
    ASSERT_TRUE(PumpUntil({m_Host}, [&] { return Count(m_Host, Network::kEventData) == 1; }, 3000))
        << m_Host->GetStrangerDatagrams() << " from strangers, " << m_Host->GetForgedDatagrams() << " forged";
    EXPECT_TRUE(PumpUntil({m_Host}, [&] {
        return m_Host->GetStrangerDatagrams() == 3 && m_Host->GetForgedDatagrams() == 3;
    }));
    const SeenEvent delivered = Recorder::Get().Of(m_Host, Network::kEventData)[0];
    EXPECT_TRUE(delivered.address.IsSameEndpoint(seen));
    EXPECT_EQ(delivered.messageId, 14);

    // What the host sends the player carries the player's secret before the frame.
    const Bytes ping = {1, 2, 3, 4};
    ASSERT_TRUE(m_Host->Send(Network::kSocketHostDatagram, 17, ping.data(), 4, seen, nullptr));
    ASSERT_TRUE(PAL::WaitForSocket(playerDatagrams, false, 20000));
    std::uint8_t received[64];
    std::uint8_t from[PAL::kSocketAddressSize];
    ASSERT_EQ(PAL::ReceiveSocketFrom(playerDatagrams, received, sizeof(received), from), 8 + 8 + 4);
    EXPECT_EQ(Network::ReadDatagramSecret(received), secret);
    EXPECT_EQ(Network::ReadFrameMessageId(received + 8), 17);
    EXPECT_EQ(Network::ReadFrameLength(received + 8), 12);
    PAL::CloseSocket(stranger);
    PAL::CloseSocket(playerDatagrams);
    PAL::CloseSocket(connection);
}

TEST_F(BoundsTest, DatagramsPastTheQueueBoundAreDroppedAndCounted) {
    constexpr std::size_t kLimit = 256 * 1024;
    constexpr int kDatagrams = 40;
    m_Host->SetEventQueueLimit(kLimit);
    ASSERT_NE(m_Host->OpenSocket(Network::kSocketHostDatagram, Network::kSocketDatagram, m_HostAddress,
                                 Network::kFlagThreadReceive, Network::kOptionNonBlocking),
              nullptr);
    Network::NetworkEventQueue& queue = m_Host->GetEventQueue();
    const PAL::SocketHandle sender = PAL::OpenSocket(2);
    ASSERT_TRUE(PAL::BindSocket(sender, Loopback().GetSocketAddress()));
    const Bytes datagram = FrameOf(14, 30000, 'f');
    std::size_t mostQueued = 0;
    for (int index = 0; index < kDatagrams; ++index) {
        PAL::SendSocketTo(sender, datagram.data(), datagram.size(), m_HostAddress.GetSocketAddress());
        // Each datagram is taken (queued or dropped by the host) before the next is sent:
        // on a busy machine the kernel's own buffer would otherwise fill and drop some
        // before the host sees them, and what is counted here is the host's dropping.
        Stopwatch clock;
        clock.Start();
        // The bound only ends a wait for a datagram the kernel lost (each took milliseconds).
        while (queue.GetDroppedFrames() + queue.GetQueuedCount() < static_cast<std::size_t>(index + 1) &&
               clock.GetElapsed() < 30000) {
            PAL::ThreadManager::Sleep(1);
        }
        mostQueued = std::max(mostQueued, queue.GetQueuedBytes());
    }
    // Nothing is pumped: what the host read waits, and the rest was dropped.
    ASSERT_EQ(queue.GetDroppedFrames() + queue.GetQueuedCount(), static_cast<std::size_t>(kDatagrams));
    EXPECT_LE(mostQueued, kLimit);
    EXPECT_GE(queue.GetDroppedFrames(), static_cast<std::uint64_t>(kDatagrams - kLimit / datagram.size()));
    const std::uint64_t dropped = queue.GetDroppedFrames();
    ASSERT_TRUE(PumpUntil({m_Host}, [&] { return queue.GetQueuedCount() == 0; }));
    EXPECT_EQ(Count(m_Host, Network::kEventData) + dropped, static_cast<std::size_t>(kDatagrams));
    EXPECT_EQ(queue.GetQueuedBytes(), 0u);
    PAL::CloseSocket(sender);
}

TEST_F(BoundsTest, AStreamOverItsShareWaitsInItsOwnWindowAndLosesNothing) {
    constexpr std::size_t kLimit = 1024 * 1024;
    // More than the kernel's buffers of both ends hold, so the writer must wait.
    constexpr int kFrames = 320;
    constexpr std::size_t kFrameBytes = 32 * 1024;
    m_Host->SetEventQueueLimit(kLimit);
    Network::NetworkAddress seen;
    const PAL::SocketHandle peer = ConnectRaw(seen);
    ASSERT_TRUE(m_Host->AdmitConnection(Network::kSocketHostListener, seen));
    PAL::SetSocketOption(peer, PAL::SocketOption::NonBlocking, true);
    std::atomic<bool> sent{false};
    std::thread writer([&] {
        for (int index = 0; index < kFrames; ++index) {
            const Bytes frame =
                FrameOf(index, kFrameBytes - Network::kFrameHeaderSize, static_cast<std::uint8_t>(index));
            std::size_t done = 0;
            while (done < frame.size()) {
                const long count = PAL::SendSocket(peer, frame.data() + done, frame.size() - done);
                if (count > 0) {
                    done += static_cast<std::size_t>(count);
                } else if (count < 0 && PAL::GetLastSocketError() != PAL::SocketError::WouldBlock) {
                    return;
                } else {
                    PAL::WaitForSocket(peer, true, 10);
                }
            }
        }
        sent.store(true);
    });
    // Not pumped for a while: the host stops reading at the connection's share.
    Network::NetworkEventQueue& queue = m_Host->GetEventQueue();
    std::size_t mostQueued = 0;
    Stopwatch clock;
    clock.Start();
    while (clock.GetElapsed() < 300) {
        mostQueued = std::max(mostQueued, queue.GetQueuedBytes());
        PAL::ThreadManager::Sleep(5);
    }
    // Its share, and what one read and the frame it completes may add.
    EXPECT_LE(mostQueued, kLimit / Network::kEventQueueSourceShare + Network::StreamBuffer::kReadChunk + kFrameBytes);
    EXPECT_FALSE(sent.load());
    // Counted as pumped: the recorder's copies of every payload are too slow to count often.
    std::int32_t delivered = 0;
    clock.Reset();
    clock.Start();
    // The bound only ends a wait for frames that never come: the whole case took 0.9 s
    // under the thread checker on 2 busy cores.
    while (delivered < kFrames && clock.GetElapsed() < 60000) {
        std::int32_t now = 0;
        m_Host->PumpEvents(2, 0, &now, nullptr);
        delivered += now;
    }
    writer.join();
    ASSERT_EQ(delivered, kFrames) << queue.GetQueuedBytes() << " bytes still queued";
    EXPECT_TRUE(sent.load());
    const std::vector<SeenEvent> data = Recorder::Get().Of(m_Host, Network::kEventData);
    for (int index = 0; index < kFrames; ++index) {
        EXPECT_EQ(data[index].messageId, index);
        EXPECT_EQ(data[index].payload, std::string(kFrameBytes - Network::kFrameHeaderSize, static_cast<char>(index)));
    }
    EXPECT_EQ(queue.GetDroppedFrames(), 0u);
    PAL::CloseSocket(peer);
}

} // namespace
