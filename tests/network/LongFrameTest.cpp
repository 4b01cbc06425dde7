// A frame that stands still for many seconds (a level load on a slow or busy machine), on
// the host or on a player, with two players present, each side a process of its own over
// loopback: nobody is dropped, no session ends, and the texts sent meanwhile arrive after
// it. The socket thread of the side whose frame is held keeps its pings going (host) or
// answers its host's (player), so the others hear it all along. Each case spends its held
// frame in real seconds, so each is a test of its own that runs beside the others
// (tests/network/CMakeLists.txt).
#include "NetTestSupport.h"
#include "NetTwoProcessSupport.h"

#include <string>

namespace LongFrameTestFile {

namespace {

using NetTest::PeerProcess;
using NetTest::Words;

// Past the silence limit, as a level load of a few times the 1.4 s measured on a loaded
// machine is on a machine a few times slower.
constexpr int kLongFrameMilliseconds = 10000;
// A very slow load, within what the socket thread keeps on for.
constexpr int kVeryLongFrameMilliseconds = 30000;
static_assert(kLongFrameMilliseconds > Kelvane::SilenceWatch::kDefaultLimitMilliseconds, "past the limit");
static_assert(kVeryLongFrameMilliseconds < Kelvane::KelNet::kHeldFrameBoundMilliseconds, "within the bound");

class LongFrameTest : public NetTest::NetworkSessionTest {
protected:
    // A host and the players alice and bob, each knowing the others.
    void SetUp() override {
        NetworkSessionTest::SetUp();
        const std::string announcement = std::to_string(NetTest::AnnouncementPort());
        m_Host = &m_Peers.Start("host", {"host", announcement, "-"});
        const Words hosted = m_Peers.WaitFor(*m_Host, "hosted");
        ASSERT_EQ(hosted.size(), 2u);
        m_AliceProcess = &m_Peers.Start("alice", {"client", announcement, "-", "alice", hosted[1]});
        m_AliceId = IdOf(*m_AliceProcess);
        m_BobProcess = &m_Peers.Start("bob", {"client", announcement, "-", "bob", hosted[1]});
        m_BobId = IdOf(*m_BobProcess);
        ASSERT_TRUE(m_Peers.Saw(*m_Host, "player+ " + m_BobId));
        ASSERT_TRUE(m_Peers.Saw(*m_AliceProcess, "player+ " + m_BobId));
    }

    std::string IdOf(PeerProcess& peer) {
        const Words id = m_Peers.WaitFor(peer, "id");
        return id.size() == 2 ? id[1] : "none";
    }

    // `held` stands still for `milliseconds`; `sender` sends a text to everybody meanwhile,
    // which the others read after the frame; then `held` speaks, and is heard.
    void HoldAFrame(PeerProcess& held, PeerProcess& sender, const std::string& senderId, int milliseconds) {
        held.Send("stall " + std::to_string(milliseconds));
        ASSERT_TRUE(m_Peers.Saw(held, "stalling"));
        sender.Send("text all during the frame");
        ASSERT_TRUE(m_Peers.Saw(sender, "sent text 1"));
        // Only bounds the wait: the frame ends when it ends.
        ASSERT_FALSE(m_Peers.WaitFor(held, "stalled", milliseconds + NetTest::PeerGroup::kDeadlineMilliseconds)
                         .empty());
        for (PeerProcess* peer : {m_Host, m_AliceProcess, m_BobProcess}) {
            if (peer == &sender) continue;
            EXPECT_TRUE(m_Peers.Saw(*peer, "text " + senderId + " during the frame"));
        }
        held.Send("text all after the frame");
        for (PeerProcess* peer : {m_Host, m_AliceProcess, m_BobProcess}) {
            if (peer == &held) continue;
            EXPECT_FALSE(m_Peers.WaitUntil(*peer, "the held side's text", [](const Words& words) {
                             return words.size() >= 3 && words[0] == "text" && words[2] == "after";
                         }).empty());
        }
        // Nobody left or was dropped, and no session ended.
        m_Peers.DrainAll();
        for (PeerProcess* peer : {m_Host, m_AliceProcess, m_BobProcess}) {
            EXPECT_EQ(peer->Find("player-"), nullptr) << peer->Label() << ":\n" << NetTest::PeerGroup::Transcript(*peer);
            EXPECT_EQ(peer->Find("ended"), nullptr) << peer->Label() << ":\n" << NetTest::PeerGroup::Transcript(*peer);
        }
        m_Peers.ExpectCleanExits();
    }

    NetTest::PeerGroup m_Peers;
    PeerProcess* m_Host = nullptr;
    PeerProcess* m_AliceProcess = nullptr;
    PeerProcess* m_BobProcess = nullptr;
    std::string m_AliceId, m_BobId;
};

TEST_F(LongFrameTest, TheHostsFrameHeldTenSecondsDropsNobody) {
    HoldAFrame(*m_Host, *m_AliceProcess, m_AliceId, kLongFrameMilliseconds);
}

TEST_F(LongFrameTest, APlayersFrameHeldTenSecondsDropsNobody) {
    HoldAFrame(*m_AliceProcess, *m_BobProcess, m_BobId, kLongFrameMilliseconds);
}

TEST_F(LongFrameTest, TheHostsFrameHeldThirtySecondsDropsNobody) {
    HoldAFrame(*m_Host, *m_AliceProcess, m_AliceId, kVeryLongFrameMilliseconds);
}

TEST_F(LongFrameTest, APlayersFrameHeldThirtySecondsDropsNobody) {
    HoldAFrame(*m_AliceProcess, *m_BobProcess, m_BobId, kVeryLongFrameMilliseconds);
}

} // namespace

} // namespace LongFrameTestFile
