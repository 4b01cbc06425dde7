// The engine: ids, settings, constraints added by id, contact carry-over, the bodies the
// position pass reaches, and whole scenes run frame by frame.
#include "PhysicsTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace PhysicsEngineTestFile {

using namespace PhysicsTest;

namespace {

struct PhysicsWorld : ::testing::Test {
    SettingsGuard guard;
    PhysicsEngine engine;

    int Add(float mass, Math::Point2D position, float inertia = 1.0f, int kind = 0) {
        return engine.AddRigidBody(MakeBody(mass, inertia, position, kind));
    }
    SmartPointer<Contact> NewContact(Math::Point2D point = Math::Point2D()) {
        return SmartPointer<Contact>(new Contact(point, Math::Vector2D(0.0f, 1.0f), Math::Point2D(5.0f, 5.0f),
                                                 Math::Point2D(6.0f, 6.0f), 0.0f, 0.0f, 0.5f, true));
    }
};

// Contacts handed over by a test each frame.
struct ScriptedContacts {
    std::vector<std::pair<int, int>> pairs;
    static void Build(PhysicsEngine* engine, void* data) {
        for (const auto& pair : static_cast<ScriptedContacts*>(data)->pairs) {
            SmartPointer<Contact> contact(new Contact(Math::Point2D(), Math::Vector2D(0.0f, 1.0f), Math::Point2D(),
                                                      Math::Point2D(), 0.0f, 0.0f, 0.0f, true));
            engine->AddContact(pair.first, pair.second, contact.Get());
        }
    }
};

} // namespace

TEST_F(PhysicsWorld, IdsAreReusedLastFreedFirst) {
    EXPECT_EQ(Add(1, {}), 1);
    EXPECT_EQ(Add(1, {}), 2);
    EXPECT_EQ(Add(1, {}), 3);
    EXPECT_FALSE(engine.GetRigidBody(0));
    EXPECT_FALSE(engine.GetRigidBody(4));
    EXPECT_TRUE(engine.RemoveRigidBody(2));
    EXPECT_FALSE(engine.RemoveRigidBody(2));
    EXPECT_FALSE(engine.GetRigidBody(2));
    EXPECT_TRUE(engine.RemoveRigidBody(3));
    EXPECT_EQ(Add(1, {}), 3);
    EXPECT_EQ(Add(1, {}), 2);
    EXPECT_EQ(Add(1, {}), 4);
    EXPECT_EQ(engine.AddRigidBody(SmartPointer<RigidBody>()), 0);
    Math::Vector2D velocity;
    EXPECT_FALSE(engine.GetRigidBodyVelocity(9, velocity));
    EXPECT_FALSE(engine.RemoveAllRigidBodyForces(0));
}

TEST_F(PhysicsWorld, StepClampScaleAndAccuracy) {
    engine.Update(0.05f);
    EXPECT_EQ(PhysicsSettings::SimulationStep, 0.02f);
    EXPECT_EQ(PhysicsSettings::SimulationInverseStep, 50.0f);
    engine.Update(0.01f);
    EXPECT_EQ(PhysicsSettings::SimulationStep, 0.01f);
    EXPECT_EQ(PhysicsSettings::SimulationInverseStep, 100.0f);
    engine.Update(0.0f);
    EXPECT_EQ(PhysicsSettings::SimulationInverseStep, 0.0f);

    EXPECT_EQ(engine.GetAccuracy(), 75u);
    engine.SetAccuracy(5);
    EXPECT_EQ(engine.GetAccuracy(), 10u);
    engine.SetAccuracy(150);
    EXPECT_EQ(engine.GetAccuracy(), 150u);

    PhysicsEngine::SetScale(15.0f);
    PhysicsEngine::SetScale(0.0f);
    EXPECT_EQ(PhysicsEngine::GetScale(), 15.0f);
    const int id = Add(1, {});
    engine.SetRigidBodyVelocity(id, Math::Vector2D(2.0f, 0.0f));
    EXPECT_EQ(engine.GetRigidBody(id)->GetVelocity().x, 30.0f);
    Math::Vector2D velocity;
    engine.GetRigidBodyVelocity(id, velocity);
    EXPECT_EQ(velocity.x, 2.0f);
}

