// Session announcements as a browsing client reads them (message 0 payloads): a record is
// taken only whole, never past the payload, with its host on the datagram's source, and
// the found-session list stays capped.
#include "fuzz/FuzzSupport.h"
#include "network/KelBroadcast.h"
#include "network/SessionDiscovery.h"

#include <cstddef>
#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // A copy of exactly the payload, so any read beyond it is caught.
    const std::vector<std::uint8_t> payload(data, data + size);
    Network::NetworkAddress source;
    source.SetIPv4(0x7F000002u);
    source.SetPort(40000);

    Kelvane::KelBroadcast record;
    if (Kelvane::ReadAnnouncement(payload.data(), payload.size(), source, record)) {
        FUZZ_CHECK(size >= Kelvane::kAnnouncementFixedSize);
        FUZZ_CHECK(record.GetSessionName().size() <= Kelvane::kMaxAnnouncedTextLength);
        FUZZ_CHECK(record.GetNetworkID().size() <= Kelvane::kMaxAnnouncedTextLength);
        FUZZ_CHECK(record.GetHostAddress().GetIPv4() == source.GetIPv4());
        FUZZ_CHECK(record.GetAge() == 0.0f);
        // What the reader took, a host writes back to the same record.
        Kelvane::AnnouncementInfo info;
        info.hostAddress = record.GetHostAddress();
        info.maxPlayers = record.GetMaxPlayers();
        info.playerCount = record.GetPlayerCount();
        info.hasPassword = record.HasPassword();
        info.sessionName = record.GetSessionName();
        info.networkID = record.GetNetworkID();
        std::vector<std::uint8_t> rebuilt;
        Kelvane::BuildAnnouncement(info, rebuilt);
        Kelvane::KelBroadcast again;
        FUZZ_CHECK(Kelvane::ReadAnnouncement(rebuilt.data(), rebuilt.size(), source, again));
        FUZZ_CHECK(again.GetMaxPlayers() == record.GetMaxPlayers());
        FUZZ_CHECK(again.GetHostAddress().IsSameEndpoint(record.GetHostAddress()));
    } else {
        FUZZ_CHECK(record.GetSessionName().empty());
    }

    // The same payload from many endpoints: one record each, never more than the cap.
    Kelvane::FoundSessionList list;
    for (std::uint16_t port = 0; port < 80; ++port) {
        std::vector<std::uint8_t> moved = payload;
        if (moved.size() >= 4) {
            moved[2] = static_cast<std::uint8_t>(port >> 8);
            moved[3] = static_cast<std::uint8_t>(port);
        }
        list.HandleAnnouncement(moved.data(), moved.size(), source, false);
        FUZZ_CHECK(list.GetSize() <= Kelvane::FoundSessionList::kMaxSessions);
    }
    list.Age(0.5f);
    FUZZ_CHECK(list.GetSize() == 0);
    return 0;
}
