// Session discovery: announcements built and read, hostile announcements dropped, the
// found-session list's refresh, cap and ageing, and one announcement over loopback.
#include "network/SessionDiscovery.h"

#include "network/PayloadReader.h"
#include "tests/network/engine/SessionTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <unistd.h>
#include <vector>

namespace SessionDiscoveryTestFile {

using Kelvane::AnnouncementInfo;
using Kelvane::FoundSessionList;
using Kelvane::KelBroadcast;

namespace {

// The text is made last, once IP and port are both set, because the tests also compare GetText().
Network::NetworkAddress Address(std::uint32_t ipv4, std::uint16_t port) {
    Network::NetworkAddress address;
    address.SetIPv4(ipv4);
    address.SetPort(port);
    address.UpdateText();
    return address;
}

const std::uint32_t kHostIp = 0x7F000001u;

// Builds a valid payload through the host's own BuildAnnouncement, so the tests start from real
// bytes and damage them afterwards. The maximum of 4 players and the password flag are fixed; the
// round-trip test expects exactly those.
std::vector<std::uint8_t> Announcement(const char* name, const char* id, std::uint16_t port = 4000,
                                       std::uint32_t players = 1) {
    AnnouncementInfo info;
    info.hostAddress = Address(kHostIp, port);
    info.maxPlayers = 4;
    info.playerCount = players;
    info.hasPassword = true;
    info.sessionName = name;
    info.networkID = id;
    std::vector<std::uint8_t> out;
    Kelvane::BuildAnnouncement(info, out);
    return out;
}

// Overwrites the name length in bytes 25 to 28, lowest byte first: 200 becomes C8 00 00 00. The
// payload must already hold at least 29 bytes, since nothing is checked here.
void SetNameField(std::vector<std::uint8_t>& payload, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) payload[25 + i] = static_cast<std::uint8_t>(value >> (8 * i));
}

} // namespace

TEST(SessionDiscovery, AnnouncementRoundTripsEveryField) {
    const auto payload = Announcement("Cave", "Vardelune", 4000, 3);
    // 29 fixed bytes, "Cave" and its zero, "Vardelune" and its zero.
    ASSERT_EQ(payload.size(), 29u + 5u + 10u);
    Kelvane::PayloadReader fields(payload.data(), payload.size());
    std::uint32_t nameField = 0;
    // The name length is the last four of the 29 fixed bytes. It counts the terminating zero, so
    // "Cave" gives 5.
    fields.Skip(25);
    fields.ReadUInt32(nameField);
    EXPECT_EQ(nameField, 5u);

    KelBroadcast record;
    // A non-zero age beforehand, so that the 0 expected below shows that reading an announcement
    // resets it.
    record.SetAge(0.3f);
    ASSERT_TRUE(Kelvane::ReadAnnouncement(payload.data(), payload.size(), Address(kHostIp, 51000), record));
    EXPECT_EQ(record.GetSessionName(), "Cave");
    EXPECT_EQ(record.GetNetworkID(), "Vardelune");
    EXPECT_EQ(record.GetMaxPlayers(), 4u);
    EXPECT_EQ(record.GetPlayerCount(), 3u);
    EXPECT_TRUE(record.HasPassword());
    EXPECT_EQ(record.GetAge(), 0.0f);
    // The announced port is the host's listener, not the datagram's source port.
    EXPECT_EQ(record.GetHostAddress().GetPort(), 4000);
    EXPECT_EQ(record.GetHostAddress().GetText(), "127.0.0.1");
}

TEST(SessionDiscovery, HostCutsOverlongTextsSoTheReaderTakesThem) {
    const std::string longName(300, 'n');
    // The identifier after the cut name must still read as "id", which proves that the length
    // field describes the shortened name and not the 300 letters passed in.
    const auto payload = Announcement(longName.c_str(), "id");
    KelBroadcast record;
    ASSERT_TRUE(Kelvane::ReadAnnouncement(payload.data(), payload.size(), Address(kHostIp, 1), record));
    EXPECT_EQ(record.GetSessionName().size(), Kelvane::kMaxAnnouncedTextLength);
    EXPECT_EQ(record.GetNetworkID(), "id");
}

