// Layers without scripts: objects entering and leaving between frames, the name index,
// teardown, the group transform, network refusals, static shapes and the layer record.
#include "framework/Layer.h"

#include "collision/CollisionEngine.h"
#include "collision/CollisionLayer.h"
#include "collision/StaticShapes.h"
#include "core/File.h"
#include "core/SmartPointer.h"
#include "framework/Circle.h"
#include "framework/GameObject.h"
#include "framework/Line.h"
#include "framework/GameServices.h"
#include "framework/NetworkSeam.h"
#include "math/Circle2D.h"
#include "math/LineSegment2D.h"
#include "math/Matrix4x4.h"
#include "math/Vector3.h"
#include "physics/PhysicsEngine.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace LayerTestFile {

using Core::SmartPointer;
using Kelvane::GameObject;
using Kelvane::Layer;

namespace {

// Every LoggingObject writes here and TakeLog empties it. Because it outlives a single test,
// LayerTest::SetUp clears it so that lines left by an earlier test cannot enter the next one's
// expected order.
std::vector<std::string> g_Log;

// Logs its hooks; `onStart` and `onUpdate` let a test act from inside them.
class LoggingObject : public GameObject {
public:
    explicit LoggingObject(const char* name) { SetName(name); }
    void OnStart() override {
        g_Log.push_back("start " + std::string(GetName().c_str()));
        if (onStart) onStart();
    }
    void OnEnd() override { g_Log.push_back("end " + std::string(GetName().c_str())); }
    void Update(float) override {
        g_Log.push_back("update " + std::string(GetName().c_str()));
        if (onUpdate) onUpdate();
    }
    // The flag is read before the base call, while it still tells a first teardown from a repeated
    // one. A second call on the same object therefore adds no second line, which lets the tests
    // count teardowns from the log.
    void TearDown() override {
        if (!IsTearDownDone()) g_Log.push_back("teardown " + std::string(GetName().c_str()));
        GameObject::TearDown();
    }
    std::function<void()> onStart;
    std::function<void()> onUpdate;
};

// The caller holds a reference of its own, so an object can still be inspected after its layer has
// removed it or been destroyed. Identifiers follow the order of the Make calls, starting from 0 in
// each test.
SmartPointer<LoggingObject> Make(const char* name) { return SmartPointer<LoggingObject>(new LoggingObject(name)); }

// The order is the one the layer reports, left unsorted so that a test can check it.
std::vector<std::string> Names(const Layer& layer) {
    std::vector<GameObject*> objects;
    layer.CollectGameObjects(objects);
    std::vector<std::string> names;
    for (GameObject* object : objects) names.emplace_back(object->GetName().c_str());
    return names;
}

// Returns identifiers as text instead of names, since everything found under one name would read
// the same. The order within the list is then visible: "1", "0" means the second object made was
// indexed first.
std::vector<std::string> NamedList(const Layer& layer, const char* name) {
    std::vector<GameObject*> objects;
    layer.CollectGameObjectsByName(name, objects);
    std::vector<std::string> ids;
    for (GameObject* object : objects) ids.push_back(std::to_string(object->GetIdentifier()));
    return ids;
}

// The swap leaves g_Log empty, so each check sees just the lines written since the previous call.
// Some tests call it only to discard lines they do not care about.
std::vector<std::string> TakeLog() {
    std::vector<std::string> log;
    log.swap(g_Log);
    return log;
}

using Log = std::vector<std::string>;

class LayerTest : public ::testing::Test {
protected:
    // The expected identifiers in the tests are literal numbers, so the counter must restart
    // before a test makes its first object.
    void SetUp() override {
        g_Log.clear();
        GameObject::ResetIdCounter();
    }
};

} // namespace

