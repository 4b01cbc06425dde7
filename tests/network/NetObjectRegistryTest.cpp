// Networked objects without sockets: host records and states read by a client's registry
// into a level, hostile records dropped with nothing inserted, removal rights, the initial
// world, and object references in network data.
#include "network/NetObjectRegistry.h"

#include "core/File.h"
#include "core/SmartPointer.h"
#include "framework/GameObject.h"
#include "framework/GameServices.h"
#include "framework/Layer.h"
#include "framework/Level.h"
#include "framework/NetworkSeam.h"
#include "framework/script/ScriptEngine.h"
#include "core/ErrorReport.h"
#include "platform/Quit.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace NetObjectRegistryTestFile {

using Core::SmartPointer;
using Kelvane::GameObject;
using Kelvane::NetObjectRegistry;
using Bytes = std::vector<std::uint8_t>;

namespace {

// Makes the game services report a network game seen from a client whose local player is 2. The
// objects in these tests belong to players 1 and 3, so none is the local player's own.
class ClientNetwork : public Kelvane::NoNetwork {
public:
    bool IsNetworkGame() const override { return true; }
    bool IsServer() const override { return false; }
    std::int32_t GetLocalPlayerId() const override { return 2; }
};

struct ShownBox {
    std::string caption;
};
std::vector<ShownBox> g_Boxes;
// Takes the place of the real message box: keeps the caption and answers OK at once, so a script
// error shows up in g_Boxes instead of waiting for a user.
unsigned RecordBox(const char* caption, const char*, int, unsigned) {
    g_Boxes.push_back({caption});
    return PAL::ButtonOK;
}

SmartPointer<GameObject> Template(const char* name, float x) {
    SmartPointer<GameObject> object(new GameObject());
    object->SetName(name);
    object->SetPositionXY(x, 0.0f);
    return object;
}

// Counts what the layer itself holds, whichever registry lists it. The tests update the layer
// before they count, so that insertions and removals have taken effect.
std::size_t ObjectsIn(const Kelvane::Layer& layer) {
    std::vector<GameObject*> objects;
    layer.CollectGameObjectsByName("", objects);
    std::vector<GameObject*> all;
    layer.CollectGameObjects(all);
    return all.size();
}

// Writes an object's record with its script fields replaced: flag, name, clone, started.
Bytes WithScript(const Bytes& record, const char* scriptName) {
    // An unscripted record ends in: flag 0, empty name (uint32 0), clone 0, started 0.
    Bytes out(record.begin(), record.end() - 7);
    // The bytes cut off are 1 + 4 + 1 + 1 = 7. The new tail grows with the name: ".." takes 1 + (4
    // + 2) + 1 + 1 = 9.
    Kelvane::NetworkFile tail;
    tail.WriteByte(1);
    Core::WriteString(tail, scriptName);
    tail.WriteByte(0);
    // Marked as started, so a reader that accepted the name would go on to run the script and not
    // just store it.
    tail.WriteByte(1);
    out.insert(out.end(), tail.GetData(), tail.GetData() + tail.GetSize());
    return out;
}

// Plays both ends in one process: m_Host writes records and states, and the test hands the bytes
// to m_ClientSide itself. Both sides share one level, but host objects enter a layer only where a
// test adds them, so otherwise what a layer holds came from a record.
class NetObjects : public ::testing::Test {
protected:
    void SetUp() override {
        Kelvane::GameServices services;
        services.network = &m_Client;
        // The services hold a pointer to a member of this fixture, so TearDown has to clear them
        // before the fixture is destroyed.
        Kelvane::SetGameServices(services);
        // A running script engine: a script name that got through would be started.
        ScriptEngine::Initialize();
        // The list is global and outlives each test, so boxes from an earlier one must not count
        // here.
        g_Boxes.clear();
        m_PreviousBox = PAL::SetMessageBoxPresenter(&RecordBox);
        // Two layers give the valid indices 0 and 1. Host records name layer 1, so a replica put
        // in the first layer by default would be noticed.
        for (int i = 0; i < 2; ++i) {
            m_Layers.emplace_back(new Kelvane::Layer());
            m_Level.AppendLayer(*m_Layers.back());
        }
        // The host's templates stand at 10 and 20, the client's at 0. A replica's position can
        // then be traced to the record and not to a template.
        m_HostA = Template("a", 10.0f);
        m_HostB = Template("b", 20.0f);
        ASSERT_TRUE(m_Host.AddBaseNetObject(m_HostA.Get(), "A"));
        ASSERT_TRUE(m_Host.AddBaseNetObject(m_HostB.Get(), "B"));
        ASSERT_TRUE(m_ClientSide.AddBaseNetObject(Template("a", 0.0f).Get(), "A"));
        ASSERT_TRUE(m_ClientSide.AddBaseNetObject(Template("b", 0.0f).Get(), "B"));
    }
    void TearDown() override {
        // Registries and layers let go of their objects while the script engine and the game
        // services still exist; those two go last.
        m_ClientSide.ClearNetObjects();
        m_Host.ClearNetObjects();
        for (auto& layer : m_Layers) layer->TearDown();
        PAL::SetMessageBoxPresenter(m_PreviousBox);
        PAL::PumpMessages();  // a quit posted by a script error goes with the test
        ScriptEngine::Shutdown();
        Kelvane::ClearGameServices();
    }
    // A host object cloned from template `name`, created in layer 1, with its record.
    SmartPointer<GameObject> HostObject(const char* name, std::uint32_t owner, Bytes& record, float x = 5.0f) {
        // Works on a clone, so the template itself never becomes a listed object. `name` must be a
        // registered template, because the lookup result is used unchecked. Template name and
        // position are set before CreateHostObject, which writes the record from them. The object
        // is not added to a layer here; the 1 only tells the client where to put its replica.
        SmartPointer<GameObject> object(dynamic_cast<GameObject*>(m_Host.FindBaseNetObject(name)->Clone()));
        object->SetBaseNetworkName(name);
        object->SetPositionXY(x, 7.0f);
        // EXPECT and not ASSERT: a fatal assertion returns without a value, which a function
        // returning an object cannot do.
        EXPECT_TRUE(m_Host.CreateHostObject(*object, 1, owner, record));
        return object;
    }