TEST_F(PhysicsWorld, AddContactPutsTheStaticBodyOnMissingSides) {
    const int a = Add(1, {});
    Add(1, {});
    Add(1, {});
    EXPECT_EQ(engine.AddContact(0, 0, NewContact().Get()), nullptr);
    EXPECT_EQ(engine.AddContact(9, 0, NewContact().Get()), nullptr);
    EXPECT_EQ(engine.AddContact(1, 2, nullptr), nullptr);
    SmartPointer<Contact> contact = NewContact();
    ASSERT_EQ(engine.AddContact(3, 0, contact.Get()), contact.Get());
    EXPECT_EQ(contact->GetBody2(), engine.GetStaticBody());
    EXPECT_EQ(contact->GetReferencePosition2(), Math::Point2D());
    EXPECT_EQ(contact->GetReferencePosition1(), Math::Point2D(5.0f, 5.0f));
    EXPECT_EQ(engine.AddJoint(0, 0, new JointNail(Math::Point2D(), 0.5f)), nullptr);
    (void)a;
}

TEST_F(PhysicsWorld, RemovingABodyReanchorsJointsAndDropsContacts) {
    const int a = Add(1, Math::Point2D(0.0f, 0.0f));
    const int b = Add(1, Math::Point2D(2.0f, 0.0f));
    SmartPointer<JointNail> nail(new JointNail(Math::Point2D(1.0f, 0.0f), 0.5f));
    engine.AddJoint(a, b, nail.Get());
    SmartPointer<Contact> contact = NewContact();
    engine.AddContact(a, b, contact.Get());
    // Let the bodies move so that the joint's world geometry differs from the start.
    engine.SetRigidBodyPosition(a, Math::Point2D(0.0f, 1.0f));
    engine.Update(0.02f);
    const Math::Point2D anchor = nail->GetWorldAnchor1();
    ASSERT_TRUE(engine.RemoveRigidBody(a));
    EXPECT_EQ(nail->GetBody1(), engine.GetStaticBody());
    EXPECT_EQ(nail->GetBody2(), engine.GetRigidBody(b).Get());
    EXPECT_TRUE(engine.GetContacts().empty());
    // Anchored to the world where it was.
    engine.Update(0.02f);
    EXPECT_NEAR(nail->GetWorldAnchor1().x, anchor.x, 1e-5f);
    EXPECT_NEAR(nail->GetWorldAnchor1().y, anchor.y, 1e-5f);
}

TEST_F(PhysicsWorld, CarryOverSharesAMovingBodyOnly) {
    const int a = Add(1, {});
    const int b = Add(1, {});
    const int c = Add(1, {});
    ScriptedContacts scripted;
    engine.SetContactListUpdate(&ScriptedContacts::Build);
    engine.SetContactListUpdateData(&scripted);

    // Previous: A-static (body 1 = A), B-static, static-C. New: A-static.
    scripted.pairs = {{a, 0}, {b, 0}, {0, c}};
    engine.PostCollisionUpdate(0.02f);
    ASSERT_EQ(engine.GetContacts().size(), 3u);
    scripted.pairs = {{a, 0}};
    engine.PostCollisionUpdate(0.02f);
    // This frame's one, then the carried A-static; B-static shares only the static body.
    ASSERT_EQ(engine.GetContacts().size(), 2u);
    EXPECT_EQ(engine.GetContacts()[1]->GetBody1(), engine.GetRigidBody(a).Get());

    // No contact this frame: everything is dropped.
    scripted.pairs = {};
    engine.PostCollisionUpdate(0.02f);
    EXPECT_TRUE(engine.GetContacts().empty());

    // Thirty previous contacts on A and one new: 25 are carried.
    scripted.pairs.assign(30, {a, b});
    engine.PostCollisionUpdate(0.02f);
    scripted.pairs = {{a, c}};
    engine.PostCollisionUpdate(0.02f);
    EXPECT_EQ(engine.GetContacts().size(), 26u);
}

