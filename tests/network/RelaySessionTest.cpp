// The host's relay of players' texts and data through real sessions on loopback: a message
// as large as a host takes goes to twenty players whatever its cost against the burst, a
// refused relay is told to its sender (and written to the host's log), and nothing of the
// relay budget outlives the session.
#include "NetTestSupport.h"
#include "network/RelayBudget.h"
#include "network/engine/NetworkFrame.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

namespace {

using NetTest::HostRunner;
using NetTest::Peer;
using NetTest::UpdateUntil;

class RelaySessionTest : public NetTest::NetworkSessionTest {
protected:
    void TearDown() override { Close(); }

    // A host for up to 32 players, and `clients` joined players that know every player.
    void Open(std::size_t clients) {
        m_Host = std::make_unique<HostRunner>();
        ASSERT_TRUE(m_Host->Start("", 32));
        const Network::NetworkAddress address = m_Host->GetAddress();
        m_HostId = m_Host->Run([](Kelvane::KelNet& net) { return net.GetLocalPlayer()->GetID(); });
        for (std::size_t index = 0; index < clients; ++index) {
            m_Clients.push_back(std::make_unique<Peer>());
            ASSERT_TRUE(m_Clients.back()->StartClient());
            const std::string name = "player" + std::to_string(index);
            ASSERT_TRUE(m_Clients.back()->net.JoinNetworkGame(name.c_str(), address, ""));
        }
        ASSERT_TRUE(Pump([&] {
            for (const auto& client : m_Clients) {
                if (client->net.GetAllPlayers()->GetSize() != clients + 1) return false;
            }
            return true;
        }));
        for (const auto& client : m_Clients) client->notes.Clear();
        m_Host->GetNotes().Clear();
    }
    void Close() {
        for (const auto& client : m_Clients) client->net.NetworkShutdown();
        m_Clients.clear();
        if (!m_Host) return;
        m_Host->Stop();
        m_Host->Net().NetworkShutdown();
        m_Host.reset();
    }
    bool Pump(const std::function<bool()>& condition, double timeout = 30000) {
        std::vector<Kelvane::KelNet*> nets;
        for (const auto& client : m_Clients) nets.push_back(&client->net);
        return UpdateUntil(nets, condition, timeout);
    }
    Peer& Client(std::size_t index) { return *m_Clients[index]; }
    std::uint32_t IdOf(std::size_t index) { return Client(index).net.GetLocalPlayer()->GetID(); }
    std::size_t BudgetSenders() {
        return m_Host->Run([](Kelvane::KelNet& net) { return net.GetRelayBudget().GetSize(); });
    }
    // The refusals the host's notices to a client have counted so far.
    std::uint32_t RefusalsToldTo(Peer& peer) {
        const std::string prefix = Kelvane::KelNet::kRelayRefusalNotice;
        std::uint32_t count = 0;
        for (const NetTest::Seen& text : peer.notes.Of("text")) {
            if (text.playerId != m_HostId || text.text.compare(0, prefix.size(), prefix) != 0) continue;
            count += static_cast<std::uint32_t>(std::strtoul(text.text.c_str() + prefix.size(), nullptr, 10));
        }
        return count;
    }

