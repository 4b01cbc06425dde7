// Players, groups and the player record, without sockets; and the
// facade's frame step with its send accumulator on a hosting facade.
#include "NetTestSupport.h"

#include "network/PayloadReader.h"

#include <cstring>

namespace {

using Kelvane::KelGroup;
using Kelvane::KelPlayer;
using Kelvane::PayloadReader;

// Makes a player that is neither host nor local, with a default address. The ID is set separately
// because the constructor takes none.
Core::SmartPointer<KelPlayer> Player(std::uint32_t id, const char* name) {
    Core::SmartPointer<KelPlayer> player(new KelPlayer(name, false, false, Network::NetworkAddress()));
    player->SetID(id);
    return player;
}

TEST(KelGroupTest, KeepsPlayersInIdOrderWithoutDuplicates) {
    Core::SmartPointer<KelGroup> group(new KelGroup("g", nullptr));
    // Added as 7, 3, 5 so that insertion order differs from ID order. Each Player(...) temporary
    // drops its reference at the end of the statement, so the group must hold its own for the loop
    // below to read the IDs.
    for (std::uint32_t id : {7u, 3u, 5u}) EXPECT_TRUE(group->AddPlayer(Player(id, "p").Get()));
    // A duplicate is judged by ID alone: this is another object with another name.
    EXPECT_FALSE(group->AddPlayer(Player(5, "again").Get()));
    EXPECT_FALSE(group->AddPlayer(nullptr));
    std::vector<std::uint32_t> ids;
    for (const auto& player : group->GetPlayers()) ids.push_back(player->GetID());
    EXPECT_EQ(ids, (std::vector<std::uint32_t>{3, 5, 7}));
    EXPECT_EQ(group->GetSize(), 3u);
    // The unsigned argument picks removal by ID, the Core::String below removal by name. Removing
    // a player who is not there returns false and changes nothing.
    EXPECT_TRUE(group->RemovePlayer(5u));
    EXPECT_FALSE(group->RemovePlayer(5u));
    EXPECT_FALSE(group->RemovePlayer(Core::String("nobody")));
    EXPECT_EQ(group->GetOwner(), nullptr);
    // Each group made draws a new ID.
    Core::SmartPointer<KelGroup> next(new KelGroup("h", group->GetPlayers()[0].Get()));
    EXPECT_GT(next->GetID(), group->GetID());
    // With 5 removed the group holds 3 and 7, so the first player, made the owner here, is 3.
    EXPECT_EQ(next->GetOwner()->GetID(), 3u);
}

TEST(KelGroupTest, TheFacadesAllPlayersGroupIsGroupOneOfNobody) {
    Kelvane::KelNet net;
    ASSERT_NE(net.GetAllPlayers(), nullptr);
    EXPECT_EQ(net.GetAllPlayers()->GetID(), Kelvane::kAllPlayersGroupId);
    EXPECT_EQ(net.GetAllPlayers()->GetName(), "All_Players");
    EXPECT_EQ(net.GetAllPlayers()->GetOwner(), nullptr);
    // Player 4 was never added to the group, and the lookup finds it all the same.
    EXPECT_EQ(net.FindGroupByID(1, Player(4, "x").Get()), net.GetAllPlayers());
    // The script's facade has no such group and answers as an empty session.
    Kelvane::KelNet scripted(static_cast<lua_State*>(nullptr));
    EXPECT_EQ(scripted.GetAllPlayers(), nullptr);
    EXPECT_TRUE(scripted.GetSessionPlayers().empty());
    EXPECT_EQ(scripted.FindPlayerByID(1), nullptr);
}

TEST(PlayerRecordTest, WritesAndReadsBackTheRecord) {
    const Core::SmartPointer<KelPlayer> empty = Player(9, "");
    // 4 bytes of ID, 1 host flag, 16 of socket address and the name's terminator make 22.
    ASSERT_EQ(empty->GetPlayerRecordSize(), 22u);
    // Filled with a nonzero byte, so that the final 0 can only come from the writer.
    std::vector<std::uint8_t> bytes(22, 0xAA);
    empty->WritePlayerRecord(bytes.data());
    EXPECT_EQ(bytes.back(), 0);

    Network::NetworkAddress address("192.168.4.20", 3456);
    // The name has a character outside ASCII, to show that its bytes pass through unchanged.
    Core::SmartPointer<KelPlayer> source(new KelPlayer("zoë", true, true, address));
    source->SetID(0x01020304);
    std::vector<std::uint8_t> record(source->GetPlayerRecordSize());
    source->WritePlayerRecord(record.data());
    EXPECT_EQ(record[0], 0x04);  // little-endian ID
    EXPECT_EQ(record[4], 1);
    EXPECT_EQ(0, std::memcmp(record.data() + 5, address.GetSocketAddress(), 16));

    KelPlayer read;
    PayloadReader reader(record.data(), record.size());
    ASSERT_TRUE(read.ReadPlayerRecord(reader, Kelvane::kMaxNameBytes));
    // The reader must stop exactly at the record's end, or whatever follows it in a payload would
    // be read from the wrong place.
    EXPECT_TRUE(reader.GetBytesLeft() == 0);
    EXPECT_EQ(read.GetID(), 0x01020304u);
    EXPECT_TRUE(read.IsHost());
    EXPECT_FALSE(read.IsLocal());  // never carried
    EXPECT_TRUE(read.GetAddress().IsSameEndpoint(address));
    EXPECT_EQ(read.GetAddress().GetText(), "192.168.4.20");
    EXPECT_EQ(read.GetName(), "zoë");
}

TEST(PlayerRecordTest, RefusesCutUnterminatedAndOverlongRecords) {
    const Core::SmartPointer<KelPlayer> source = Player(3, "name");
    std::vector<std::uint8_t> record(source->GetPlayerRecordSize());
    source->WritePlayerRecord(record.data());
    // Tries every proper prefix. "name" makes a record of 22 + 4 = 26 bytes, so the lengths run
    // from 0 to 25; at 25 only the terminator is lacking.
    for (std::size_t length = 0; length < record.size(); ++length) {
        KelPlayer read;
        // A marker to show that a refused read is all or nothing: neither the name nor the ID may
        // change, even when the cut comes after a complete ID.
        read.SetName("kept");
        PayloadReader reader(record.data(), length);
        EXPECT_FALSE(read.ReadPlayerRecord(reader, Kelvane::kMaxNameBytes)) << length;
        EXPECT_TRUE(reader.Failed());
        EXPECT_EQ(read.GetName(), "kept");
        EXPECT_EQ(read.GetID(), 0u);
    }
    // Both sides of the limit, which counts the name without its terminator. The writer writes the
    // longer name too; it is the reader that refuses it.
    for (std::size_t nameLength : {Kelvane::kMaxNameBytes, Kelvane::kMaxNameBytes + 1}) {
        const Core::SmartPointer<KelPlayer> named = Player(3, std::string(nameLength, 'n').c_str());
        std::vector<std::uint8_t> bytes(named->GetPlayerRecordSize());
        named->WritePlayerRecord(bytes.data());
        KelPlayer read;
        PayloadReader reader(bytes.data(), bytes.size());
        EXPECT_EQ(read.ReadPlayerRecord(reader, Kelvane::kMaxNameBytes), nameLength <= Kelvane::kMaxNameBytes);
    }
}

// Counts the facade's calls into its object and discovery hooks.
struct CountingHooks : Kelvane::NetObjectHooks, Kelvane::SessionDiscoveryHooks {
    void SendStates(Kelvane::KelNet&) override { ++sends; }
    void BuildAnnouncement(Kelvane::KelNet&, std::vector<std::uint8_t>& announcement) override {
        ++builds;
        announcement.assign(29, 0);
    }
    void RefreshAnnouncement(Kelvane::KelNet&) override { ++refreshes; }
    // Sums the frame times, so a test can check the time handed on and not just the number of
    // calls.
    void AgeFoundSessions(Kelvane::KelNet&, float dt) override { aged += dt; }
    int sends = 0, builds = 0, refreshes = 0;
    float aged = 0.0f;
};

class FrameStepTest : public NetTest::NetworkSessionTest {};

TEST_F(FrameStepTest, LongFramesSendOnceAndTheAccumulatorStaysBounded) {
    NetTest::Peer host;
    CountingHooks hooks;
    host.net.SetNetObjects(&hooks);
    host.net.SetDiscovery(&hooks);
    // The hooks are already set here, so the zero below comes from the missing session and not
    // from missing hooks.
    host.net.Update(0.5f);  // no network: not even ageing
    EXPECT_EQ(hooks.aged, 0.0f);
    ASSERT_TRUE(host.net.StartSession(true, &host.notes, "s", "", 1, 0, 60, NetTest::AnnouncementPort(), 0));
    ASSERT_TRUE(host.net.HostSession("host", 4u, 3, 0.05f));
    // Hosting builds the announcement once; the frames after it only refresh it.
    EXPECT_EQ(hooks.builds, 1);
    for (int frame = 1; frame <= 5; ++frame) {
        // At 60 sends a second the interval is about 0.0167 s, so each frame spans three
        // intervals. It still sends once, and the backlog left over may not grow from frame to
        // frame.
        host.net.Update(0.05f);
        EXPECT_EQ(hooks.sends, frame);
        EXPECT_LE(host.net.GetSendAccumulator(), 0.05f + 1e-6f);
    }
    EXPECT_EQ(hooks.refreshes, 5);
    EXPECT_FLOAT_EQ(hooks.aged, 0.25f);
    // Short frames send once per interval.
    hooks.sends = 0;
    // Twelve frames of 1/120 s make 0.1 s, or six intervals. The bounds allow one send either way
    // for rounding and for what the long frames left in the accumulator.
    for (int frame = 0; frame < 12; ++frame) host.net.Update(1.0f / 120.0f);
    EXPECT_GE(hooks.sends, 5);
    EXPECT_LE(hooks.sends, 7);
    ASSERT_TRUE(host.net.NetworkShutdown());
    host.net.Update(1.0f);
    // 5 long frames and 12 short ones: refreshing follows frames, not sends, and the update after
    // the shutdown adds none.
    EXPECT_EQ(hooks.refreshes, 17);

    // A send rate of 0 is one send a second.
    ASSERT_TRUE(host.net.StartSession(true, &host.notes, "s", "", 1, 0, 0, NetTest::AnnouncementPort(), 0));
    ASSERT_TRUE(host.net.HostSession("host", 4u, 3, 0.05f));
    hooks.sends = 0;
    // Three frames reach 0.75 s, short of the interval; the fourth makes 1.0 s. Quarters are exact
    // in binary floating point, so the count needs no tolerance.
    for (int frame = 0; frame < 3; ++frame) host.net.Update(0.25f);
    EXPECT_EQ(hooks.sends, 0);
    host.net.Update(0.25f);
    EXPECT_EQ(hooks.sends, 1);
    // Ends the session while the hooks still exist: locals are destroyed in reverse order, so they
    // go before the host that was given their address.
    host.net.NetworkShutdown();
}

} // namespace
