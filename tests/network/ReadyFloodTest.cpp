// A player that asks for the initial world (twelve bytes) again and again, through real
// sockets on loopback: the host owes each player one world after its join and after each
// level switch of the host's, and answers a repeat only within the allowance of the
// player's address. The player is a raw connection from an address of its own, so that
// what the host sends it can be counted byte by byte; the host's allowances run on the
// test's clock, so the bounds do not depend on the machine's speed.
#include "AttackSupport.h"
#include "NetTestSupport.h"

#include "framework/CurrentLevel.h"
#include "framework/GameObject.h"
#include "framework/Layer.h"
#include "framework/Level.h"
#include "network/NetObjectService.h"
#include "network/RelayBudget.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <list>
#include <map>
#include <string>

namespace {

using Core::SmartPointer;
using Kelvane::GameObject;
using NetTest::ByteVector;
using NetTest::HostRunner;
using NetTest::kOwedMilliseconds;
using NetTest::Peer;
using NetTest::RawStream;
using NetTest::UpdateUntil;

// Enough networked objects that a world is a few hundred times the request for it.
constexpr int kSharedObjects = 100;

// What the host sent a raw player: its initial worlds, and the refusals its notices counted.
struct Heard {
    std::size_t worlds = 0;
    std::size_t worldBytes = 0;
    std::uint32_t refusals = 0;
};

Heard ReadHeard(const ByteVector& bytes) {
    Heard heard;
    const std::string prefix = Kelvane::KelNet::kRelayRefusalNotice;
    std::size_t at = 0;
    while (bytes.size() - at >= static_cast<std::size_t>(Network::kFrameHeaderSize)) {
        const std::int32_t messageId = Network::ReadInt32(bytes.data() + at);
        const std::int32_t length = Network::ReadInt32(bytes.data() + at + 4);
        if (length < Network::kFrameHeaderSize || bytes.size() - at < static_cast<std::size_t>(length)) break;
        const std::uint8_t* payload = bytes.data() + at + Network::kFrameHeaderSize;
        const std::size_t size = static_cast<std::size_t>(length - Network::kFrameHeaderSize);
        if (messageId == Kelvane::kMessageInitialWorld) {
            ++heard.worlds;
            heard.worldBytes += size;
        } else if (messageId == Kelvane::kMessageText && size > 8) {
            const std::string text(reinterpret_cast<const char*>(payload) + 8, strnlen(
                reinterpret_cast<const char*>(payload) + 8, size - 8));
            if (text.compare(0, prefix.size(), prefix) == 0) {
                heard.refusals += static_cast<std::uint32_t>(std::strtoul(text.c_str() + prefix.size(), nullptr, 10));
            }
        }
        at += static_cast<std::size_t>(length);
    }
    return heard;
}

ByteVector Readies(std::uint32_t playerId, std::size_t count) {
    ByteVector one(4);
    Kelvane::WriteUInt32LE(one.data(), playerId);
    const ByteVector frame = NetTest::RawFrame(Kelvane::kMessageClientReady, 12, one);
    ByteVector bytes;
    bytes.reserve(frame.size() * count);
    for (std::size_t index = 0; index < count; ++index) bytes.insert(bytes.end(), frame.begin(), frame.end());
    return bytes;
}

class ReadyFloodTest : public NetTest::NetworkSessionTest {
protected:
    void SetUp() override {
        NetworkSessionTest::SetUp();
        for (int i = 0; i < 2; ++i) {
            m_Layers.emplace_back(new Kelvane::Layer());
            m_Level.AppendLayer(*m_Layers.back());
        }
        Kelvane::SetCurrentLevel(&m_Level);
        m_Host.Net().SetNetObjects(&m_HostObjects);
        m_HostObjects.AddBaseNetObject(Named(0.0f).Get(), "Ball");
        ASSERT_TRUE(m_Host.Start("", 8));
        m_Address = m_Host.GetAddress();
        m_Host.Run([this](Kelvane::KelNet& net) {
            net.SetJoinRate(1000.0, 1000.0);
            net.SetClock([this] { return m_Now.load(); });
            // The raw players answer no ping, and the test's clock moves by whole seconds:
            // no silence may drop them while their allowances are measured.
            net.SetSilenceLimit(NetTest::kNeverSilent);
            return true;
        });
        for (int index = 0; index < kSharedObjects; ++index) HostShares(static_cast<float>(index));
        m_WorldBytes = m_Host.Run([this](Kelvane::KelNet&) {
            std::vector<std::uint8_t> world;
            m_HostObjects.GetRegistry().WriteInitialWorld(world);
            return world.size();
        });
        ASSERT_GT(m_WorldBytes, 100u * 12u);
    }
    void TearDown() override {
        m_Bob.net.NetworkShutdown();
        m_Carol.net.NetworkShutdown();
        m_Host.Stop();
        m_Shared.clear();
        m_Host.Net().NetworkShutdown();
        for (auto& layer : m_Layers) layer->TearDown();
        Kelvane::SetCurrentLevel(nullptr);
    }
    static SmartPointer<GameObject> Named(float x) {
        SmartPointer<GameObject> object(new GameObject());
        object->SetName("ball");
        object->SetPositionXY(x, 0.0f);
        return object;
    }
    void HostShares(float x) {
        m_Shared.push_back(Named(x));
        GameObject* object = m_Shared.back().Get();
        object->SetBaseNetworkName("Ball");
        EXPECT_TRUE(m_Host.Run([&](Kelvane::KelNet& net) { return m_HostObjects.AddNetObject(net, *object, 0, nullptr); }));
    }
    void SetAllowance(double bytesPerSecond, double burstBytes) {
        m_Host.Run([=](Kelvane::KelNet& net) {
            net.SetRelayRate(bytesPerSecond, burstBytes);
            return true;
        });
    }
    // Bob and Carol, honest players on 127.0.0.1.
    void JoinHonestPlayers() {
        ASSERT_TRUE(m_Bob.StartClient());
        ASSERT_TRUE(m_Carol.StartClient());
        ASSERT_TRUE(m_Bob.net.JoinNetworkGame("bob", m_Address, ""));
        ASSERT_TRUE(m_Carol.net.JoinNetworkGame("carol", m_Address, ""));
        ASSERT_TRUE(UpdateUntil({&m_Bob.net, &m_Carol.net}, [&] { return m_Bob.net.GetAllPlayers()->GetSize() >= 3; }));
    }
    // A player of a raw connection from the stranger address `machine`; its ID.
    std::uint32_t JoinRaw(RawStream& raw, std::uint32_t machine, const char* name) {
        EXPECT_TRUE(raw.Connect(m_Address, NetTest::StrangerAddress(machine), kOwedMilliseconds));
        EXPECT_TRUE(raw.SendAll(NetTest::JoinFrame("", name)));
        std::int32_t id = -1;
        EXPECT_TRUE(raw.WaitJoinReply(id, kOwedMilliseconds));
        EXPECT_GE(id, 0);
        return static_cast<std::uint32_t>(id);
    }
    // Reads what the host sends `raw` until it has answered or refused `asked` readies.
    // The clock moves on a notice interval each pass, so that each refusal is told (the
    // allowances of these tests refill nothing, whatever the clock).
    bool AllAccountedFor(RawStream& raw, std::size_t asked) {
        return UpdateUntil({&m_Bob.net, &m_Carol.net}, [&] {
            raw.PollClosed(1);
            const Heard heard = ReadHeard(raw.GetReceived());
            if (heard.worlds + heard.refusals >= asked) return true;
            m_Now.store(m_Now.load() + Kelvane::RelayBudget::kNoticeMilliseconds);
            return false;
        });
    }

