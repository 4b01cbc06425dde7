// The keep-alives the I/O thread keeps going while the user's frame stands still (a level
// load that takes many seconds on a slow machine): a host's pings to its admitted peers,
// and a player's answers to its host's pings. A stopped process or a cut link sends and
// answers nothing, so its silence still shows; a frame held longer than the bound (a hung
// program) is given up too.
#include "network/engine/Kel_Session.h"

#include "core/Clock.h"
#include "network/engine/DatagramSeal.h"
#include "network/engine/NetworkFrame.h"
#include "platform/Sockets.h"

namespace Network {

namespace {

// One sealed datagram of one frame: the secret, then the frame.
std::vector<std::uint8_t> SealedDatagram(std::uint64_t secret, std::int32_t messageId,
                                         const std::vector<std::uint8_t>& payload) {
    std::vector<std::uint8_t> datagram(kDatagramSecretSize + kFrameHeaderSize + payload.size());
    WriteDatagramSecret(datagram.data(), secret);
    WriteFrame(datagram.data() + kDatagramSecretSize, messageId, payload.data(),
               static_cast<std::int32_t>(payload.size()));
    return datagram;
}

} // namespace

void Kel_Session::SetHeldFrameKeepAlive(const HeldFrameKeepAlive& keepAlive) {
    PAL::ThreadManager& threads = m_Events.GetThreadManager();
    threads.WriteLock(m_ListLock);
    m_HeldKeepAlive = keepAlive;
    m_HeldKeepAliveChanged = true;
    threads.UnlockReadWriteLock(m_ListLock);
}

bool Kel_Session::IsFrameHeld(double now) const {
    const double heldFor = now - m_LastPumpAt.load();
    return heldFor >= m_HeldPass.afterMilliseconds && heldFor < m_HeldPass.boundMilliseconds;
}

void Kel_Session::TakeHeldPingsLocked(double now, std::vector<std::pair<NetworkAddress, std::uint64_t>>& targets,
                                      PAL::SocketHandle& socket) {
    if (m_HeldKeepAliveChanged) {
        m_HeldPass = m_HeldKeepAlive;
        m_HeldKeepAliveChanged = false;
    }
    if (m_HeldPass.pingMessageId < 0 || m_HeldPass.pingPayload.empty() || !IsFrameHeld(now)) return;
    if (now - m_LastHeldPingAt < m_HeldPass.afterMilliseconds) return;
    SocketRecord* datagram = FindLive(m_PeersOnlyDatagramSocket.load());
    if (datagram == nullptr || !datagram->IsOpen() || datagram->kind != kSocketDatagram) return;
    m_LastHeldPingAt = now;
    socket = datagram->socket;
    const std::int32_t listener = m_PeersOnlyListener.load();
    for (SocketRecord* connection : m_Connections) {
        if (connection->socketId != listener || connection->closing || !connection->admitted.load()) continue;
        targets.emplace_back(connection->peerAddress, connection->datagramSecret.load());
    }
}

void Kel_Session::SendHeldPings(const std::vector<std::pair<NetworkAddress, std::uint64_t>>& targets,
                                PAL::SocketHandle socket) {
    // Only this thread closes the socket, so the handle taken under the lock still holds.
    for (const auto& target : targets) {
        const std::vector<std::uint8_t> datagram =
            SealedDatagram(target.second, m_HeldPass.pingMessageId, m_HeldPass.pingPayload);
        PAL::SendSocketTo(socket, datagram.data(), datagram.size(), target.first.GetSocketAddress());
    }
}

bool Kel_Session::AnswerHeldPing(SocketRecord* record, const std::uint8_t* frame, const NetworkAddress& sender) {
    if (record->socketId != m_HeldPass.answerSocketId || !record->sealed.load() || m_HeldPass.replyMessageId < 0 ||
        ReadFrameMessageId(frame) != m_HeldPass.pingMessageId || !IsFrameHeld(Core::GetTime())) {
        return false;
    }
    const std::vector<std::uint8_t> datagram =
        SealedDatagram(record->datagramSecret.load(), m_HeldPass.replyMessageId, m_HeldPass.replyPayload);
    PAL::SendSocketTo(record->socket, datagram.data(), datagram.size(), sender.GetSocketAddress());
    return true;
}

} // namespace Network