// Which previous contacts are carried, and in which order, when the new contacts share
// their first body with some and their second body with others.
TEST_F(PhysicsWorld, CarryOverTakesSharersInTheirOwnOrderUpToTheLimits) {
    const int a = Add(1, {});
    const int b = Add(1, {});
    const int c = Add(1, {});
    ScriptedContacts scripted;
    engine.SetContactListUpdate(&ScriptedContacts::Build);
    engine.SetContactListUpdateData(&scripted);
    struct Case {
        std::uint32_t perContact;
        std::vector<std::size_t> carried;  // previous contacts, by position
    };
    // New (a, c) shares a with 0 and 3 and c with 1 and 5; new (b, c) then shares b with 4.
    const Case cases[] = {{25, {0, 1, 3, 5, 4}}, {2, {0, 1, 3, 4}}, {0, {}}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.perContact);
        engine.SetCarryOverLimits(PhysicsEngine::kCarryOverLimit, k.perContact);
        scripted.pairs = {};
        engine.PostCollisionUpdate(0.02f);
        scripted.pairs = {{a, b}, {b, c}, {c, a}, {a, c}, {b, 0}, {0, c}};
        engine.PostCollisionUpdate(0.02f);
        std::vector<Contact*> previous;
        for (const auto& contact : engine.GetContacts()) previous.push_back(contact.Get());
        ASSERT_EQ(previous.size(), 6u);
        scripted.pairs = {{a, c}, {b, c}};
        engine.PostCollisionUpdate(0.02f);
        const auto& now = engine.GetContacts();
        ASSERT_EQ(now.size(), 2u + k.carried.size());
        for (std::size_t i = 0; i < k.carried.size(); ++i)
            EXPECT_EQ(now[2 + i].Get(), previous[k.carried[i]]) << "carried " << i;
    }
}

TEST_F(PhysicsWorld, PositionPassReachesJointsThroughTouchedBodies) {
    const int a = Add(1, Math::Point2D(0, 0));
    const int b = Add(1, Math::Point2D(1, 0));
    const int c = Add(1, Math::Point2D(2, 0));
    const int d = Add(1, Math::Point2D(3, 0));
    const int e = Add(1, Math::Point2D(5, 0));
    const int f = Add(1, Math::Point2D(6, 0));
    SmartPointer<Joint> j1(new JointNail(Math::Point2D(0.5f, 0), 0.5f));
    SmartPointer<Joint> j2(new JointNail(Math::Point2D(1.5f, 0), 0.5f));
    SmartPointer<Joint> far(new JointNail(Math::Point2D(5.5f, 0), 0.5f));
    engine.AddJoint(a, b, j1.Get());
    engine.AddJoint(b, c, j2.Get());
    engine.AddJoint(e, f, far.Get());
    ScriptedContacts scripted;
    scripted.pairs = {{c, d}};
    engine.SetContactListUpdate(&ScriptedContacts::Build);
    engine.SetContactListUpdateData(&scripted);
    engine.PostCollisionUpdate(0.02f);
    const auto& active = engine.GetActiveConstraints();
    ASSERT_EQ(active.size(), 3u);
    EXPECT_EQ(active[1].Get(), j2.Get());
    EXPECT_EQ(active[2].Get(), j1.Get());
    EXPECT_EQ(engine.GetTouchedBodies().size(), 4u);  // C, D, B, A; not E or F

    // The touched list starts empty every pass: with nothing touching, no joint is solved.
    scripted.pairs = {};
    engine.PostCollisionUpdate(0.02f);
    EXPECT_TRUE(engine.GetActiveConstraints().empty());
    EXPECT_TRUE(engine.GetTouchedBodies().empty());

    // One contact with the static body pulls in every joint anchored to the world.
    SmartPointer<Joint> world(new JointNail(Math::Point2D(5.0f, 1.0f), 0.5f));
    engine.AddJoint(e, 0, world.Get());
    scripted.pairs = {{d, 0}};
    engine.PostCollisionUpdate(0.02f);
    ASSERT_EQ(engine.GetActiveConstraints().size(), 3u);  // contact, world joint, then E-F
    EXPECT_EQ(engine.GetActiveConstraints()[1].Get(), world.Get());
    EXPECT_EQ(engine.GetActiveConstraints()[2].Get(), far.Get());
}

