// Game objects without scripts: identity, pose and node, mounts, life time, managed
// objects, teardown and copies with real collision and physics engines.
#include "framework/GameObject.h"

#include "collision/CollisionEngine.h"
#include "collision/CollisionLayer.h"
#include "collision/DynamicObject.h"
#include "core/SmartPointer.h"
#include "framework/GameServices.h"
#include "framework/ObjectLayer.h"
#include "math/Matrix4x4.h"
#include "math/Vector3.h"
#include "physics/MassProperties.h"
#include "physics/PhysicsEngine.h"
#include "physics/RigidBody.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace GameObjectTestFile {

using Core::SmartPointer;
using Kelvane::GameObject;

namespace {

// Counts the per-frame logic that the step runs.
class CountingObject : public GameObject {
public:
    void Update(float dt) override {
        // The base Update still runs after the count, so the object behaves like a plain one.
        ++updates;
        GameObject::Update(dt);
    }
    int updates = 0;
};

// A layer that records what objects ask of it.
class RecordingLayer : public Kelvane::ObjectLayer {
public:
    // Names are kept in the order of the calls, so a test can check both which renames arrived and
    // how many.
    void RenameGameObject(GameObject&, const Core::String& newName) override { renames.emplace_back(newName.c_str()); }
    // The removal is counted and not carried out, which lets a test look at an object between its
    // request to go and its teardown.
    void RemoveGameObject(GameObject&) override { ++removals; }
    float GetZOrder() const override { return 0.0f; }
    std::vector<std::string> renames;
    int removals = 0;
};

// The game's collision and physics engines installed for the test.
class WithEngines : public ::testing::Test {
protected:
    // The engines are in place before the test body creates its objects. Objects local to the body
    // are destroyed before TearDown runs, so their own cleanup still finds the services.
    void SetUp() override {
        m_Collision.AddLayer();
        Kelvane::GameServices services;
        services.collision = &m_Collision;
        services.physics = &m_Physics;
        Kelvane::SetGameServices(services);
    }
    void TearDown() override { Kelvane::ClearGameServices(); }

    Collision2D::CollisionEngine m_Collision;
    Physics2D::PhysicsEngine m_Physics;
};

// Where the node draws the local point (x, y).
Math::Point2D Drawn(GameObject& object, float x, float y) {
    // With w = 1 the matrix's translation applies to the point; with 0 it would be lost.
    const Math::Vector4 v = object.GetNode().GetLocalTransform() * Math::Vector4(x, y, 0.0f, 1.0f);
    return Math::Point2D(v.x, v.y);
}

} // namespace

TEST(GameObjectModel, IdentifiersAreConsecutiveAndRestartAfterAReset) {
    // The counter is shared by all objects of the process, so without the reset the expected
    // numbers would depend on the tests run before.
    GameObject::ResetIdCounter();
    SmartPointer<GameObject> a(new GameObject());
    SmartPointer<GameObject> b(new GameObject());
    EXPECT_EQ(a->GetIdentifier(), 0u);
    EXPECT_EQ(b->GetIdentifier(), 1u);
    SmartPointer<GameObject> copy(static_cast<GameObject*>(b->Clone()));
    // A clone draws a fresh number from the counter instead of taking over its source's 1.
    EXPECT_EQ(copy->GetIdentifier(), 2u);
    GameObject::ResetIdCounter();
    SmartPointer<GameObject> c(new GameObject());
    // The reset does not look at living objects: `a` still exists and also has identifier 0.
    // Identifiers are unique only between resets.
    EXPECT_EQ(c->GetIdentifier(), 0u);
    EXPECT_STREQ(c->GetClassName(), "Kelvane::GameObject");
}

TEST(GameObjectModel, NodeDrawsLocalPointsAtPositionPlusTurnedScaledOffset) {
    GameObject object;
    object.SetScale(2.0f, 3.0f);
    object.SetCenter(Math::Point2D(1.0f, 0.0f));
    object.SetRotationAngle(90.0f);
    object.SetZ(5.0f);
    object.SetPosition(Math::Point2D(10.0f, 20.0f));
    // position + Rz(90) * (S * (1, 1) - centre) = (10, 20) + Rz(90) * (1, 3) = (7, 21)
    const Math::Point2D p = Drawn(object, 1.0f, 1.0f);
    EXPECT_NEAR(p.x, 7.0f, 1e-4f);
    // The y value shows that the centre is taken off after scaling. Taken off before, (1, 1) would
    // become (0, 1), then (0, 3), and end at (7, 20).
    EXPECT_NEAR(p.y, 21.0f, 1e-4f);
    const Math::Vector4 z = object.GetNode().GetLocalTransform() * Math::Vector4(0.0f, 0.0f, 0.0f, 1.0f);
    // Neither the scale nor the turn about the z axis touches z, so the local origin lands exactly
    // on the object's z.
    EXPECT_FLOAT_EQ(z.z, 5.0f);

    object.SetVisible(false);
    EXPECT_FALSE(object.GetVisible());
    SmartPointer<GameObject> copy(static_cast<GameObject*>(object.Clone()));
    EXPECT_FALSE(copy->GetVisible());
}

