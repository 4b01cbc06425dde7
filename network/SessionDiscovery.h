// Finding sessions on the local network: the announcement a host broadcasts (message 0),
// how a browsing client reads one, and the list of found sessions, each forgotten once no
// announcement has refreshed it for the time-out.
#pragma once

#include "core/String.h"
#include "network/KelBroadcast.h"
#include "network/engine/NetworkAddress.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace Kelvane {

// Address (16), maximum players, current players, has-password byte, name length + 1.
constexpr std::size_t kAnnouncementFixedSize = 29;
// Session names and network identifiers longer than this are cut by the host and refused
// by the reader, so an announcement stays one small datagram.
constexpr std::size_t kMaxAnnouncedTextLength = 64;

struct AnnouncementInfo {
    Network::NetworkAddress hostAddress;
    std::uint32_t maxPlayers = 0;
    std::uint32_t playerCount = 0;
    bool hasPassword = false;
    Core::String sessionName;
    Core::String networkID;
};

// The payload of message 0; `out` is replaced.
void BuildAnnouncement(const AnnouncementInfo& info, std::vector<std::uint8_t>& out);

// Reads an announcement that arrived from `source` into `record` (age 0). False, with the
// record unchanged, for a payload too short, a name length beyond the payload or a text
// over the limit. The host address is the announced one when its IPv4 address is the
// datagram's source; otherwise the source's address with the announced port, so a
// datagram cannot point a client at a third machine.
bool ReadAnnouncement(const void* payload, std::size_t size, const Network::NetworkAddress& source,
                      KelBroadcast& record);

class FoundSessionList {
public:
    // Enough for any local network; a flood of forged announcements cannot grow it further.
    static constexpr std::size_t kMaxSessions = 64;
    static constexpr float kDefaultTimeOut = 0.5f;

    // A record for the same endpoint is overwritten (its age too); another is appended
    // while the list has room. False when it was dropped.
    bool Add(const KelBroadcast& record);
    // Ages every record by `dt` seconds; those that reach the time-out are removed.
    void Age(float dt);
    // Message 0 as a browsing client takes it: nothing while `joined`, otherwise read and
    // added. True when the list took it.
    bool HandleAnnouncement(const void* payload, std::size_t size, const Network::NetworkAddress& source,
                            bool joined);

    const std::vector<KelBroadcast>& GetSessions() const { return m_Sessions; }
    std::size_t GetSize() const { return m_Sessions.size(); }
    float GetTimeOut() const { return m_TimeOut; }
    void Clear() { m_Sessions.clear(); }

private:
    std::vector<KelBroadcast> m_Sessions;  // in order of first reception
    float m_TimeOut = kDefaultTimeOut;
};

} // namespace Kelvane
