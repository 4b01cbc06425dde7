// A host syncing 200 networked objects to 3 joined clients over loopback, every object
// moving every frame. Reported per frame: the host's own frame (its state sends, pings and
// pump), and a whole frame until every client has applied every state; with the bytes the
// clients receive (state payloads and frame headers) and the states lost on the way.
#include "framework/CurrentLevel.h"
#include "framework/GameObject.h"
#include "framework/Layer.h"
#include "framework/Level.h"
#include "network/DiscoveryService.h"
#include "network/KelNet.h"
#include "network/NetObjectService.h"
#include "network/engine/Kel_Session.h"
#include "network/engine/NetworkFrame.h"
#include "platform/Sockets.h"

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>
#include <vector>

namespace {

using Core::SmartPointer;
using Kelvane::GameObject;
using Kelvane::KelNet;

constexpr int kObjects = 200;
constexpr int kClients = 3;
constexpr float kFrameSeconds = 1.0f / 60.0f;
constexpr int kLayers = 2;
constexpr const char* kTemplate = "Ball";
// How long a frame's states may take to arrive before the missing ones count as lost.
constexpr auto kDeliveryDeadline = std::chrono::milliseconds(200);

// A client's networked objects, counting the states it applies and the bytes they came in.
class CountingObjects : public Kelvane::NetObjectService {
public:
    void ObjectSync(KelNet& net, const std::uint8_t* payload, std::size_t size) override {
        ++states;
        bytes += static_cast<std::int64_t>(size) + Network::kFrameHeaderSize;
        NetObjectService::ObjectSync(net, payload, size);
    }
    std::int64_t states = 0;
    std::int64_t bytes = 0;
};

struct Facade {
    Facade() {
        Network::NetworkAddress loopback;
        loopback.SetIPv4(0x7F000001u);
        net.GetManager().SetLocalAddress(loopback);
        net.GetManager().SetBroadcastAddress(Network::NetworkAddress("127.255.255.255", 0));
        net.SetNetObjects(&objects);
        net.SetDiscovery(&discovery);
    }
    ~Facade() { net.NetworkShutdown(); }
    KelNet net;
    CountingObjects objects;
    Kelvane::DiscoveryService discovery;
};

SmartPointer<GameObject> Ball(float x) {
    SmartPointer<GameObject> object(new GameObject());
    object->SetName("ball");
    object->SetPositionXY(x, 0.0f);
    return object;
}

class SyncSession {
public:
    SyncSession() {
        PAL::RestrictSocketsToLoopback(true);
        for (int index = 0; index < kLayers; ++index) {
            m_Layers.emplace_back(new Kelvane::Layer());
            m_Level.AppendLayer(*m_Layers.back());
        }
        Kelvane::SetCurrentLevel(&m_Level);
        // Announcements go to a port of this process, below 32768 as the engine wants.
        const std::uint16_t announcement = static_cast<std::uint16_t>(22000 + getpid() % 10000);
        m_Ok = m_Host.net.StartSession(true, nullptr, "bench", "", 5, 0, 60, announcement, 0) &&
               m_Host.net.HostSession("host", kClients + 1u, 3, 0.25f);
        m_Host.objects.AddBaseNetObject(Ball(0.0f).Get(), kTemplate);
        for (int index = 0; index < kObjects; ++index) {
            SmartPointer<GameObject> object = Ball(static_cast<float>(index));
            object->SetBaseNetworkName(kTemplate);
            m_Ok = m_Ok && m_Host.objects.AddNetObject(m_Host.net, *object, index % kLayers, nullptr);
            m_Shared.push_back(object);
        }
        // A join waits for the host's answer: the host runs on a thread of its own meanwhile.
        std::atomic<bool> joined{false};
        std::thread host([&] {
            while (!joined.load()) {
                m_Host.net.FrameStep(kFrameSeconds);
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
        });
        for (int index = 0; index < kClients && m_Ok; ++index) {
            m_Clients.emplace_back(new Facade());
            Facade& client = *m_Clients.back();
            client.objects.AddBaseNetObject(Ball(0.0f).Get(), kTemplate);
            m_Ok = client.net.StartSession(false, nullptr, "", "", 5, 0, 60, announcement, 0);
            if (m_Ok) client.net.GetSession()->SetReceiveDeadline(10000);
            m_Ok = m_Ok && client.net.JoinNetworkGame("client", m_Host.net.GetHostAddress(), "");
        }
        joined.store(true);
        host.join();
        // Each client is on the level: the host sends it the world, after which it applies
        // the states.
        for (auto& client : m_Clients) client->net.LevelSwitchDone();
        // The host pumps without a send tick here (no time passes for it), so that no
        // states are sent until the measured frames.
        m_Ok = m_Ok && PumpUntil(
                           [&] {
                               for (auto& client : m_Clients) {
                                   if (!client->net.GetLocalPlayer()->IsWorldReceived() ||
                                       client->objects.GetRegistry().GetNetObjects().size() != kObjects)
                                       return false;
                               }
                               return true;
                           },
                           std::chrono::milliseconds(10000), true);
        // States sent while the clients joined are still on their way: let them arrive,
        // then count from zero.
        PumpUntil([] { return false; }, std::chrono::milliseconds(100), true);
        for (auto& client : m_Clients) client->objects.states = client->objects.bytes = 0;
    }

    ~SyncSession() {
        m_Clients.clear();
        m_Host.net.NetworkShutdown();
        for (auto& layer : m_Layers) layer->TearDown();
        Kelvane::SetCurrentLevel(nullptr);
    }

    bool IsReady() const { return m_Ok; }

    // The host's objects take their next positions; then the host's frame.
    void HostFrame() {
        ++m_Frame;
        for (std::size_t index = 0; index < m_Shared.size(); ++index) {
            m_Shared[index]->SetPositionXY(static_cast<float>(index), static_cast<float>(m_Frame % 100));
        }
        m_Host.net.FrameStep(kFrameSeconds);
    }

    // Client frames until every client applied `kObjects` more states than before the
    // host's frame, or the deadline; the states still missing then count as lost.
    void ClientFrames() {
        m_Expected += kObjects;
        const bool all = PumpUntil([&] {
            for (auto& client : m_Clients) {
                if (client->objects.states < m_Expected) return false;
            }
            return true;
        }, kDeliveryDeadline);
        if (all) return;
        for (auto& client : m_Clients) {
            if (client->objects.states < m_Expected) {
                m_Lost += m_Expected - client->objects.states;
                client->objects.states = m_Expected;
            }
        }
    }

    std::int64_t ReceivedBytes() const {
        std::int64_t bytes = 0;
        for (const auto& client : m_Clients) bytes += client->objects.bytes;
        return bytes;
    }
    std::int64_t Lost() const { return m_Lost; }

private:
    template <class Condition>
    bool PumpUntil(Condition done, std::chrono::milliseconds limit, bool pumpHost = false) {
        const auto deadline = std::chrono::steady_clock::now() + limit;
        for (;;) {
            if (pumpHost) m_Host.net.Update(0.0f);
            for (auto& client : m_Clients) client->net.FrameStep(kFrameSeconds);
            if (done()) return true;
            if (std::chrono::steady_clock::now() > deadline) return false;
        }
    }

    Kelvane::Level m_Level;
    std::vector<SmartPointer<Kelvane::Layer>> m_Layers;
    Facade m_Host;
    std::vector<std::unique_ptr<Facade>> m_Clients;
    std::vector<SmartPointer<GameObject>> m_Shared;
    bool m_Ok = false;
    std::int64_t m_Frame = 0;
    std::int64_t m_Expected = 0;
    std::int64_t m_Lost = 0;
};

void Report(benchmark::State& state, const SyncSession& session, std::int64_t bytesBefore, std::int64_t lostBefore) {
    const double frames = static_cast<double>(state.iterations());
    if (frames == 0.0) return;
    state.counters["bytes_per_frame"] = static_cast<double>(session.ReceivedBytes() - bytesBefore) / frames;
    state.counters["lost_per_frame"] = static_cast<double>(session.Lost() - lostBefore) / frames;
    state.counters["states_per_frame"] = kObjects * kClients;
}

// A started session after ten frames, or the benchmark skipped.
bool WarmUp(benchmark::State& state, SyncSession& session) {
    if (!session.IsReady()) {
        state.SkipWithError("the session did not start");
        return false;
    }
    for (int frame = 0; frame < 10; ++frame) {
        session.HostFrame();
        session.ClientFrames();
    }
    return true;
}

// The host's frame alone: what syncing costs the machine that runs the game.
void BM_HostSyncFrame(benchmark::State& state) {
    SyncSession session;
    if (!WarmUp(state, session)) return;
    const std::int64_t bytes = session.ReceivedBytes(), lost = session.Lost();
    for (auto _ : state) {
        session.HostFrame();
        state.PauseTiming();
        session.ClientFrames();
        state.ResumeTiming();
    }
    Report(state, session, bytes, lost);
}

// A whole frame: the host's sends until every client has applied every state.
void BM_SyncFrameDelivered(benchmark::State& state) {
    SyncSession session;
    if (!WarmUp(state, session)) return;
    const std::int64_t bytes = session.ReceivedBytes(), lost = session.Lost();
    for (auto _ : state) {
        session.HostFrame();
        session.ClientFrames();
    }
    Report(state, session, bytes, lost);
}

BENCHMARK(BM_HostSyncFrame)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SyncFrameDelivered)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