namespace {

// The position pass's joints as the walk that defines them finds them: through the joint
// list from its start, every active joint at a touched body taken once, starting over
// whenever one touches a new body. `touched` comes in with the contacts' bodies and goes
// out with the bodies in the order they were touched.
std::vector<Joint*> WalkFromTheStart(const std::vector<SmartPointer<Joint>>& joints, std::vector<RigidBody*>& touched) {
    std::vector<Joint*> taken;
    auto isTouched = [&](RigidBody* body) { return std::find(touched.begin(), touched.end(), body) != touched.end(); };
    auto take = [&](Joint* joint) {
        if (std::find(taken.begin(), taken.end(), joint) == taken.end()) taken.push_back(joint);
    };
    for (std::size_t i = 0; i < joints.size();) {
        Joint* joint = joints[i].Get();
        bool restart = false;
        if (joint->IsActive() && joint->GetBody1() != nullptr && joint->GetBody2() != nullptr) {
            if (isTouched(joint->GetBody1())) {
                take(joint);
                if (!isTouched(joint->GetBody2())) {
                    touched.push_back(joint->GetBody2());
                    restart = true;
                }
            } else if (isTouched(joint->GetBody2())) {
                take(joint);
                touched.push_back(joint->GetBody1());
                restart = true;
            }
        }
        i = restart ? 0 : i + 1;
    }
    return taken;
}

} // namespace

// Joint graphs of every shape: chains listed either way, joints to the world, joints on one
// body, a joint listed twice, inactive joints, islands no contact reaches. The pass takes
// the joints, and touches the bodies, in exactly the order of the walk from the start.
TEST_F(PhysicsWorld, PositionPassTakesJointsInTheOrderOfTheWalkFromTheStart) {
    std::uint32_t seed = 12345;
    auto next = [&seed](std::uint32_t below) {
        seed = seed * 1664525u + 1013904223u;
        return (seed >> 8) % below;
    };
    for (int world = 0; world < 60; ++world) {
        engine.Reset();
        const int bodies = 2 + static_cast<int>(next(25));
        for (int i = 0; i < bodies; ++i) Add(1, Math::Point2D(static_cast<float>(i), 0));
        std::vector<SmartPointer<Joint>> made;
        const int joints = static_cast<int>(next(70));
        // Every third world lists a chain from its far end, the order that touches one new
        // body per pass through the list.
        if (world % 3 == 0) {
            for (int i = bodies - 1; i >= 1; --i) {
                made.emplace_back(new JointNail(Math::Point2D(static_cast<float>(i), 0), 0.5f));
                engine.AddJoint(i, i + 1, made.back().Get());
            }
        }
        for (int j = 0; j < joints; ++j) {
            // Id 0 is the world; an id past the bodies too, on one side only.
            const int id1 = static_cast<int>(next(static_cast<std::uint32_t>(bodies + 1)));
            const int id2 = next(6) == 0 ? id1 : static_cast<int>(next(static_cast<std::uint32_t>(bodies + 2)));
            made.emplace_back(new JointNail(Math::Point2D(), 0.5f));
            if (engine.AddJoint(id1, id2, made.back().Get()) == nullptr) continue;
            if (next(8) == 0) made.back()->SetActive(false);
            if (next(10) == 0) engine.AddJoint(id1, id2, made.back().Get());
        }
        ScriptedContacts scripted;
        for (int c = static_cast<int>(next(4)); c > 0; --c)
            scripted.pairs.emplace_back(1 + static_cast<int>(next(static_cast<std::uint32_t>(bodies))),
                                        static_cast<int>(next(static_cast<std::uint32_t>(bodies + 1))));
        engine.SetContactListUpdate(&ScriptedContacts::Build);
        engine.SetContactListUpdateData(&scripted);
        engine.PostCollisionUpdate(0.02f);

        std::vector<RigidBody*> touched;
        std::size_t contacts = 0;
        for (const SmartPointer<Contact>& contact : engine.GetContacts()) {
            ++contacts;
            for (RigidBody* body : {contact->GetBody1(), contact->GetBody2()})
                if (std::find(touched.begin(), touched.end(), body) == touched.end()) touched.push_back(body);
        }
        const std::vector<Joint*> expected = WalkFromTheStart(engine.GetJoints(), touched);
        const auto& active = engine.GetActiveConstraints();
        ASSERT_EQ(active.size(), contacts + expected.size()) << "world " << world;
        for (std::size_t k = 0; k < expected.size(); ++k)
            EXPECT_EQ(active[contacts + k].Get(), expected[k]) << "world " << world << ", joint " << k;
        EXPECT_EQ(engine.GetTouchedBodies(), touched) << "world " << world;
    }
}

