// The host's relay of players' texts and data through real sessions on loopback: a message
// as large as a host takes goes to twenty players whatever its cost against the burst, a
// refused relay is told to its sender (and written to the host's log), and nothing of the
// relay budget outlives the session.
#include "NetTestSupport.h"
#include "network/RelayBudget.h"
#include "network/RelayRefusalLog.h"
#include "network/engine/NetworkFrame.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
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
        // Every test client joins from 127.0.0.1, as fast as it can.
        m_Host->Run([](Kelvane::KelNet& net) {
            net.SetJoinRate(1000.0, 1000.0);
            return true;
        });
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

    // The host's allowances run on the test's clock from here on, in milliseconds. Its
    // players answer pings only when the test updates them, and the clock moves by whole
    // seconds: no silence may drop them while their allowances are measured.
    void UseTestClock() {
        m_Host->Run([this](Kelvane::KelNet& net) {
            net.SetClock([this] { return m_Now.load(); });
            net.SetSilenceLimit(NetTest::kNeverSilent);
            return true;
        });
    }
    std::vector<std::string> DataOf(Peer& peer) {
        std::vector<std::string> data;
        for (const NetTest::Seen& seen : peer.notes.Of("data")) data.push_back(seen.data);
        return data;
    }

    std::unique_ptr<HostRunner> m_Host;
    std::vector<std::unique_ptr<Peer>> m_Clients;
    std::uint32_t m_HostId = 0;
    std::atomic<double> m_Now{0.0};
};

// A data message from `senderId` to every player, as large as a host takes.
std::vector<std::uint8_t> LargestData(std::uint32_t senderId, std::int32_t value) {
    const std::size_t size = static_cast<std::size_t>(Network::kMaxFrameIntoHost - Network::kFrameHeaderSize);
    std::vector<std::uint8_t> payload(size);
    Kelvane::WriteUInt32LE(payload.data(), senderId);
    Kelvane::WriteUInt32LE(payload.data() + 4, Kelvane::kAllPlayersGroupId);
    Kelvane::WriteUInt32LE(payload.data() + 8, static_cast<std::uint32_t>(value));
    Kelvane::WriteUInt32LE(payload.data() + 12, static_cast<std::uint32_t>(size - 16));
    for (std::size_t index = 16; index < size; ++index) payload[index] = static_cast<std::uint8_t>(index * 7 % 251);
    return payload;
}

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

// The host's log lines of refusals in `log`, and the refusals they count, whoever's.
std::size_t LogLines(const std::string& log) {
    std::size_t lines = 0;
    for (std::size_t at = log.find("The host did not relay "); at != std::string::npos;
         at = log.find("The host did not relay ", at + 1)) {
        ++lines;
    }
    return lines;
}

std::uint32_t AllRefusalsLogged(const std::string& log) {
    const std::string start = "The host did not relay ";
    std::uint32_t count = 0;
    for (std::size_t at = log.find(start); at != std::string::npos; at = log.find(start, at + 1)) {
        count += static_cast<std::uint32_t>(std::strtoul(log.c_str() + at + start.size(), nullptr, 10));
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
    // The log keeps its own second, from when its first line was written: on a slow machine
    // that can end after Alice's second notice went, so the test waits until it holds nothing.
    const bool logged = Pump([&] {
        return m_Host->Run([](Kelvane::KelNet& net) { return net.GetRefusalLog().GetSize() == 0; });
    });
    const std::string log = testing::internal::GetCapturedStderr();
    ASSERT_TRUE(logged) << "the host still held refusals back from its log";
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
    // Allowances are kept by address, so a later player from the same machine inherits
    // whatever the table kept: at the end of a session it keeps nothing, however the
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
        // The long text goes on the full allowance of the clients' address; the next is refused.
        const std::string first(200, 'b');
        ASSERT_TRUE(Client(1).net.SendTextMessage(true, first.c_str(), false));
        ASSERT_TRUE(Client(1).net.SendTextMessage(true, "refused", false));
        ASSERT_TRUE(Pump([&] {
            const std::vector<NetTest::Seen> texts = Client(0).notes.Of("text");
            const auto isFirst = [&](const NetTest::Seen& text) { return text.text == first; };
            return std::any_of(texts.begin(), texts.end(), isFirst) && RefusalsToldTo(Client(1)) == 1;
        })) << ending.ending;
        EXPECT_EQ(BudgetSenders(), 2u) << ending.ending;  // the address's allowance, the player's refusal
        EXPECT_TRUE(m_Host->Run(ending.end)) << ending.ending;
        EXPECT_FALSE(m_Host->Run([](Kelvane::KelNet& net) { return net.IsHosting(); })) << ending.ending;
        EXPECT_EQ(BudgetSenders(), 0u) << ending.ending;
        Close();
    }
}

