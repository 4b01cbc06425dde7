// Networked objects between a host and a client over loopback: the initial world after the
// client's level switch, objects created, synced and removed, and a client's removal
// request for an object it does not own.
#include "NetTestSupport.h"

#include "framework/CurrentLevel.h"
#include "framework/GameObject.h"
#include "framework/Layer.h"
#include "framework/Level.h"
#include "network/DiscoveryService.h"
#include "network/NetObjectService.h"

#include <list>

namespace NetObjectSessionTestFile {

namespace {

using Core::SmartPointer;
using Kelvane::GameObject;
using NetTest::HostRunner;
using NetTest::Peer;
using NetTest::UpdateUntil;

SmartPointer<GameObject> Named(const char* name, float x) {
    SmartPointer<GameObject> object(new GameObject());
    object->SetName(name);
    object->SetPositionXY(x, 0.0f);
    return object;
}

class NetObjectSessionTest : public NetTest::NetworkSessionTest {
protected:
    void SetUp() override {
        NetworkSessionTest::SetUp();
        for (int i = 0; i < 2; ++i) {
            m_Layers.emplace_back(new Kelvane::Layer());
            m_Level.AppendLayer(*m_Layers.back());
        }
        Kelvane::SetCurrentLevel(&m_Level);
        m_Host.Net().SetNetObjects(&m_HostObjects);
        m_Host.Net().SetDiscovery(&m_HostDiscovery);
        m_Client.net.SetNetObjects(&m_ClientObjects);
        m_Client.net.SetDiscovery(&m_ClientDiscovery);
        m_Template = Named("ball", 0.0f);
        m_HostObjects.AddBaseNetObject(Named("ball", 0.0f).Get(), "Ball");
        m_ClientObjects.AddBaseNetObject(m_Template.Get(), "Ball");
        ASSERT_TRUE(m_Host.Start("", 4));
        ASSERT_TRUE(m_Client.StartClient());
    }
    void TearDown() override {
        m_Client.net.NetworkShutdown();
        m_Host.Stop();
        m_Shared.clear();
        m_Host.Net().NetworkShutdown();
        for (auto& layer : m_Layers) layer->TearDown();
        Kelvane::SetCurrentLevel(nullptr);
    }
    // Shares an object on the host (on its thread), as a layer adding it networked does.
    // The host's thread counts its references, so the test's own is dropped only once
    // that thread has stopped.
    GameObject* HostShares(float x, std::int32_t layer) {
        m_Shared.push_back(Named("ball", x));
        GameObject* object = m_Shared.back().Get();
        object->SetBaseNetworkName("Ball");
        EXPECT_TRUE(m_Host.Run([&](Kelvane::KelNet& net) { return m_HostObjects.AddNetObject(net, *object, layer, nullptr); }));
        return object;
    }
    bool Pump(const std::function<bool()>& condition) { return UpdateUntil({&m_Client.net}, condition); }
    std::size_t Replicas() { return m_ClientObjects.GetRegistry().GetNetObjects().size(); }

    Kelvane::Level m_Level;
    std::vector<SmartPointer<Kelvane::Layer>> m_Layers;
    Kelvane::NetObjectService m_HostObjects;
    Kelvane::NetObjectService m_ClientObjects;
    Kelvane::DiscoveryService m_HostDiscovery;
    Kelvane::DiscoveryService m_ClientDiscovery;
    SmartPointer<GameObject> m_Template;
    std::list<SmartPointer<GameObject>> m_Shared;  // never moved, so never counted again
    HostRunner m_Host;
    Peer m_Client;
};

} // namespace

TEST_F(NetObjectSessionTest, ALateJoinerGetsTheWorldThenFollowsCreationsStatesAndRemovals) {
    const Network::NetworkAddress host = m_Host.GetAddress();
    GameObject* first = HostShares(3.0f, 1);
    ASSERT_TRUE(m_Client.net.JoinNetworkGame("late", host, ""));
    // Nothing is created before the initial world.
    UpdateUntil({&m_Client.net}, [] { return false; }, 100);
    EXPECT_EQ(Replicas(), 0u);

    m_Client.net.LevelSwitchDone();  // message 16
    ASSERT_TRUE(Pump([&] { return m_Client.net.GetLocalPlayer()->IsWorldReceived(); }));
    ASSERT_EQ(Replicas(), 1u);
    GameObject* replica = m_ClientObjects.GetRegistry().GetNetObjects()[0].Get();
    EXPECT_EQ(replica->GetNetworkId()->GetObjectID(), first->GetNetworkId()->GetObjectID());
    // The world names each object's layer on the host; this one stands in none there.
    EXPECT_EQ(replica->GetLayer(), m_Layers[0].Get());

    GameObject* second = HostShares(5.0f, 1);
    ASSERT_TRUE(Pump([&] { return Replicas() == 2; }));
    GameObject* secondReplica = m_ClientObjects.GetRegistry().GetNetObjects()[1].Get();
    EXPECT_EQ(secondReplica->GetLayer(), m_Layers[1].Get());
    EXPECT_EQ(secondReplica->GetNetworkId()->GetObjectID(), first->GetNetworkId()->GetObjectID() + 1);

    // States every send tick: the replica's target follows the host's object.
    m_Host.Run([&](Kelvane::KelNet&) {
        second->SetPositionXY(40.0f, 2.0f);
        return true;
    });
    ASSERT_TRUE(Pump([&] { return secondReplica->GetNetworkTargetPosition().x == 40.0f; }));

    // The client may not remove the host's object: its request is not relayed.
    const std::uint32_t ownerId = static_cast<std::uint32_t>(first->GetNetworkId()->GetOwnerID());
    EXPECT_FALSE(m_ClientObjects.RemoveNetObject(m_Client.net, *replica));
    UpdateUntil({&m_Client.net}, [] { return false; }, 150);
    EXPECT_EQ(Replicas(), 2u);
    EXPECT_EQ(m_Host.Run([&](Kelvane::KelNet&) { return m_HostObjects.GetRegistry().GetNetObjects().size(); }), 2u);

    // The host's removal reaches the client, whose replica leaves its layer.
    EXPECT_TRUE(m_Host.Run([&](Kelvane::KelNet& net) { return m_HostObjects.RemoveNetObject(net, *first); }));
    ASSERT_TRUE(Pump([&] { return Replicas() == 1; }));
    EXPECT_EQ(m_ClientObjects.GetRegistry().FindNetObject(ownerId, first->GetNetworkId()->GetObjectID()), nullptr);
}

TEST_F(NetObjectSessionTest, TheAnnouncementCountsThePlayersAfterTheNextHostFrame) {
    const Network::NetworkAddress host = m_Host.GetAddress();
    ASSERT_TRUE(m_Client.net.JoinNetworkGame("one", host, ""));
    Peer other;
    Kelvane::DiscoveryService otherDiscovery;
    other.net.SetDiscovery(&otherDiscovery);
    ASSERT_TRUE(other.StartClient());
    ASSERT_TRUE(UpdateUntil({&other.net, &m_Client.net}, [&] {
        for (const auto& found : otherDiscovery.GetFoundSessions())
            if (found.GetHostAddress().IsSameEndpoint(host) && found.GetPlayerCount() == 2) return true;
        return false;
    }));
    EXPECT_EQ(otherDiscovery.GetFoundSessions()[0].GetSessionName(), "session");
    // A joined client hears no announcements and its list ages out.
    ASSERT_TRUE(UpdateUntil({&m_Client.net}, [&] { return m_ClientDiscovery.GetFoundSessions().empty(); }));
    other.net.NetworkShutdown();
}

} // namespace NetObjectSessionTestFile
