// A player that went silent leaves: the host drops a player it has heard nothing from for
// the silence limit, as if its connection had closed, and a client that has heard nothing
// from its host for as long leaves the session, as if the host had. Pings go every host
// frame and are answered at once, and while a side's frame stands still (a level load) its
// socket thread keeps them going, so a peer whose process and link are there is never
// silent for long.
#include "network/KelNet.h"

#include "network/NetProtocol.h"
#include "network/engine/Kel_Session.h"
#include "network/engine/NetworkEvent.h"

#include <cstdio>

namespace Kelvane {

namespace {

// The one peer a client watches; no player has ID 0.
constexpr std::uint32_t kHostPeer = 0;

} // namespace

void KelNet::SetSilenceLimit(double milliseconds) { m_Silence.SetLimit(milliseconds); }

void KelNet::SetHeldFrameKeepAlive(bool on) {
    m_HeldFrameKeepAlive = on;
    ApplyHeldFrameKeepAlive();
}

void KelNet::ApplyHeldFrameKeepAlive() {
    if (m_Session == nullptr) return;
    Network::Kel_Session::HeldFrameKeepAlive keepAlive;
    keepAlive.afterMilliseconds = kHeldFrameAfterMilliseconds;
    keepAlive.boundMilliseconds = kHeldFrameBoundMilliseconds;
    if (m_HeldFrameKeepAlive && m_LocalPlayer && (m_Hosting || m_Joined)) {
        // The frames the frame itself sends: a host's ping names the host's player, an
        // answer the answering player.
        std::vector<std::uint8_t> id(4);
        WriteUInt32LE(id.data(), m_LocalPlayer->GetID());
        keepAlive.pingMessageId = kMessagePing;
        if (m_Hosting) {
            keepAlive.pingPayload = id;
        } else {
            keepAlive.answerSocketId = Network::kSocketClientDatagram;
            keepAlive.replyMessageId = kMessagePingReply;
            keepAlive.replyPayload = id;
        }
    }
    m_Session->SetHeldFrameKeepAlive(keepAlive);
}

double KelNet::GetSilenceLimit() const { return m_Silence.GetLimit(); }

void KelNet::NoteHeard(const Network::NetworkEvent& event) {
    if (event.code != Network::kEventData) return;
    if (m_Hosting) {
        // The listener's connections and the datagrams the engine took as a joined player's
        // (sealed with its secret): a source address here is the player's own.
        if (event.socketId != Network::kSocketHostListener && event.socketId != Network::kSocketHostDatagram) return;
        const KelPlayer* player = m_AllPlayers ? m_AllPlayers->FindPlayerByAddress(event.address) : nullptr;
        if (player != nullptr && !player->IsLocal()) m_Silence.Heard(player->GetID());
    } else if (m_Joined) {
        // The connection to the host, and datagrams sealed with this player's secret.
        if (event.socketId == Network::kSocketClientConnection || event.socketId == Network::kSocketClientDatagram) {
            m_Silence.Heard(kHostPeer);
        }
    }
}

void KelNet::DropSilentPlayers(bool eventsWaiting) {
    if (m_Session == nullptr || !m_Hosting || !m_AllPlayers) return;
    if (eventsWaiting) {
        m_Silence.Skip(Now());
        return;
    }
    std::vector<std::uint32_t> remote;
    for (const auto& player : m_AllPlayers->GetPlayers()) {
        if (!player->IsLocal()) remote.push_back(player->GetID());
    }
    for (const std::uint32_t id : m_Silence.Advance(Now(), remote)) {
        Core::SmartPointer<KelPlayer> player(FindPlayerByID(id));
        if (!player || !m_Hosting) continue;
        std::fprintf(stderr, "The host dropped player %u: nothing was heard from it for %.0f s.\n", id,
                     m_Silence.GetLimit() / 1000.0);
        const Network::NetworkAddress address = player->GetAddress();
        // Told to everybody as a closed connection is; the connection is closed too, so a
        // player that wakes up finds its session over.
        PlayerLeft(player.Get());
        if (m_Session != nullptr) m_Session->CloseConnection(Network::kSocketHostListener, address, false);
    }
}

void KelNet::LeaveSilentHost(bool eventsWaiting) {
    if (m_Session == nullptr || !m_Joined || !m_LocalPlayer) return;
    if (eventsWaiting) {
        m_Silence.Skip(Now());
        return;
    }
    if (m_Silence.Advance(Now(), {kHostPeer}).empty()) return;
    std::fprintf(stderr, "Left the session: nothing was heard from the host for %.0f s.\n",
                 m_Silence.GetLimit() / 1000.0);
    // As when the host's departure arrives: its player leaves, which ends the session here.
    KelPlayer* host = nullptr;
    for (const auto& player : m_AllPlayers->GetPlayers()) {
        if (player->IsHost()) host = player.Get();
    }
    Core::SmartPointer<KelPlayer> leaving(host != nullptr ? host : m_LocalPlayer.Get());
    PlayerLeft(leaving.Get());
}

} // namespace Kelvane