TEST_F(PhysicsWorld, ResetKeepsSettingsAndStaticBody) {
    RigidBody* staticBody = engine.GetStaticBody();
    engine.SetAccuracy(150);
    Add(1, {});
    Add(1, {});
    engine.RemoveRigidBody(1);
    engine.Reset();
    EXPECT_EQ(engine.GetBodySlotCount(), 0u);
    EXPECT_TRUE(engine.GetFreeIds().empty());
    EXPECT_EQ(engine.GetStaticBody(), staticBody);
    EXPECT_EQ(engine.GetAccuracy(), 150u);
    EXPECT_EQ(Add(1, {}), 1);
}

// ---- scenes ----------------------------------------------------------------------

namespace {

struct PhysicsScene : ::testing::Test {
    SettingsGuard guard;
    PhysicsEngine engine;
    BoxContactBuilder builder;

    void SetUp() override {
        engine.SetAccuracy(150);
        engine.SetContactListUpdate(&BoxContactBuilder::Build);
        engine.SetContactListUpdateData(&builder);
    }
    int AddBox(Math::Point2D position, float half = 0.5f) {
        const float mass = 1.0f;
        const int id = engine.AddRigidBody(MakeBody(mass, BoxInertia(mass, 2 * half, 2 * half), position));
        std::uint32_t index = 0;
        engine.AddRigidBodyForce(id, new GravityForce(Math::Vector2D(0.0f, -1.0f), 10.0f), index);
        builder.boxes.push_back(Box{id, half, half});
        return id;
    }
    void Run(int frames) {
        for (int i = 0; i < frames; ++i) Frame(engine, 1.0f / 60.0f);
    }
};

} // namespace

TEST_F(PhysicsScene, RestingBoxStaysPut) {
    const int id = AddBox(Math::Point2D(0.0f, 0.5f));
    Run(600);
    const Math::Point2D at = engine.GetRigidBody(id)->GetPosition();
    EXPECT_LT(std::fabs(at.y - 0.5f), 0.5f);
    EXPECT_LT(std::fabs(at.x), 0.5f);
    EXPECT_LT(std::fabs(engine.GetRigidBody(id)->GetVelocity().y), 0.5f);
    EXPECT_GT(builder.contactsAdded, 0);
}