TEST_F(LayerTest, ObjectsEnterAtTheNextUpdateAndAreUpdatedInIdentifierOrder) {
    Layer layer;
    auto b = Make("b");  // id 0
    auto a = Make("a");  // id 1
    // Added in the reverse of the identifier order, so that the two orders can be told apart:
    // start hooks follow the order of addition (a, b), updates follow the identifiers (b is 0, a
    // is 1).
    ASSERT_TRUE(layer.AddGameObject(a.Get()));
    ASSERT_TRUE(layer.AddGameObject(b.Get()));
    EXPECT_EQ(a->GetLayer(), &layer);
    EXPECT_EQ(layer.GetGameObjectsCount(), 0u) << "nothing enters before the next update";
    EXPECT_TRUE(Names(layer).empty());

    layer.Update(0.5f);
    EXPECT_EQ(TakeLog(), (Log{"start a", "start b", "update b", "update a"}));
    EXPECT_EQ(Names(layer), (std::vector<std::string>{"b", "a"}));
    // Entering also hangs the object's node under the layer's group, which is how the group
    // transform reaches it.
    EXPECT_EQ(a->GetNode().GetParent(), &layer.GetGroup());
    EXPECT_EQ(layer.GetGroup().GetChildCount(), 2u);
}

TEST_F(LayerTest, AnObjectAddedInAStartHookEntersAtOnceOneAddedInAnUpdateWaits) {
    Layer layer;
    auto first = Make("first");
    auto late = Make("late");
    auto later = Make("later");
    // This hook runs while the layer is still letting waiting objects in, so "late" joins the same
    // pass and gets its start and its first update in this frame.
    first->onStart = [&] { layer.AddGameObject(late.Get()); };
    first->onUpdate = [&] {
        // The hook runs on both frames. The null check limits it to one addition, made in the
        // first frame after the entering pass is over, so "later" starts in the second.
        if (later->GetLayer() == nullptr) layer.AddGameObject(later.Get());
    };
    layer.AddGameObject(first.Get());
    layer.Update(0.1f);
    EXPECT_EQ(TakeLog(), (Log{"start first", "start late", "update first", "update late"}));
    layer.Update(0.1f);
    EXPECT_EQ(TakeLog(), (Log{"start later", "update first", "update late", "update later"}));
}

TEST_F(LayerTest, AnObjectAddedAndRemovedInOneFrameStartsEndsAndIsNeverUpdated) {
    Layer layer;
    auto object = Make("brief");
    ASSERT_TRUE(layer.AddGameObject(object.Get()));
    // The object has not entered yet, so it is now waiting both to enter and to leave. The next
    // update handles the two in turn, which gives a start and an end with no update between them.
    layer.RemoveGameObject(*object);
    EXPECT_FALSE(layer.AddGameObject(object.Get())) << "still the layer's until the next update";
    layer.RemoveGameObject(*object);  // a second removal changes nothing
    layer.Update(0.1f);
    EXPECT_EQ(TakeLog(), (Log{"start brief", "end brief", "teardown brief"}));
    EXPECT_EQ(layer.GetGameObjectsCount(), 0u);
    EXPECT_EQ(layer.GetGroup().GetChildCount(), 0u);
    EXPECT_TRUE(object->IsDestroyed());
    EXPECT_EQ(object->GetLayer(), nullptr);
    // Its layer pointer is null again, as for a new object, so it is the finished teardown that
    // makes the layer refuse it.
    EXPECT_FALSE(layer.AddGameObject(object.Get())) << "torn down";
    // A further update shows that neither waiting list kept the object: no hook runs a second
    // time.
    layer.Update(0.1f);
    EXPECT_TRUE(TakeLog().empty());
}

TEST_F(LayerTest, AddAndRemoveRefuseWhatIsNotTheirs) {
    Layer layer;
    Layer other;
    auto object = Make("x");
    EXPECT_FALSE(layer.AddGameObject(nullptr));
    ASSERT_TRUE(other.AddGameObject(object.Get()));
    EXPECT_FALSE(layer.AddGameObject(object.Get())) << "placed in another layer";
    // The call on the wrong layer must change neither side: this layer queues no removal, and the
    // object keeps its place among the other layer's additions.
    layer.RemoveGameObject(*object);
    EXPECT_TRUE(layer.GetPendingRemovals().empty());
    EXPECT_EQ(other.GetPendingAdditions().size(), 1u);

    // Destroy goes through the object's own layer.
    other.Update(0.1f);
    // Drops the start and update lines of the frame above, leaving only what follows Destroy.
    TakeLog();
    // Destroy only queues the removal. The end hook and the teardown wait for the next update of
    // the owning layer.
    object->Destroy();
    EXPECT_EQ(other.GetPendingRemovals().size(), 1u);
    other.Update(0.1f);
    EXPECT_EQ(TakeLog(), (Log{"end x", "teardown x"}));
}