TEST(GameObjectModel, MountsFollowMovesAndTurnsOfTheirParent) {
    GameObject parent;
    GameObject child;
    GameObject grandchild;
    child.SetPosition(Math::Point2D(1.0f, 0.0f));
    grandchild.SetPosition(Math::Point2D(2.0f, 0.0f));
    // The parent stands at the origin, so the children's positions are also their offsets from it:
    // (1, 0) and (2, 0).
    ASSERT_TRUE(parent.Mount(child));
    ASSERT_TRUE(child.Mount(grandchild));

    parent.SetRotationAngle(90.0f);
    // The turn swings each mount about the parent: (1, 0) goes to (0, 1), and the grandchild's (2,
    // 0) goes to (0, 2) through the child.
    EXPECT_NEAR(child.GetPositionX(), 0.0f, 1e-5f);
    EXPECT_NEAR(child.GetPositionY(), 1.0f, 1e-5f);
    // A mount also takes the turn into its own angle, so it keeps facing the same way relative to
    // its parent.
    EXPECT_FLOAT_EQ(child.GetRotationAngle(), 90.0f);
    EXPECT_NEAR(grandchild.GetPositionX(), 0.0f, 1e-5f);
    EXPECT_NEAR(grandchild.GetPositionY(), 2.0f, 1e-5f);

    parent.SetPosition(Math::Point2D(3.0f, 4.0f));
    // The move is added to the place reached by the turn: (0, 1) + (3, 4) = (3, 5), and (0, 2) +
    // (3, 4) gives the grandchild y = 6.
    EXPECT_NEAR(child.GetPositionX(), 3.0f, 1e-5f);
    EXPECT_NEAR(child.GetPositionY(), 5.0f, 1e-5f);
    EXPECT_NEAR(grandchild.GetPositionY(), 6.0f, 1e-5f);
    // The node of a mount is refreshed with it.
    EXPECT_NEAR(Drawn(child, 0.0f, 0.0f).y, 5.0f, 1e-5f);

    // Setting the old position carries the mounts along too. The parent goes from x = 3 to x = 4,
    // so the child's x follows by 1.
    parent.SetOldPosition(Math::Point2D(4.0f, 4.0f));
    EXPECT_NEAR(child.GetPositionX(), 4.0f, 1e-5f);
}

TEST(GameObjectModel, MountRefusesItselfASecondParentAndRings) {
    GameObject a;
    GameObject b;
    GameObject c;
    EXPECT_FALSE(a.Mount(a));
    ASSERT_TRUE(a.Mount(b));
    EXPECT_FALSE(a.Mount(b)) << "mounted twice on one parent";
    EXPECT_FALSE(c.Mount(b)) << "a second parent";
    ASSERT_TRUE(b.Mount(c));
    // `a` has no parent, so the rule against a second parent would let this pass. It is refused
    // because `a` is already above `b` in the chain.
    EXPECT_FALSE(b.Mount(a)) << "A on B on A";
    // Here the ring would close over two links, so comparing with the direct parent is not enough;
    // the whole chain upwards counts.
    EXPECT_FALSE(c.Mount(a)) << "A on B on C on A";
    // The refused calls must leave no trace: `b` is listed once and its parent is unchanged.
    EXPECT_EQ(a.GetMounts().size(), 1u);
    EXPECT_EQ(b.GetMountParent(), &a);

    // Moving still ends: no ring formed.
    a.SetPosition(Math::Point2D(1.0f, 1.0f));
    // A move is handed from parent to mount, so in a ring it would go round without end. The value
    // 1 also shows that it reached `c` through `b`.
    EXPECT_FLOAT_EQ(c.GetPositionX(), 1.0f);

    // `c` hangs on `b`. UnMount takes direct mounts only and does not search further down.
    EXPECT_FALSE(a.UnMount(c)) << "not mounted here";
    EXPECT_FALSE(a.UnMount(a));
    EXPECT_TRUE(a.UnMount(b));
    // Both sides of the link are cut: the child's parent pointer and the parent's list entry.
    EXPECT_EQ(b.GetMountParent(), nullptr);
    EXPECT_TRUE(a.GetMounts().empty());
}

