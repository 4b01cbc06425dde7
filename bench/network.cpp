// Frames through two sessions over loopback, delivered as the game delivers them (polled
// on the calling thread): frames per second one way, and round trips where the host echoes
// every frame, with 1 and 8 connections (or datagram sockets).
#include "network/engine/Kel_Network_Manager.h"
#include "network/engine/Kel_Session.h"
#include "platform/Sockets.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <memory>
#include <string>
#include <vector>

namespace {

// Two sessions made by one manager trade small frames on the calling thread while the benchmark
// library times the exchange. Pair opens the sockets and joins them, SendAll sends one frame per
// connection, and Pump polls host then client until a condition on the counters holds. The
// callbacks raise those counters, which are globals cleared by the Pair constructor, so a second
// Pair must not be built while the first is still counting.
constexpr std::int32_t kFirstClientSocket = 10;
constexpr std::int32_t kHostDatagram = 4;

std::int64_t g_HostFrames = 0;
std::int64_t g_ClientFrames = 0;
bool g_Echo = false;
std::int32_t g_Accepted = 0;
std::int32_t g_Connected = 0;

bool HostCallback(Network::NetworkEvent* event) {
    if (event->code == Network::kEventConnectionAccepted && event->flag == 0) ++g_Accepted;
    if (event->code != Network::kEventData) return true;
    ++g_HostFrames;
    if (g_Echo) {
        // The event's own socket and sender address route the echo, which lets the one host
        // datagram socket answer 8 client sockets.
        event->session->Send(event->socketId, event->messageId, event->payload, event->payloadSize, event->address,
                             nullptr);
    }
    return true;
}

bool ClientCallback(Network::NetworkEvent* event) {
    if (event->code == Network::kEventConnectResult && event->flag == 0) ++g_Connected;
    if (event->code == Network::kEventData) ++g_ClientFrames;
    return true;
}

Network::NetworkAddress Loopback() {
    Network::NetworkAddress address;
    address.SetIPv4(0x7F000001u);
    return address;
}

// A host and a client session joined by `connections` streams or datagram sockets.
class Pair {
public:
    Pair(bool stream, int connections) : m_Connections(connections) {
        PAL::RestrictSocketsToLoopback(true);
        // The globals outlive a Pair, so counts and echo mode left by an earlier benchmark would
        // otherwise satisfy or distort the waits of this one.
        g_HostFrames = g_ClientFrames = 0;
        g_Accepted = g_Connected = 0;
        g_Echo = false;
        m_Manager.SetLocalAddress(Loopback());
        m_Host = m_Manager.CreateSession("host", "", false, HostCallback, 0, false, 0, 0, 1);
        m_Client = m_Manager.CreateSession("client", "", false, ClientCallback, 0, false, 0, 0, 1);
        // The host side opens first because clients need m_Target, which is read back from the
        // opened socket: Loopback() sets an address but no port.
        if (stream) {
            m_Host->Host(Loopback(), 16);
            m_Host->GetSocketAddress(Network::kSocketHostListener, m_Target);
        } else {
            m_Host->OpenSocket(kHostDatagram, Network::kSocketDatagram, Loopback(), Network::kFlagThreadReceive,
                               Network::kOptionNonBlocking);
            m_Host->GetSocketAddress(kHostDatagram, m_Target);
        }
        for (int i = 0; i < connections; ++i) {
            const std::int32_t id = kFirstClientSocket + i;
            m_Client->OpenSocket(id, stream ? Network::kSocketStream : Network::kSocketDatagram, Loopback(),
                                 Network::kFlagThreadReceive, Network::kOptionNonBlocking | Network::kOptionNoDelay);
            if (stream) m_Client->Connect(id, m_Target);
        }
        // Streams need both ends to report the connection before frames are sent; datagram sockets
        // have no handshake to wait for.
        if (stream) Pump([&] { return g_Accepted == connections && g_Connected == connections; });
    }