// A machine that joins, sends the largest message to twenty players and leaves, again and
// again, is held to one address's allowance: joining as a new player gives nothing back,
// and the joins themselves are limited, each one too many refused with an answer of its own.
// The host's allowances run on the test's clock, which moves 100 ms a round whatever the
// machine's speed, so the bound is exact.
TEST_F(RelaySessionTest, JoiningAgainAndAgainRenewsNoAllowance) {
    ASSERT_NO_FATAL_FAILURE(Open(20));
    UseTestClock();
    m_Host->Run([](Kelvane::KelNet& net) {
        net.SetJoinRate(Kelvane::KelNet::kDefaultJoinsPerSecond, Kelvane::KelNet::kDefaultJoinBurst);
        net.SetRelayRate(Kelvane::RelayBudget::kDefaultBytesPerSecond, Kelvane::RelayBudget::kDefaultBurstBytes);
        return true;
    });
    const Network::NetworkAddress address = m_Host->GetAddress();
    constexpr int kRounds = 100;
    constexpr double kRoundMilliseconds = 100.0;
    int joins = 0, refusedJoins = 0, notices = 0;
    std::uint32_t refusalsTold = 0;
    testing::internal::CaptureStderr();
    for (int round = 0; round < kRounds; ++round) {
        m_Now.store(m_Now.load() + kRoundMilliseconds);
        Peer sender;
        ASSERT_TRUE(sender.StartClient());
        if (!sender.net.JoinNetworkGame(("again" + std::to_string(round)).c_str(), address, "")) {
            ASSERT_FALSE(sender.notes.Of("reply").empty()) << "round " << round << " was not answered";
            EXPECT_EQ(sender.notes.Of("reply").back().value, Kelvane::kJoinTooOften) << "round " << round;
            ++refusedJoins;
            continue;
        }
        ++joins;
        const std::size_t before = Client(0).notes.Of("data").size();
        const std::vector<std::uint8_t> payload = LargestData(sender.net.GetLocalPlayer()->GetID(), round);
        ASSERT_TRUE(sender.net.Send(Kelvane::kMessageData, payload.data(), static_cast<std::uint32_t>(payload.size()),
                                    nullptr, true));
        // The host answers every message: the receivers have it, or the sender is told it was not relayed.
        std::vector<Kelvane::KelNet*> nets{&sender.net};
        for (const auto& client : m_Clients) nets.push_back(&client->net);
        ASSERT_TRUE(UpdateUntil(nets, [&] {
            return Client(0).notes.Of("data").size() > before || RefusalsToldTo(sender) > 0;
        })) << "round " << round;
        if (RefusalsToldTo(sender) > 0) ++notices;
        refusalsTold += RefusalsToldTo(sender);
        sender.net.NetworkShutdown();
    }
    // The host's log lines held back are due a line interval later, with the host's next frame.
    m_Now.store(m_Now.load() + Kelvane::RelayRefusalLog::kLineMilliseconds);
    // Every relayed message reached every receiver whole: the host's own text comes after them.
    ASSERT_TRUE(m_Host->Run([](Kelvane::KelNet& net) { return net.SendTextMessage(true, "end", false); }));
    ASSERT_TRUE(Pump([&] {
        for (const auto& client : m_Clients) {
            if (client->notes.Of("text").empty()) return false;
        }
        return true;
    }));
    const std::string log = testing::internal::GetCapturedStderr();
    const std::size_t relayed = Client(0).notes.Of("data").size();
    for (std::size_t index = 1; index < m_Clients.size(); ++index) {
        EXPECT_EQ(DataOf(Client(index)), DataOf(Client(0))) << "player " << index;
    }
    // What one address may have relayed in the time the rounds took, plus one burst: the
    // larger of the burst and one message's cost (20 receivers, the sender and the host).
    const double cost = static_cast<double>(LargestData(0, 0).size()) * 22.0;
    const double seconds = kRounds * kRoundMilliseconds / 1000.0;
    const double limit = Kelvane::RelayBudget::kDefaultBytesPerSecond * seconds +
                         std::max(Kelvane::RelayBudget::kDefaultBurstBytes, cost);
    std::printf("[rejoin] %d joins, %d refused; %zu messages relayed (%.0f bytes charged) of a limit of %.0f; "
                "%d senders told\n",
                joins, refusedJoins, relayed, relayed * cost, limit, notices);
    EXPECT_LE(relayed * cost, limit);
    EXPECT_GE(relayed, 1u);
    EXPECT_EQ(relayed + static_cast<std::size_t>(notices), static_cast<std::size_t>(joins));
    // A few joins a second, a handful at once.
    EXPECT_LE(joins, static_cast<int>(Kelvane::KelNet::kDefaultJoinBurst +
                                      Kelvane::KelNet::kDefaultJoinsPerSecond * seconds));
    EXPECT_GT(refusedJoins, 0);
    // Every player is new, the machine the same: one log line a second for it, which
    // counts every refusal its players were told of.
    EXPECT_LE(LogLines(log), static_cast<std::size_t>(seconds) + 1) << log;
    EXPECT_EQ(AllRefusalsLogged(log), refusalsTold) << log;
}