    std::unique_ptr<HostRunner> m_Host;
    std::vector<std::unique_ptr<Peer>> m_Clients;
    std::uint32_t m_HostId = 0;
};

// The refusals of one player that the host's log lines count in `log`.
std::uint32_t RefusalsLogged(const std::string& log, std::uint32_t playerId) {
    const std::string start = "The host did not relay ";
    std::uint32_t count = 0;
    for (std::size_t at = log.find(start); at != std::string::npos; at = log.find(start, at + 1)) {
        char* end = nullptr;
        const unsigned long refused = std::strtoul(log.c_str() + at + start.size(), &end, 10);
        const std::string whose = " of player " + std::to_string(playerId) + ":";
        const std::size_t named = log.find(whose, static_cast<std::size_t>(end - log.c_str()));
        if (named != std::string::npos && named < log.find('\n', at)) count += static_cast<std::uint32_t>(refused);
    }
    return count;
}

TEST_F(RelaySessionTest, TheLargestDataMessageAPlayerMaySendReachesTwentyPlayers) {
    ASSERT_NO_FATAL_FAILURE(Open(21));
    const std::uint32_t senderId = IdOf(0);
    // One frame of the most a host takes from a player, to every player: the sender is a
    // member too, so the host sends 21 copies, more than the burst of a quiet sender.
    const std::size_t size = static_cast<std::size_t>(Network::kMaxFrameIntoHost - Network::kFrameHeaderSize);
    ASSERT_GT(static_cast<double>(size * 21), Kelvane::RelayBudget::kDefaultBurstBytes);
    std::vector<std::uint8_t> payload(size);
    Kelvane::WriteUInt32LE(payload.data(), senderId);
    Kelvane::WriteUInt32LE(payload.data() + 4, Kelvane::kAllPlayersGroupId);
    Kelvane::WriteUInt32LE(payload.data() + 8, 53u);
    Kelvane::WriteUInt32LE(payload.data() + 12, static_cast<std::uint32_t>(size - 16));
    for (std::size_t index = 16; index < size; ++index) payload[index] = static_cast<std::uint8_t>(index * 7 % 251);
    const std::string data(payload.begin() + 16, payload.end());
    ASSERT_TRUE(Client(0).net.Send(Kelvane::kMessageData, payload.data(), static_cast<std::uint32_t>(size), nullptr,
                                   true));

    EXPECT_TRUE(Pump([&] {
        for (std::size_t index = 1; index < m_Clients.size(); ++index) {
            if (Client(index).notes.Of("data").empty()) return false;
        }
        return true;
    }));
    for (std::size_t index = 1; index < m_Clients.size(); ++index) {
        const std::vector<NetTest::Seen> received = Client(index).notes.Of("data");
        ASSERT_EQ(received.size(), 1u) << "player " << index;
        EXPECT_EQ(received[0].playerId, senderId) << "player " << index;
        EXPECT_EQ(received[0].value, 53) << "player " << index;
        EXPECT_TRUE(received[0].data == data) << "player " << index << " had " << received[0].data.size() << " bytes";
    }
    EXPECT_EQ(m_Host->GetNotes().Of("data").size(), 1u);
    EXPECT_EQ(RefusalsToldTo(Client(0)), 0u);
}

TEST_F(RelaySessionTest, ARefusedRelayIsToldToItsSenderAndLoggedByTheHost) {
    ASSERT_NO_FATAL_FAILURE(Open(2));
    Peer& alice = Client(0);
    Peer& bob = Client(1);
    // No refill, and a burst that one long text to both players outgrows: that text goes
    // on the full allowance, and every later one of Alice's is refused.
    ASSERT_TRUE(m_Host->Run([](Kelvane::KelNet& net) {
        net.SetRelayRate(0.0, 1000.0);
        return true;
    }));
    testing::internal::CaptureStderr();
    ASSERT_TRUE(alice.net.SendTextMessage(true, std::string(600, 'a').c_str(), false));
    ASSERT_TRUE(Pump([&] { return bob.notes.Of("text").size() == 1; }));
    for (const char* text : {"second", "third", "fourth"}) ASSERT_TRUE(alice.net.SendTextMessage(true, text, false));
    // The first refusal is told at once; the later ones, told at most once a second, come
    // with a following notice.
    const bool told = Pump([&] { return RefusalsToldTo(alice) >= 3; });
    const std::string log = testing::internal::GetCapturedStderr();
    ASSERT_TRUE(told) << RefusalsToldTo(alice) << " refusals told";
    EXPECT_EQ(RefusalsToldTo(alice), 3u);
    EXPECT_EQ(RefusalsLogged(log, IdOf(0)), 3u) << log;
    // Only the host tells Alice anything, and Bob had the first text alone.
    for (const NetTest::Seen& text : alice.notes.Of("text")) EXPECT_EQ(text.playerId, m_HostId) << text.text;
    ASSERT_EQ(bob.notes.Of("text").size(), 1u);
    EXPECT_EQ(bob.notes.Of("text")[0].text, std::string(600, 'a'));
    EXPECT_EQ(RefusalsToldTo(bob), 0u);
}

TEST_F(RelaySessionTest, NothingOfTheBudgetOutlivesTheSession) {
    // Player IDs are never reused by a host's process, so what a later player could inherit
    // is whatever the table kept: at the end of a session it keeps nothing, however the
    // session ends, though players with allowances spent were still in it.
    const struct {
        const char* ending;
        bool (*end)(Kelvane::KelNet&);
    } endings[] = {
        {"the host's own player leaves", [](Kelvane::KelNet& net) { return net.PlayerLeft(net.GetLocalPlayer()); }},
        {"the host shuts its network down", [](Kelvane::KelNet& net) { return net.NetworkShutdown(); }},
    };
    for (const auto& ending : endings) {
        ASSERT_NO_FATAL_FAILURE(Open(2));
        ASSERT_TRUE(m_Host->Run([](Kelvane::KelNet& net) {
            net.SetRelayRate(0.0, 100.0);
            return true;
        }));
        ASSERT_TRUE(Client(0).net.SendTextMessage(true, "first", false));
        ASSERT_TRUE(Client(1).net.SendTextMessage(true, std::string(200, 'b').c_str(), false));
        ASSERT_TRUE(Client(1).net.SendTextMessage(true, "refused", false));
        ASSERT_TRUE(Pump([&] {
            const std::vector<NetTest::Seen> texts = Client(1).notes.Of("text");
            const auto first = [](const NetTest::Seen& text) { return text.text == "first"; };
            return std::any_of(texts.begin(), texts.end(), first) && RefusalsToldTo(Client(1)) == 1;
        })) << ending.ending;
        EXPECT_EQ(BudgetSenders(), 2u) << ending.ending;
        EXPECT_TRUE(m_Host->Run(ending.end)) << ending.ending;
        EXPECT_FALSE(m_Host->Run([](Kelvane::KelNet& net) { return net.IsHosting(); })) << ending.ending;
        EXPECT_EQ(BudgetSenders(), 0u) << ending.ending;
        Close();
    }
}

} // namespace
