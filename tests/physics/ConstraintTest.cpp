// Solver and constraint rows on single cases with known numbers.
#include "PhysicsTestSupport.h"

#include "physics/ConstraintSolver.h"
#include "physics/Joint.h"

#include <string>

#include <gtest/gtest.h>

namespace ConstraintTestFile {

using namespace PhysicsTest;

namespace {

// A world of one static body, published as the engine publishes it.
struct PhysicsRows : ::testing::Test {
    SettingsGuard guard;
    SmartPointer<RigidBody> ground = MakeBody(0.0f, 0.0f, Math::Point2D());
    ConstraintSolver solver;

    void SetUp() override {
        PhysicsSettings::StaticBody = ground.Get();
        PhysicsSettings::SimulationStep = 0.02f;
        PhysicsSettings::SimulationInverseStep = 50.0f;
    }

    // Rows of one constraint, as the engine lends them.
    void Write(Joint& joint) {
        joint.UpdateActiveRows();
        solver.Prepare(static_cast<std::uint32_t>(joint.GetActiveRows()), 2);
        for (std::int32_t r = 0; r < joint.GetActiveRows(); ++r) {
            solver.GetLink(r)->body1 = joint.GetBody1();
            solver.GetLink(r)->body2 = joint.GetBody2();
        }
        joint.LendRows(solver, 0);
        joint.WriteRows();
    }
    std::vector<float> Jacobian(int row) {
        const float* J = solver.GetJacobian(row);
        return std::vector<float>(J, J + 6);
    }
};

} // namespace

// A body of inverse mass 1 falling at 1 unit/s onto the static body.
TEST_F(PhysicsRows, SingleContactRowStopsAFallingBody) {
    SmartPointer<RigidBody> body = MakeBody(1.0f, 1.0f, Math::Point2D(0.0f, 1.0f));
    body->SetVelocity(Math::Vector2D(0.0f, -1.0f));
    SmartPointer<Contact> contact(new Contact(Math::Point2D(0.0f, 0.0f), Math::Vector2D(0.0f, 5.0f),
                                              body->GetPosition(), Math::Point2D(), 0.0f, 0.0f, 0.5f, false));
    contact->SetBodies(body.Get(), ground.Get());
    contact->SetUpGeometry();
    Write(*contact);
    ASSERT_EQ(solver.GetRowCount(), 2u);
    EXPECT_EQ(*solver.GetRightHandSide(0), 0.0f);  // restitution 0
    EXPECT_EQ(*solver.GetLowerBound(0), 0.0f);
    EXPECT_EQ(solver.GetLink(1)->GetBoundsRow(), 0);
    EXPECT_EQ(solver.GetLink(1)->GetBoundsFactor(), 0.5f);
    body->SetConstraintTerm(solver.GetAccumulator(0));
    ground->SetConstraintTerm(solver.GetAccumulator(1));
    solver.SetAccuracy(10);
    solver.Solve();
    EXPECT_FLOAT_EQ(solver.GetMultiplier(0), 50.0f);
    EXPECT_FLOAT_EQ(solver.GetAccumulator(0)[1], 50.0f);
    EXPECT_EQ(solver.GetAccumulator(0)[0], 0.0f);
    body->Integrate(0.02f);
    EXPECT_NEAR(body->GetVelocity().y, 0.0f, 1e-6f);
    body->SetConstraintTerm(nullptr);
    ground->SetConstraintTerm(nullptr);
}

// Friction is bounded by the normal multiplier of the same sweep, and a negative friction
// coefficient acts as its absolute value. The tangent is the normal turned +90 degrees,
// (-1, 0) here, so holding back a slide along +x takes a positive multiplier.
TEST_F(PhysicsRows, FrictionFollowsTheNormalMultiplier) {
    for (float friction : {0.5f, -0.5f}) {
        SmartPointer<RigidBody> body = MakeBody(1.0f, 0.0f, Math::Point2D(0.0f, 1.0f));
        body->SetVelocity(Math::Vector2D(100.0f, -0.2f));  // sliding fast
        SmartPointer<Contact> contact(new Contact(Math::Point2D(0.0f, 1.0f), Math::Vector2D(0.0f, 1.0f),
                                                  body->GetPosition(), Math::Point2D(), 0.0f, 0.0f, friction, false));
        contact->SetBodies(body.Get(), ground.Get());
        contact->SetUpGeometry();
        Write(*contact);
        body->SetConstraintTerm(solver.GetAccumulator(0));
        ground->SetConstraintTerm(solver.GetAccumulator(1));
        solver.Solve();
        EXPECT_FLOAT_EQ(solver.GetMultiplier(0), 10.0f);
        EXPECT_FLOAT_EQ(solver.GetMultiplier(1), 5.0f) << friction;
        body->SetConstraintTerm(nullptr);
        ground->SetConstraintTerm(nullptr);
    }
}

// Warm start (only a loaded engine turns it on): multipliers carry over between passes at
// 0.9 of their value, already applied before the first sweep; growing the rows resets them.
TEST_F(PhysicsRows, WarmStartCarriesMultipliersUntilTheRowsGrow) {
    SmartPointer<RigidBody> body = MakeBody(1.0f, 1.0f, Math::Point2D(0.0f, 1.0f));
    SmartPointer<Contact> contact(new Contact(Math::Point2D(0.0f, 0.0f), Math::Vector2D(0.0f, 1.0f),
                                              body->GetPosition(), Math::Point2D(), 0.0f, 0.0f, 0.5f, false));
    contact->SetBodies(body.Get(), ground.Get());
    contact->SetUpGeometry();
    solver.SetLoaded(10, 1, 1.0f);
    auto solveFalling = [&](int sweeps) {
        body->SetVelocity(Math::Vector2D(0.0f, -1.0f));
        Write(*contact);
        body->SetConstraintTerm(solver.GetAccumulator(0));
        ground->SetConstraintTerm(solver.GetAccumulator(1));
        solver.SetAccuracy(static_cast<std::uint32_t>(sweeps));
        solver.Solve();
        body->SetConstraintTerm(nullptr);
        ground->SetConstraintTerm(nullptr);
    };
    solveFalling(10);
    EXPECT_FLOAT_EQ(solver.GetMultiplier(0), 50.0f);
    solveFalling(0);  // no sweep: only the warm start acts
    EXPECT_FLOAT_EQ(solver.GetMultiplier(0), 45.0f);
    EXPECT_FLOAT_EQ(solver.GetAccumulator(0)[1], 45.0f);
    solver.Prepare(8, 2);  // grows: multipliers start from 0
    EXPECT_EQ(solver.GetMultiplier(0), 0.0f);
}

TEST_F(PhysicsRows, ZeroRowsSolveNothing) {
    solver.Prepare(0, 1);
    solver.Solve();
    EXPECT_EQ(solver.GetAccumulator(0)[0], 0.0f);
}

// Nail and hinge gain the limit row within 0.01 degrees of their limit.
TEST_F(PhysicsRows, AngleLimitRows) {
    struct Case {
        float limit;
        float angle;
        int rows;
        float lower;
        float upper;
    };
    const float inf = PhysicsSettings::PlusInfinity;
    const Case cases[] = {
        {360.0f, 359.98f, 2, 0, 0},
        {360.0f, 359.995f, 3, 0.0f, inf},
        {30.0f, 29.995f, 3, 0.0f, inf},
        {30.0f, -29.995f, 3, -inf, 0.0f},
        {30.0f, 20.0f, 2, 0, 0},
    };
    for (const Case& c : cases) {
        SmartPointer<RigidBody> a = MakeBody(1.0f, 1.0f, Math::Point2D(0.0f, 0.0f));
        SmartPointer<RigidBody> b = MakeBody(1.0f, 1.0f, Math::Point2D(1.0f, 0.0f));
        SmartPointer<JointHinge> hinge(new JointHinge(Math::Point2D(0.5f, 0.0f), c.limit, 0.5f));
        hinge->SetBodies(a.Get(), b.Get());
        hinge->SetUpGeometry();
        b->SetOrientation(c.angle);
        Write(*hinge);
        ASSERT_EQ(hinge->GetActiveRows(), c.rows) << c.limit << " " << c.angle;
        if (c.rows == 3) {
            EXPECT_EQ(Jacobian(2), (std::vector<float>{0, 0, 1, 0, 0, -1}));
            EXPECT_EQ(*solver.GetLowerBound(2), c.lower);
            EXPECT_EQ(*solver.GetUpperBound(2), c.upper);
            const float excess = c.angle > 0 ? hinge->GetRelativeAngle() - c.limit : hinge->GetRelativeAngle() + c.limit;
            EXPECT_FLOAT_EQ(*solver.GetRightHandSide(2), 50.0f * 0.5f * excess * 0.017453292f);
            EXPECT_NEAR(excess, c.angle > 0 ? -0.005f : 0.005f, 1e-3f);
        }
    }
}

TEST_F(PhysicsRows, SpringSoftnessAndNailEquivalence) {
    SmartPointer<RigidBody> a = MakeBody(1.0f, 1.0f, Math::Point2D(0.0f, 0.0f));
    SmartPointer<RigidBody> b = MakeBody(1.0f, 1.0f, Math::Point2D(0.0f, -2.0f));
    const Math::Vector2D down(0.0f, -1.0f);

    SmartPointer<JointSpring> spring(new JointSpring(Math::Point2D(0.0f, -1.0f), down, 100.0f, 5.0f, 0.3f));
    spring->SetBodies(a.Get(), b.Get());
    spring->SetUpGeometry();
    b->SetPosition(Math::Point2D(0.1f, -2.2f));  // stretched and shifted
    Write(*spring);
    EXPECT_FLOAT_EQ(*solver.GetSoftness(0), 1.0f / 7.0f);
    const float beta0 = 50.0f * 2.0f / 7.0f;
    const float stretch = (b->GetPosition().y + 1.0f - -1.0f) * -1.0f;  // (p2 - p1) . n
    EXPECT_NEAR(*solver.GetRightHandSide(0), beta0 * stretch, 1e-4f);
    EXPECT_EQ(*solver.GetSoftness(1), 0.0f);

    // k = 0: exactly the rows of a nail along that direction.
    b->SetPosition(Math::Point2D(0.0f, -2.0f));
    SmartPointer<JointSpring> rigid(new JointSpring(Math::Point2D(0.0f, -1.0f), down, 0.0f, 0.0f, 0.3f));
    rigid->SetBodies(a.Get(), b.Get());
    rigid->SetUpGeometry();
    b->SetPosition(Math::Point2D(0.1f, -2.2f));
    Write(*rigid);
    std::vector<float> springRows = Jacobian(0);
    springRows.push_back(*solver.GetRightHandSide(0));
    springRows.push_back(*solver.GetSoftness(0));
    EXPECT_EQ(springRows[1], -1.0f);  // n = (0, -1) on body 1
    EXPECT_EQ(*solver.GetSoftness(0), 0.0f);
    EXPECT_NEAR(*solver.GetRightHandSide(0), 50.0f * 0.3f * stretch, 1e-4f);
}

TEST_F(PhysicsRows, FixedAndMotorRows) {
    SmartPointer<RigidBody> a = MakeBody(1.0f, 1.0f, Math::Point2D(0.0f, 0.0f));
    SmartPointer<RigidBody> b = MakeBody(1.0f, 1.0f, Math::Point2D(2.0f, 0.0f));
    SmartPointer<JointFixed> fixed(new JointFixed(2.0f));  // clamped to 1
    EXPECT_EQ(fixed->GetErrorReduction(), 1.0f);
    fixed->SetBodies(a.Get(), b.Get());
    fixed->SetUpGeometry();
    b->SetPosition(Math::Point2D(2.0f, 0.5f));
    Write(*fixed);
    ASSERT_EQ(solver.GetRowCount(), 3u);
    EXPECT_EQ(Jacobian(1), (std::vector<float>{0, 1, 0, 0, -1, 2}));
    EXPECT_FLOAT_EQ(*solver.GetRightHandSide(1), 50.0f * 0.5f);

    SmartPointer<JointAngularMotor> motor(new JointAngularMotor(3.0f, 7.0f));
    motor->SetBodies(a.Get(), b.Get());
    Write(*motor);
    EXPECT_EQ(Jacobian(0), (std::vector<float>{0, 0, 1, 0, 0, -1}));
    EXPECT_EQ(*solver.GetRightHandSide(0), 3.0f);
    EXPECT_EQ(*solver.GetLowerBound(0), -7.0f);
    EXPECT_EQ(*solver.GetUpperBound(0), 7.0f);
}

// The position pass: a contact's right-hand side is its penetration per step, and points
// that crossed during the correction report no penetration.
TEST_F(PhysicsRows, ContactPositionPassAndCrossedPoints) {
    SmartPointer<RigidBody> body = MakeBody(1.0f, 1.0f, Math::Point2D(0.0f, 0.5f));
    SmartPointer<Contact> contact(new Contact(Math::Point2D(0.0f, 0.0f), Math::Vector2D(0.0f, 1.0f),
                                              body->GetPosition(), Math::Point2D(), 0.25f, 0.0f, 0.0f, false));
    contact->SetBodies(body.Get(), ground.Get());
    contact->SetUpGeometry();
    PhysicsSettings::PositionPass = true;
    Write(*contact);
    EXPECT_FLOAT_EQ(*solver.GetRightHandSide(0), 50.0f * 0.25f);
    PhysicsSettings::PositionPass = false;

    // Body 1's point moved from (0, 0) through the ground's point to below it.
    SmartPointer<RigidBody> other = MakeBody(1.0f, 1.0f, Math::Point2D(0.0f, 0.0f));
    SmartPointer<Contact> pair(new Contact(Math::Point2D(0.0f, 0.0f), Math::Vector2D(0.0f, 1.0f),
                                           Math::Point2D(0.0f, 1.0f), Math::Point2D(0.0f, 0.0f), 0.1f, 0.0f, 0.0f, true));
    body->SetPosition(Math::Point2D(0.0f, 1.0f));
    pair->SetBodies(body.Get(), other.Get());
    pair->SetUpGeometry();
    other->SetPosition(Math::Point2D(0.0f, 0.1f));  // P2 taken 0.1 above P1
    pair->SetUpGeometry();
    Write(*pair);
    other->SetPosition(Math::Point2D(0.0f, -0.3f));  // now below it
    EXPECT_EQ(pair->ComputePenetration(), 0.0f);
    other->SetPosition(Math::Point2D(0.0f, 0.3f));  // still above: overlap along n
    EXPECT_FLOAT_EQ(pair->ComputePenetration(), 0.3f);
}

TEST(PhysicsJointRecord, NailRoundTripRestoresEveryFieldAndThePassFlag) {
    SettingsGuard guard;
    SmartPointer<RigidBody> a = MakeBody(1.0f, 1.0f, Math::Point2D(0.0f, 0.0f));
    SmartPointer<RigidBody> b = MakeBody(1.0f, 1.0f, Math::Point2D(1.0f, 0.0f));
    SmartPointer<JointNail> nail(new JointNail(Math::Point2D(0.5f, 0.0f), 0.4f));
    nail->SetBodies(a.Get(), b.Get());
    nail->SetUpGeometry();
    ConstraintSolver solver;
    solver.Prepare(2, 2);
    nail->UpdateActiveRows();
    nail->LendRows(solver, 0);
    nail->WriteRows();
    PhysicsSettings::PositionPass = false;
    Core::MemoryFile out;
    out.WriteObject(nail.Get());
    // presence, name, id, then 3 ints, 2 bytes and a float, 2 object references, 96 bytes
    PhysicsSettings::PositionPass = true;
    Core::MemoryFile in(out.GetData(), out.GetSize());
    SmartPointer<Joint> loaded;
    in >> loaded;
    ASSERT_TRUE(loaded);
    EXPECT_FALSE(PhysicsSettings::PositionPass);
    Core::MemoryFile again;
    again.WriteObject(loaded.Get());
    EXPECT_EQ(std::vector<std::uint8_t>(again.GetData(), again.GetData() + again.GetSize()),
              std::vector<std::uint8_t>(out.GetData(), out.GetData() + out.GetSize()));
    EXPECT_EQ(static_cast<JointNail*>(loaded.Get())->GetWorldAnchor2().x, 0.5f);
    EXPECT_EQ(loaded->GetErrorReduction(), 0.4f);
}

// Own-field sizes of each record, and a record that claims more rows than its class
// writes (it would write past the block the solver lends it).
TEST(PhysicsJointRecord, SizesAndRowCountsByClass) {
    struct Case {
        Joint* joint;
        std::size_t ownBytes;
    };
    const Case cases[] = {
        {new JointNail(Math::Point2D(), 0.5f), 96},      {new JointSlider(Math::Vector2D(1, 0), 0.5f), 44},
        {new JointFixed(0.5f), 28},                      {new JointAngularMotor(1.0f, 2.0f), 8},
        {new Contact(Math::Point2D(), Math::Vector2D(0, 1), Math::Point2D(), Math::Point2D(), 0, 0, 0, true), 165},
    };
    for (const Case& c : cases) {
        SmartPointer<Joint> joint(c.joint);
        Core::MemoryFile out;
        joint->Save(out);
        // type, rows, active rows, active, factor, pass flag, contact flag, two absent bodies
        EXPECT_EQ(out.GetSize(), 12u + 1u + 4u + 2u + 2u + c.ownBytes) << joint->GetClassName();

        std::vector<std::uint8_t> bytes(out.GetData(), out.GetData() + out.GetSize());
        bytes[4] = 9;  // rows
        SmartPointer<Joint> fresh(static_cast<Joint*>(Core::CreateByName(joint->GetClassName())));
        Core::MemoryFile in(bytes.data(), bytes.size());
        fresh->Load(in);
        EXPECT_TRUE(in.HasFailed()) << joint->GetClassName();
        EXPECT_EQ(fresh->GetRows(), joint->GetClassName() == std::string("Physics2D::JointFixed") ? 3 : 0);
    }
}

} // namespace ConstraintTestFile
