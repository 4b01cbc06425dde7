// Forces: lifetimes, evaluation by kind, slot reuse and the collection's stream form.
#include "physics/Forces.h"
#include "physics/PhysicsSettings.h"
#include "physics/RigidBody.h"

#include "core/File.h"

#include <gtest/gtest.h>

namespace ForceTestFile {

using namespace Physics2D;
using Core::SmartPointer;

namespace {

// Only the mass varies between tests: the second mass property stays 1 and the mass point is the
// origin, so lever arms below can be read straight from the coordinates.
SmartPointer<RigidBody> MakeBody(float mass = 1.0f) {
    return SmartPointer<RigidBody>(new RigidBody(MassProperties(mass, 1.0f, Math::Point2D()), 0, nullptr, nullptr, nullptr));
}

struct SettingsGuard {
    ~SettingsGuard() { PhysicsSettings::Restore(); }
};

} // namespace

TEST(PhysicsForce, LifetimeExpiresOnReachingTimeToLiveAndCountsThatStep) {
    SmartPointer<RigidBody> body = MakeBody();
    // The index returned here is the slot in GetSlots(), which is how the test later sees the
    // force disappear.
    const std::uint32_t index = body->AddForce(new ConstantForce(Math::Vector2D(1.0f, 0.0f), 0.5f));
    Math::Vector2D sum;
    float torque = 0.0f;
    Forces& forces = body->GetForces();
    // UpdateForces adds to the sum it is given and does not clear it. 0.25 + 0.25 reaches 0.5
    // exactly in binary floats, so expiry falls on the second call without rounding doubt.
    forces.UpdateForces(0.25f, sum, torque);
    EXPECT_TRUE(forces.GetSlots()[index]);
    forces.UpdateForces(0.25f, sum, torque);
    EXPECT_FALSE(forces.GetSlots()[index]);
    EXPECT_EQ(sum.x, 2.0f);  // both steps counted

    // A time to live of zero or below means no expiry: after 100 steps of one second the force
    // still reports itself alive.
    for (float ttl : {0.0f, -1.0f}) {
        SmartPointer<RigidBody> other = MakeBody();
        SmartPointer<Force> force(new ConstantForce(Math::Vector2D(1.0f, 0.0f), ttl));
        other->AddForce(force);
        for (int i = 0; i < 100; ++i) EXPECT_TRUE(force->Update(1.0f));
    }
}

TEST(PhysicsForce, SlotsReuseLastFreedFirst) {
    SmartPointer<RigidBody> body = MakeBody();
    auto add = [&] { return body->AddForce(new DragForce(0.0f, 0.0f)); };
    EXPECT_EQ(add(), 0u);
    EXPECT_EQ(add(), 1u);
    EXPECT_EQ(add(), 2u);
    EXPECT_TRUE(body->RemoveForce(1));
    // A failed removal must not record the index as free again. If it did, slot 1 would be handed
    // out twice below, where 3 is expected.
    EXPECT_FALSE(body->RemoveForce(1));
    EXPECT_FALSE(body->RemoveForce(9));
    // The freed indices now stack as 1, 0. The next adds take 0, then 1, and only then does the
    // list grow to slot 3.
    EXPECT_TRUE(body->RemoveForce(0));
    EXPECT_EQ(add(), 0u);
    EXPECT_EQ(add(), 1u);
    EXPECT_EQ(add(), 3u);
    SmartPointer<RigidBody> empty = MakeBody();
    EXPECT_TRUE(empty->RemoveAllForces());
}

TEST(PhysicsForce, EvaluationByKind) {
    SmartPointer<RigidBody> body = MakeBody(2.0f);
    // Mode 2: the torque of the lever arm from the centre of mass.
    struct Case {
        Math::Point2D point;
        Math::Vector2D vector;
        float torque;
    };
    // Torque is x * Fy - y * Fx: 1 * 10 - 0 * 0 = 10 for the first case, 0 * 0 - 1 * 10 = -10 for
    // the second.
    for (const Case& c : {Case{{1.0f, 0.0f}, {0.0f, 10.0f}, 10.0f}, Case{{0.0f, 1.0f}, {10.0f, 0.0f}, -10.0f}}) {
        SmartPointer<ConstantForce> force(new ConstantForce(c.vector, 0.0f));
        force->SetMode(ConstantForce::ModeForceAtPoint);
        force->SetPosition(c.point);
        body->AddForce(force);
        force->Update(0.1f);
        EXPECT_FLOAT_EQ(force->GetEvaluatedTorque(), c.torque);
    }
    // The direction is deliberately not of unit length. Gravity normalises it, giving mass 2 * 9.8
    // = 19.6 downwards; using its length of 3 would give 58.8.
    SmartPointer<GravityForce> gravity(new GravityForce(Math::Vector2D(0.0f, -3.0f), 9.8f));
    body->AddForce(gravity);
    gravity->Update(0.1f);
    EXPECT_FLOAT_EQ(gravity->GetEvaluatedForce().y, -19.6f);
    EXPECT_EQ(gravity->GetEvaluatedForce().x, 0.0f);

    body->SetAngularVelocity(180.0f);  // pi rad/s
    SmartPointer<DragForce> drag(new DragForce(0.0f, 1.0f));
    body->AddForce(drag);
    drag->Update(0.001f);  // a step short enough that the drag does not stop the spin in it
    // Angular drag works on the speed in degrees per second: coefficient 1 * 180, against the
    // spin. With radians the result would be about -3.14.
    EXPECT_NEAR(drag->GetEvaluatedTorque(), -180.0f, 1e-3f);

    // Without a body gravity leaves its values; a constant force still evaluates.
    GravityForce loose(Math::Vector2D(0.0f, -1.0f), 9.8f);
    loose.Update(0.1f);
    EXPECT_EQ(loose.GetEvaluatedForce().y, 0.0f);
}

TEST(PhysicsForce, SameForceTwiceIsUpdatedTwice) {
    SmartPointer<RigidBody> body = MakeBody();
    SmartPointer<Force> force(new ConstantForce(Math::Vector2D(1.0f, 0.0f), 0.0f));
    body->AddForce(force);
    body->AddForce(force);
    // Both slots hold the same object, so a single step of 0.1 advances its clock by 0.2 and adds
    // its force of 1 twice. A finite lifetime would run out twice as fast.
    body->AccumulateForces(0.1f);
    EXPECT_FLOAT_EQ(force->GetTime(), 0.2f);
    EXPECT_EQ(body->GetForceAccumulator().x, 2.0f);
}

// A force that outlives its body no longer reaches it.
TEST(PhysicsForce, ForceHeldAfterItsBodyIsGoneDropsTheLink) {
    SmartPointer<GravityForce> gravity(new GravityForce(Math::Vector2D(0.0f, -1.0f), 10.0f));
    {
        // The inner scope destroys the body while the outer pointer keeps the force alive. The
        // force must lose its body pointer then, or the later Update would follow a dangling one.
        SmartPointer<RigidBody> body = MakeBody();
        body->AddForce(gravity);
        EXPECT_EQ(gravity->GetBody(), body.Get());
    }
    EXPECT_EQ(gravity->GetBody(), nullptr);
    EXPECT_TRUE(gravity->Update(0.1f));
}

TEST(PhysicsForce, CollectionStreamKeepsFreeIndexOrder) {
    SmartPointer<RigidBody> body = MakeBody();
    for (int i = 0; i < 8; ++i) body->AddForce(new DragForce(1.0f, 2.0f));
    // Freeing 4, 2, 7 leaves 7 as the next index to reuse. Scanning for empty slots on load would
    // lose this order, so the stream has to carry it.
    for (std::uint32_t i : {4u, 2u, 7u}) body->RemoveForce(i);
    Core::MemoryFile out;
    body->GetForces().Save(out);

    SmartPointer<RigidBody> loaded = MakeBody();
    Core::MemoryFile in(out.GetData(), out.GetSize());
    ASSERT_TRUE(loaded->GetForces().Load(in));
    auto add = [&] { return loaded->AddForce(new DragForce(0.0f, 0.0f)); };
    EXPECT_EQ(add(), 7u);
    EXPECT_EQ(add(), 2u);
    EXPECT_EQ(add(), 4u);
    // Loaded forces are attached to the body whose collection read them, not to the one that saved
    // them.
    EXPECT_EQ(loaded->GetForces().GetSlots()[0]->GetBody(), loaded.Get());
}

TEST(PhysicsForce, CollectionRefusesBrokenInvariants) {
    struct Case {
        const char* name;
        std::vector<std::uint32_t> freeIndices;
        std::vector<bool> occupied;
    };
    // Each case breaks the rule that the free indices name every empty slot exactly once and
    // nothing else. A repeated index would give one slot to two forces, and an unlisted empty slot
    // would never be reused.
    const Case cases[] = {
        {"free index past the slots", {3}, {true, false}},
        {"free index names a force", {0}, {true, false}},
        {"free index twice", {1, 1}, {true, false}},
        {"empty slot not free", {}, {true, false}},
    };
    for (const Case& c : cases) {
        Core::MemoryFile out;
        // The stream holds the free index count, the indices, the slot count, then one object per
        // slot, with null for an empty one.
        out.WriteUInt32(static_cast<std::uint32_t>(c.freeIndices.size()));
        for (std::uint32_t index : c.freeIndices) out.WriteUInt32(index);
        out.WriteUInt32(static_cast<std::uint32_t>(c.occupied.size()));
        for (bool occupied : c.occupied) {
            DragForce force(1.0f, 1.0f);
            out.WriteObject(occupied ? static_cast<Core::Object*>(&force) : nullptr);
        }
        SmartPointer<RigidBody> body = MakeBody();
        // The body starts with one force while every stream describes two slots, so a size of 1
        // afterwards shows that the refused load left the collection's size alone.
        body->AddForce(new DragForce(5.0f, 5.0f));
        Core::MemoryFile in(out.GetData(), out.GetSize());
        EXPECT_FALSE(body->GetForces().Load(in)) << c.name;
        EXPECT_EQ(body->GetForces().GetSlots().size(), 1u) << c.name;
    }
    // A count of free indices beyond the bytes left.
    Core::MemoryFile out;
    // A million indices would need 4,000,000 bytes, yet nothing follows the count, so Load has to
    // fail.
    out.WriteUInt32(1000000);
    SmartPointer<RigidBody> body = MakeBody();
    Core::MemoryFile in(out.GetData(), out.GetSize());
    EXPECT_FALSE(body->GetForces().Load(in));
}

} // namespace ForceTestFile