TEST(SessionDiscovery, MalformedAnnouncementsAreDroppedWithoutReadingPastThem) {
    struct Case {
        const char* what;
        std::vector<std::uint8_t> payload;
        bool ok;
        const char* name;
        const char* id;
    };
    std::vector<Case> cases;
    {
        // Two empty texts still carry their zeros, 31 bytes in all. Cutting to 29 removes both, so
        // the length field has to go from 1 to 0 to match.
        auto bare = Announcement("", "");
        bare.resize(29);
        SetNameField(bare, 0);
        cases.push_back({"29 bytes with n = 0", bare, true, "", ""});
    }
    {
        auto shortOne = Announcement("", "");
        // One byte short of the fixed part: the name length itself is incomplete.
        shortOne.resize(28);
        cases.push_back({"28 bytes", shortOne, false, "", ""});
    }
    {
        std::vector<std::uint8_t> sixty = Announcement("abc", "id");
        // "abc" and "id" make 36 bytes, and 24 filler bytes bring them to 60. That leaves 31 after
        // the fixed part, far fewer than the 200 claimed.
        sixty.resize(60, 'x');
        SetNameField(sixty, 200);
        cases.push_back({"n = 200 in 60 bytes", sixty, false, "", ""});
    }
    {
        auto wrap = Announcement("abc", "id");
        // In 32 bits 29 + 0xFFFFFFFF is 28, which lies inside the payload. A bounds check on the
        // wrapped sum would let this through.
        SetNameField(wrap, 0xFFFFFFFFu);
        cases.push_back({"n that wraps an offset", wrap, false, "", ""});
    }
    {
        auto wrap = Announcement("abc", "id");
        // 0xFFFFFFE3 is 2^32 - 29, so the 32-bit sum with the fixed part is exactly 0, the
        // smallest end offset a wrapped check could see.
        SetNameField(wrap, 0xFFFFFFE3u);
        cases.push_back({"29 + n wraps to 0", wrap, false, "", ""});
    }
    {
        // The name fills the payload without a zero: taken whole, identifier empty.
        std::vector<std::uint8_t> unterminated = Announcement("", "");
        unterminated.resize(29);
        for (char c : std::string("abcd")) unterminated.push_back(static_cast<std::uint8_t>(c));
        // 4 counts just the letters, with no zero, and ends exactly at the payload's 33rd and last
        // byte.
        SetNameField(unterminated, 4);
        cases.push_back({"unterminated name at the end", unterminated, true, "abcd", ""});
    }
    {
        std::vector<std::uint8_t> noZeroId = Announcement("ab", "");
        // Removes the empty identifier's zero, so that the letters added next start right after
        // the name's zero and run to the end of the payload.
        noZeroId.pop_back();
        for (char c : std::string("ident")) noZeroId.push_back(static_cast<std::uint8_t>(c));
        cases.push_back({"identifier without zero stops at the end", noZeroId, true, "ab", "ident"});
    }
    {
        std::vector<std::uint8_t> longId = Announcement("ab", "");
        longId.pop_back();
        // The 65 letters are properly terminated, so the length limit is the sole reason to refuse
        // them.
        longId.insert(longId.end(), 65, 'i');
        longId.push_back(0);
        cases.push_back({"identifier over the limit", longId, false, "", ""});
    }
    {
        std::vector<std::uint8_t> longName = Announcement("", "");
        longName.resize(29);
        longName.insert(longName.end(), 100, 'n');
        // The 100 letters lie wholly inside the 129 bytes, so the bounds are right and the refusal
        // must come from the limit on the text.
        SetNameField(longName, 100);
        cases.push_back({"name over the limit", longName, false, "", ""});
    }
    for (const Case& c : cases) {
        KelBroadcast record;
        // A known name beforehand shows that a refused announcement leaves the record's name as it
        // was.
        record.SetSessionName("old");
        const bool read = Kelvane::ReadAnnouncement(c.payload.data(), c.payload.size(), Address(kHostIp, 9), record);
        EXPECT_EQ(read, c.ok) << c.what;
        if (c.ok) {
            EXPECT_EQ(record.GetSessionName(), c.name) << c.what;
            EXPECT_EQ(record.GetNetworkID(), c.id) << c.what;
        } else {
            EXPECT_EQ(record.GetSessionName(), "old") << c.what;
        }
    }
}

