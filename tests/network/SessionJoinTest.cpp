// Hosting and joining over loopback: the join road, the players each side sees, the
// refusals of a join, leaving, that the password never reaches the output, and that
// signals landing during a join's waits do not fail it.
#include "NetTestSupport.h"

#include <pthread.h>
#include <signal.h>

#include <algorithm>
#include <cstdio>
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

// Every refusal reaches the joiner as its own answer, and the joining side says it in words.
TEST_F(SessionJoinTest, ARefusedJoinerIsToldWhyInWords) {
    HostRunner host;
    ASSERT_TRUE(host.Start("", 4));
    // Every joiner here comes from 127.0.0.1: more joins at once than one address may make
    // (the join rate's own answer is tested with the relay's allowances).
    host.Run([](Kelvane::KelNet& net) {
        net.SetJoinRate(1000.0, 1000.0);
        return 0;
    });
    const Network::NetworkAddress hostAddress = host.GetAddress();
    Peer alice;
    ASSERT_TRUE(alice.StartClient());
    ASSERT_TRUE(alice.net.JoinNetworkGame("alice", hostAddress, ""));
    EXPECT_TRUE(alice.net.GetFailure().empty());

    Peer client;
    ASSERT_TRUE(client.StartClient());
    const struct {
        const char* name;
        bool admit;
        std::int32_t reply;
        const char* words;
    } cases[] = {
        {"alice", true, Kelvane::kJoinNameTaken, "a player of the session has this name"},
        {"AIice", true, Kelvane::kJoinNameLooksTaken, "looks like the name of a player"},
        {"h0st", true, Kelvane::kJoinNameLooksTaken, "looks like the name of a player"},
        {"carol", false, Kelvane::kJoinRefused, "the host's game said no"},
    };
    testing::internal::CaptureStderr();
    for (const auto& item : cases) {
        SCOPED_TRACE(item.name);
        host.GetNotes().admit.store(item.admit);
        EXPECT_FALSE(client.net.JoinNetworkGame(item.name, hostAddress, ""));
        ASSERT_FALSE(client.notes.Of("reply").empty());
        EXPECT_EQ(client.notes.Of("reply").back().value, item.reply);
        const std::string failure = client.net.GetFailure().c_str();
        EXPECT_NE(failure.find("Could not join the session: "), std::string::npos) << failure;
        EXPECT_NE(failure.find(item.words), std::string::npos) << failure;
    }
    const std::string output = testing::internal::GetCapturedStderr();
    EXPECT_NE(output.find("looks like the name of a player"), std::string::npos) << output;
    EXPECT_NE(output.find("the host's game said no"), std::string::npos) << output;
    // Every reply the host gives has its own words.
    for (std::int32_t reply = Kelvane::kJoinTooOften; reply < 0; ++reply) {
        for (std::int32_t other = reply + 1; other < 0; ++other) {
            EXPECT_STRNE(Kelvane::DescribeJoinReply(reply), Kelvane::DescribeJoinReply(other));
        }
    }
    host.GetNotes().admit.store(true);
    EXPECT_TRUE(client.net.JoinNetworkGame("carol", hostAddress, ""));
    EXPECT_TRUE(client.net.GetFailure().empty());

    client.net.NetworkShutdown();
    alice.net.NetworkShutdown();
    host.Stop();
    host.Net().NetworkShutdown();
}