    // Members are destroyed in reverse order: templates and registries first, then the layers,
    // then the level.
    ClientNetwork m_Client;
    PAL::MessageBoxPresenter m_PreviousBox = nullptr;
    Kelvane::Level m_Level;
    std::vector<SmartPointer<Kelvane::Layer>> m_Layers;
    NetObjectRegistry m_Host;
    NetObjectRegistry m_ClientSide;
    SmartPointer<GameObject> m_HostA;
    SmartPointer<GameObject> m_HostB;
};

} // namespace

TEST_F(NetObjects, TemplatesKeepTheFirstOfEachName) {
    SmartPointer<GameObject> other = Template("other", 0.0f);
    EXPECT_FALSE(m_Host.AddBaseNetObject(other.Get(), "A"));
    EXPECT_EQ(m_Host.FindBaseNetObject("A"), m_HostA.Get());
    EXPECT_EQ(m_Host.FindBaseNetObject("C"), nullptr);
    // "C" is still free, as the lookup above shows, so the null object is the only ground for
    // refusal.
    EXPECT_FALSE(m_Host.AddBaseNetObject(nullptr, "C"));
}

TEST_F(NetObjects, HostRecordCreatesAReplicaInTheNamedLayer) {
    Bytes first;
    Bytes second;
    SmartPointer<GameObject> one = HostObject("A", 1, first, 5.0f);
    SmartPointer<GameObject> two = HostObject("A", 1, second, 6.0f);
    // Object ids are handed out one after the other, in order of creation.
    EXPECT_EQ(two->GetNetworkId()->GetObjectID(), one->GetNetworkId()->GetObjectID() + 1);
    EXPECT_EQ(two->GetNetworkId()->GetOwnerID(), 1);
    // Listed once: a second create of the same object is refused.
    Bytes again;
    EXPECT_FALSE(m_Host.CreateHostObject(*one, 1, 1, again));
    EXPECT_EQ(m_Host.GetNetObjects().size(), 2u);

    // Only the first record is delivered. The second object stays unknown to the client, which is
    // why the layer ends up with one object and not two.
    ASSERT_TRUE(m_ClientSide.HandleObjectCreated(first.data(), first.size(), &m_Level));
    const auto id = static_cast<std::uint32_t>(one->GetNetworkId()->GetObjectID());
    GameObject* replica = m_ClientSide.FindNetObject(1, id);
    ASSERT_NE(replica, nullptr);
    EXPECT_EQ(replica->GetBaseNetworkName(), "A");
    // 5 is the host object's position; the client's own template stands at 0.
    EXPECT_EQ(replica->GetPositionX(), 5.0f);
    EXPECT_EQ(replica->GetLayer(), m_Layers[1].Get());
    m_Layers[1]->Update(0.0f);
    EXPECT_EQ(ObjectsIn(*m_Layers[1]), 1u);
}