TEST(SessionDiscovery, AnnouncedAddressOtherThanTheSourceIsReplacedByTheSource) {
    AnnouncementInfo info;
    info.hostAddress = Address(0x0A000005u, 4000);  // names a third machine
    info.sessionName = "spoof";
    std::vector<std::uint8_t> payload;
    Kelvane::BuildAnnouncement(info, payload);
    KelBroadcast record;
    ASSERT_TRUE(Kelvane::ReadAnnouncement(payload.data(), payload.size(), Address(0x7F000002u, 55555), record));
    EXPECT_EQ(record.GetHostAddress().GetIPv4(), 0x7F000002u);
    EXPECT_EQ(record.GetHostAddress().GetPort(), 4000);
    EXPECT_EQ(record.GetHostAddress().GetText(), "127.0.0.2");
}

TEST(FoundSessions, RefreshKeepsOneRecordPerEndpointAndResetsItsAge) {
    FoundSessionList list;
    // All three share the identifier "g" and the source, so the announced port is what separates
    // the two sessions, and the changed name and player count must not make a third.
    const auto first = Announcement("A", "g", 4000, 1);
    const auto other = Announcement("B", "g", 4001, 1);
    const auto refreshed = Announcement("A2", "g", 4000, 3);
    const Network::NetworkAddress source = Address(kHostIp, 50000);
    ASSERT_TRUE(list.HandleAnnouncement(first.data(), first.size(), source, false));
    ASSERT_TRUE(list.HandleAnnouncement(other.data(), other.size(), source, false));
    // Stays below the 0.5 s time-out, so both records survive and the refresh meets an existing
    // one.
    list.Age(0.4f);
    ASSERT_TRUE(list.HandleAnnouncement(refreshed.data(), refreshed.size(), source, false));
    ASSERT_EQ(list.GetSize(), 2u);
    // Order of first reception; the first record overwritten in place.
    EXPECT_EQ(list.GetSessions()[0].GetSessionName(), "A2");
    EXPECT_EQ(list.GetSessions()[0].GetPlayerCount(), 3u);
    EXPECT_EQ(list.GetSessions()[0].GetAge(), 0.0f);
    EXPECT_FLOAT_EQ(list.GetSessions()[1].GetAge(), 0.4f);
    // A joined client takes no announcement.
    EXPECT_FALSE(list.HandleAnnouncement(first.data(), first.size(), source, true));
}

TEST(FoundSessions, RecordsAgeOutAtTheTimeOutUnderAManualClock) {
    FoundSessionList list;
    EXPECT_EQ(list.GetTimeOut(), 0.5f);
    const auto payload = Announcement("A", "g");
    list.HandleAnnouncement(payload.data(), payload.size(), Address(kHostIp, 1), false);
    list.Age(0.25f);
    list.Age(0.24f);
    ASSERT_EQ(list.GetSize(), 1u) << "0.49 s: still listed";
    // Reaching the time-out is enough for removal; the age need not pass it.
    list.Age(0.01f);
    EXPECT_EQ(list.GetSize(), 0u) << "0.5 s: gone";

    // Frames of 1/60 s: kept while announcements arrive every 0.25 s, gone about half a
    // second after they stop.
    int frame = 0;
    for (; frame < 60; ++frame) {
        // Announces at frames 0, 15, 30 and 45, so the age never gets beyond about 0.25 s in this
        // loop.
        if (frame % 15 == 0) list.HandleAnnouncement(payload.data(), payload.size(), Address(kHostIp, 1), false);
        list.Age(1.0f / 60.0f);
        ASSERT_EQ(list.GetSize(), 1u) << frame;
    }
    // The last announcement came at frame 45 and was aged 15 times, to 0.25 s. Another 15 frames
    // reach 0.5 s, and the bounds of 14 and 16 leave room for rounding in the summed 1/60 steps.
    int framesUntilGone = 0;
    // The limit of 100 ends the loop if the record is never removed, and the upper bound below
    // then fails.
    while (list.GetSize() > 0 && framesUntilGone < 100) {
        list.Age(1.0f / 60.0f);
        ++framesUntilGone;
    }
    EXPECT_GE(framesUntilGone, 14);
    EXPECT_LE(framesUntilGone, 16);
}

TEST(FoundSessions, ListIsCappedAgainstAFloodOfEndpoints) {
    FoundSessionList list;
    // Each port counts as a separate endpoint although the source is the same. Results are not
    // checked here because announcements past the cap are expected to be turned away.
    for (std::uint16_t port = 1; port <= 200; ++port) {
        const auto payload = Announcement("flood", "g", port);
        list.HandleAnnouncement(payload.data(), payload.size(), Address(kHostIp, 1), false);
    }
    EXPECT_EQ(list.GetSize(), FoundSessionList::kMaxSessions);
    // Sessions already listed are still refreshed.
    const auto again = Announcement("again", "g", 1);
    EXPECT_TRUE(list.HandleAnnouncement(again.data(), again.size(), Address(kHostIp, 1), false));
    // Port 1 was announced first, so its record is at index 0 and is refreshed there even with the
    // list full.
    EXPECT_EQ(list.GetSessions()[0].GetSessionName(), "again");
}