TEST_F(LayerTest, TheNameIndexKeepsInsertionOrderAndFollowsRenames) {
    Layer layer;
    auto a = Make("twin");  // 0
    auto b = Make("twin");  // 1
    auto c = Make("solo");  // 2
    // The layer is never updated in this test, so all lookups here find objects that are still
    // waiting to enter. Adding b before a makes insertion order (1, 0) differ from identifier
    // order.
    layer.AddGameObject(b.Get());
    layer.AddGameObject(a.Get());
    layer.AddGameObject(c.Get());
    EXPECT_EQ(NamedList(layer, "twin"), (std::vector<std::string>{"1", "0"})) << "found before it starts";
    EXPECT_TRUE(NamedList(layer, "Twin").empty()) << "exact comparison";

    // A rename moves the object to the end of the list for its new name: 1, 0 becomes 1, 0, 2. The
    // old name's list held only this object, and looking it up then gives null.
    c->SetName("twin");
    EXPECT_EQ(NamedList(layer, "twin"), (std::vector<std::string>{"1", "0", "2"}));
    EXPECT_EQ(layer.FindNameList("solo"), nullptr);

    // Removal takes the object out of the index at once, although the object itself stays with the
    // layer until an update.
    layer.RemoveGameObject(*b);
    EXPECT_EQ(NamedList(layer, "twin"), (std::vector<std::string>{"0", "2"})) << "gone before its end hook";
    b->SetName("renamed");
    EXPECT_EQ(layer.FindNameList("renamed"), nullptr) << "a detached object stays out of the index";
}

TEST_F(LayerTest, TearDownEndsEveryObjectOnceAndLeavesNoneAttached) {
    auto running = Make("running");
    auto waiting = Make("waiting");
    auto leaving = Make("leaving");
    {
        Layer layer;
        layer.AddGameObject(running.Get());
        layer.AddGameObject(leaving.Get());
        layer.Update(0.1f);
        // At teardown the three objects are in different states: "running" has entered, "leaving"
        // has entered and is queued for removal, and "waiting" has not entered.
        layer.AddGameObject(waiting.Get());
        layer.RemoveGameObject(*leaving);
        TakeLog();
        layer.TearDown();
        EXPECT_TRUE(layer.IsTornDown());
        // The second call must add nothing. The log then shows one teardown line for each object,
        // those that entered first and the waiting one last, with no start or end hooks.
        layer.TearDown();
        EXPECT_EQ(TakeLog(), (Log{"teardown running", "teardown leaving", "teardown waiting"}));
    }
    // The layer is gone; the objects outlived it without pointing at it.
    for (GameObject* object : {static_cast<GameObject*>(running.Get()), static_cast<GameObject*>(waiting.Get()),
                               static_cast<GameObject*>(leaving.Get())}) {
        EXPECT_EQ(object->GetLayer(), nullptr);
        EXPECT_TRUE(object->IsDestroyed());
    }
}

TEST_F(LayerTest, TheGroupTransformIsDepthThenTurnThenScale) {
    Layer layer;
    layer.SetZOrder(-3.0f);
    layer.SetRotation(90.0f);
    layer.SetScale(2.0f, 3.0f);
    // The uneven scale makes the order visible. Scaling first takes (1, 1) to (2, 3) and the turn
    // gives (-3, 2), whereas turning first would give (-1, 1) and then (-2, 3). The w of 1 lets
    // the depth offset apply.
    const Math::Vector4 p = layer.GetGroup().GetLocalTransform() * Math::Vector4(1.0f, 1.0f, 0.0f, 1.0f);
    // Rz(90) * (2, 3) = (-3, 2), at depth -3.
    EXPECT_NEAR(p.x, -3.0f, 1e-5f);
    EXPECT_NEAR(p.y, 2.0f, 1e-5f);
    EXPECT_FLOAT_EQ(p.z, -3.0f);
}

// ---------------------------------------------------------------------------------------
// With the game's engines and a network