TEST_F(NetObjects, HostileRecordsAreDroppedWithNothingInserted) {
    Bytes good;
    SmartPointer<GameObject> object = HostObject("A", 1, good);
    struct Case {
        const char* what;
        Bytes payload;
    };
    std::vector<Case> cases;
    cases.push_back({"empty", Bytes()});
    cases.push_back({"cut short", Bytes(good.begin(), good.begin() + good.size() / 2)});
    {
        Bytes unknown = good;
        // A record starts with a four-byte layer index and a four-byte name length, so the name's
        // first letter is byte 8.
        unknown[8] = 'Z';  // the name "A" becomes "Z"
        cases.push_back({"unknown template", unknown});
    }
    {
        Bytes layer = good;
        layer[0] = 9;
        cases.push_back({"no such layer", layer});
    }
    {
        // Here the length is honest: all 100 letters follow it. The case is about a name that is
        // too long, not one that runs past the end.
        Kelvane::NetworkFile file;
        file.WriteUInt32(1);
        Core::WriteString(file, std::string(100, 'A').c_str());
        cases.push_back({"oversized name", Bytes(file.GetData(), file.GetData() + file.GetSize())});
    }
    {
        Bytes huge = good;
        // Four 0xFF bytes make a length of 4294967295. Added to a read position in 32 bits it
        // would wrap to a small number, so the check has to hold for that too.
        huge[4] = 0xFF;
        huge[5] = 0xFF;
        huge[6] = 0xFF;
        huge[7] = 0xFF;
        cases.push_back({"name length past the end", huge});
    }
    // The first four names leave the plain file name form, by either kind of slash or by the
    // parent directory. The last is a plain name, but no such script exists.
    for (const char* script : {"../evil.lua", "sub/evil.lua", "sub\\evil.lua", "..", "missing_network_script.lua"})
        cases.push_back({script, WithScript(good, script)});
    for (const Case& c : cases) {
        EXPECT_FALSE(m_ClientSide.HandleObjectCreated(c.payload.data(), c.payload.size(), &m_Level)) << c.what;
        EXPECT_TRUE(m_ClientSide.GetNetObjects().empty()) << c.what;
    }
    // Updates both layers first, so an insertion still waiting in either one would be counted.
    m_Layers[1]->Update(0.0f);
    m_Layers[0]->Update(0.0f);
    EXPECT_EQ(ObjectsIn(*m_Layers[0]) + ObjectsIn(*m_Layers[1]), 0u);
    EXPECT_TRUE(g_Boxes.empty()) << "a received script name never ends the game";
    // The same record twice makes one replica.
    ASSERT_TRUE(m_ClientSide.HandleObjectCreated(good.data(), good.size(), &m_Level));
    EXPECT_FALSE(m_ClientSide.HandleObjectCreated(good.data(), good.size(), &m_Level));
    EXPECT_EQ(m_ClientSide.GetNetObjects().size(), 1u);
}