    Kelvane::Level m_Level;
    std::vector<SmartPointer<Kelvane::Layer>> m_Layers;
    Kelvane::NetObjectService m_HostObjects;
    std::list<SmartPointer<GameObject>> m_Shared;
    HostRunner m_Host;
    Peer m_Bob, m_Carol;
    Network::NetworkAddress m_Address;
    std::size_t m_WorldBytes = 0;
    std::atomic<double> m_Now{0.0};
};

// The flood of the issue in small: thousands of readies written at once. The flooder gets
// the world it is owed and what its allowance holds; the others' texts and a new join go
// through meanwhile.
TEST_F(ReadyFloodTest, AReadyFloodGetsTheFlooderItsAllowanceAndLeavesTheOthersAlone) {
    ASSERT_NO_FATAL_FAILURE(JoinHonestPlayers());
    // A burst of three and a half worlds that never refills: three repeats at most.
    const double burst = 3.5 * static_cast<double>(m_WorldBytes);
    SetAllowance(0.0, burst);
    RawStream flooder;
    const std::uint32_t flooderId = JoinRaw(flooder, 7, "flooder");
    constexpr std::size_t kReadies = 3000;
    ASSERT_TRUE(flooder.SendAll(Readies(flooderId, kReadies), kOwedMilliseconds));

    // Behind the flood: Bob's texts, private to Carol and to everybody, and a new player.
    Kelvane::KelPlayer* carol = m_Bob.net.FindPlayerByID(m_Carol.net.GetLocalPlayer()->GetID());
    ASSERT_NE(carol, nullptr);
    ASSERT_TRUE(m_Bob.net.SendTextMessageToPlayer(true, "to carol", carol, false));
    ASSERT_TRUE(m_Bob.net.SendTextMessage(true, "to all", false));
    const NetTest::JoinOutcome join = NetTest::TimedJoin(m_Address, "", kOwedMilliseconds);
    EXPECT_TRUE(join.joined);
    EXPECT_EQ(join.attempts, 1);
    ASSERT_TRUE(UpdateUntil({&m_Bob.net, &m_Carol.net}, [&] { return m_Carol.notes.Of("text").size() == 2; }));
    EXPECT_EQ(m_Carol.notes.Of("text")[0].text, "to carol");
    EXPECT_EQ(m_Carol.notes.Of("text")[1].text, "to all");

    ASSERT_TRUE(AllAccountedFor(flooder, kReadies)) << ReadHeard(flooder.GetReceived()).worlds << " worlds, "
                                                    << ReadHeard(flooder.GetReceived()).refusals << " refusals";
    const Heard heard = ReadHeard(flooder.GetReceived());
    std::printf("[ready flood] %zu readies (%zu bytes): %zu worlds of %zu bytes answered, %u refused\n", kReadies,
                kReadies * 12, heard.worlds, m_WorldBytes, heard.refusals);
    EXPECT_EQ(heard.worlds + heard.refusals, kReadies);
    // The world it was owed, and what the allowance held.
    EXPECT_LE(static_cast<double>(heard.worldBytes), static_cast<double>(m_WorldBytes) + burst);
    EXPECT_EQ(heard.worlds, 4u);
    // The host keeps a mark for each present player at most.
    EXPECT_LE(m_Host.Run([this](Kelvane::KelNet&) { return m_HostObjects.GetWorldLedger().GetSize(); }),
              m_Host.PlayerCount());
}

// A machine that leaves and joins again at the join limit, asking for its world each time:
// only its first join's world is free; each later one is charged to its address's
// allowance as a repeat is, so the loop draws no more than the allowance holds.
TEST_F(ReadyFloodTest, ARejoinLoopDrawsNoMoreWorldsThanItsAllowanceHolds) {
    m_Host.Run([](Kelvane::KelNet& net) {
        net.SetJoinRate(2.0, 4.0);  // the host's own limit
        return true;
    });
    // Two and a half worlds saved up, refilling nothing (the clock moves on a notice
    // interval at each look at what was heard): two charged worlds, then none.
    const double world = static_cast<double>(m_WorldBytes);
    SetAllowance(0.0, 2.5 * world);
    constexpr int kJoins = 12;
    std::size_t worlds = 0, worldBytes = 0;
    const double startedAt = m_Now.load();
    for (int join = 0; join < kJoins; ++join) {
        RawStream raw;
        const std::uint32_t id = JoinRaw(raw, 13, ("loop" + std::to_string(join)).c_str());
        ASSERT_TRUE(raw.SendAll(Readies(id, 1)));
        ASSERT_TRUE(AllAccountedFor(raw, 1)) << "join " << join;
        const Heard heard = ReadHeard(raw.GetReceived());
        worlds += heard.worlds;
        worldBytes += heard.worldBytes;
        raw.Close();
        ASSERT_TRUE(UpdateUntil({}, [&] { return m_Host.PlayerCount() == 1; })) << "join " << join;
        // The next join comes as soon as the join limit lets it.
        m_Now.store(m_Now.load() + 500.0);
    }
    const double seconds = (m_Now.load() - startedAt) / 1000.0;
    std::printf("[rejoin loop] %d joins in %.1f s of the host's clock drew %zu worlds (%zu bytes of %zu each)\n",
                kJoins, seconds, worlds, worldBytes, m_WorldBytes);
    // The first join's world, free, then what the allowance held.
    EXPECT_LE(static_cast<double>(worldBytes), world + 2.5 * world);
    EXPECT_EQ(worlds, 3u);
}

// When a world is owed, step by step: each case sends one ready (or switches the host's
// level) and says whether the player gets a world for it. The allowance saves up one
// byte and refills nothing: its first repeat goes on the full allowance, and then none.
TEST_F(ReadyFloodTest, AWorldIsOwedAfterAJoinAndAfterEachLevelSwitchOfTheHost) {
    SetAllowance(0.0, 1.0);
    RawStream first, second;
    const std::uint32_t firstId = JoinRaw(first, 11, "first");
    const struct {
        const char* what;
        RawStream* player;
        bool levelSwitch;
        bool world;
    } steps[] = {
        {"the first ready after the join", &first, false, true},
        {"a repeat on the full allowance", &first, false, true},
        {"a repeat on the spent allowance", &first, false, false},
        {"the first ready after the host's level switch", &first, true, true},
        {"a repeat after it", &first, false, false},
        // Its machine has had a join's world: this one is charged, and the allowance is spent.
        {"another player of the same machine: its first", &second, false, false},
        {"the first ready after the next level switch, owed to both", &second, true, true},
        {"its repeat", &second, false, false},
    };
    std::uint32_t secondId = 0;
    std::map<RawStream*, std::size_t> asked;
    for (const auto& step : steps) {
        if (step.player == &second && secondId == 0) secondId = JoinRaw(second, 11, "second");
        if (step.levelSwitch) {
            m_Host.Run([](Kelvane::KelNet& net) {
                net.LevelSwitchStarting();
                net.LevelSwitchDone();
                return true;
            });
        }
        const std::size_t worldsBefore = ReadHeard(step.player->GetReceived()).worlds;
        ASSERT_TRUE(step.player->SendAll(Readies(step.player == &first ? firstId : secondId, 1))) << step.what;
        ASSERT_TRUE(AllAccountedFor(*step.player, ++asked[step.player])) << step.what;
        EXPECT_EQ(ReadHeard(step.player->GetReceived()).worlds - worldsBefore, step.world ? 1u : 0u) << step.what;
    }
}

} // namespace
