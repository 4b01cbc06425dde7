// Drag over explicit steps: whatever its coefficient, the number of drags on the body, the
// body's mass, the step, the scale (a negative one too) and the integrator, drag alone slows
// a body towards rest and never flips or grows its velocity (a coefficient past mass / (step
// x scale) used to, to infinity and NaN; several drags, each held below that, together still
// did; and a negative scale made a drag push along the motion).
#include "physics/Forces.h"
#include "physics/PhysicsSettings.h"
#include "physics/RigidBody.h"

#include <gtest/gtest.h>

#include <cmath>

namespace DragStepTestFile {

using namespace Physics2D;
using Core::SmartPointer;

namespace {

struct SettingsGuard {
    ~SettingsGuard() { PhysicsSettings::Restore(); }
};

constexpr float kDegreesPerRadian = 57.29578f;

} // namespace

TEST(PhysicsDrag, NeverFlipsNorGrowsTheVelocityWhateverTheCoefficient) {
    SettingsGuard guard;
    for (const float scale : {1.0f, 15.0f, -1.0f, -15.0f}) {
        PhysicsSettings::Scale = scale;
        for (int drags = 1; drags <= 3; drags += 2)
        for (std::int32_t kind : {RigidBody::IntegratorEuler, RigidBody::IntegratorHeun, RigidBody::IntegratorRungeKutta}) {
            for (float mass : {0.01f, 1.0f, 250.0f}) {
                for (float step : {1.0f / 240.0f, 1.0f / 60.0f, 0.1f}) {
                    const float critical = mass / (step * std::fabs(scale));
                    const float angularCritical = critical / kDegreesPerRadian;  // inertia = mass
                    const float coefficients[][2] = {{0.0f, 0.0f},
                                                     {0.1f * critical, 0.1f * angularCritical},
                                                     {critical, angularCritical},
                                                     {4294967296.0f, 4294967296.0f},
                                                     {1.0e15f, 1.0e15f}};
                    for (const auto& coefficient : coefficients) {
                        SCOPED_TRACE(testing::Message() << "scale " << scale << " drags " << drags << " integrator " << kind << " mass " << mass
                                                        << " step " << step << " drag " << coefficient[0] << ", "
                                                        << coefficient[1]);
                        SmartPointer<RigidBody> body(new RigidBody(MassProperties(mass, mass, Math::Point2D()), kind,
                                                                   nullptr, nullptr, nullptr));
                        body->SetVelocity(Math::Vector2D(3.0f, -4.0f));
                        body->SetAngularVelocity(90.0f);
                        for (int d = 0; d < drags; ++d) body->AddForce(new DragForce(coefficient[0], coefficient[1]));
                        Math::Vector2D velocity = body->GetVelocity();
                        float spin = body->GetAngularVelocityRadians();
                        for (int i = 0; i < 12; ++i) {
                            body->AccumulateForces(step);
                            body->Integrate(step);
                            const Math::Vector2D now = body->GetVelocity();
                            const float nowSpin = body->GetAngularVelocityRadians();
                            ASSERT_TRUE(std::isfinite(now.x) && std::isfinite(now.y) && std::isfinite(nowSpin)) << "step " << i;
                            ASSERT_GE(now.x, 0.0f) << "step " << i;
                            ASSERT_LE(now.y, 0.0f) << "step " << i;
                            ASSERT_GE(nowSpin, 0.0f) << "step " << i;
                            ASSERT_LE(now.x, velocity.x) << "step " << i;
                            ASSERT_GE(now.y, velocity.y) << "step " << i;
                            ASSERT_LE(nowSpin, spin) << "step " << i;
                            ASSERT_TRUE(std::isfinite(body->GetPosition().x) && std::isfinite(body->GetOrientation()));
                            velocity = now;
                            spin = nowSpin;
                        }
                        // No drag leaves the body as it was; from the critical sum up it stops in a step.
                        if (coefficient[0] == 0.0f) {
                            EXPECT_FLOAT_EQ(velocity.x, 3.0f);
                        }
                        if (drags * coefficient[0] >= critical) {
                            EXPECT_EQ(velocity.x, 0.0f);
                        }
                        if (drags * coefficient[1] >= angularCritical) {
                            EXPECT_EQ(spin, 0.0f);
                        }
                    }
                }
            }
        }
    }
}

// A negative coefficient (only an old save can still hold one) pushes along the motion
// without bound: it drags nothing.
TEST(PhysicsDrag, ANegativeCoefficientAddsNoSpeed) {
    SmartPointer<RigidBody> body(new RigidBody(MassProperties(1.0f, 1.0f, Math::Point2D()), 0, nullptr, nullptr, nullptr));
    body->SetVelocity(Math::Vector2D(3.0f, 0.0f));
    body->SetAngularVelocity(90.0f);
    body->AddForce(new DragForce(-2.0f, -74.1185f));
    for (int i = 0; i < 30; ++i) {
        body->AccumulateForces(1.0f / 60.0f);
        body->Integrate(1.0f / 60.0f);
    }
    EXPECT_FLOAT_EQ(body->GetVelocity().x, 3.0f);
    EXPECT_NEAR(body->GetAngularVelocityRadians() * kDegreesPerRadian, 90.0f, 1e-3f);
}

} // namespace DragStepTestFile
