// A player that vanishes without closing its connection leaves within the silence limit:
// one whose program is stopped (a client process held by SIGSTOP), and everyone of a
// session whose link goes dead (the loopback link of a network namespace of the test's
// own, taken down). The host drops the silent player as if its connection had closed and
// tells everybody; a client that hears nothing from its host leaves and says so; the name
// is free again at once. On the facade's own clock, both happen at the limit exactly.
#include "NetTestSupport.h"
#include "NetTwoProcessSupport.h"

#include <fcntl.h>
#include <net/if.h>
#include <sched.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>

namespace VanishedPlayerTestFile {

namespace {

using NetTest::HostRunner;
using NetTest::Peer;
using NetTest::UpdateUntil;

constexpr double kLimit = Kelvane::SilenceWatch::kDefaultLimitMilliseconds;
// Only bounds the waits for what must come: the drop is due at the limit; anything later
// than this is taken for never.
constexpr double kDropBound = kLimit + 30000.0;
constexpr int kNoNamespace = 77;

bool HasNote(NetTest::Notes& notes, const char* kind, std::uint32_t playerId) {
    for (const NetTest::Seen& seen : notes.Of(kind)) {
        if (seen.playerId == playerId) return true;
    }
    return false;
}

class VanishedPlayerTest : public NetTest::NetworkSessionTest {};

TEST_F(VanishedPlayerTest, AStoppedPlayerIsDroppedWithinTheLimitAndItsNameIsFreeAtOnce) {
    HostRunner host;
    ASSERT_TRUE(host.Start("", 4));
    const Network::NetworkAddress hostAddress = host.GetAddress();
    Peer alice;
    ASSERT_TRUE(alice.StartClient());
    ASSERT_TRUE(alice.net.JoinNetworkGame("alice", hostAddress, ""));

    NetTest::PeerGroup peers;
    NetTest::PeerProcess& bob = peers.Start(
        "bob", {"client", std::to_string(NetTest::AnnouncementPort()), "-", "bob", std::to_string(hostAddress.GetPort())});
    const NetTest::Words id = peers.WaitFor(bob, "id");
    ASSERT_EQ(id.size(), 2u);
    const std::uint32_t bobId = static_cast<std::uint32_t>(std::stoul(id[1]));
    ASSERT_TRUE(UpdateUntil({&alice.net}, [&] { return alice.net.FindPlayerByID(bobId) != nullptr; }));

    // A frame that stands still for half the limit (a level load) keeps the player.
    bob.Send("stall " + std::to_string(static_cast<int>(kLimit / 2)));
    ASSERT_TRUE(peers.Saw(bob, "stalled"));
    ASSERT_TRUE(UpdateUntil({&alice.net}, [&] { return host.PlayerCount() == 3; }));
    EXPECT_FALSE(HasNote(host.GetNotes(), "player-", bobId));
    EXPECT_EQ(bob.Find("ended"), nullptr);

    // Stopped: its connection stays open and its kernel still takes what it is sent.
    const double stoppedAt = host.Run([](Kelvane::KelNet& net) { return net.Now(); });
    ASSERT_EQ(kill(bob.GetPid(), SIGSTOP), 0);
    const bool dropped = UpdateUntil(
        {&alice.net}, [&] { return HasNote(host.GetNotes(), "player-", bobId); }, kDropBound);
    const double droppedAfter = host.Run([](Kelvane::KelNet& net) { return net.Now(); }) - stoppedAt;
    std::printf("[vanish] a stopped player was dropped %.0f ms after it stopped (limit %.0f ms)\n", droppedAfter,
                kLimit);
    EXPECT_TRUE(dropped) << "the stopped player was never dropped";
    // Everybody is told, as of a closed connection.
    EXPECT_TRUE(UpdateUntil({&alice.net}, [&] {
        return HasNote(alice.notes, "player-", bobId) && alice.net.FindPlayerByID(bobId) == nullptr;
    }));
    EXPECT_EQ(host.PlayerCount(), 2u);

    // The name is free at once.
    Peer again;
    ASSERT_TRUE(again.StartClient());
    EXPECT_TRUE(again.net.JoinNetworkGame("bob", hostAddress, "")) << again.net.GetFailure().c_str();

    // Woken, the stopped player finds its session over: the host closed its connection.
    ASSERT_EQ(kill(bob.GetPid(), SIGCONT), 0);
    EXPECT_TRUE(peers.Saw(bob, "ended"));
    EXPECT_FALSE(alice.net.FindPlayerByID(bobId) != nullptr);
    peers.ExpectCleanExits();
    again.net.NetworkShutdown();
    alice.net.NetworkShutdown();
    host.Stop();
    host.Net().NetworkShutdown();
}

// On the facade's own clock, moved by the test, a silent side is gone exactly when the
// silence reaches the limit, whatever the machine's speed: the host drops a player that
// is joined but never updated (its kernel takes the pings; nobody answers them), and a
// player whose host stopped updating leaves it. Their socket threads would keep the pings
// going while their frames stand still, as a level load's do; told not to, they are as
// silent as stopped programs, without a second process whose clock the test cannot move.
TEST_F(VanishedPlayerTest, OnTheFacadesClockASilentSideIsGoneAtTheLimitAndNotBefore) {
    constexpr double kStep = 250.0;
    std::atomic<double> now{0.0};
    HostRunner host;
    ASSERT_TRUE(host.Start("", 4));
    // A host frame has run after a change of the clock once two pieces of work have run
    // on the host's thread (each runs between two frames).
    const auto hostFrame = [&host] {
        host.Run([](Kelvane::KelNet&) { return true; });
        host.Run([](Kelvane::KelNet&) { return true; });
    };
    // The host has run frames on a clock far ahead of the test's (as the engine's is after
    // a long run) before it takes the test's: the new clock's readings count from its own.
    host.Run([](Kelvane::KelNet& net) {
        net.SetClock([] { return 1.0e6; });
        return true;
    });
    hostFrame();
    host.Run([&now](Kelvane::KelNet& net) {
        net.SetClock([&now] { return now.load(); });
        return true;
    });
    const Network::NetworkAddress hostAddress = host.GetAddress();
    Peer frozen;
    ASSERT_TRUE(frozen.StartClient());
    ASSERT_TRUE(frozen.net.JoinNetworkGame("bob", hostAddress, ""));
    frozen.net.SetHeldFrameKeepAlive(false);
    const std::uint32_t frozenId = frozen.net.GetLocalPlayer()->GetID();
    hostFrame();
    ASSERT_EQ(host.PlayerCount(), 2u);
    double droppedAt = -1.0;
    for (double time = kStep; time <= kLimit + 40 * kStep && droppedAt < 0.0; time += kStep) {
        now.store(time);
        hostFrame();
        if (host.PlayerCount() == 1) droppedAt = time;
    }
    EXPECT_GE(droppedAt, kLimit) << "dropped before the limit";
    EXPECT_LE(droppedAt, kLimit + kStep) << "never dropped, or late";
    EXPECT_TRUE(HasNote(host.GetNotes(), "player-", frozenId));

    // The name is free at once; then the host's frame stops, and the player leaves it.
    Peer player;
    player.net.SetClock([&now] { return now.load(); });
    ASSERT_TRUE(player.StartClient());
    ASSERT_TRUE(player.net.JoinNetworkGame("bob", hostAddress, ""));
    host.Run([](Kelvane::KelNet& net) {
        net.SetHeldFrameKeepAlive(false);
        return true;
    });
    host.Stop();
    // What the host sent before it stopped is read, on an unchanged clock.
    Stopwatch settle;
    settle.Start();
    while (settle.GetElapsed() < 200.0) player.net.Update(1.0f / 60.0f);
    const double stoppedAt = now.load();
    double leftAfter = -1.0;
    for (double time = stoppedAt + kStep; time <= stoppedAt + kLimit + 40 * kStep && leftAfter < 0.0;
         time += kStep) {
        now.store(time);
        player.net.Update(1.0f / 60.0f);
        if (!player.notes.Of("ended").empty()) leftAfter = time - stoppedAt;
    }
    EXPECT_GE(leftAfter, kLimit) << "left before the limit";
    EXPECT_LE(leftAfter, kLimit + kStep) << "never left, or late";
    EXPECT_EQ(player.net.GetLocalPlayer(), nullptr);
    frozen.net.NetworkShutdown();
    host.Net().NetworkShutdown();
}

bool SetLoopbackUp(bool up) {
    const int control = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (control < 0) return false;
    ifreq request{};
    std::strncpy(request.ifr_name, "lo", IFNAMSIZ - 1);
    bool done = ioctl(control, SIOCGIFFLAGS, &request) == 0;
    if (up) {
        request.ifr_flags |= IFF_UP;
    } else {
        request.ifr_flags &= ~IFF_UP;
    }
    done = done && ioctl(control, SIOCSIFFLAGS, &request) == 0;
    close(control);
    return done;
}

int Failed(const char* what) {
    std::fprintf(stderr, "%s\n", what);
    return 1;
}

// A session in a network namespace of the calling thread's own whose link is cut: 0 when every side found
// the others gone within the bound, and the names joined again once the link was back.
int CutTheLink() {
    if (unshare(CLONE_NEWNET) != 0) return kNoNamespace;
    if (!SetLoopbackUp(true)) return Failed("the namespace's loopback link did not come up");
    PAL::RestrictSocketsToLoopback(true);
    HostRunner host;
    if (!host.Start("", 4)) return Failed("the host did not start");
    const Network::NetworkAddress hostAddress = host.GetAddress();
    const std::uint32_t hostId = host.Run([](Kelvane::KelNet& net) { return net.GetLocalPlayer()->GetID(); });
    Peer alice, bob;
    if (!alice.StartClient() || !alice.net.JoinNetworkGame("alice", hostAddress, "")) return Failed("alice did not join");
    if (!bob.StartClient() || !bob.net.JoinNetworkGame("bob", hostAddress, "")) return Failed("bob did not join");
    const std::uint32_t aliceId = alice.net.GetLocalPlayer()->GetID();
    const std::uint32_t bobId = bob.net.GetLocalPlayer()->GetID();
    if (!UpdateUntil({&alice.net, &bob.net}, [&] { return alice.net.FindPlayerByID(bobId) != nullptr; })) {
        return Failed("alice never heard of bob");
    }
    // Cut: nothing more goes anywhere, and no connection is closed.
    if (!SetLoopbackUp(false)) return Failed("the link could not be cut");
    const double cutAt = host.Run([](Kelvane::KelNet& net) { return net.Now(); });
    const bool gone = UpdateUntil(
        {&alice.net, &bob.net},
        [&] {
            return host.PlayerCount() == 1 && !alice.notes.Of("ended").empty() && !bob.notes.Of("ended").empty();
        },
        kDropBound);
    const double goneAfter = host.Run([](Kelvane::KelNet& net) { return net.Now(); }) - cutAt;
    std::printf("[vanish] with the link cut, the host and both players were apart %.0f ms after the cut (limit "
                "%.0f ms)\n",
                goneAfter, kLimit);
    if (!gone) {
        std::fprintf(stderr, "host players %zu, alice ended %zu, bob ended %zu\n", host.PlayerCount(),
                     alice.notes.Of("ended").size(), bob.notes.Of("ended").size());
        return Failed("the silent players were not dropped, or a player did not leave its silent host");
    }
    // The host told its application of both; each player was told its host left, then that
    // its session ended.
    if (!HasNote(host.GetNotes(), "player-", aliceId) || !HasNote(host.GetNotes(), "player-", bobId)) {
        return Failed("the host's application was not told of a drop");
    }
    for (Peer* player : {&alice, &bob}) {
        const std::vector<std::string> kinds = player->notes.Kinds();
        if (!HasNote(player->notes, "player-", hostId) || kinds.back() != "ended" ||
            player->net.GetLocalPlayer() != nullptr || player->net.IsNetworkGame()) {
            return Failed("a player that left its silent host was not told so, or is still in");
        }
    }
    // The link back, both names join again at once.
    if (!SetLoopbackUp(true)) return Failed("the link could not be restored");
    Peer aliceAgain, bobAgain;
    if (!aliceAgain.StartClient() || !aliceAgain.net.JoinNetworkGame("alice", hostAddress, "")) {
        return Failed("alice could not join again");
    }
    if (!bobAgain.StartClient() || !bobAgain.net.JoinNetworkGame("bob", hostAddress, "")) {
        return Failed("bob could not join again");
    }
    aliceAgain.net.NetworkShutdown();
    bobAgain.net.NetworkShutdown();
    alice.net.NetworkShutdown();
    bob.net.NetworkShutdown();
    host.Stop();
    host.Net().NetworkShutdown();
    return 0;
}

TEST_F(VanishedPlayerTest, WhenTheLinkIsCutTheHostDropsThePlayersAndThePlayersLeaveTheHost) {
    // A thread of its own takes the namespace, and the session's threads, made from it,
    // share it; the test's other threads stay where they were (no fork of a process that
    // has threads).
    int result = -1;
    std::thread session([&result] { result = CutTheLink(); });
    session.join();
    if (result == kNoNamespace) GTEST_SKIP() << "no network namespace can be made here (not root)";
    EXPECT_EQ(result, 0) << "see the session's words above";
}

} // namespace

} // namespace VanishedPlayerTestFile
