// What the attack cases share: raw connections and datagrams from any loopback address
// (strangers the host has never admitted), the resident memory of a peer process, and a
// well-behaved client's timed join.
#pragma once

#include "NetTestSupport.h"
#include "network/NetProtocol.h"
#include "network/engine/DatagramSeal.h"
#include "network/engine/NetworkFrame.h"
#include "platform/Sockets.h"

#include <sys/types.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

namespace NetTest {

using ByteVector = std::vector<std::uint8_t>;

// The index-th stranger's address: 127.1.x.y, one the well-behaved client (127.0.0.1)
// never shares, so that per-address bookkeeping of the host tells them apart.
inline Network::NetworkAddress StrangerAddress(std::uint32_t index) {
    Network::NetworkAddress address;
    address.SetIPv4(0x7F010000u | ((index / 250u) << 8) | (index % 250u + 1u));
    return address;
}

// A frame as the engine cuts it, with any length field the test likes.
inline ByteVector RawFrame(std::int32_t messageId, std::int32_t lengthField, const ByteVector& payload) {
    ByteVector bytes(Network::kFrameHeaderSize);
    Network::WriteInt32(bytes.data(), messageId);
    Network::WriteInt32(bytes.data() + 4, lengthField);
    bytes.insert(bytes.end(), payload.begin(), payload.end());
    return bytes;
}

// A join request of this protocol: the password, then a player record with the name.
inline ByteVector JoinPayload(const std::string& password, const std::string& name) {
    ByteVector bytes(password.begin(), password.end());
    bytes.push_back(0);
    bytes.resize(bytes.size() + Kelvane::kPlayerRecordFixedSize, 0);
    bytes.insert(bytes.end(), name.begin(), name.end());
    bytes.push_back(0);
    return bytes;
}

inline ByteVector JoinFrame(const std::string& password, const std::string& name) {
    const ByteVector payload = JoinPayload(password, name);
    return RawFrame(Kelvane::kMessageJoinRequest, static_cast<std::int32_t>(payload.size()) + 8, payload);
}

// A non-blocking TCP connection of a stranger.
class RawStream {
public:
    RawStream() = default;
    RawStream(const RawStream&) = delete;
    RawStream& operator=(const RawStream&) = delete;
    ~RawStream() { Close(); }

