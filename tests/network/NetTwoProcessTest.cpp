// The session protocol between processes: a host and its clients each run as a program of
// their own (peer/net_peer) over 127.0.0.1, and every message is checked by what the other
// side observes — joins and the player list, texts, data, groups, keys and mouse, pings,
// and networked objects created, moved, removed and sent whole to a late joiner.
#include "NetTestSupport.h"
#include "NetTwoProcessSupport.h"

#include <cmath>
#include <string>

namespace {

using NetTest::PeerGroup;
using NetTest::PeerProcess;
using NetTest::Words;

constexpr const char* kPassword = "sesame";

class NetTwoProcessTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_Announcement = std::to_string(NetTest::AnnouncementPort());
        m_Host = &m_Peers.Start("host", {"host", m_Announcement, kPassword});
        const Words hosted = m_Peers.WaitFor(*m_Host, "hosted");
        const Words id = m_Peers.WaitFor(*m_Host, "hostid");
        ASSERT_EQ(hosted.size(), 2u);
        ASSERT_EQ(id.size(), 2u);
        m_HostPort = hosted[1];
        m_HostId = id[1];
    }
    void TearDown() override { m_Peers.ExpectCleanExits(); }

    // A client that joins at once; its player ID once it is in.
    PeerProcess& Join(const std::string& name, std::string& id, const char* password = kPassword) {
        PeerProcess& client = m_Peers.Start(name, {"client", m_Announcement, password, name, m_HostPort});
        const Words words = m_Peers.WaitFor(client, "id");
        id = words.size() == 2 ? words[1] : "?";
        return client;
    }

    PeerGroup m_Peers;
    PeerProcess* m_Host = nullptr;
    std::string m_Announcement, m_HostPort, m_HostId;
};

TEST_F(NetTwoProcessTest, PlayersTextsDataGroupsInputAndPingsCrossBetweenProcesses) {
    std::string alice, bob;
    PeerProcess& a = Join("alice", alice);
    ASSERT_NE(alice, "?");
    // The host names the player, and the joiner hears the host's record, host flag set,
    // then its own.
    ASSERT_TRUE(m_Peers.Saw(*m_Host, "request alice"));
    ASSERT_TRUE(m_Peers.Saw(*m_Host, "player+ " + alice + " alice 0 0"));
    ASSERT_TRUE(m_Peers.Saw(a, "reply " + alice));
    ASSERT_TRUE(m_Peers.Saw(a, "player+ " + m_HostId + " host 1 0"));
    ASSERT_TRUE(m_Peers.Saw(a, "joined"));

    PeerProcess& b = Join("bob", bob);
    ASSERT_NE(bob, "?");
    EXPECT_NE(alice, bob);
    ASSERT_TRUE(m_Peers.Saw(b, "player+ " + m_HostId + " host 1 0"));
    ASSERT_TRUE(m_Peers.Saw(b, "player+ " + alice + " alice 0 0"));
    ASSERT_TRUE(m_Peers.Saw(a, "player+ " + bob + " bob 0 0"));

    // A wrong password is refused and the joiner is told so.
    PeerProcess& eve = m_Peers.Start("eve", {"client", m_Announcement, "guess", "eve", m_HostPort});
    ASSERT_TRUE(m_Peers.Saw(eve, "reply -2"));
    ASSERT_TRUE(m_Peers.Saw(eve, "joinfailed"));

    // Texts: to everybody (the host relays, the sender hears no copy of its own), from the
    // host, and to one player through the host.
    a.Send("text all hello everyone");
    ASSERT_TRUE(m_Peers.Saw(*m_Host, "text " + alice + " hello everyone"));
    ASSERT_TRUE(m_Peers.Saw(b, "text " + alice + " hello everyone"));
    m_Host->Send("text all from the host");
    ASSERT_TRUE(m_Peers.Saw(a, "text " + m_HostId + " from the host"));
    ASSERT_TRUE(m_Peers.Saw(b, "text " + m_HostId + " from the host"));
    // Alice's connection carried the relay of her text before the host's own.
    EXPECT_EQ(a.Find("text " + alice), nullptr);
    b.Send("text player " + alice + " psst alice");
    ASSERT_TRUE(m_Peers.Saw(a, "text " + bob + " psst alice"));
    m_Peers.DrainAll();
    EXPECT_EQ(m_Host->Find("text " + bob), nullptr);

    // Data: a client's to every player, and the host's.
    a.Send("data 42 payload");
    ASSERT_TRUE(m_Peers.Saw(*m_Host, "data " + alice + " 42 7 payload"));
    ASSERT_TRUE(m_Peers.Saw(b, "data " + alice + " 42 7 payload"));
    m_Host->Send("data -7 fromhost");
    ASSERT_TRUE(m_Peers.Saw(a, "data " + m_HostId + " -7 8 fromhost"));
    ASSERT_TRUE(m_Peers.Saw(b, "data " + m_HostId + " -7 8 fromhost"));

    // A group of alice's: the host keeps it under her name, relays her text to its
    // members only, and drops it when she does.
    a.Send("group pair " + alice + " " + bob);
    const Words grouped = m_Peers.WaitFor(a, "grouped 1");
    ASSERT_EQ(grouped.size(), 3u);
    const std::string group = grouped[2];
    ASSERT_TRUE(m_Peers.Saw(*m_Host, "group+ " + alice + " " + group + " pair " + alice + " " + bob));
    a.Send("text group " + group + " just us");
    ASSERT_TRUE(m_Peers.Saw(b, "text " + alice + " just us"));
    m_Peers.DrainAll();
    EXPECT_EQ(m_Host->Find("text " + alice + " just us"), nullptr);
    a.Send("ungroup " + group);
    ASSERT_TRUE(m_Peers.Saw(*m_Host, "group- " + alice + " " + group));

    // Keys and mouse reach the records the host keeps of the sender, not of anybody else.
    a.Send("keys");
    ASSERT_TRUE(m_Peers.Saw(*m_Host, "keys " + alice + " A"));
    a.Send("mouse 100 50");
    ASSERT_TRUE(m_Peers.Saw(*m_Host, "mouse " + alice + " 100 50 1"));
    m_Peers.DrainAll();
    EXPECT_EQ(m_Host->Find("keys " + bob), nullptr);
    EXPECT_EQ(m_Host->Find("mouse " + bob + " 100 50"), nullptr);

    // Pings: each client answers, and the host measures a round trip for it.
    ASSERT_TRUE(m_Peers.Saw(*m_Host, "ping " + alice));
    ASSERT_TRUE(m_Peers.Saw(*m_Host, "ping " + bob));

    // Bob leaves: his connection closes and everybody is told.
    ASSERT_TRUE(b.Finish(PeerGroup::kDeadlineMilliseconds));
    ASSERT_TRUE(m_Peers.Saw(*m_Host, "player- " + bob + " bob"));
    ASSERT_TRUE(m_Peers.Saw(a, "player- " + bob + " bob"));

    // The host ends: alice's session ends with it.
    ASSERT_TRUE(m_Host->Finish(PeerGroup::kDeadlineMilliseconds));
    ASSERT_TRUE(m_Peers.Saw(a, "ended"));
}