namespace {

// A session whose answers are plain fields, so a test can switch between host and client, or make
// the session refuse, between two calls on the same layer.
class FakeNetwork : public Kelvane::NetworkServices {
public:
    bool IsNetworkGame() const override { return true; }
    bool IsServer() const override { return server; }
    std::int32_t GetLocalPlayerId() const override { return 1; }
    bool IsKnownPlayer(std::int32_t) const override { return true; }
    bool AddNetObject(GameObject& object, std::int32_t layerIndex, Core::Object* owner) override {
        // Recorded before the refusal check, so refused attempts count too. The object number in
        // the network id is taken from this count: after one refusal, the first accepted object
        // gets 2.
        added.push_back(layerIndex);
        if (!acceptAdds) return false;
        object.SetNetworkId(new Kelvane::NetObjectID(1, static_cast<std::int32_t>(added.size())));
        return true;
    }
    bool RemoveNetObject(GameObject&) override {
        ++removed;
        return acceptRemovals;
    }
    GameObject* FindBaseNetObject(const Core::String& name) override {
        // Only "bird" is known, and even that gives null until a test sets the base object.
        return name == "bird" ? base.Get() : nullptr;
    }
    bool server = true;
    bool acceptAdds = true;
    bool acceptRemovals = true;
    std::vector<std::int32_t> added;
    int removed = 0;
    SmartPointer<GameObject> base;
};

// Holds the engines and the session as members, so they outlive the layers that are locals of a
// test body. Such a layer can still reach them while it is being destroyed.
class LayerWithGame : public LayerTest {
protected:
    void SetUp() override {
        // This override replaces the base version, so the log and identifier reset has to be
        // called explicitly.
        LayerTest::SetUp();
        Kelvane::GameServices services;
        services.collision = &m_Collision;
        services.physics = &m_Physics;
        services.network = &m_Network;
        Kelvane::SetGameServices(services);
    }
    // The services hold pointers to this fixture's members and must be cleared before those
    // members are destroyed.
    void TearDown() override { Kelvane::ClearGameServices(); }

    Collision2D::CollisionEngine m_Collision;
    Physics2D::PhysicsEngine m_Physics;
    FakeNetwork m_Network;
};

} // namespace

TEST_F(LayerWithGame, NetworkedObjectsNeedTheSessionAndOnlyTheHostRemovesThem) {
    Layer layer(0.0f, true);
    layer.SetIndex(4);
    auto refused = Make("refused");
    m_Network.acceptAdds = false;
    EXPECT_FALSE(layer.AddGameObject(refused.Get(), true));
    // A refusal by the session leaves the object unplaced, as if it had never been offered.
    EXPECT_EQ(refused->GetLayer(), nullptr);
    m_Network.acceptAdds = true;
    auto shared = Make("shared");
    ASSERT_TRUE(layer.AddGameObject(shared.Get(), true));
    // Both attempts carried the layer's own index, the refused one included.
    EXPECT_EQ(m_Network.added, (std::vector<std::int32_t>{4, 4}));
    layer.Update(0.1f);

    // The same removal is tried three times: as a client, as a host whose session refuses, and as
    // a host whose session agrees. Only the last one queues it.
    m_Network.server = false;
    layer.RemoveGameObject(*shared);
    EXPECT_TRUE(layer.GetPendingRemovals().empty()) << "a client leaves it in place";
    m_Network.server = true;
    m_Network.acceptRemovals = false;
    layer.RemoveGameObject(*shared);
    EXPECT_TRUE(layer.GetPendingRemovals().empty()) << "the session did not let go of it";
    m_Network.acceptRemovals = true;
    layer.RemoveGameObject(*shared);
    EXPECT_EQ(layer.GetPendingRemovals().size(), 1u);

    m_Network.base = SmartPointer<GameObject>(new GameObject());
    // The script name marks the base object, so finding it on the result below shows that the new
    // object was made from this one.
    m_Network.base->SetScriptName("bird.lua");
    EXPECT_EQ(layer.CreateNetworkObject("fish", nullptr), nullptr);
    GameObject* clone = layer.CreateNetworkObject("bird", nullptr);
    ASSERT_NE(clone, nullptr);
    EXPECT_EQ(clone->GetScriptName(), "bird.lua");
    EXPECT_EQ(clone->GetLayer(), &layer);
    m_Network.server = false;
    EXPECT_EQ(layer.CreateNetworkObject("bird", nullptr), nullptr) << "clients make none";
}