TEST(GameObjectModel, TeardownUnlinksMountsBothWays) {
    GameObject parent;
    {
        GameObject child;
        GameObject leaf;
        ASSERT_TRUE(parent.Mount(child));
        ASSERT_TRUE(child.Mount(leaf));
        // The middle of the chain goes first, while the parent and the leaf still live, so both of
        // its links have to be undone here.
        child.TearDown();
        EXPECT_TRUE(parent.GetMounts().empty());
        EXPECT_EQ(leaf.GetMountParent(), nullptr);
        EXPECT_TRUE(child.IsDestroyed());
    }
    // The parent holds no link to the freed child.
    parent.SetPosition(Math::Point2D(5.0f, 5.0f));
    EXPECT_TRUE(parent.GetMounts().empty());
}

TEST(GameObjectModel, LifeTimeRunsUpdateUntilTheAgePassesIt) {
    RecordingLayer layer;
    CountingObject object;
    object.SetLayer(&layer);
    object.SetLifeTime(2.0f);
    // Four steps of 0.5 bring the age to exactly 2.0, which equals the life time and does not yet
    // pass it, so Update runs in each. These values are exact in floating point.
    for (int frame = 1; frame <= 4; ++frame) {
        object.FrameUpdate(0.5f);
        EXPECT_EQ(object.updates, frame);
    }
    EXPECT_FALSE(object.IsDestroyRequested());
    object.FrameUpdate(0.5f);
    // The fifth step takes the age to 2.5. The object then asks to be removed and skips Update, so
    // the count stays at 4.
    EXPECT_EQ(object.updates, 4);
    EXPECT_TRUE(object.IsDestroyRequested());
    EXPECT_FALSE(object.IsDestroyed()) << "torn down only by the layer";
    EXPECT_EQ(layer.removals, 1);
    // A request is already pending, so a second Destroy must not reach the layer again.
    object.Destroy();
    EXPECT_EQ(layer.removals, 1);

    CountingObject unlimited;
    unlimited.FrameUpdate(0.5f);
    // Without a life time the age is not counted at all and stays 0, while Update runs as usual.
    EXPECT_EQ(unlimited.GetAge(), 0.0f);
    EXPECT_EQ(unlimited.updates, 1);
    object.SetLayer(nullptr);
}

TEST(GameObjectModel, RenamingTellsTheLayerOnlyOfAChange) {
    RecordingLayer layer;
    GameObject object;
    object.SetLayer(&layer);
    object.SetName("Bird");
    object.SetName("Bird");
    object.SetName("Tree");
    // Three calls give two entries, because the repeated "Bird" changes nothing.
    EXPECT_EQ(layer.renames, (std::vector<std::string>{"Bird", "Tree"}));
    EXPECT_STREQ(object.GetName().c_str(), "Tree");
    object.SetLayer(nullptr);
}

TEST(GameObjectModel, ManagedObjectsAreHeldByCountedReferences) {
    SmartPointer<GameObject> shared(new GameObject());
    {
        GameObject owner;
        EXPECT_TRUE(owner.AddManagedObject(*shared, "a"));
        // The object itself decides, not the name: a new name does not let it in a second time.
        EXPECT_FALSE(owner.AddManagedObject(*shared, "b")) << "the same object twice";
        // A counted reference to itself would keep an object's count from ever reaching zero.
        EXPECT_FALSE(owner.AddManagedObject(owner, "me"));
        // One reference is held by `shared` and one by the owner; the refused second add took
        // none.
        EXPECT_EQ(shared->GetReferenceCount(), 2);
        EXPECT_EQ(owner.GetManagedObjectCount(), 1u);
    }
    // The owner's teardown let go of it; the other holder keeps it alive.
    EXPECT_EQ(shared->GetReferenceCount(), 1);
    // Letting go of a managed object drops a reference but does not tear the object down while
    // others hold it.
    EXPECT_FALSE(shared->IsDestroyed());
}

