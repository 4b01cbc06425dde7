// A joiner's datagram socket takes its connection's local port, where the host takes the
// player's datagrams from. When another program holds that port for datagrams, the join
// makes its connection again on another port instead of failing. Each join runs in a
// network namespace of its own, whose ports the test can narrow to two: one of them is
// held for datagrams, so a connection given it must be made again on the other (the port
// a closed connection leaves is not given again for a while).
#include "NetTestSupport.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <net/if.h>
#include <netinet/in.h>
#include <sched.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>

namespace {

using NetTest::HostRunner;
using NetTest::Peer;

constexpr int kNoNamespace = 77;
// The odd one of the two: the system gives a socket bound before it connects an odd port
// first, when it has one, and keeps the even ones for connections made unbound.
constexpr std::uint16_t kHeldPort = 40001;
constexpr std::uint16_t kFreePort = 40000;
// The joins, each in a namespace of its own; should a system give either port first, a
// join that fails when given the held one still fails here with a chance of 1 - 2^-16.
constexpr int kJoins = 16;

bool WriteSetting(const char* path, const char* value) {
    const int file = open(path, O_WRONLY | O_CLOEXEC);
    if (file < 0) return false;
    const bool written = write(file, value, std::strlen(value)) == static_cast<ssize_t>(std::strlen(value));
    close(file);
    return written;
}

bool BringLoopbackUp() {
    const int control = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (control < 0) return false;
    ifreq request{};
    std::strncpy(request.ifr_name, "lo", IFNAMSIZ - 1);
    bool up = ioctl(control, SIOCGIFFLAGS, &request) == 0;
    request.ifr_flags |= IFF_UP;
    up = up && ioctl(control, SIOCSIFFLAGS, &request) == 0;
    close(control);
    return up;
}

// A datagram socket of "another program" on 127.0.0.1:`port`, or -1.
int HoldDatagramPort(std::uint16_t port) {
    const int held = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(NetTest::kLoopback);
    if (held >= 0 && bind(held, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0) return held;
    if (held >= 0) close(held);
    return -1;
}

// One join in a network namespace of its own: 0 when it went through on the free port.
int JoinBesideAHeldPort() {
    if (unshare(CLONE_NEWNET) != 0) return kNoNamespace;
    if (!BringLoopbackUp() || !WriteSetting("/proc/sys/net/ipv4/ip_local_port_range", "45000 45999")) {
        std::fprintf(stderr, "the namespace could not be set up\n");
        return 2;
    }
    PAL::RestrictSocketsToLoopback(true);
    // The host takes its own ports first, away from the two the joiner is given.
    HostRunner host;
    if (!host.Start("", 4)) {
        std::fprintf(stderr, "the host did not start\n");
        return 3;
    }
    const std::string narrow = std::to_string(kFreePort) + " " + std::to_string(kHeldPort);
    const int held = HoldDatagramPort(kHeldPort);
    if (!WriteSetting("/proc/sys/net/ipv4/ip_local_port_range", narrow.c_str()) || held < 0) {
        std::fprintf(stderr, "the ports could not be narrowed and held\n");
        return 4;
    }
    Peer joiner;
    if (!joiner.StartClient()) return 5;
    if (!joiner.net.JoinNetworkGame("joiner", host.GetAddress(), "")) {
        std::fprintf(stderr, "the join failed: %s\n", joiner.net.GetFailure().c_str());
        return 6;
    }
    Network::NetworkAddress local;
    joiner.net.GetSession()->GetSocketAddress(Network::kSocketClientConnection, local);
    if (local.GetPort() != kFreePort) {
        std::fprintf(stderr, "the join went through on port %d\n", local.GetPort());
        return 7;
    }
    close(held);
    return 0;
}

} // namespace

TEST(JoinPort, AJoinWhoseDatagramPortIsTakenConnectsAgainOnAnotherPort) {
    for (int join = 0; join < kJoins; ++join) {
        std::fflush(nullptr);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) _exit(JoinBesideAHeldPort());
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status)) << "join " << join << ": the joining process ended by a signal";
        if (WEXITSTATUS(status) == kNoNamespace) GTEST_SKIP() << "no network namespace can be made here (not root)";
        ASSERT_EQ(WEXITSTATUS(status), 0) << "join " << join << ": see the joining process's words above";
    }
}
