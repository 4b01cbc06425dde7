// Texts, data, groups and pings between a host and two clients over loopback.
#include "NetTestSupport.h"

#include <cstring>

namespace {

using NetTest::HostRunner;
using NetTest::Peer;
using NetTest::UpdateUntil;

class SessionMessagesTest : public NetTest::NetworkSessionTest {
protected:
    void SetUp() override {
        NetworkSessionTest::SetUp();
        ASSERT_TRUE(m_Host.Start("", 8));
        const Network::NetworkAddress address = m_Host.GetAddress();
        ASSERT_TRUE(m_Alice.StartClient());
        ASSERT_TRUE(m_Bob.StartClient());
        ASSERT_TRUE(m_Alice.net.JoinNetworkGame("alice", address, ""));
        ASSERT_TRUE(m_Bob.net.JoinNetworkGame("bob", address, ""));
        ASSERT_TRUE(UpdateUntil({&m_Alice.net, &m_Bob.net}, [&] {
            return m_Alice.net.GetAllPlayers()->GetSize() == 3 && m_Bob.net.GetAllPlayers()->GetSize() == 3;
        }));
        m_HostId = m_Host.Run([](Kelvane::KelNet& net) { return net.GetLocalPlayer()->GetID(); });
        m_AliceId = m_Alice.net.GetLocalPlayer()->GetID();
        m_BobId = m_Bob.net.GetLocalPlayer()->GetID();
        m_Alice.notes.Clear();
        m_Bob.notes.Clear();
        m_Host.GetNotes().Clear();
    }
    void TearDown() override {
        m_Alice.net.NetworkShutdown();
        m_Bob.net.NetworkShutdown();
        m_Host.Stop();
        m_Host.Net().NetworkShutdown();
    }
    bool Pump(const std::function<bool()>& condition) { return UpdateUntil({&m_Alice.net, &m_Bob.net}, condition); }
    // A few frames more, so that a message that should not arrive has had its chance.
    void Settle() { UpdateUntil({&m_Alice.net, &m_Bob.net}, [] { return false; }, 150); }