namespace {

class DiscoveryOverLoopback : public NetworkTest::SessionTest {};

// The callback is a plain function and captures nothing, so the list and the identifier reach it
// through these globals. The list belongs to the test; while the pointer is null, nothing is
// stored.
FoundSessionList* g_Found = nullptr;
std::string g_Token;

// Tries data events with message 0 as announcements, passing the sender's address as the source,
// and adds those that carry this run's identifier. Anything else is ignored, and every event is
// answered with true.
bool BrowserCallback(Network::NetworkEvent* event) {
    if (event->code == Network::kEventData && event->messageId == 0 && g_Found != nullptr) {
        KelBroadcast record;
        if (Kelvane::ReadAnnouncement(event->payload, static_cast<std::size_t>(event->payloadSize), event->address,
                                      record) &&
            record.GetNetworkID() == g_Token.c_str())
            g_Found->Add(record);
    }
    return true;
}

} // namespace

TEST_F(DiscoveryOverLoopback, HostAnnouncementIsFoundAndAgesOutAfterTheHostStops) {
    if (!PAL::RoutesThroughLoopback(0x7FFFFFFFu)) GTEST_SKIP() << "127.255.255.255 does not stay on loopback";
    Network::Kel_Session* host = NewSession("host");
    Network::Kel_Session* browser =
        m_Manager->CreateSession("browser", "", false, BrowserCallback, 0, false, 0, 0, 1);
    ASSERT_NE(host, nullptr);
    ASSERT_NE(browser, nullptr);
    FoundSessionList found;
    g_Found = &found;
    // Other test programs may announce on the same port: this one looks for its own identifier.
    g_Token = "discovery " + std::to_string(getpid());
    // Starting from the process ID spreads programs running at once over 20000 to 29999: process
    // 12345 starts at 22345. The loop then moves up one port at a time until listening succeeds.
    std::int32_t port = 20000 + getpid() % 10000;
    while (!browser->ListenForSessions(port)) ASSERT_LT(++port, 32767);

    AnnouncementInfo info;
    // 4567 is just the announced port. It differs from the port listened on, so the check below
    // shows which one the record keeps.
    info.hostAddress = NetworkTest::Loopback(4567);
    info.maxPlayers = 8;
    info.playerCount = 2;
    info.sessionName = "Loop";
    info.networkID = g_Token.c_str();
    std::vector<std::uint8_t> payload;
    Kelvane::BuildAnnouncement(info, payload);
    // Kind 3 keeps the first byte of 127.0.0.1: the loopback network's broadcast address.
    ASSERT_TRUE(host->StartBroadcast(port, 3, 20, 0, payload.data(), static_cast<std::int32_t>(payload.size()), 0));
    ASSERT_TRUE(PumpUntil({browser}, [&] { return found.GetSize() == 1; }));
    EXPECT_EQ(found.GetSessions()[0].GetSessionName(), "Loop");
    EXPECT_EQ(found.GetSessions()[0].GetHostAddress().GetPort(), 4567);
    EXPECT_EQ(found.GetSessions()[0].GetHostAddress().GetIPv4(), NetworkTest::kLoopback);
    EXPECT_EQ(found.GetSessions()[0].GetPlayerCount(), 2u);

    // Ends the broadcast, so that no new announcement can refresh the record while it ages.
    ASSERT_TRUE(m_Manager->DestroySession(host));
    // An announcement sent before the stop reaches the browser's queue within milliseconds,
    // thread checker and busy cores too, well inside this wait.
    PumpUntil({browser}, [] { return false; }, 500);
    // Ageing with a manual clock: whatever arrived last, half a second of frames removes it.
    for (int frame = 0; frame < 31; ++frame) found.Age(1.0f / 60.0f);
    // Delivers whatever is still queued while the callback can still add to the list. An
    // announcement sent after the host was destroyed would show up in the size check.
    browser->PumpEvents(2, 0, nullptr, nullptr);
    EXPECT_EQ(found.GetSize(), 0u);
    g_Found = nullptr;
}

} // namespace SessionDiscoveryTestFile