    // Starts connecting from `from` (any port); Connected() tells when it is done.
    bool Begin(const Network::NetworkAddress& host, const Network::NetworkAddress& from) {
        m_Socket = PAL::OpenSocket(1);
        if (m_Socket == PAL::kInvalidSocket) return false;
        Network::NetworkAddress local = from;
        local.SetPort(0);
        if (!PAL::BindSocket(m_Socket, local.GetSocketAddress()) ||
            !PAL::SetSocketOption(m_Socket, PAL::SocketOption::NonBlocking, true)) {
            return false;
        }
        const PAL::SocketError error = PAL::ConnectSocket(m_Socket, host.GetSocketAddress());
        return error == PAL::SocketError::None || error == PAL::SocketError::InProgress;
    }
    bool WaitConnected(int timeoutMilliseconds) {
        return m_Socket != PAL::kInvalidSocket && PAL::WaitForSocket(m_Socket, true, timeoutMilliseconds) &&
               PAL::GetSocketConnectError(m_Socket) == PAL::SocketError::None;
    }
    bool Connect(const Network::NetworkAddress& host, const Network::NetworkAddress& from, int timeoutMilliseconds) {
        return Begin(host, from) && WaitConnected(timeoutMilliseconds);
    }
    // Bytes the kernel took now (0 when it takes none), -1 once the host has gone.
    long Offer(const std::uint8_t* data, std::size_t size) {
        const long sent = PAL::SendSocket(m_Socket, data, size);
        if (sent >= 0) return sent;
        return PAL::GetLastSocketError() == PAL::SocketError::WouldBlock ? 0 : -1;
    }
    // The frames sent this way are a few hundred bytes, which a new connection's kernel
    // buffer takes at once: the bound is never reached, whatever the machine's speed.
    bool SendAll(const ByteVector& bytes, int timeoutMilliseconds = 2000) {
        std::size_t done = 0;
        Stopwatch clock;
        clock.Start();
        while (done < bytes.size()) {
            const long sent = Offer(bytes.data() + done, bytes.size() - done);
            if (sent < 0 || clock.GetElapsed() > timeoutMilliseconds) return false;
            if (sent == 0) PAL::WaitForSocket(m_Socket, true, 10);
            done += static_cast<std::size_t>(sent);
        }
        return true;
    }
    // Reads what the host sent; true once the host has ended the connection.
    bool PollClosed(int timeoutMilliseconds) {
        if (m_Closed) return true;
        if (!PAL::WaitForSocket(m_Socket, false, timeoutMilliseconds)) return false;
        std::uint8_t buffer[4096];
        for (;;) {
            const long received = PAL::ReceiveSocket(m_Socket, buffer, sizeof(buffer));
            if (received > 0) {
                m_Received.insert(m_Received.end(), buffer, buffer + received);
                continue;
            }
            if (received == 0 || PAL::GetLastSocketError() != PAL::SocketError::WouldBlock) m_Closed = true;
            return m_Closed;
        }
    }
    bool WaitClosed(int timeoutMilliseconds) {
        Stopwatch clock;
        clock.Start();
        while (!PollClosed(10)) {
            if (clock.GetElapsed() > timeoutMilliseconds) return false;
        }
        return true;
    }
    // The answer to a join request, once its frame has come.
    bool GetJoinReply(std::int32_t& value) const {
        if (m_Received.size() < 12) return false;
        value = Network::ReadInt32(m_Received.data() + 8);
        return Network::ReadInt32(m_Received.data()) == Kelvane::kMessageJoinReply;
    }
    // The secret of a joined player's datagrams, which follows the ID in the join reply.
    bool GetDatagramSecret(std::uint64_t& secret) const {
        std::int32_t value = 0;
        if (!GetJoinReply(value) || value < 0 || m_Received.size() < 20 || Network::ReadInt32(m_Received.data() + 4) != 20) {
            return false;
        }
        secret = Network::ReadDatagramSecret(m_Received.data() + 12);
        return true;
    }
    // The connection's own address and port, as the host sees them.
    Network::NetworkAddress GetLocalAddress() const {
        Network::NetworkAddress local;
        PAL::GetSocketName(m_Socket, local.GetSocketAddress());
        return local;
    }
    bool WaitJoinReply(std::int32_t& value, int timeoutMilliseconds) {
        Stopwatch clock;
        clock.Start();
        while (!GetJoinReply(value)) {
            if (PollClosed(10) && !GetJoinReply(value)) return false;
            if (clock.GetElapsed() > timeoutMilliseconds) return false;
        }
        return true;
    }
    // Everything the host has sent so far, frames whole or cut.
    const ByteVector& GetReceived() const { return m_Received; }
    void Close() {
        if (m_Socket != PAL::kInvalidSocket) PAL::CloseSocket(m_Socket);
        m_Socket = PAL::kInvalidSocket;
    }
    bool IsClosedByHost() const { return m_Closed; }

private:
    PAL::SocketHandle m_Socket = PAL::kInvalidSocket;
    ByteVector m_Received;
    bool m_Closed = false;
};

// A field of /proc/<pid>/status in KiB (VmRSS now, VmHWM the peak so far); -1 unknown.
inline long ResidentKiB(pid_t pid, const char* field) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    const std::string prefix = std::string(field) + ":";
    while (std::getline(status, line)) {
        if (line.compare(0, prefix.size(), prefix) == 0) return std::stol(line.substr(prefix.size()));
    }
    return -1;
}

// How long the tests wait for what a host owes a connection: an accepted connect, the
// answer to a join request, the close of a refused or cut-off one. Under the thread
// checker on 2 busy cores all 200 of a join flood were settled within 1.1 s (a connect the
// full backlog turned away is retried by the kernel after 1 s); the bound only catches a
// host that never does it.
constexpr int kOwedMilliseconds = 20000;

// A well-behaved client's join: whether it got in, at which attempt, and when (for the log).
struct JoinOutcome {
    bool joined = false;
    int attempts = 0;
    double milliseconds = -1.0;
};

// A well-behaved client joins, trying again while it is refused (a slot may still be held
// by a player that is leaving) until it is in or the time is up. It leaves again at once,
// freeing its slot. Each attempt waits for the host's answer as long as a joining player
// does, so only a refusal or a close makes one fail, never a slow host.
inline JoinOutcome TimedJoin(const Network::NetworkAddress& host, const char* password, double timeoutMilliseconds) {
    JoinOutcome outcome;
    Peer client;
    if (!client.StartClient()) return outcome;
    Stopwatch clock;
    clock.Start();
    while (clock.GetElapsed() < timeoutMilliseconds) {
        ++outcome.attempts;
        if (client.net.JoinNetworkGame("welcome", host, password)) {
            outcome.joined = true;
            outcome.milliseconds = clock.GetElapsed();
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    client.net.NetworkShutdown();
    return outcome;
}

} // namespace NetTest