TEST_F(LayerWithGame, StaticShapesGoToTheLayersCollisionLayerAndLeaveAtTeardown) {
    // Takes collision layer 0, so the layer under test gets 1. Shapes sent to a default of 0 would
    // otherwise go unnoticed.
    m_Collision.AddLayer();  // another layer's
    auto layer = SmartPointer<Layer>(new Layer(2.0f, true));
    ASSERT_EQ(layer->GetCollisionLayerId(), 1);
    const std::uint32_t segmentId =
        layer->AddStaticSegment(Math::Point2D(0.0f, 0.0f), Math::Point2D(100.0f, 0.0f), 3, 9);
    const std::uint32_t circleId = layer->AddStaticCircle(Math::Point2D(5.0f, 6.0f), 7.0f, 1, 2);
    ASSERT_NE(segmentId, 0u);
    Collision2D::StaticCollisionLineSegment* segment = m_Collision.FindStaticLineSegment(segmentId);
    ASSERT_NE(segment, nullptr);
    EXPECT_FLOAT_EQ(segment->GetLineSegment()->GetPointB().x, 100.0f);
    EXPECT_EQ(segment->GetZCollision(), 3);
    EXPECT_EQ(segment->GetUserId(), 9u);
    Collision2D::StaticCollisionCircle* circle = m_Collision.FindStaticCircle(circleId);
    ASSERT_NE(circle, nullptr);
    EXPECT_FLOAT_EQ(circle->GetCircle()->GetRadius(), 7.0f);

    // A layer made for a load and dropped unread leaves collision layer 0 alone.
    auto* foreign = new Collision2D::StaticCollisionCircle();
    foreign->SetCircle(Math::Circle2D(Math::Point2D(), 1.0f));
    const std::uint32_t foreignId = m_Collision.AddObject(*foreign, 0, Math::Point2D());
    { SmartPointer<Layer> unloaded(new Layer()); }
    EXPECT_NE(m_Collision.FindStaticCircle(foreignId), nullptr);

    // Drops the only reference, so the shapes have to leave the engine through the layer's
    // destruction, with no explicit TearDown call.
    layer = nullptr;
    EXPECT_EQ(m_Collision.FindStaticLineSegment(segmentId), nullptr);
    EXPECT_EQ(m_Collision.FindStaticCircle(circleId), nullptr);
}

TEST_F(LayerTest, TheRecordRoundTripsObjectsListsAndSettings) {
    SmartPointer<Layer> layer(new Layer());
    layer->SetName("front");
    layer->SetZOrder(4.0f);
    layer->SetScale(2.0f, 0.5f);
    layer->SetRotation(30.0f);
    layer->SetIndex(3);
    layer->SetCollisionDataColor(Math::Color{0.1f, 0.2f, 0.3f, 0.4f});
    layer->SetLayerPartitionColor(Math::Color{0.5f, 0.6f, 0.7f, 0.8f});
    layer->SetCollisionProperties(Math::Point2D(-5.0f, 6.0f), 800, 600);
    auto a = Make("hero");
    auto b = Make("tree");
    auto c = Make("tree");
    layer->AddGameObject(a.Get());
    layer->AddGameObject(b.Get());
    layer->Update(0.1f);
    // The layer is saved between frames on purpose, with c (2) waiting to enter and b (1) waiting
    // to leave, so the record has to carry both waiting lists.
    layer->AddGameObject(c.Get());
    layer->RemoveGameObject(*b);

    Core::MemoryFile out;
    out.WriteObject(layer.Get());
    Core::MemoryFile in(out.GetData(), out.GetSize());
    SmartPointer<Layer> loaded;
    in >> loaded;
    ASSERT_FALSE(in.HasFailed());
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->GetName(), "front");
    EXPECT_EQ(loaded->GetIndex(), 3);
    // a and b. An object queued for removal still counts until the next update, and c does not
    // count yet.
    EXPECT_EQ(loaded->GetGameObjectsCount(), 2u);
    EXPECT_EQ(loaded->GetPendingAdditions().size(), 1u);
    EXPECT_EQ(loaded->GetPendingRemovals().size(), 1u);
    // Two objects are named "tree", but b left the index when its removal was queued. Loading must
    // not put it back.
    EXPECT_EQ(NamedList(*loaded, "tree"), (std::vector<std::string>{"2"}));
    EXPECT_EQ(loaded->GetGroup().GetChildCount(), 2u);
    EXPECT_EQ(loaded->GetLayerPartitionColor().g, 0.6f);
    const Math::Vector4 p = loaded->GetGroup().GetLocalTransform() * Math::Vector4(0.0f, 0.0f, 0.0f, 1.0f);
    EXPECT_FLOAT_EQ(p.z, 4.0f) << "the transform is rebuilt";
    // The loaded objects point back at the loaded layer.
    EXPECT_EQ(loaded->GetPendingAdditions()[0]->GetLayer(), loaded.Get());

    Core::MemoryFile again;
    // Saving the loaded layer again and comparing the bytes also covers stored values that have no
    // check of their own above.
    again.WriteObject(loaded.Get());
    EXPECT_EQ(std::vector<std::uint8_t>(again.GetData(), again.GetData() + again.GetSize()),
              std::vector<std::uint8_t>(out.GetData(), out.GetData() + out.GetSize()));

    // Cut anywhere, the record fails without reading on.
    for (std::size_t size = 0; size < out.GetSize(); size += 7) {
        Core::MemoryFile cut(out.GetData(), size);
        SmartPointer<Layer> partial;
        cut >> partial;
        EXPECT_TRUE(cut.HasFailed()) << size;
    }
    layer->TearDown();
    loaded->TearDown();
}