TEST_F(PhysicsScene, BoxStackOfTenStaysStanding) {
    std::vector<int> ids;
    for (int i = 0; i < 10; ++i) ids.push_back(AddBox(Math::Point2D(0.0f, 0.5f + i * 1.0f)));
    Run(600);
    for (int i = 0; i < 10; ++i) {
        const Math::Point2D at = engine.GetRigidBody(ids[i])->GetPosition();
        EXPECT_NEAR(at.x, 0.0f, 0.25f) << "box " << i;
        EXPECT_NEAR(at.y, 0.5f + i * 1.0f, 0.5f) << "box " << i;
        EXPECT_NEAR(engine.GetRigidBody(ids[i])->GetOrientation(), 0.0f, 5.0f) << "box " << i;
    }
}

// A falling body with no contact follows the integrator's closed form through the engine.
TEST_F(PhysicsScene, FreeFallThroughTheEngine) {
    const int id = AddBox(Math::Point2D(0.0f, 1000.0f));
    const int n = 60;
    Run(n);
    const float h = 1.0f / 60.0f;
    const double expected = 1000.0 - 10.0 * h * h * n * (n + 1) / 2.0;
    EXPECT_NEAR(engine.GetRigidBody(id)->GetPosition().y, expected, 1e-2);
    EXPECT_NEAR(engine.GetRigidBody(id)->GetVelocity().y, -10.0 * h * n, 1e-3);
}

// A vine of nail and spring links hanging from the world, let go 30 degrees off the
// vertical: every joint keeps its two anchors together while it swings, and the swing
// gains no energy. With no contact the position pass leaves it alone.
TEST_F(PhysicsScene, PendulumOfNailAndSpringJointsKeepsItsLength) {
    const int links = 6;
    const float along = std::sin(30.0f * 0.017453292f);
    const float down = -std::cos(30.0f * 0.017453292f);
    std::vector<int> ids;
    int previous = 0;
    for (int i = 0; i < links; ++i) {
        const int id = engine.AddRigidBody(MakeBody(1.0f, 0.1f, Math::Point2D((0.5f + i) * along, (0.5f + i) * down)));
        std::uint32_t index = 0;
        engine.AddRigidBodyForce(id, new GravityForce(Math::Vector2D(0.0f, -1.0f), 10.0f), index);
        const Math::Point2D anchor(i * along, i * down);
        if (i % 2 == 0)
            engine.AddJoint(previous, id, new JointNail(anchor, 0.5f));
        else
            engine.AddJoint(previous, id, new JointSpring(anchor, Math::Vector2D(along, down), 0.0f, 0.0f, 0.5f));
        ids.push_back(id);
        previous = id;
    }
    auto energy = [&]() {
        double total = 0.0;
        for (int id : ids) {
            const RigidBody* body = engine.GetRigidBody(id).Get();
            const Math::Vector2D v = body->GetVelocity();
            const double w = body->GetAngularVelocityRadians();
            total += 0.5 * (v.x * v.x + v.y * v.y) + 0.5 * 0.1 * w * w + 10.0 * body->GetPosition().y;
        }
        return total;
    };
    const double startEnergy = energy();
    double largestGap = 0.0;
    double largestEnergy = startEnergy;
    double lowestEnd = 0.0;
    for (int frame = 0; frame < 600; ++frame) {
        Frame(engine, 1.0f / 60.0f);
        // Each joint's two anchors, carried by their bodies, stay together.
        for (const SmartPointer<Joint>& joint : engine.GetJoints()) {
            const auto* nail = static_cast<const JointNail*>(joint.Get());
            const Math::Point2D p = Math::Matrix3x3::TransformPoint(joint->GetBody1()->GetMatrix(), nail->GetLocalAnchor1());
            const Math::Point2D q = Math::Matrix3x3::TransformPoint(joint->GetBody2()->GetMatrix(), nail->GetLocalAnchor2());
            largestGap = std::max(largestGap, std::hypot(double(q.x - p.x), double(q.y - p.y)));
        }
        const Math::Point2D first = engine.GetRigidBody(ids[0])->GetPosition();
        ASSERT_NEAR(std::hypot(first.x, first.y), 0.5f, 0.01f) << "frame " << frame;
        largestEnergy = std::max(largestEnergy, energy());
        lowestEnd = std::min(lowestEnd, double(engine.GetRigidBody(ids.back())->GetPosition().y));
    }
    EXPECT_LT(largestGap, 0.02);
    EXPECT_LT(largestEnergy, startEnergy + 0.05 * std::fabs(startEnergy));
    // It swung through the vertical, where the end hangs lowest.
    EXPECT_LT(lowestEnd, 5.5 * down - 0.1);
}

