// Session announcements and the found-session list.
#include "network/SessionDiscovery.h"

#include "network/PayloadReader.h"

#include <algorithm>
#include <cstring>

namespace Kelvane {

namespace {

// Writes the low byte first, the order PayloadReader::ReadUInt32 expects: 513 goes out as 1, 2, 0,
// 0.
void PutUInt32(std::vector<std::uint8_t>& out, std::uint32_t value) {
    for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<std::uint8_t>(value >> shift));
}

// The text up to its first zero byte and at most the announced limit.
std::size_t AnnouncedLength(const Core::String& text) {
    // Stopping at the first zero keeps one inside a name from ending the text before its announced
    // length. A 70-byte name without zeros is cut to 64.
    return std::min(std::strlen(text.c_str()), kMaxAnnouncedTextLength);
}

} // namespace

// The order and widths of the fields must match the reads in ReadAnnouncement, since nothing in
// the payload labels them.
void BuildAnnouncement(const AnnouncementInfo& info, std::vector<std::uint8_t>& out) {
    const std::size_t nameLength = AnnouncedLength(info.sessionName);
    const std::size_t idLength = AnnouncedLength(info.networkID);
    out.clear();
    out.reserve(kAnnouncementFixedSize + nameLength + idLength + 2);
    const std::uint8_t* address = info.hostAddress.GetSocketAddress();
    out.insert(out.end(), address, address + Network::NetworkAddress::kSize);
    PutUInt32(out, info.maxPlayers);
    PutUInt32(out, info.playerCount);
    out.push_back(info.hasPassword ? 1 : 0);
    // The length counts the closing zero, so a name of 3 bytes is announced as 4. The identifier
    // after it carries no length; the reader takes it as everything that remains.
    PutUInt32(out, static_cast<std::uint32_t>(nameLength + 1));
    out.insert(out.end(), info.sessionName.c_str(), info.sessionName.c_str() + nameLength);
    out.push_back(0);
    out.insert(out.end(), info.networkID.c_str(), info.networkID.c_str() + idLength);
    out.push_back(0);
}

bool ReadAnnouncement(const void* payload, std::size_t size, const Network::NetworkAddress& source,
                      KelBroadcast& record) {
    if (size < kAnnouncementFixedSize) return false;
    PayloadReader reader(payload, size);
    Network::NetworkAddress host;
    std::uint32_t maxPlayers = 0;
    std::uint32_t playerCount = 0;
    std::uint8_t hasPassword = 0;
    std::uint32_t nameField = 0;
    // The results of these reads can be ignored because a failure sticks: the one Failed test
    // below covers them all, and the record is not touched before it.
    reader.ReadAddress(host);
    reader.ReadUInt32(maxPlayers);
    reader.ReadUInt32(playerCount);
    reader.ReadByte(hasPassword);
    reader.ReadUInt32(nameField);
    // The name field is taken only when it lies inside the payload; compared with what is
    // left, never by adding to an offset, so no length can wrap around.
    Core::String name;
    Core::String networkId;
    // With 11 bytes left, an announced name field of 12 fails the reader. GetBytesLeft then gives
    // 0 for the identifier, and that read fails too.
    reader.ReadTextField(name, nameField, kMaxAnnouncedTextLength);
    reader.ReadTextField(networkId, reader.GetBytesLeft(), kMaxAnnouncedTextLength);
    if (reader.Failed()) return false;
    // Only the IPv4 address is compared and replaced; the announced port stays. The text has to be
    // refreshed because ReadAddress made it from the address being replaced.
    if (host.GetIPv4() != source.GetIPv4()) {
        host.SetIPv4(source.GetIPv4());
        host.UpdateText();
    }
    record.SetHostAddress(host);
    record.SetMaxPlayers(maxPlayers);
    record.SetPlayerCount(playerCount);
    record.SetHasPassword(hasPassword != 0);
    record.SetSessionName(name);
    record.SetNetworkID(networkId);
    record.SetAge(0.0f);
    return true;
}

// The search for a known endpoint comes before the size check, so a full list still refreshes the
// sessions it holds and turns away only new ones.
bool FoundSessionList::Add(const KelBroadcast& record) {
    for (KelBroadcast& found : m_Sessions) {
        if (found.GetHostAddressRef().IsSameEndpoint(record.GetHostAddressRef())) {
            found = record;
            return true;
        }
    }
    if (m_Sessions.size() >= kMaxSessions) return false;
    m_Sessions.push_back(record);
    return true;
}

void FoundSessionList::Age(float dt) {
    for (auto it = m_Sessions.begin(); it != m_Sessions.end();) {
        const float age = it->GetAge() + dt;
        it->SetAge(age);
        // An age equal to the time-out is removed: at 0.5, a record aged 0.25 goes after another
        // 0.25 seconds. Written as a negation, the test also removes a record whose age is not a
        // number. erase returns the next element, so the iterator advances only when the record
        // stays.
        if (!(m_TimeOut > age))
            it = m_Sessions.erase(it);
        else
            ++it;
    }
}

bool FoundSessionList::HandleAnnouncement(const void* payload, std::size_t size,
                                          const Network::NetworkAddress& source, bool joined) {
    // Tested before any parsing, so announcements cost a joined client nothing and leave its list
    // as it was.
    if (joined) return false;
    KelBroadcast record;
    if (!ReadAnnouncement(payload, size, source, record)) return false;
    return Add(record);
}

} // namespace Kelvane