TEST_F(NetObjects, StateMovesTheReplicaHalfWayEachFrame) {
    Bytes record;
    SmartPointer<GameObject> object = HostObject("A", 1, record, 0.0f);
    ASSERT_TRUE(m_ClientSide.HandleObjectCreated(record.data(), record.size(), &m_Level));
    GameObject* replica = m_ClientSide.GetNetObjects()[0].Get();
    Bytes state;
    m_Host.WriteState(*object, state);
    ASSERT_TRUE(m_ClientSide.HandleObjectSync(state.data(), state.size()));  // first sync snaps
    object->SetPositionXY(8.0f, 0.0f);
    m_Host.WriteState(*object, state);
    ASSERT_TRUE(m_ClientSide.HandleObjectSync(state.data(), state.size()));
    // A state sets only the target; the position follows in FrameUpdate. Each frame covers half of
    // what is left: from 0 towards 8 it reaches 4, then 4 + (8 - 4) / 2 = 6.
    EXPECT_EQ(replica->GetNetworkTargetPosition().x, 8.0f);
    replica->FrameUpdate(1.0f / 60.0f);
    EXPECT_EQ(replica->GetPositionX(), 4.0f);
    replica->FrameUpdate(1.0f / 60.0f);
    EXPECT_EQ(replica->GetPositionX(), 6.0f);

    // States for objects the client lacks, or cut short, change nothing.
    Bytes stranger = state;
    stranger[8] = 0x7F;
    EXPECT_FALSE(m_ClientSide.HandleObjectSync(stranger.data(), stranger.size()));
    EXPECT_FALSE(m_ClientSide.HandleObjectSync(state.data(), 11));
    // A buffer of exactly 16 bytes, so a read past the given size would also leave its storage.
    Bytes cut(state.begin(), state.begin() + 16);
    EXPECT_FALSE(m_ClientSide.HandleObjectSync(cut.data(), cut.size()));
}

TEST_F(NetObjects, InitialWorldReplacesTheListAndStopsAtARecordItCannotPlace) {
    Bytes unused;
    SmartPointer<GameObject> a = HostObject("A", 1, unused);
    SmartPointer<GameObject> b = HostObject("B", 3, unused);
    // The initial world names the layer an object stands in, not the index given to
    // CreateHostObject, so both are added to layer 1 first.
    m_Layers[1]->AddGameObject(a.Get());
    m_Layers[1]->AddGameObject(b.Get());
    Bytes world;
    ASSERT_TRUE(m_Host.WriteInitialWorld(world));
    ASSERT_TRUE(m_ClientSide.HandleInitialWorld(world.data(), world.size(), &m_Level));
    ASSERT_EQ(m_ClientSide.GetNetObjects().size(), 2u);
    EXPECT_EQ(m_ClientSide.GetNetObjects()[0]->GetBaseNetworkName(), "A");
    EXPECT_EQ(m_ClientSide.GetNetObjects()[1]->GetBaseNetworkName(), "B");

    // A count the payload cannot hold changes nothing.
    Bytes lying = world;
    // The count leads the payload. Raised to at least 65535 it is refused before the old list is
    // cleared, so both replicas stay.
    lying[0] = 0xFF;
    lying[1] = 0xFF;
    EXPECT_FALSE(m_ClientSide.HandleInitialWorld(lying.data(), lying.size(), &m_Level));
    EXPECT_EQ(m_ClientSide.GetNetObjects().size(), 2u);
    EXPECT_FALSE(m_ClientSide.HandleInitialWorld(world.data(), 3, &m_Level));

    // Without template "A" the first record is lost, and nothing after it can be found.
    NetObjectRegistry onlyB;
    onlyB.AddBaseNetObject(Template("b", 0.0f).Get(), "B");
    // True although nothing was placed: the result does not promise that every record became a
    // replica. "B" is lost even though its template is present, because it comes after the record
    // that failed.
    EXPECT_TRUE(onlyB.HandleInitialWorld(world.data(), world.size(), &m_Level));
    EXPECT_TRUE(onlyB.GetNetObjects().empty());

    NetObjectRegistry empty;
    Bytes none;
    EXPECT_FALSE(empty.WriteInitialWorld(none));
    EXPECT_TRUE(none.empty());
}