TEST_F(LayerWithGame, TheCollisionDataShowsEachStaticShapeOnceInItsColour) {
    Layer layer(0.0f, true);
    layer.AddStaticSegment(Math::Point2D(1.0f, 2.0f), Math::Point2D(30.0f, 40.0f), 0, 0);
    layer.AddStaticCircle(Math::Point2D(5.0f, 6.0f), 7.0f, 0, 0);
    layer.SetCollisionDataColor(Math::Color{0.0f, 1.0f, 0.0f, 1.0f});
    layer.SetVisibleCollisionData(true);
    // Repeated on purpose: a shape that already has its visual must not get another.
    layer.SetVisibleCollisionData(true);
    ASSERT_EQ(layer.GetLineVisualCount(), 1u);
    ASSERT_EQ(layer.GetCircleVisualCount(), 1u);
    // The visuals are ordinary game objects of the layer, so they too wait for an update before
    // they enter.
    EXPECT_EQ(layer.GetPendingAdditions().size(), 2u);
    auto* circle = dynamic_cast<Kelvane::Circle*>(layer.GetCircleVisual(0));
    ASSERT_NE(circle, nullptr);
    EXPECT_FLOAT_EQ(circle->GetRadius(), 7.0f);
    EXPECT_FLOAT_EQ(circle->GetPositionY(), 6.0f);
    EXPECT_EQ(circle->GetColor().g, 1.0f);
    auto* line = dynamic_cast<Kelvane::Line*>(layer.GetLineVisual(0));
    ASSERT_NE(line, nullptr);
    EXPECT_FLOAT_EQ(line->GetEndPoint().y, 40.0f);
    EXPECT_FLOAT_EQ(line->GetStartPoint().x, 1.0f);

    // A shape added later is shown at the next switch-on; the shown ones are not made again.
    layer.AddStaticSegment(Math::Point2D(0.0f, 0.0f), Math::Point2D(0.0f, 9.0f), 0, 0);
    layer.SetVisibleCollisionData(true);
    EXPECT_EQ(layer.GetLineVisualCount(), 2u);
    // Set while the visuals exist, so the new colour has to reach those already made as well as
    // later ones.
    layer.SetCollisionDataColor(Math::Color{1.0f, 0.0f, 0.0f, 1.0f});
    EXPECT_EQ(layer.GetLineVisual(1)->GetColor().r, 1.0f);
    layer.Update(0.1f);
    // Two lines and one circle have entered.
    EXPECT_EQ(layer.GetGameObjectsCount(), 3u);

    // A visual a script destroyed first is let go of safely.
    SmartPointer<GameObject> first(layer.GetLineVisual(0));
    first->Destroy();
    layer.Update(0.1f);
    first = nullptr;
    layer.SetVisibleCollisionData(false);
    EXPECT_FALSE(layer.GetVisibleCollisionData());
    EXPECT_EQ(layer.GetLineVisualCount(), 0u);
    layer.Update(0.1f);
    // Switching off empties the visual lists at once, but the remaining objects leave the layer
    // only with this update.
    EXPECT_EQ(layer.GetGameObjectsCount(), 0u);
}

} // namespace LayerTestFile