    HostRunner m_Host;
    Peer m_Alice, m_Bob;
    std::uint32_t m_HostId = 0, m_AliceId = 0, m_BobId = 0;
};

TEST_F(SessionMessagesTest, TextsReachTheirAddresseesWithEchoOnlyWhenAsked) {
    // A client's text to all: the host and the other client see it, the sender only its echo.
    ASSERT_TRUE(m_Alice.net.SendTextMessage(false, "hi all", true));
    ASSERT_TRUE(Pump([&] { return m_Bob.notes.Of("text").size() == 1 && m_Host.GetNotes().Of("text").size() == 1; }));
    Settle();
    EXPECT_EQ(m_Bob.notes.Of("text")[0].text, "hi all");
    EXPECT_EQ(m_Bob.notes.Of("text")[0].playerId, m_AliceId);
    EXPECT_EQ(m_Host.GetNotes().Of("text")[0].playerId, m_AliceId);
    ASSERT_EQ(m_Alice.notes.Of("text").size(), 1u);  // the echo; the relayed copy raises nothing
    EXPECT_EQ(m_Alice.notes.Of("text")[0].playerId, m_AliceId);

    // The host's text without echo reaches both clients and not the host's application.
    EXPECT_TRUE(m_Host.Run([](Kelvane::KelNet& net) { return net.SendTextMessage(true, "from host", false); }));
    ASSERT_TRUE(Pump([&] { return m_Alice.notes.Of("text").size() == 2 && m_Bob.notes.Of("text").size() == 2; }));
    EXPECT_EQ(m_Alice.notes.Of("text")[1].playerId, m_HostId);
    EXPECT_EQ(m_Host.GetNotes().Of("text").size(), 1u);

    // A client's text to one player reaches that player only.
    ASSERT_TRUE(m_Bob.net.SendTextMessageToPlayer(true, "psst", m_Bob.net.FindPlayerByID(m_AliceId), false));
    ASSERT_TRUE(Pump([&] { return m_Alice.notes.Of("text").size() == 3; }));
    Settle();
    EXPECT_EQ(m_Alice.notes.Of("text")[2].text, "psst");
    EXPECT_EQ(m_Host.GetNotes().Of("text").size(), 1u);
    EXPECT_EQ(m_Bob.notes.Of("text").size(), 2u);

    // Without a session nothing is sent and nothing echoed.
    Peer idle;
    EXPECT_FALSE(idle.net.SendTextMessage(true, "nobody", true));
    EXPECT_TRUE(idle.notes.All().empty());
}

TEST_F(SessionMessagesTest, AClientsGroupLivesOnTheHostAndAddressesItsMembers) {
    Core::SmartPointer<Kelvane::KelGroup> empty(new Kelvane::KelGroup("nobody", nullptr));
    EXPECT_FALSE(m_Alice.net.CreateGroup(empty.Get()));
    EXPECT_EQ(empty->GetOwner(), m_Alice.net.GetLocalPlayer());  // owner set even when refused

    Core::SmartPointer<Kelvane::KelGroup> pair(new Kelvane::KelGroup("pair", nullptr));
    pair->AddPlayer(m_Alice.net.GetLocalPlayer());
    pair->AddPlayer(m_Alice.net.FindPlayerByID(m_HostId));
    ASSERT_TRUE(m_Alice.net.CreateGroup(pair.Get()));
    const std::uint32_t groupId = pair->GetID();
    const auto hostGroupSize = [&] {
        return m_Host.Run([&](Kelvane::KelNet& net) {
            Kelvane::KelGroup* group = net.FindGroupByID(groupId, net.FindPlayerByID(m_AliceId));
            return group != nullptr ? static_cast<int>(group->GetSize()) : -1;
        });
    };
    ASSERT_TRUE(Pump([&] { return hostGroupSize() == 2; }));
    // The host's copy is Alice's alone: another owner does not find it.
    EXPECT_TRUE(m_Host.Run([&](Kelvane::KelNet& net) {
        return net.FindGroupByID(groupId, net.FindPlayerByID(m_BobId)) == nullptr &&
               net.FindGroupByID(1, net.FindPlayerByID(m_BobId)) == net.GetAllPlayers();
    }));

    ASSERT_TRUE(m_Alice.net.SendTextMessageToGroup(true, "just us", pair.Get(), false));
    ASSERT_TRUE(Pump([&] { return m_Host.GetNotes().Of("text").size() == 1; }));
    Settle();
    EXPECT_EQ(m_Host.GetNotes().Of("text")[0].text, "just us");
    EXPECT_TRUE(m_Bob.notes.Of("text").empty());

    ASSERT_TRUE(m_Alice.net.DestroyGroup(pair.Get()));
    EXPECT_EQ(m_Alice.net.FindGroupByID(groupId, nullptr), nullptr);
    ASSERT_TRUE(Pump([&] { return hostGroupSize() == -1; }));
}

// The host reads the address field of a text as a group's before a player's, so a group's
// ID never stays a player's: groups made with a present player's ID (or the all-players
// group's) take another, and a private text whose addressee's ID is still a group's (as a
// group shared while that player joined could make it) is not sent at all.
TEST_F(SessionMessagesTest, NoGroupKeepsAPlayersIdAndNoPrivateTextGoesToAGroup) {
    const struct {
        const char* whose;
        std::uint32_t id;
    } taken[] = {{"the all-players group's", Kelvane::kAllPlayersGroupId}, {"the host's player's", m_HostId},
                 {"bob's", m_BobId}};
    for (const auto& clash : taken) {
        Core::SmartPointer<Kelvane::KelGroup> mine(new Kelvane::KelGroup("mine", nullptr));
        mine->SetID(clash.id);
        mine->AddPlayer(m_Alice.net.GetLocalPlayer());
        ASSERT_TRUE(m_Alice.net.CreateGroup(mine.Get())) << clash.whose;
        EXPECT_NE(mine->GetID(), clash.id) << clash.whose;
        EXPECT_EQ(m_Alice.net.FindPlayerByID(mine->GetID()), nullptr) << clash.whose;
        const std::uint32_t hostsOwn = m_Host.Run([&](Kelvane::KelNet& net) {
            Core::SmartPointer<Kelvane::KelGroup> group(new Kelvane::KelGroup("hosts", nullptr));
            group->SetID(clash.id);
            return net.CreateGroup(group.Get()) ? group->GetID() : 0u;
        });
        EXPECT_NE(hostsOwn, clash.id) << clash.whose;
        EXPECT_NE(hostsOwn, 0u) << clash.whose;
    }

    // A group of Alice's and the host's that has Bob's ID after all, on both sides (as one
    // shared while Bob joined could): her private text to him is refused, and nobody hears
    // it; her text to the host's player goes to the host alone.
    Core::SmartPointer<Kelvane::KelGroup> pair(new Kelvane::KelGroup("pair", nullptr));
    pair->AddPlayer(m_Alice.net.GetLocalPlayer());
    pair->AddPlayer(m_Alice.net.FindPlayerByID(m_HostId));
    ASSERT_TRUE(m_Alice.net.CreateGroup(pair.Get()));
    pair->SetID(m_BobId);
    std::uint8_t shared[8 + 5 + 8];
    Kelvane::WriteUInt32LE(shared, m_AliceId);
    Kelvane::WriteUInt32LE(shared + 4, m_BobId);
    std::memcpy(shared + 8, "pair", 5);
    Kelvane::WriteUInt32LE(shared + 13, m_AliceId);
    Kelvane::WriteUInt32LE(shared + 17, m_HostId);
    ASSERT_TRUE(m_Alice.net.Send(Kelvane::kMessageGroupCreated, shared, sizeof(shared), nullptr, true));
    ASSERT_TRUE(Pump([&] {
        return m_Host.Run([&](Kelvane::KelNet& net) {
            return net.FindGroupByID(m_BobId, net.FindPlayerByID(m_AliceId)) != nullptr;
        });
    }));
    EXPECT_FALSE(m_Alice.net.SendTextMessageToPlayer(true, "for bob", m_Alice.net.FindPlayerByID(m_BobId), false));
    ASSERT_TRUE(m_Alice.net.SendTextMessageToPlayer(true, "for the host", m_Alice.net.FindPlayerByID(m_HostId), false));
    ASSERT_TRUE(Pump([&] { return m_Host.GetNotes().Of("text").size() == 1; }));
    Settle();
    EXPECT_EQ(m_Host.GetNotes().Of("text")[0].text, "for the host");
    EXPECT_TRUE(m_Bob.notes.Of("text").empty());
}

TEST_F(SessionMessagesTest, DataMessagesAreRelayedWithTheirBytes) {
    std::uint8_t payload[16 + 3];
    Kelvane::WriteUInt32LE(payload, m_BobId);
    Kelvane::WriteUInt32LE(payload + 4, 1);
    Kelvane::WriteUInt32LE(payload + 8, static_cast<std::uint32_t>(-7));
    Kelvane::WriteUInt32LE(payload + 12, 3);
    std::memcpy(payload + 16, "abc", 3);
    ASSERT_TRUE(m_Bob.net.Send(Kelvane::kMessageData, payload, sizeof(payload), nullptr, true));
    ASSERT_TRUE(Pump([&] { return m_Alice.notes.Of("data").size() == 1 && m_Host.GetNotes().Of("data").size() == 1; }));
    const NetTest::Seen seen = m_Alice.notes.Of("data")[0];
    EXPECT_EQ(seen.value, -7);
    EXPECT_EQ(seen.data, "abc");
    EXPECT_EQ(seen.playerId, m_BobId);
    Settle();
    EXPECT_TRUE(m_Bob.notes.Of("data").empty());
}

TEST_F(SessionMessagesTest, TheHostMeasuresPingsAndClientsDoNot) {
    ASSERT_TRUE(Pump([&] {
        return m_Host.Run([&](Kelvane::KelNet& net) {
            return net.FindPlayerByID(m_AliceId)->GetPingTime() > 0.0 && net.FindPlayerByID(m_BobId)->GetPingTime() > 0.0;
        });
    }));
    for (const auto& player : m_Alice.net.GetSessionPlayers()) EXPECT_EQ(player->GetPingTime(), 0.0);
}

} // namespace