    template <class Condition>
    bool Pump(Condition done) {
        // The limit counts polling turns, not time. The host is polled first, so an echo it sends
        // can reach the client within the same turn.
        for (long spins = 0; spins < 50000000; ++spins) {
            m_Host->PumpEvents(1, 0, nullptr, nullptr);
            m_Client->PumpEvents(1, 0, nullptr, nullptr);
            if (done()) return true;
        }
        return false;
    }

    void SendAll(const std::string& payload) {
        for (int i = 0; i < m_Connections; ++i) {
            m_Client->Send(kFirstClientSocket + i, 1, payload.data(), static_cast<std::int32_t>(payload.size()),
                           m_Target, nullptr);
        }
    }

private:
    Network::Kel_Network_Manager m_Manager;
    int m_Connections;

public:
    // Both pointers come from m_Manager's CreateSession, and Pair does not delete them.
    Network::Kel_Session* m_Host = nullptr;
    Network::Kel_Session* m_Client = nullptr;
    Network::NetworkAddress m_Target;
};

// Frames per second one way: a burst of frames on every connection, pumped until all arrived.
void Throughput(benchmark::State& state, bool stream) {
    const int connections = static_cast<int>(state.range(0));
    Pair pair(stream, connections);
    const std::string payload(64, 'n');
    // Datagram bursts stay small enough for the socket buffers to hold them.
    const int burst = 16;
    // The waits use running totals, which works because Pair has just zeroed g_HostFrames: with 8
    // connections they are 8, 16, 24 and 32.
    for (int i = 0; i < 4; ++i) {  // warm-up
        pair.SendAll(payload);
        pair.Pump([&] { return g_HostFrames >= static_cast<std::int64_t>(connections) * (i + 1); });
    }
    for (auto _ : state) {
        // The target is relative to the frames already counted: after a warm-up of 32 frames on 8
        // connections, the first burst waits for 32 + 16 * 8 = 160.
        const std::int64_t target = g_HostFrames + static_cast<std::int64_t>(burst) * connections;
        for (int i = 0; i < burst; ++i) pair.SendAll(payload);
        if (!pair.Pump([&] { return g_HostFrames >= target; })) {
            state.SkipWithError("frames lost");
            break;
        }
    }
    state.SetItemsProcessed(state.iterations() * burst * connections);
}

// Round trips: every connection sends one frame, the host echoes it from its callback,
// and the iteration ends when every echo is back.
void Latency(benchmark::State& state, bool stream) {
    const int connections = static_cast<int>(state.range(0));
    Pair pair(stream, connections);
    // This must follow the construction of the pair, whose constructor switches echoing off.
    g_Echo = true;
    const std::string payload(32, 'l');
    for (int i = 0; i < 4; ++i) {  // warm-up
        const std::int64_t target = g_ClientFrames + connections;
        pair.SendAll(payload);
        pair.Pump([&] { return g_ClientFrames >= target; });
    }
    for (auto _ : state) {
        const std::int64_t target = g_ClientFrames + connections;
        pair.SendAll(payload);
        if (!pair.Pump([&] { return g_ClientFrames >= target; })) {
            state.SkipWithError("echo lost");
            break;
        }
    }
    // An item is a full round trip, so 8 connections give 8 items per iteration although 16 frames
    // travel.
    state.SetItemsProcessed(state.iterations() * connections);
}

void BM_StreamThroughput(benchmark::State& state) { Throughput(state, true); }
void BM_DatagramThroughput(benchmark::State& state) { Throughput(state, false); }
void BM_StreamRoundTrip(benchmark::State& state) { Latency(state, true); }
void BM_DatagramRoundTrip(benchmark::State& state) { Latency(state, false); }

// Arg is the connection count read through state.range(0). UseRealTime bases the rates on
// wall-clock time, so waiting for delivery counts too.
BENCHMARK(BM_StreamThroughput)->Arg(1)->Arg(8)->UseRealTime();
BENCHMARK(BM_DatagramThroughput)->Arg(1)->Arg(8)->UseRealTime();
BENCHMARK(BM_StreamRoundTrip)->Arg(1)->Arg(8)->UseRealTime();
BENCHMARK(BM_DatagramRoundTrip)->Arg(1)->Arg(8)->UseRealTime();

} // namespace
