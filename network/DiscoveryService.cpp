// The facade's session discovery.
#include "network/DiscoveryService.h"

#include "network/KelNet.h"
#include "network/engine/Kel_Session.h"

namespace Kelvane {

// Describes the hosted session in an announcement and keeps a copy of the last one built, so that
// RefreshAnnouncement hands the session a new payload only when the bytes differ. Announcements
// from other machines take the opposite path, into the list of found sessions, which is aged
// separately.
void DiscoveryService::BuildAnnouncement(KelNet& net, std::vector<std::uint8_t>& announcement) {
    AnnouncementInfo info;
    KelPlayer* local = net.GetLocalPlayer();
    info.hostAddress = local != nullptr ? local->GetAddress() : net.GetHostAddress();
    info.maxPlayers = net.GetMaximumPlayers();
    // The host's own player is counted before it has joined its group.
    const auto members =
        static_cast<std::uint32_t>(net.GetAllPlayers() != nullptr ? net.GetAllPlayers()->GetSize() : 0);
    // A missing or empty player list is announced as 1 player.
    info.playerCount = members > 0 ? members : 1;
    if (Network::Kel_Session* session = net.GetSession()) {
        info.hasPassword = session->HasPassword();
        info.sessionName = session->GetName();
    }
    info.networkID = net.GetNetworkIdentifier();
    // The qualified name is needed to reach the free function, because the member of the same name
    // hides it.
    Kelvane::BuildAnnouncement(info, announcement);
    m_Announced = announcement;
}

void DiscoveryService::RefreshAnnouncement(KelNet& net) {
    Network::Kel_Session* session = net.GetSession();
    if (session == nullptr || !net.IsHosting()) return;
    // Copied first because BuildAnnouncement overwrites m_Announced; comparing afterwards without
    // the copy would find no change.
    const std::vector<std::uint8_t> before = m_Announced;
    std::vector<std::uint8_t> announcement;
    BuildAnnouncement(net, announcement);
    if (announcement != before)
        session->SetBroadcastPayload(announcement.data(), static_cast<std::int32_t>(announcement.size()));
}

void DiscoveryService::AnnouncementReceived(KelNet& net, const std::uint8_t* payload, std::size_t size,
                                            const Network::NetworkAddress& source) {
    m_Found.HandleAnnouncement(payload, size, source, net.IsJoined());
}

void DiscoveryService::AgeFoundSessions(KelNet&, float dt) { m_Found.Age(dt); }

} // namespace Kelvane