// What a player sends the host's own player reaches the host's application through the
// same allowance as a relay, and the sender is told of what was not passed on.
TEST_F(RelaySessionTest, AFlooderOfTheHostsOwnPlayerIsHeldToItsAllowance) {
    ASSERT_NO_FATAL_FAILURE(Open(1));
    UseTestClock();
    Peer& flooder = Client(0);
    Kelvane::KelPlayer* hostPlayer = flooder.net.FindPlayerByID(m_HostId);
    ASSERT_NE(hostPlayer, nullptr);
    constexpr double kBurst = 20000.0;
    constexpr int kMessages = 50;
    const std::string text(4000, 'f');
    const struct {
        const char* what;
        double cost;  // what the host charges for one message
        std::function<bool()> send;
        const char* kind;  // what the host's application hears
    } floods[] = {
        {"texts to the host's player", 8.0 + text.size() + 1,
         [&] { return flooder.net.SendTextMessageToPlayer(true, text.c_str(), hostPlayer, false); }, "text"},
        // To everybody: the flooder's own copy and the host's application.
        {"data to everybody", 2.0 * (16 + text.size()),
         [&] {
             std::vector<std::uint8_t> payload(16 + text.size());
             Kelvane::WriteUInt32LE(payload.data(), flooder.net.GetLocalPlayer()->GetID());
             Kelvane::WriteUInt32LE(payload.data() + 4, Kelvane::kAllPlayersGroupId);
             Kelvane::WriteUInt32LE(payload.data() + 8, 7u);
             Kelvane::WriteUInt32LE(payload.data() + 12, static_cast<std::uint32_t>(text.size()));
             std::memcpy(payload.data() + 16, text.data(), text.size());
             return flooder.net.Send(Kelvane::kMessageData, payload.data(), static_cast<std::uint32_t>(payload.size()),
                                     nullptr, true);
         },
         "data"},
    };
    for (const auto& flood : floods) {
        // The clock stands still during the flood: the allowance holds its burst, no more.
        m_Host->Run([&](Kelvane::KelNet& net) {
            net.SetRelayRate(1000.0, kBurst);
            return true;
        });
        flooder.notes.Clear();
        m_Host->GetNotes().Clear();
        for (int message = 0; message < kMessages; ++message) ASSERT_TRUE(flood.send()) << flood.what;
        const auto heard = [&] { return m_Host->GetNotes().Of(flood.kind).size(); };
        // The first refusal is told at once; the later ones a notice interval later by the
        // test's clock, which moves on by that much each pass until every message is
        // accounted for (the allowance refills meanwhile, and the bound counts it).
        ASSERT_TRUE(Pump([&] { return RefusalsToldTo(flooder) >= 1; })) << flood.what;
        double elapsed = 0.0;
        ASSERT_TRUE(Pump([&] {
            if (heard() + RefusalsToldTo(flooder) == kMessages) return true;
            elapsed += Kelvane::RelayBudget::kNoticeMilliseconds;
            m_Now.store(m_Now.load() + Kelvane::RelayBudget::kNoticeMilliseconds);
            return false;
        })) << flood.what << ": the host's application heard " << heard() << ", " << RefusalsToldTo(flooder)
            << " refusals told";
        std::printf("[host flood] %s: the host's application heard %zu of %d\n", flood.what, heard(), kMessages);
        EXPECT_LE(heard() * flood.cost, kBurst + 1000.0 * elapsed / 1000.0 + flood.cost) << flood.what;
        EXPECT_GE(heard(), 1u) << flood.what;
    }
}

} // namespace
