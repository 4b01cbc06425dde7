// Mass properties and rigid bodies: inverses, a step under gravity, the angular clamp,
// pose matrices, copies and the stream form.
#include "physics/PhysicsSettings.h"
#include "physics/RigidBody.h"

#include "core/File.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace RigidBodyTestFile {

namespace RigidBodyTestFile {

using namespace Physics2D;
using Core::SmartPointer;

namespace {

// Any test that writes the shared physics settings declares this first. The destructor also runs
// when a failed ASSERT leaves the test early, so a changed Scale or angular limit cannot leak into
// the next test.
struct SettingsGuard {
    ~SettingsGuard() { PhysicsSettings::Restore(); }
};

// Unit mass and unit inertia make force and torque equal the acceleration they cause, which keeps
// expected values easy to work by hand. Kinds 0, 1 and 2 pick Euler, Heun and Runge-Kutta; kind 3
// gives a body without integrators.
SmartPointer<RigidBody> MakeBody(int kind = 0, Math::Point2D center = Math::Point2D()) {
    return SmartPointer<RigidBody>(new RigidBody(MassProperties(1.0f, 1.0f, center), kind, nullptr, nullptr, nullptr));
}

// Copies the whole stream out, so two saves can be compared byte for byte and the bytes can be
// edited after the file is gone.
std::vector<std::uint8_t> Bytes(const Core::MemoryFile& file) {
    return std::vector<std::uint8_t>(file.GetData(), file.GetData() + file.GetSize());
}

} // namespace

// A zero mass or inertia has inverse 0 instead of a division by zero, and the setters recompute
// the inverse in both directions. The sign is kept: inertia -4 gives -0.25.
TEST(PhysicsMassProperties, InversesFollowMassAndInertia) {
    MassProperties zero(0.0f, 0.0f, Math::Point2D());
    EXPECT_EQ(zero.GetInverseMass(), 0.0f);
    EXPECT_EQ(zero.GetInverseInertia(), 0.0f);
    zero.SetMass(2.0f);
    EXPECT_EQ(zero.GetInverseMass(), 0.5f);
    zero.SetMass(0.0f);
    EXPECT_EQ(zero.GetInverseMass(), 0.0f);
    zero.SetInertia(-4.0f);
    EXPECT_EQ(zero.GetInverseInertia(), -0.25f);
}

// From rest, 10 x 0.1 gives a velocity of -1, and the position moves by 0.1 x -1 = -0.1. A step
// that read the old velocity would leave the position at 0.
TEST(PhysicsRigidBody, EulerStepUnderGravityUsesTheNewVelocity) {
    SmartPointer<RigidBody> body = MakeBody();
    body->AddForce(new GravityForce(Math::Vector2D(0.0f, -1.0f), 10.0f));
    body->AccumulateForces(0.1f);
    body->Integrate(0.1f);
    EXPECT_FLOAT_EQ(body->GetVelocity().y, -1.0f);
    EXPECT_FLOAT_EQ(body->GetPosition().y, -0.1f);
}

// Free fall over many steps: each method against its own closed form. With a constant
// acceleration a, velocity after n steps is n h a for every method; the position is
// h^2 a n(n+1)/2 for Euler (semi-implicit: the pose step reads the new velocity), the
// same for Heun (its derivative does not change within a step), and Runge-Kutta scales
// each step by 6 x 0.166667.
TEST(PhysicsRigidBody, FreeFallMatchesEachIntegratorsClosedForm) {
    const float h = 0.02f;
    const int n = 50;
    for (int kind = 0; kind < 3; ++kind) {
        SmartPointer<RigidBody> body = MakeBody(kind);
        body->AddForce(new GravityForce(Math::Vector2D(0.0f, -1.0f), 9.8f));
        for (int i = 0; i < n; ++i) {
            body->AccumulateForces(h);
            body->Integrate(h);
        }
        // 0.166667 is slightly more than a sixth, so six of them overshoot 1 by a few millionths.
        // The expected values carry the same excess.
        const double factor = kind == 2 ? 6.0 * 0.166667f : 1.0;
        double v = 0.0;
        double y = 0.0;
        // Replays the steps in double, velocity before position. With the order swapped the sum
        // would be n(n-1)/2, about 0.2 off after 50 steps and far outside the tolerance.
        for (int i = 0; i < n; ++i) {
            v += factor * h * -9.8;
            y += factor * h * v;
        }
        EXPECT_NEAR(body->GetVelocity().y, v, 1e-4) << "kind " << kind;
        EXPECT_NEAR(body->GetPosition().y, y, 1e-4) << "kind " << kind;
        EXPECT_NEAR(body->GetVelocity().y, -9.8 * n * h * factor, 1e-4);
        // The factor enters twice, once through the velocity and once through the pose step. For
        // factor 1 this is -9.8 x 0.0004 x 1275 = -4.998.
        EXPECT_NEAR(body->GetPosition().y, -9.8 * h * h * factor * factor * n * (n + 1) / 2.0, 1e-3);
    }
}

// At scale 1, torque 100 for 0.1 s on unit inertia would reach 10 rad/s, so the result stops at
// one turn per second, 6.2831855. The limit keeps the sign of the spin and doubles with scale 2.
TEST(PhysicsRigidBody, AngularVelocityIsClampedToTheScaledLimit) {
    SettingsGuard guard;
    struct Case {
        float scale;
        float torque;
        float expected;
    };
    for (const Case& c : {Case{1.0f, 100.0f, 6.2831855f}, Case{1.0f, -100.0f, -6.2831855f}, Case{2.0f, 100.0f, 12.566371f}}) {
        PhysicsSettings::Scale = c.scale;
        SmartPointer<RigidBody> body = MakeBody();
        SmartPointer<ConstantForce> torque(new ConstantForce(Math::Vector2D(c.torque, 0.0f), 0.0f));
        // In this mode the x part of the vector is read as the torque.
        torque->SetMode(ConstantForce::ModeTorque);
        body->AddForce(torque);
        body->AccumulateForces(0.1f);
        body->Integrate(0.1f);
        EXPECT_NEAR(body->GetAngularVelocityRadians(), c.expected, 1e-5f) << c.scale;
        // The clamped value must also be in the integrator's state, whose third entry is the
        // angular velocity; otherwise the next step would start from the unclamped speed.
        EXPECT_EQ(body->GetVelocityIntegrator()->GetState()[2], body->GetAngularVelocityRadians());
    }
}

// No force acts, so the step alone turns 1e-11 into an exact 0, while the ordinary y component
// passes through unchanged.
TEST(PhysicsRigidBody, TinyVelocitiesReadAsZero) {
    SmartPointer<RigidBody> body = MakeBody();
    body->SetVelocity(Math::Vector2D(1e-11f, 1.0f));
    body->AccumulateForces(0.1f);
    body->Integrate(0.1f);
    EXPECT_EQ(body->GetVelocity().x, 0.0f);
    EXPECT_EQ(body->GetVelocity().y, 1.0f);
}

// The body's position is where its centre of mass sits in the world. Local (2, 0) is (1, 0) from
// the centre, a quarter turn makes that (0, 1), and adding (5, 5) gives (5, 6).
TEST(PhysicsRigidBody, PoseMatricesTurnAboutTheCentreOfMass) {
    SmartPointer<RigidBody> body = MakeBody(0, Math::Point2D(1.0f, 0.0f));
    body->SetPosition(Math::Point2D(5.0f, 5.0f));
    body->SetOrientation(90.0f);
    const Math::Point2D world = Math::Matrix3x3::TransformPoint(body->GetMatrix(), Math::Point2D(2.0f, 0.0f));
    EXPECT_NEAR(world.x, 5.0f, 1e-5f);
    EXPECT_NEAR(world.y, 6.0f, 1e-5f);
    EXPECT_NEAR(body->GetCenterOfMass().x, 5.0f, 1e-5f);
    EXPECT_NEAR(body->GetCenterOfMass().y, 5.0f, 1e-5f);
    const Math::Point2D back = Math::Matrix3x3::TransformPoint(body->GetInverseMatrix(), world);
    EXPECT_NEAR(back.x, 2.0f, 1e-5f);
    EXPECT_NEAR(back.y, 0.0f, 1e-5f);

    body->SetOrientation(45.0f);
    EXPECT_NEAR(body->GetOrientation(), 45.0f, 1e-4f);
    // The setter takes degrees per second, the getter below returns radians: 90 becomes 1.5707963.
    body->SetAngularVelocity(90.0f);
    EXPECT_NEAR(body->GetAngularVelocityRadians(), 1.5707963f, 1e-6f);
}

TEST(PhysicsRigidBody, CallbacksByPass) {
    int updates = 0;
    int postCollisions = 0;
    struct Counts {
        int* updates;
        int* post;
    } counts{&updates, &postCollisions};
    // Lambdas passed as plain function pointers cannot capture, so both counters travel through
    // the one data pointer. The counts are declared before the body and therefore outlive it.
    SmartPointer<RigidBody> body(new RigidBody(
        MassProperties(1.0f, 1.0f, Math::Point2D()), 0,
        [](RigidBody*, void* data) { ++*static_cast<Counts*>(data)->updates; },
        [](RigidBody*, void* data) { ++*static_cast<Counts*>(data)->post; }, &counts));
    body->Integrate(0.1f);
    body->RefreshTransform(true);
    EXPECT_EQ(updates, 1);
    EXPECT_EQ(postCollisions, 1);
    body->SetUpdateCallback(nullptr);
    body->RefreshTransform(false);  // falls back to the post-collision callback
    EXPECT_EQ(postCollisions, 2);
}

TEST(PhysicsRigidBody, CopySkipsFreeSlotsAndClonesForces) {
    SmartPointer<RigidBody> body = MakeBody(3);
    body->AddForce(new ConstantForce(Math::Vector2D(1.0f, 0.0f), 0.0f));
    body->AddForce(new DragForce(1.0f, 1.0f));
    body->AddForce(new GravityForce(Math::Vector2D(0.0f, -1.0f), 9.8f));
    // Frees the drag force's slot and leaves a gap in the middle. The copy closes it, so gravity
    // moves from slot 2 to slot 1; slot numbers taken from the original do not hold for the copy.
    body->RemoveForce(1);
    body->SetVelocity(Math::Vector2D(3.0f, 4.0f));
    SmartPointer<RigidBody> copy(new RigidBody(*body, nullptr));
    const auto& slots = copy->GetForces().GetSlots();
    ASSERT_EQ(slots.size(), 2u);
    EXPECT_EQ(slots[0]->GetKind(), Force::KindConstant);
    EXPECT_EQ(slots[1]->GetKind(), Force::KindGravity);
    EXPECT_NE(slots[0].Get(), body->GetForces().GetSlots()[0].Get());
    EXPECT_EQ(slots[0]->GetBody(), copy.Get());
    // A copy of a body without integrators gets Euler ones and keeps its kind.
    EXPECT_EQ(copy->GetIntegratorKind(), 3);
    ASSERT_NE(copy->GetVelocityIntegrator(), nullptr);
    // The new integrator starts from the velocity the body was given, not from zero.
    EXPECT_EQ(copy->GetVelocityIntegrator()->GetState()[0], 3.0f);
}

TEST(PhysicsRigidBody, StreamRoundTripSetsTheSharedAngularLimit) {
    SettingsGuard guard;
    SmartPointer<RigidBody> body = MakeBody(1);
    body->AddForce(new GravityForce(Math::Vector2D(0.0f, -1.0f), 9.8f));
    body->SetPosition(Math::Point2D(2.0f, 3.0f));
    body->SetOrientation(30.0f);
    body->AccumulateForces(0.02f);
    body->Integrate(0.02f);
    // Set after the step and just before the save, so the stream carries 3. The different value
    // set before loading shows that the 3 read back came from the stream.
    PhysicsSettings::MaximumAngularVelocity = 3.0f;
    Core::MemoryFile out;
    out.WriteObject(body.Get());

    PhysicsSettings::MaximumAngularVelocity = 1.0f;
    Core::MemoryFile in(out.GetData(), out.GetSize());
    SmartPointer<RigidBody> loaded;
    in >> loaded;
    ASSERT_FALSE(in.HasFailed());
    ASSERT_TRUE(loaded);
    EXPECT_EQ(PhysicsSettings::MaximumAngularVelocity, 3.0f);
    Core::MemoryFile again;
    again.WriteObject(loaded.Get());
    // Saving again and comparing bytes covers every saved field, including those without a getter.
    EXPECT_EQ(Bytes(again), Bytes(out));
    // The loaded body steps on exactly as the original.
    for (RigidBody* b : {body.Get(), loaded.Get()}) {
        b->AccumulateForces(0.02f);
        b->Integrate(0.02f);
    }
    EXPECT_EQ(loaded->GetPosition(), body->GetPosition());
    // The loaded force must point to the loaded body, not to the one it was saved from.
    EXPECT_EQ(loaded->GetForces().GetSlots()[0]->GetBody(), loaded.Get());
}

// Integrators whose state is not three values, shared between the two roles, or present
// only on one side would be written past their ends or stepped with the wrong body.
TEST(PhysicsRigidBody, StreamRefusesIntegratorsItCannotDrive) {
    SmartPointer<RigidBody> body = MakeBody(0);
    Core::MemoryFile good;
    good.WriteObject(body.Get());
    const std::vector<std::uint8_t> bytes = Bytes(good);

    auto load = [](const std::vector<std::uint8_t>& data) {
        Core::MemoryFile in(data.data(), data.size());
        SmartPointer<RigidBody> loaded;
        in >> loaded;
        return !in.HasFailed() && loaded;
    };
    // The untouched stream has to load, or the refusals below would prove nothing.
    ASSERT_TRUE(load(bytes));

    // The integrators are the last two object records; rebuild the tail by hand.
    Core::MemoryFile prefix;
    {
        SmartPointer<RigidBody> none = MakeBody(3);
        prefix.WriteObject(none.Get());
    }
    std::vector<std::uint8_t> withoutIntegrators = Bytes(prefix);
    // Having neither integrator is accepted; only one without the other is refused.
    ASSERT_TRUE(load(withoutIntegrators));
    withoutIntegrators.resize(withoutIntegrators.size() - 2);  // the two absent references

    auto withTail = [&](const std::function<void(Core::MemoryFile&)>& writeTail) {
        // The body took identifier 1 in its own stream; a throwaway record takes it here.
        Core::MemoryFile tail;
        ODESolverEuler throwaway;
        tail.WriteObject(&throwaway);
        // Everything up to here belongs to the throwaway record and is cut off. Its identifier
        // stays used up, so references in the tail are numbered as if they followed the body.
        const std::size_t skip = tail.GetSize();
        writeTail(tail);
        std::vector<std::uint8_t> data = withoutIntegrators;
        data.insert(data.end(), tail.GetData() + skip, tail.GetData() + tail.GetSize());
        return data;
    };
    ODESolverEuler shortState(nullptr, FloatVector{1.0f}, nullptr);
    ODESolverEuler good1(nullptr, FloatVector{1.0f, 2.0f, 3.0f}, nullptr);
    EXPECT_FALSE(load(withTail([&](Core::MemoryFile& f) {
        f.WriteObject(&shortState);
        f.WriteObject(&good1);
    })));
    EXPECT_FALSE(load(withTail([&](Core::MemoryFile& f) {
        // Writing one object twice makes both roles refer to the same state, so velocity and pose
        // would overwrite each other.
        f.WriteObject(&good1);
        f.WriteObject(&good1);
    })));
    EXPECT_FALSE(load(withTail([&](Core::MemoryFile& f) {
        f.WriteObject(&good1);
        f.WriteObject(nullptr);
    })));
    // Same values as good1 but a separate object: this pair loads, so the refusal above is about
    // sharing and not about equal contents.
    ODESolverEuler good2(nullptr, FloatVector{1.0f, 2.0f, 3.0f}, nullptr);
    EXPECT_TRUE(load(withTail([&](Core::MemoryFile& f) {
        f.WriteObject(&good1);
        f.WriteObject(&good2);
    })));
}

} // namespace RigidBodyTestFile

} // namespace RigidBodyTestFile