TEST_F(WithEngines, CopyGetsItsOwnCollisionObjectAndRigidBody) {
    GameObject::ResetIdCounter();
    RecordingLayer layer;
    GameObject source;
    GameObject mount;
    source.SetName("Bull");
    source.SetPosition(Math::Point2D(3.0f, 4.0f));
    source.SetRotationAngle(30.0f);
    source.SetLayer(&layer);
    // The layer and the mount are set so that the checks below can show the copy takes over
    // neither.
    ASSERT_TRUE(source.Mount(mount));
    auto* shape = new Collision2D::DynamicObject();
    // Identifier 0 means no collision object, so any other value tells that the registration
    // worked.
    ASSERT_NE(source.AddCollision(*shape, 0), 0u);
    ASSERT_TRUE(source.AddPhysicalProperties(Physics2D::MassProperties(1.0f, 1.0f, Math::Point2D()), 0));
    EXPECT_EQ(source.GetCollisionObject(), shape);
    // Adding collision hands the object's present position to the shape, though SetPosition ran
    // before there was one.
    EXPECT_FLOAT_EQ(shape->GetPosition().x, 3.0f);

    SmartPointer<GameObject> copy(static_cast<GameObject*>(source.Clone()));
    EXPECT_NE(copy->GetIdentifier(), source.GetIdentifier());
    EXPECT_STREQ(copy->GetName().c_str(), "Bull");
    EXPECT_FLOAT_EQ(copy->GetPositionX(), 3.0f);
    EXPECT_FLOAT_EQ(copy->GetRotationAngle(), 30.0f);
    // The copy starts outside any layer. Its links to others are not shared, while its name and
    // pose are.
    EXPECT_EQ(copy->GetLayer(), nullptr);
    EXPECT_TRUE(copy->GetMounts().empty());
    EXPECT_NE(copy->GetCollisionIdentifier(), 0u);
    EXPECT_NE(copy->GetCollisionIdentifier(), source.GetCollisionIdentifier());
    EXPECT_NE(copy->GetPhysicsId(), 0);
    EXPECT_NE(copy->GetPhysicsId(), source.GetPhysicsId());
    ASSERT_NE(copy->GetCollisionObject(), nullptr);
    // Collision partners are found through the owner, so a shape still owned by the source would
    // report the wrong object.
    EXPECT_EQ(copy->GetCollisionObject()->GetOwner(), copy.Get());

    // Moving the copy moves its own collision object and body only.
    copy->SetPosition(Math::Point2D(7.0f, 8.0f));
    // SetPosition passes the new place on to both engines. The source's shape and body stay at x =
    // 3, which would fail if the copy shared either of them.
    EXPECT_FLOAT_EQ(copy->GetCollisionObject()->GetPosition().x, 7.0f);
    EXPECT_FLOAT_EQ(shape->GetPosition().x, 3.0f);
    EXPECT_FLOAT_EQ(m_Physics.GetRigidBody(copy->GetPhysicsId())->GetPosition().x, 7.0f);
    EXPECT_FLOAT_EQ(m_Physics.GetRigidBody(source.GetPhysicsId())->GetPosition().x, 3.0f);

    // Both identifiers are read before the teardown, so the engines can be asked for them
    // afterwards.
    const std::uint32_t copyCollision = copy->GetCollisionIdentifier();
    const int copyBody = copy->GetPhysicsId();
    copy->TearDown();
    EXPECT_EQ(m_Collision.GetCollisionObject(copyCollision), nullptr);
    EXPECT_EQ(m_Physics.GetRigidBody(copyBody).Get(), nullptr);
    source.SetLayer(nullptr);
}