// A text to one player carries that player's ID where a text to a group carries the
// group's, and the host reads the field as a group's first. The host here is the first
// player of its process and alice's group the first group of hers, the IDs most likely to
// be some group's too: each private text reaches its addressee only, texts to all and to
// the group their members.
TEST_F(NetTwoProcessTest, APrivateTextReachesItsAddresseeOnly) {
    std::string alice, bob;
    PeerProcess& a = Join("alice", alice);
    PeerProcess& b = Join("bob", bob);
    ASSERT_NE(alice, "?");
    ASSERT_NE(bob, "?");
    ASSERT_TRUE(m_Peers.Saw(a, "player+ " + bob + " bob 0 0"));

    a.Send("text player " + m_HostId + " private-to-host-from-alice");
    ASSERT_TRUE(m_Peers.Saw(a, "sent text 1"));
    ASSERT_TRUE(m_Peers.Saw(*m_Host, "text " + alice + " private-to-host-from-alice"));
    a.Send("text all to-all-from-alice");
    ASSERT_TRUE(m_Peers.Saw(*m_Host, "text " + alice + " to-all-from-alice"));
    // Bob's connection carries the relays of alice's texts in the order she sent them.
    ASSERT_TRUE(m_Peers.Saw(b, "text " + alice + " to-all-from-alice"));

    // A group of alice's with bob in it: a private text to the host still reaches the host alone.
    a.Send("group pair " + alice + " " + bob);
    const Words grouped = m_Peers.WaitFor(a, "grouped 1");
    ASSERT_EQ(grouped.size(), 3u);
    const std::string group = grouped[2];
    ASSERT_TRUE(m_Peers.Saw(*m_Host, "group+ " + alice + " " + group + " pair"));
    a.Send("text player " + m_HostId + " private-again");
    ASSERT_TRUE(m_Peers.Saw(*m_Host, "text " + alice + " private-again"));
    a.Send("text player " + bob + " private-to-bob");
    ASSERT_TRUE(m_Peers.Saw(b, "text " + alice + " private-to-bob"));
    a.Send("text group " + group + " to-the-pair");
    ASSERT_TRUE(m_Peers.Saw(b, "text " + alice + " to-the-pair"));
    m_Peers.DrainAll();
    EXPECT_EQ(b.Find("text " + alice + " private-to-host-from-alice"), nullptr);
    EXPECT_EQ(b.Find("text " + alice + " private-again"), nullptr);
    EXPECT_EQ(m_Host->Find("text " + alice + " private-to-bob"), nullptr);
    EXPECT_EQ(m_Host->Find("text " + alice + " to-the-pair"), nullptr);
    // The sender hears no copy of its own texts.
    EXPECT_EQ(a.Find("text " + alice), nullptr);
}

