// The session protocol's receivers, fed with a peer's payloads: a hosting facade and a
// client joined to it over loopback, both in this process. The first byte picks the handler
// family (host: join, groups, text and data, input and objects; client: player records,
// text and data, objects, the rest), the second the message of that family, the third
// where it comes from (the bound peer's stream or datagram, or a stranger), and bit 4 of the
// third byte puts the bound peer's own ID in the payload's first word. The rest is payload.
#include "fuzz/FuzzSupport.h"
#include "network/KelNet.h"
#include "network/NetProtocol.h"
#include "network/engine/Kel_Session.h"
#include "platform/Sockets.h"

#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <vector>

namespace {

using Kelvane::KelNet;

constexpr std::uint32_t kMaximumPlayers = 8;
// Players a client keeps at most from its host's records.
constexpr std::size_t kClientPlayerCap = 1024;

struct Family {
    bool host;
    std::vector<std::int32_t> messages;
};

const Family kFamilies[] = {
    {true, {Kelvane::kMessageJoinRequest}},
    {true, {Kelvane::kMessageGroupCreated, Kelvane::kMessageGroupDestroyed}},
    {true, {Kelvane::kMessageText, Kelvane::kMessageData}},
    {true,
     {Kelvane::kMessageObjectRemoved, Kelvane::kMessageClientKeyboard, Kelvane::kMessageClientMouse,
      Kelvane::kMessageClientReady, Kelvane::kMessagePingReply}},
    {false, {Kelvane::kMessagePlayerRecord, Kelvane::kMessagePlayerLeft, Kelvane::kMessageJoinReply}},
    {false, {Kelvane::kMessageText, Kelvane::kMessageData}},
    {false,
     {Kelvane::kMessageObjectCreated, Kelvane::kMessageObjectRemoved, Kelvane::kMessageObjectSync,
      Kelvane::kMessageInitialWorld}},
    {false, {Kelvane::kMessageLevelName, Kelvane::kMessagePing, Kelvane::kMessageSessionAnnouncement, 99}},
};

Network::NetworkAddress Loopback(std::uint16_t port) {
    Network::NetworkAddress address;
    address.SetIPv4(0x7F000001u);
    address.SetPort(port);
    return address;
}

// A host and a client joined to it; made again when an input ended the client's session.
struct Session {
    KelNet host;
    KelNet client;
    bool ready = false;

    Session() {
        const std::uint16_t port = static_cast<std::uint16_t>(20000 + getpid() % 10000);
        host.GetManager().SetLocalAddress(Loopback(0));
        client.GetManager().SetLocalAddress(Loopback(0));
        if (!host.StartSession(true, nullptr, "fuzz", "", 1, 0, 60, port, 0) ||
            !host.HostSession("host", kMaximumPlayers, 3, 1.0f) ||
            !client.StartSession(false, nullptr, "", "", 1, 0, 60, port, 0)) {
            return;
        }
        // A join over loopback takes milliseconds even beside other fuzzers on a loaded
        // machine; the bound only ends a join that will never be answered.
        client.GetSession()->SetReceiveDeadline(20000);
        std::atomic<bool> joined{false};
        std::thread pump([&] {
            while (!joined.load()) {
                host.Update(0.0f);
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
        });
        const bool ok = client.JoinNetworkGame("client", host.GetHostAddress(), "");
        joined.store(true);
        pump.join();
        ready = ok;
    }
};

// Ended by an exit handler registered after the engine's allocator made its own, so that
// the sessions' threads stop before the allocator's memory goes.
Session* g_Session = nullptr;

void EndSession() {
    delete g_Session;
    g_Session = nullptr;
}

Session& GetSession() {
    if (g_Session == nullptr || !g_Session->client.IsJoined()) {
        const bool first = g_Session == nullptr;
        EndSession();
        PAL::RestrictSocketsToLoopback(true);
        g_Session = new Session;
        if (first) std::atexit(EndSession);
    }
    return *g_Session;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 3) return 0;
    Session& session = GetSession();
    FUZZ_CHECK(session.ready);
    const Family& family = kFamilies[data[0] % (sizeof(kFamilies) / sizeof(kFamilies[0]))];
    const std::int32_t messageId = family.messages[data[1] % family.messages.size()];
    const std::uint8_t from = data[2] & 3;
    const bool ownId = (data[2] & 16) != 0;
    std::vector<std::uint8_t> payload(data + 3, data + size);

    KelNet& host = session.host;
    KelNet& client = session.client;
    if (family.host) {
        const std::uint32_t clientId = client.GetLocalPlayer()->GetID();
        if (ownId && payload.size() >= 4) Kelvane::WriteUInt32LE(payload.data(), clientId);
        Network::NetworkAddress source;
        client.GetSession()->GetSocketAddress(Network::kSocketClientConnection, source);
        if (from == 2) source = Loopback(1);
        const std::int32_t socketId = from == 1 ? Network::kSocketHostDatagram : Network::kSocketHostListener;
        host.HandleHostMessage(socketId, source, messageId, payload.data(), payload.size());
    } else {
        const std::uint32_t hostId = host.GetLocalPlayer()->GetID();
        if (ownId && payload.size() >= 4) Kelvane::WriteUInt32LE(payload.data(), hostId);
        const Network::NetworkAddress source = from == 2 ? Loopback(1) : host.GetHostAddress();
        const std::int32_t socketId = from == 0 ? Network::kSocketClientConnection : Network::kSocketClientDatagram;
        client.HandleClientMessage(socketId, source, messageId, payload.data(), payload.size());
    }
    // What the handlers sent each other arrives too.
    host.Update(0.0f);
    client.Update(0.0f);

    // Nothing a peer sends ends hosting or grows the lists beyond their bounds.
    FUZZ_CHECK(host.IsHosting());
    FUZZ_CHECK(host.GetLocalPlayer() != nullptr);
    FUZZ_CHECK(host.GetAllPlayers()->GetSize() <= kMaximumPlayers);
    FUZZ_CHECK(host.GetGroups().size() <= 1 + Kelvane::kMaxGroupsPerPlayer * kMaximumPlayers);
    FUZZ_CHECK(client.GetAllPlayers()->GetSize() <= kClientPlayerCap + 1);
    return 0;
}