TEST_F(WithEngines, PhysicsGlueOnTheObjectsBody) {
    GameObject object;
    Math::Vector2D velocity;
    float value = 0.0f;
    // Without a body the calls report false, so callers must check the result before using a
    // value.
    EXPECT_FALSE(object.SetVelocity(Math::Vector2D(1.0f, 0.0f)));
    EXPECT_FALSE(object.GetSpeed(value));
    EXPECT_FALSE(object.RemovePhysicalProperties());

    object.SetPosition(Math::Point2D(1.0f, 2.0f));
    ASSERT_TRUE(object.AddPhysicalProperties(Physics2D::MassProperties(1.0f, 1.0f, Math::Point2D()), 0));
    const int body = object.GetPhysicsId();
    EXPECT_FALSE(object.AddPhysicalProperties(Physics2D::MassProperties(2.0f, 1.0f, Math::Point2D()), 0));
    // The second add is refused and the first body stays, with its identifier unchanged.
    EXPECT_EQ(object.GetPhysicsId(), body);
    EXPECT_FLOAT_EQ(m_Physics.GetRigidBody(body)->GetPosition().y, 2.0f);

    // At rest the speed keeps the zero velocity.
    ASSERT_TRUE(object.SetSpeed(5.0f));
    ASSERT_TRUE(object.GetVelocity(velocity));
    // SetSpeed rescales the present velocity. A zero velocity has no direction to scale, so the
    // call succeeds and the object stays at rest.
    EXPECT_FLOAT_EQ(velocity.x, 0.0f);
    EXPECT_FLOAT_EQ(velocity.y, 0.0f);
    ASSERT_TRUE(object.SetVelocity(Math::Vector2D(3.0f, 4.0f)));
    ASSERT_TRUE(object.SetSpeed(10.0f));
    ASSERT_TRUE(object.GetVelocity(velocity));
    // The velocity (3, 4) has length 5, so speed 10 doubles it to (6, 8) and keeps the direction.
    EXPECT_NEAR(velocity.x, 6.0f, 1e-5f);
    EXPECT_NEAR(velocity.y, 8.0f, 1e-5f);
    ASSERT_TRUE(object.GetSpeed(value));
    EXPECT_NEAR(value, 10.0f, 1e-5f);

    // The body's integration writes its pose back into the object.
    m_Physics.Update(0.5f);
    // The object is compared with its body, not with a computed place, so the test does not depend
    // on how the engine integrates.
    EXPECT_NEAR(object.GetPositionX(), m_Physics.GetRigidBody(body)->GetPosition().x, 1e-5f);
    // Guards against both standing still: with a velocity of 6 along x the object must have left
    // its start at 1.
    EXPECT_GT(object.GetPositionX(), 1.0f);

    EXPECT_TRUE(object.RemovePhysicalProperties());
    EXPECT_EQ(object.GetPhysicsId(), 0);
    EXPECT_EQ(m_Physics.GetRigidBody(body).Get(), nullptr);
}

// Collision added to an object that already stands in its layer starts where the object
// stands: its first sweep must not run from the origin through the level.
TEST_F(WithEngines, CollisionAddedInsideALayerStartsWhereTheObjectStands) {
    RecordingLayer layer;
    for (const bool inLayer : {true, false}) {
        SCOPED_TRACE(inLayer ? "in a layer" : "not yet in a layer");
        GameObject object;
        object.SetPosition(Math::Point2D(50.0f, 30.0f));
        object.SetRotationAngle(20.0f);
        // The layer is set before AddCollision, since the order decides whether the old pose is
        // filled in at once.
        if (inLayer) object.SetLayer(&layer);
        auto* outline = new Collision2D::DynamicObject();
        ASSERT_NE(object.AddCollision(*outline, 0), 0u);
        EXPECT_FLOAT_EQ(outline->GetPosition().x, 50.0f);
        EXPECT_FLOAT_EQ(outline->GetPosition().y, 30.0f);
        if (inLayer) {
            // Old and current pose are equal, so the first sweep has no length. Left at the
            // origin, it would run from (0, 0) to (50, 30).
            EXPECT_FLOAT_EQ(outline->GetOldPosition().x, 50.0f);
            EXPECT_FLOAT_EQ(outline->GetOldPosition().y, 30.0f);
            EXPECT_FLOAT_EQ(outline->GetOrientation(), 20.0f);
            // The old angle needs the same care, or the first step would see a turn from 0 to 20
            // degrees.
            EXPECT_FLOAT_EQ(outline->GetOldOrientation(), 20.0f);
        } else {
            // Entering the layer resets the old pose later (the layer's own test).
            EXPECT_FLOAT_EQ(outline->GetOldPosition().x, 0.0f);
        }
        // The layer outlives the loop's objects, so each is detached from it before its teardown.
        object.SetLayer(nullptr);
        object.TearDown();
    }
}

TEST_F(WithEngines, RemovedCollisionIsNotRemovedAgainAtTeardown) {
    GameObject first;
    first.AddCollision(*new Collision2D::DynamicObject(), 0);
    // Kept for the comparison below, because RemoveCollision sets the object's own identifier back
    // to 0.
    const std::uint32_t id = first.GetCollisionIdentifier();
    first.RemoveCollision();
    EXPECT_EQ(first.GetCollisionIdentifier(), 0u);
    EXPECT_EQ(first.GetCollisionObject(), nullptr);
    // The slot is reused by the next object; the first one's teardown must leave it alone.
    GameObject second;
    second.AddCollision(*new Collision2D::DynamicObject(), 0);
    // Proves that the slot really was reused. Without this the last check would pass even if the
    // first object still held its old identifier.
    EXPECT_EQ(second.GetCollisionIdentifier(), id);
    first.TearDown();
    // Had `first` kept the identifier, its teardown would have removed the shape of `second`.
    EXPECT_NE(second.GetCollisionObject(), nullptr);
}

} // namespace GameObjectTestFile