TEST_F(NetTwoProcessTest, ObjectsAreCreatedMovedHalfWayRemovedAndSentWholeToALateJoiner) {
    std::string alice;
    PeerProcess& a = Join("alice", alice);
    ASSERT_NE(alice, "?");
    // Alice is on the host's level before anything is shared: her world is empty.
    a.Send("ready");
    ASSERT_TRUE(m_Peers.Saw(a, "world 0"));

    m_Host->Send("share 3 0 1");
    const Words first = m_Peers.WaitFor(*m_Host, "shared " + m_HostId);
    ASSERT_EQ(first.size(), 3u);
    const std::string ball = first[2];
    ASSERT_TRUE(m_Peers.Saw(a, "replica+ " + m_HostId + " " + ball + " 1 3 0"));

    // States: the replica's target follows the host's object, and the replica covers half
    // of what is left of the way at every frame.
    m_Host->Send("move " + ball + " 20 0");
    ASSERT_TRUE(m_Peers.Saw(a, "target " + ball + " 20 0"));
    m_Host->Send("move " + ball + " 40 2");
    ASSERT_TRUE(m_Peers.Saw(a, "target " + ball + " 40 2"));
    ASSERT_FALSE(m_Peers.WaitUntil(a, "a step ending at the target", [&](const Words& words) {
        return words.size() == 8 && words[0] == "step" && words[1] == ball && std::fabs(std::stof(words[6]) - 40.0f) < 0.01f &&
               std::fabs(std::stof(words[7]) - 2.0f) < 0.01f;
    }).empty());
    int steps = 0;
    for (const Words& step : a.All("step " + ball)) {
        ASSERT_EQ(step.size(), 8u);
        const float x0 = std::stof(step[2]), y0 = std::stof(step[3]);
        const float tx = std::stof(step[4]), ty = std::stof(step[5]);
        if (tx != 40.0f || ty != 2.0f) continue;
        EXPECT_FLOAT_EQ(std::stof(step[6]), x0 + (tx - x0) * 0.5f);
        EXPECT_FLOAT_EQ(std::stof(step[7]), y0 + (ty - y0) * 0.5f);
        ++steps;
    }
    EXPECT_GE(steps, 5);

    // An object the host shares for alice: she owns it.
    m_Host->Send("share 5 0 0 " + alice);
    const Words second = m_Peers.WaitFor(*m_Host, "shared " + alice);
    ASSERT_EQ(second.size(), 3u);
    const std::string owned = second[2];
    ASSERT_TRUE(m_Peers.Saw(a, "replica+ " + alice + " " + owned + " 0 5 0"));

    // A late joiner finds the session by its announcement, joins it and, once on the
    // level, receives the whole world where the objects stand now.
    PeerProcess& b = m_Peers.Start("bob", {"client", m_Announcement, kPassword, "bob", m_HostPort, "discover"});
    ASSERT_TRUE(m_Peers.Saw(b, "found " + m_HostPort + " twoprocess 2 4"));
    b.Send("join bob " + m_HostPort + " " + kPassword);
    const Words bobId = m_Peers.WaitFor(b, "id");
    ASSERT_EQ(bobId.size(), 2u);
    ASSERT_TRUE(m_Peers.Saw(b, "player+ " + alice + " alice 0 0"));
    b.Send("ready");
    ASSERT_TRUE(m_Peers.Saw(b, "world 2"));
    ASSERT_TRUE(m_Peers.Saw(b, "replica+ " + m_HostId + " " + ball + " 1 40 2"));
    ASSERT_TRUE(m_Peers.Saw(b, "replica+ " + alice + " " + owned + " 0 5 0"));

    // The host removes its object; alice asks for hers to go, and the host relays it.
    m_Host->Send("remove " + ball);
    ASSERT_TRUE(m_Peers.Saw(a, "replica- " + ball));
    ASSERT_TRUE(m_Peers.Saw(b, "replica- " + ball));
    a.Send("remove " + owned);
    ASSERT_TRUE(m_Peers.Saw(a, "asked remove " + owned));
    ASSERT_TRUE(m_Peers.Saw(a, "replica- " + owned));
    ASSERT_TRUE(m_Peers.Saw(b, "replica- " + owned));
}

} // namespace