TEST_F(NetObjects, OnlyTheOwnerMayHaveItsObjectRemoved) {
    Bytes record;
    SmartPointer<GameObject> object = HostObject("A", 3, record);
    const auto id = static_cast<std::uint32_t>(object->GetNetworkId()->GetObjectID());
    m_Layers[1]->AddGameObject(object.Get());
    m_Layers[1]->Update(0.0f);
    const std::uint32_t stranger = 4;
    const std::uint32_t owner = 3;
    // Each refusal breaks one condition: first a requester who is not the owner, then the owner
    // naming an id that is not listed. The list must still hold its object after both.
    EXPECT_FALSE(m_Host.RemoveReceived(3, id, &stranger));
    EXPECT_FALSE(m_Host.RemoveReceived(3, id + 1, &owner));
    EXPECT_EQ(m_Host.GetNetObjects().size(), 1u);
    EXPECT_TRUE(m_Host.RemoveReceived(3, id, &owner));
    EXPECT_TRUE(m_Host.GetNetObjects().empty());
    m_Layers[1]->Update(0.0f);
    // The test still holds a reference, so the object itself lives on; the zero shows that it left
    // the layer.
    EXPECT_EQ(ObjectsIn(*m_Layers[1]), 0u);
    EXPECT_EQ(m_Host.CollectOwnedBy(3).size(), 0u);
}

TEST_F(NetObjects, ObjectReferencesCreateOnlyGameObjects) {
    Kelvane::NetworkFile nothing;
    Kelvane::WriteNetworkObject(nothing, nullptr);
    // A null reference is a single 0 byte. Reading it gives null without a failure, so callers
    // need HasFailed to tell "no object" from bad data.
    ASSERT_EQ(nothing.GetSize(), 1u);
    EXPECT_EQ(nothing.GetData()[0], 0);
    Kelvane::NetworkFile readNothing(nothing.GetData(), nothing.GetSize());
    EXPECT_EQ(Kelvane::ReadNetworkObject(readNothing), nullptr);
    EXPECT_FALSE(readNothing.HasFailed());

    Kelvane::NetworkFile one;
    SmartPointer<GameObject> sent = Template("sent", 3.0f);
    Kelvane::WriteNetworkObject(one, sent.Get());
    Kelvane::NetworkFile readOne(one.GetData(), one.GetSize());
    // The reader returns a raw pointer; the smart pointer takes it over and releases the object
    // when the test ends.
    SmartPointer<GameObject> read(Kelvane::ReadNetworkObject(readOne));
    ASSERT_TRUE(read);
    EXPECT_EQ(read->GetName(), "sent");
    EXPECT_EQ(read->GetPositionX(), 3.0f);

    // One class that exists but is no game object, and one that does not exist. Byte 1 announces
    // an object and the class name follows; both names must end in a failed read.
    for (const char* name : {"Kelvane::Level", "No::SuchClass"}) {
        Kelvane::NetworkFile other;
        other.WriteByte(1);
        Core::WriteString(other, name);
        Kelvane::NetworkFile readOther(other.GetData(), other.GetSize());
        EXPECT_EQ(Kelvane::ReadNetworkObject(readOther), nullptr) << name;
        EXPECT_TRUE(readOther.HasFailed()) << name;
    }
}

} // namespace NetObjectRegistryTestFile