// Two free bodies held by a joint: the joint's forces are internal, so momentum is kept,
// and a fixed joint keeps their separation.
TEST_F(PhysicsScene, JointForcesKeepMomentum) {
    const int a = engine.AddRigidBody(MakeBody(1.0f, 1.0f, Math::Point2D(0.0f, 0.0f)));
    const int b = engine.AddRigidBody(MakeBody(3.0f, 1.0f, Math::Point2D(2.0f, 0.0f)));
    engine.SetRigidBodyVelocity(a, Math::Vector2D(0.0f, 4.0f));
    engine.AddJoint(a, b, new JointFixed(0.5f));
    auto momentum = [&]() {
        const Math::Vector2D va = engine.GetRigidBody(a)->GetVelocity();
        const Math::Vector2D vb = engine.GetRigidBody(b)->GetVelocity();
        return Math::Vector2D(va.x * 1.0f + vb.x * 3.0f, va.y * 1.0f + vb.y * 3.0f);
    };
    const Math::Vector2D before = momentum();
    Run(120);
    const Math::Vector2D after = momentum();
    EXPECT_NEAR(after.x, before.x, 1e-2f);
    EXPECT_NEAR(after.y, before.y, 1e-2f);
    const Math::Point2D pa = engine.GetRigidBody(a)->GetPosition();
    const Math::Point2D pb = engine.GetRigidBody(b)->GetPosition();
    EXPECT_NEAR(std::hypot(pb.x - pa.x, pb.y - pa.y), 2.0f, 0.05f);
    // And it moved together: body b picked up its share of the push.
    EXPECT_GT(engine.GetRigidBody(b)->GetVelocity().y, 0.5f);
}

// A bouncing ball with restitution 1 returns close to its height; with 0 it stays down.
TEST_F(PhysicsScene, RestitutionControlsTheBounce) {
    for (float restitution : {0.0f, 1.0f}) {
        PhysicsEngine world;
        BoxContactBuilder contacts;
        contacts.restitution = restitution;
        world.SetAccuracy(150);
        world.SetContactListUpdate(&BoxContactBuilder::Build);
        world.SetContactListUpdateData(&contacts);
        const int id = world.AddRigidBody(MakeBody(1.0f, BoxInertia(1.0f, 1.0f, 1.0f), Math::Point2D(0.0f, 3.0f)));
        std::uint32_t index = 0;
        world.AddRigidBodyForce(id, new GravityForce(Math::Vector2D(0.0f, -1.0f), 10.0f), index);
        contacts.boxes.push_back(Box{id, 0.5f, 0.5f});
        float highestAfterBounce = 0.0f;
        bool bounced = false;
        for (int frame = 0; frame < 120; ++frame) {
            Frame(world, 1.0f / 60.0f);
            const RigidBody* body = world.GetRigidBody(id).Get();
            if (body->GetVelocity().y > 0.0f) bounced = true;
            if (bounced) highestAfterBounce = std::max(highestAfterBounce, body->GetPosition().y);
        }
        if (restitution == 0.0f)
            EXPECT_LT(highestAfterBounce, 0.7f);
        else
            EXPECT_GT(highestAfterBounce, 2.0f);
    }
}

} // namespace PhysicsEngineTestFile
