// Session discovery as the facade drives it: the host's announcement built from the
// session and refreshed every host frame, and the found sessions of a browsing client.
#pragma once

#include "network/NetworkHooks.h"
#include "network/SessionDiscovery.h"

#include <cstdint>
#include <vector>

namespace Kelvane {

class DiscoveryService : public SessionDiscoveryHooks {
public:
    void BuildAnnouncement(KelNet& net, std::vector<std::uint8_t>& announcement) override;
    void RefreshAnnouncement(KelNet& net) override;
    void AnnouncementReceived(KelNet& net, const std::uint8_t* payload, std::size_t size,
                              const Network::NetworkAddress& source) override;
    void AgeFoundSessions(KelNet& net, float dt) override;

    const std::vector<KelBroadcast>& GetFoundSessions() const { return m_Found.GetSessions(); }
    FoundSessionList& GetFoundSessionList() { return m_Found; }
    float GetBroadcastTimeOut() const { return m_Found.GetTimeOut(); }

private:
    FoundSessionList m_Found;
    std::vector<std::uint8_t> m_Announced;  // the payload the broadcast carries
};

} // namespace Kelvane