// A name over 64 bytes is refused where it is given, with the reason, and never cut: not a
// joiner's, not the host's own. What fits arrives whole, on every side.
TEST_F(SessionJoinTest, NamesAreNeverCutAndTheHostsOwnFollowsTheRule) {
    std::string accents;  // 33 "é": 66 bytes, 33 letters
    for (int letter = 0; letter < 33; ++letter) accents += "\xC3\xA9";
    const std::string hostTooLong = std::string(63, 'n') + "\xC3\xA9";
    {
        HostRunner refused;
        testing::internal::CaptureStderr();
        EXPECT_FALSE(refused.Start("", 4, hostTooLong.c_str()));
        const std::string output = testing::internal::GetCapturedStderr();
        EXPECT_NE(output.find("65 bytes"), std::string::npos) << output;
        EXPECT_FALSE(refused.Net().IsNetworkGame());
        EXPECT_EQ(refused.Net().GetLocalPlayer(), nullptr);
        // A host's name nobody could show is refused the same way.
        EXPECT_FALSE(refused.Net().HostSession("host\xE2\x80\x8B", 4u, 3, 0.05f));
        EXPECT_NE(std::string(refused.Net().GetFailure().c_str()).find("cannot be shown"), std::string::npos);
        refused.Net().NetworkShutdown();
    }
    // A host whose name is an emoji family and accents: every client sees it byte for byte.
    const std::string hostName = "Zo\xC3\xAB \xF0\x9F\x91\xA8\xE2\x80\x8D\xF0\x9F\x91\xA9\xE2\x80\x8D\xF0\x9F\x91\xA7";
    HostRunner host;
    ASSERT_TRUE(host.Start("", 4, hostName.c_str()));
    const Network::NetworkAddress hostAddress = host.GetAddress();
    const std::uint32_t hostId = host.Run([](Kelvane::KelNet& net) { return net.GetLocalPlayer()->GetID(); });

    Peer client;
    ASSERT_TRUE(client.StartClient());
    const struct {
        const char* what;
        std::string name;
        const char* words;
    } tooLong[] = {
        {"65 bytes cut inside a character", std::string(63, 'n') + "\xC3\xA9", "65 bytes"},
        {"33 accented letters", accents, "66 bytes"},
        {"65 plain letters", std::string(65, 'n'), "65 bytes"},
    };
    testing::internal::CaptureStderr();
    for (const auto& item : tooLong) {
        SCOPED_TRACE(item.what);
        EXPECT_FALSE(client.net.JoinNetworkGame(item.name.c_str(), hostAddress, ""));
        EXPECT_NE(std::string(client.net.GetFailure().c_str()).find(item.words), std::string::npos);
        EXPECT_EQ(client.net.GetLocalPlayer(), nullptr);
    }
    // Refused before anything was sent: the host heard of no joiner, the client got no reply.
    const std::string output = testing::internal::GetCapturedStderr();
    EXPECT_NE(output.find("at most 64 bytes"), std::string::npos) << output;
    EXPECT_TRUE(client.notes.Of("reply").empty());
    EXPECT_TRUE(host.GetNotes().Of("request").empty());
    // The host's own name is a present player's: a joiner cannot take what looks like it.
    EXPECT_FALSE(client.net.JoinNetworkGame("ZO\xC3\x8B \xF0\x9F\x91\xA8\xE2\x80\x8D\xF0\x9F\x91\xA9\xE2\x80\x8D\xF0\x9F\x91\xA7",
                                            hostAddress, ""));
    EXPECT_EQ(client.notes.Of("reply").back().value, Kelvane::kJoinNameLooksTaken);

    // 32 "é" fit exactly (64 bytes) and arrive whole.
    const std::string fits = accents.substr(0, 64);
    ASSERT_TRUE(client.net.JoinNetworkGame(fits.c_str(), hostAddress, ""));
    EXPECT_EQ(std::string(client.net.GetLocalPlayer()->GetName().c_str()), fits);
    const std::uint32_t clientId = client.net.GetLocalPlayer()->GetID();
    EXPECT_EQ(host.Run([&](Kelvane::KelNet& net) {
        const Kelvane::KelPlayer* player = net.FindPlayerByID(clientId);
        return player != nullptr ? std::string(player->GetName().c_str()) : std::string("none");
    }),
              fits);
    const Kelvane::KelPlayer* hostSeen = nullptr;
    ASSERT_TRUE(UpdateUntil({&client.net}, [&] { return (hostSeen = client.net.FindPlayerByID(hostId)) != nullptr; }));
    EXPECT_EQ(std::string(hostSeen->GetName().c_str()), hostName);

    client.net.NetworkShutdown();
    host.Stop();
    host.Net().NetworkShutdown();
}

// Without ICU's spoof checker no joiner's name could be told apart from a player's: the
// host program says so at its start and does not host, rather than refusing every joiner.
TEST_F(SessionJoinTest, AHostWithoutTheLookAlikeCheckerSaysSoAndDoesNotHost) {
    const auto run = [](const std::string& preload) {
        const std::string command = preload + " ASAN_OPTIONS=\"${ASAN_OPTIONS}:verify_asan_link_order=0\" " +
                                    NET_PEER_PROGRAM + " host " + std::to_string(NetTest::AnnouncementPort()) +
                                    " - </dev/null 2>&1";
        FILE* pipe = popen(command.c_str(), "r");
        std::string output;
        if (pipe == nullptr) return output;
        char buffer[512];
        std::size_t got = 0;
        while ((got = std::fread(buffer, 1, sizeof(buffer), pipe)) > 0) output.append(buffer, got);
        pclose(pipe);
        return output;
    };
    const std::string without = run(std::string("LD_PRELOAD=") + NO_SPOOF_CHECKER_LIBRARY);
    EXPECT_NE(without.find("hostfailed"), std::string::npos) << without;
    EXPECT_NE(without.find("checker of look-alike characters could not be opened"), std::string::npos) << without;
    EXPECT_EQ(without.find("hostid"), std::string::npos) << without;
    // The same program with ICU whole hosts (and ends with its input).
    const std::string with = run("");
    EXPECT_NE(with.find("hostid"), std::string::npos) << with;
}

} // namespace
