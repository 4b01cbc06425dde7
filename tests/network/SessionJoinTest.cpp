// Hosting and joining over loopback: the join road, the players each side sees, the
// refusals of a join, leaving, that the password never reaches the output, and that
// signals landing during a join's waits do not fail it.
#include "NetTestSupport.h"

#include <pthread.h>
#include <signal.h>

#include <algorithm>
#include <iostream>

namespace {

using NetTest::HostRunner;
using NetTest::Peer;
using NetTest::UpdateUntil;

class SessionJoinTest : public NetTest::NetworkSessionTest {};

std::vector<std::uint32_t> Ids(const Kelvane::PlayerList& players) {
    std::vector<std::uint32_t> ids;
    for (const auto& player : players) ids.push_back(player->GetID());
    return ids;
}

TEST_F(SessionJoinTest, ClientsJoinSeeEveryPlayerAndLeave) {
    HostRunner host;
    ASSERT_TRUE(host.Start("", 4));
    const Network::NetworkAddress hostAddress = host.GetAddress();
    EXPECT_NE(hostAddress.GetPort(), 0);
    const std::uint32_t hostId = host.Run([](Kelvane::KelNet& net) { return net.GetLocalPlayer()->GetID(); });

    Peer alice, bob;
    ASSERT_TRUE(alice.StartClient());
    ASSERT_TRUE(bob.StartClient());
    EXPECT_FALSE(alice.net.HostSession("x", 4u, 3, 0.05f));  // a client does not host
    // The record's ID, host flag and address are the joiner's claims; the host decides them.
    ASSERT_TRUE(alice.net.JoinNetworkGame("alice", hostAddress, "any password works without one"));
    ASSERT_TRUE(bob.net.JoinNetworkGame("bob", hostAddress, ""));
    EXPECT_FALSE(alice.net.JoinNetworkGame("again", hostAddress, ""));  // already joined

    const std::uint32_t aliceId = alice.net.GetLocalPlayer()->GetID();
    const std::uint32_t bobId = bob.net.GetLocalPlayer()->GetID();
    EXPECT_GT(aliceId, hostId);
    EXPECT_GT(bobId, aliceId);
    EXPECT_TRUE(alice.net.IsNetworkGame());
    EXPECT_FALSE(alice.net.IsServer());

    ASSERT_TRUE(UpdateUntil({&alice.net, &bob.net}, [&] {
        return alice.net.GetAllPlayers()->GetSize() == 3 && bob.net.GetAllPlayers()->GetSize() == 3;
    }));
    const std::vector<std::uint32_t> expected{hostId, aliceId, bobId};
    EXPECT_EQ(Ids(alice.net.GetSessionPlayers()), expected);
    EXPECT_EQ(Ids(bob.net.GetSessionPlayers()), expected);
    EXPECT_EQ(host.Run([](Kelvane::KelNet& net) { return Ids(net.GetSessionPlayers()); }), expected);

    // Each side sees the host as host, the others as plain players at their connection's endpoint.
    Kelvane::KelPlayer* hostSeen = alice.net.FindPlayerByID(hostId);
    ASSERT_NE(hostSeen, nullptr);
    EXPECT_TRUE(hostSeen->IsHost());
    EXPECT_FALSE(hostSeen->IsLocal());
    EXPECT_TRUE(hostSeen->GetAddress().IsSameEndpoint(hostAddress));
    EXPECT_EQ(hostSeen->GetName(), "host");
    EXPECT_FALSE(alice.net.FindPlayerByName("bob")->IsHost());
    Network::NetworkAddress aliceEnd;
    ASSERT_TRUE(alice.net.GetSession()->GetSocketAddress(Network::kSocketClientConnection, aliceEnd));
    EXPECT_TRUE(host.Run([&](Kelvane::KelNet& net) {
        Kelvane::KelPlayer* seen = net.FindPlayerByID(aliceId);
        return seen != nullptr && !seen->IsHost() && seen->GetAddress().IsSameEndpoint(aliceEnd) &&
               seen->GetKeyboard() != nullptr && seen->GetName() == "alice";
    }));

    EXPECT_EQ(alice.notes.Of("reply").size(), 1u);
    EXPECT_EQ(alice.notes.Of("reply")[0].value, static_cast<std::int32_t>(aliceId));
    EXPECT_EQ(alice.notes.Of("joined").size(), 1u);
    EXPECT_EQ(host.GetNotes().Of("request").size(), 2u);
    EXPECT_EQ(host.GetNotes().Of("hosted").size(), 1u);

    // Bob leaves: the host and Alice see him go; the session goes on.
    ASSERT_TRUE(bob.net.NetworkShutdown());
    EXPECT_EQ(bob.net.GetLocalPlayer(), nullptr);
    EXPECT_FALSE(bob.net.IsNetworkGame());
    ASSERT_TRUE(UpdateUntil({&alice.net}, [&] { return alice.net.GetAllPlayers()->GetSize() == 2; }));
    EXPECT_EQ(alice.net.FindPlayerByID(bobId), nullptr);
    EXPECT_EQ(host.PlayerCount(), 2u);
    EXPECT_TRUE(alice.net.IsNetworkGame());

    // The host shuts down: Alice's session ends and she browses again.
    host.Stop();
    ASSERT_TRUE(host.Net().NetworkShutdown());
    EXPECT_FALSE(host.Net().IsNetworkGame());
    EXPECT_EQ(host.Net().GetLocalPlayer(), nullptr);
    const std::vector<std::string> hostKinds = host.GetNotes().Kinds();
    const auto left = std::find(hostKinds.begin(), hostKinds.end(), "player-");
    ASSERT_NE(left, hostKinds.end());
    EXPECT_EQ(hostKinds.back(), "ended");
    ASSERT_TRUE(UpdateUntil({&alice.net}, [&] { return alice.net.GetLocalPlayer() == nullptr; }));
    EXPECT_FALSE(alice.net.IsNetworkGame());
    EXPECT_EQ(alice.net.GetAllPlayers()->GetSize(), 0u);
    EXPECT_EQ(alice.notes.Kinds().back(), "ended");
}

// How long three wrong passwords lock an address out. The join that must find the lockout
// comes one join's answer after the third failure (the case's dozen joins took 0.2 s
// together under the thread checker on 2 busy cores); the one that must not waits it out
// by a sleep, which never ends early.
constexpr double kLockoutMilliseconds = 2000.0;

void RunRefusals(const std::string& password) {
    HostRunner host;
    ASSERT_TRUE(host.Start(password.c_str(), 3));
    host.Run([](Kelvane::KelNet& net) {
        net.SetJoinFailureLimit(3, kLockoutMilliseconds);
        return 0;
    });
    const Network::NetworkAddress hostAddress = host.GetAddress();

    Peer client;
    ASSERT_TRUE(client.StartClient());
    const auto lastReply = [&] { return client.notes.Of("reply").back().value; };
    struct Case {
        const char* password;
        bool admit;
        std::int32_t reply;
    };
    const Case cases[] = {
        {"wrong", true, Kelvane::kJoinWrongPassword},
        {"", true, Kelvane::kJoinWrongPassword},
        {"pa55-word-never-shown", false, Kelvane::kJoinRefused},  // the application says no
        {"pa55-word-never-shown", true, 0},
    };
    for (const Case& item : cases) {
        host.GetNotes().admit.store(item.admit);
        const bool joined = client.net.JoinNetworkGame("carol", hostAddress, item.password);
        EXPECT_EQ(joined, item.reply >= 0) << item.password;
        EXPECT_EQ(client.net.GetLocalPlayer() != nullptr, joined);
        ASSERT_FALSE(client.notes.Of("reply").empty());
        if (item.reply < 0) {
            EXPECT_EQ(lastReply(), item.reply);
        }
        EXPECT_EQ(host.PlayerCount(), joined ? 2u : 1u);
    }

    // The session is full at 3 with a third player; a fourth is told so even with a wrong password.
    Peer dave;
    ASSERT_TRUE(dave.StartClient());
    ASSERT_TRUE(dave.net.JoinNetworkGame("dave", hostAddress, password.c_str()));
    Peer erin;
    ASSERT_TRUE(erin.StartClient());
    EXPECT_FALSE(erin.net.JoinNetworkGame("erin", hostAddress, "wrong"));
    EXPECT_EQ(erin.notes.Of("reply").back().value, Kelvane::kJoinSessionFull);
    EXPECT_EQ(erin.net.GetLocalPlayer(), nullptr);
    ASSERT_TRUE(dave.net.NetworkShutdown());
    ASSERT_TRUE(UpdateUntil({&client.net}, [&] { return host.PlayerCount() == 2; })) << [&] {
        std::string kinds;
        for (const auto& seen : host.GetNotes().All()) kinds += seen.kind + ":" + seen.text + " ";
        kinds += " | client: ";
        for (const auto& seen : client.notes.All()) kinds += seen.kind + ":" + seen.text + " ";
        return kinds;
    }();

    // Three wrong passwords from one address: the right one is refused for a while, then taken.
    for (int attempt = 0; attempt < 3; ++attempt) EXPECT_FALSE(erin.net.JoinNetworkGame("erin", hostAddress, "guess"));
    EXPECT_FALSE(erin.net.JoinNetworkGame("erin", hostAddress, password.c_str()));
    EXPECT_EQ(erin.notes.Of("reply").back().value, Kelvane::kJoinLockedOut);
    std::this_thread::sleep_for(std::chrono::milliseconds(static_cast<int>(kLockoutMilliseconds) + 50));
    EXPECT_TRUE(erin.net.JoinNetworkGame("erin", hostAddress, password.c_str()));

    ASSERT_TRUE(erin.net.NetworkShutdown());
    ASSERT_TRUE(client.net.NetworkShutdown());
    host.Stop();
    ASSERT_TRUE(host.Net().NetworkShutdown());
}

TEST_F(SessionJoinTest, RefusedJoinsLeaveTheClientBrowsingAndThePasswordNeverShows) {
    const std::string password = "pa55-word-never-shown";
    testing::internal::CaptureStderr();
    testing::internal::CaptureStdout();
    RunRefusals(password);
    const std::string output = testing::internal::GetCapturedStdout() + testing::internal::GetCapturedStderr();
    EXPECT_EQ(output.find(password), std::string::npos);
    EXPECT_EQ(output.find("guess"), std::string::npos);
    if (HasFailure()) std::cout << output;
}

TEST_F(SessionJoinTest, SessionControlRefusesWhatItsStateDoesNotAllow) {
    Peer peer;
    EXPECT_FALSE(peer.net.NetworkShutdown());
    EXPECT_FALSE(peer.net.HostSession("host", 4u, 3, 0.05f));
    ASSERT_TRUE(peer.net.StartSession(true, &peer.notes, "s", "", 5, 0, 0, NetTest::AnnouncementPort(), 0));
    // A send rate of 0 counts as 1.
    EXPECT_FLOAT_EQ(peer.net.GetSendInterval(), 1.0f);
    EXPECT_FALSE(peer.net.StartSession(true, &peer.notes, "t", "", 5, 0, 60, NetTest::AnnouncementPort(), 0));
    EXPECT_TRUE(peer.net.GetSession()->IsRunning());
    EXPECT_FALSE(peer.net.JoinNetworkGame("x", NetTest::Loopback(1), ""));  // a host does not join
    EXPECT_FALSE(peer.net.IsNetworkGame());
    ASSERT_TRUE(peer.net.HostSession("host", 4u, 3, 0.05f));
    EXPECT_FALSE(peer.net.HostSession("host", 4u, 3, 0.05f));
    EXPECT_TRUE(peer.net.IsNetworkGame());
    EXPECT_TRUE(peer.net.IsServer());
    EXPECT_TRUE(peer.net.GetLocalPlayer()->IsHost());
    EXPECT_TRUE(peer.net.GetLocalPlayer()->IsLocal());
    EXPECT_NE(peer.net.GetHostAddress().GetPort(), 0);
    ASSERT_TRUE(peer.net.NetworkShutdown());
    EXPECT_EQ(peer.notes.Kinds(), (std::vector<std::string>{"hosted", "player+", "player-", "ended"}));
    EXPECT_FALSE(peer.net.IsNetworkGame());
    EXPECT_FALSE(peer.net.NetworkShutdown());
}

void IgnoreSignal(int) {}

TEST_F(SessionJoinTest, SignalsDuringAJoinsWaitsDoNotFailIt) {
    // A handler without SA_RESTART, as a profiler's or a fuzzer's alarm is installed: each
    // signal ends the wait it lands in with EINTR.
    struct sigaction interrupting {};
    interrupting.sa_handler = IgnoreSignal;
    sigemptyset(&interrupting.sa_mask);
    struct sigaction previous {};
    ASSERT_EQ(sigaction(SIGUSR2, &interrupting, &previous), 0);

    HostRunner host;
    ASSERT_TRUE(host.Start("", 4));
    // Asked before the stall: the host answers nothing during it.
    const Network::NetworkAddress hostAddress = host.GetAddress();
    Peer client;
    ASSERT_TRUE(client.StartClient());
    // The host's answer is held back by its 1 s stall; the client waits 20 s for it, so the
    // join holds with the machine at a third of its speed.
    client.net.GetSession()->SetReceiveDeadline(20000);
    std::atomic<bool> stalled{false};
    std::thread stall([&] {
        host.Run([&](Kelvane::KelNet&) {
            stalled.store(true);
            std::this_thread::sleep_for(std::chrono::milliseconds(1000));
            return 0;
        });
    });
    while (!stalled.load()) std::this_thread::sleep_for(std::chrono::milliseconds(1));

    const pthread_t joiner = pthread_self();
    std::atomic<bool> joined{false};
    std::atomic<int> signals{0};
    std::thread interrupter([&] {
        while (!joined.load()) {
            pthread_kill(joiner, SIGUSR2);
            ++signals;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    });
    const bool result = client.net.JoinNetworkGame("patient", hostAddress, "");
    joined.store(true);
    interrupter.join();
    stall.join();
    sigaction(SIGUSR2, &previous, nullptr);

    EXPECT_TRUE(result) << "after " << signals.load() << " signals";
    EXPECT_GT(signals.load(), 1);
    EXPECT_TRUE(client.net.IsNetworkGame());
    ASSERT_TRUE(client.net.NetworkShutdown());
    host.Stop();
    ASSERT_TRUE(host.Net().NetworkShutdown());
}

} // namespace
