// The solver's answers, bit for bit: a small box pyramid and a chain of every joint kind
// run for a fixed number of frames, and every body's pose and velocities are compared with
// the values recorded when the solver was first written. Levels, replays and saved games
// rely on these exact answers, so a faster solver must keep them.
#include "PhysicsTestSupport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <vector>

namespace SolverAnswersTestFile {

using namespace PhysicsTest;

namespace {

// x, y, orientation (radians), velocity x, y, angular velocity (radians per second).
struct BodyState {
    float values[6];
};

constexpr float kFrameStep = 1.0f / 60.0f;

struct SolverAnswers : ::testing::Test {
    SettingsGuard guard;
    PhysicsEngine engine;
    BoxContactBuilder builder;
    std::vector<int> ids;

    void SetUp() override {
        engine.SetAccuracy(150);
        engine.SetContactListUpdate(&BoxContactBuilder::Build);
        engine.SetContactListUpdateData(&builder);
    }

    int AddBody(Math::Point2D at, float degrees, float half, bool box) {
        SmartPointer<RigidBody> body = PhysicsTest::MakeBody(1.0f, BoxInertia(1.0f, 2 * half, 2 * half), at);
        body->SetOrientation(degrees);
        const int id = engine.AddRigidBody(body);
        std::uint32_t index = 0;
        engine.AddRigidBodyForce(id, new GravityForce(Math::Vector2D(0.0f, -1.0f), 10.0f), index);
        if (box) builder.boxes.push_back(Box{id, half, half});
        ids.push_back(id);
        return id;
    }

    std::vector<BodyState> States() const {
        std::vector<BodyState> states;
        for (int id : ids) {
            const RigidBody* body = engine.GetRigidBody(id).Get();
            states.push_back(BodyState{{body->GetPosition().x, body->GetPosition().y, body->GetOrientationRadians(),
                                        body->GetVelocity().x, body->GetVelocity().y,
                                        body->GetAngularVelocityRadians()}});
        }
        return states;
    }

    // Bit-exact comparison; a mismatch prints the whole table as it is now.
    void ExpectStates(const std::vector<BodyState>& expected) const {
        const std::vector<BodyState> actual = States();
        bool same = actual.size() == expected.size();
        EXPECT_EQ(actual.size(), expected.size());
        for (std::size_t i = 0; same && i < actual.size(); ++i) {
            for (int k = 0; k < 6; ++k) {
                if (std::memcmp(&actual[i].values[k], &expected[i].values[k], sizeof(float)) != 0) {
                    ADD_FAILURE() << "body " << i << " value " << k << ": " << actual[i].values[k] << " expected "
                                  << expected[i].values[k];
                }
            }
        }
        if (!same || ::testing::Test::HasFailure()) {
            for (const BodyState& state : actual)
                std::printf("        {{%a, %a, %a, %a, %a, %a}},\n", double(state.values[0]), double(state.values[1]),
                            double(state.values[2]), double(state.values[3]), double(state.values[4]),
                            double(state.values[5]));
        }
    }
};

} // namespace

// Four rows with gaps between the boxes of a row, the top box turned a little so that
// friction rows take sides: contacts, carry-over and both passes.
TEST_F(SolverAnswers, PyramidAfterSixtyFrames) {
    const int rows = 4;
    for (int row = 0; row < rows; ++row)
        for (int j = 0; j < rows - row; ++j)
            AddBody(Math::Point2D((row * 0.5f + j) * 1.125f, 0.5f + row * 1.0f), row == rows - 1 ? 3.0f : 0.0f, 0.5f,
                    true);
    for (int frame = 0; frame < 60; ++frame) Frame(engine, kFrameStep);
    ExpectStates({
        {{-0x1.4b6f7p-23, 0x1p-1, -0x1.9586p-26, 0x1.e50776p-28, 0x1.fffbfp-29, -0x1.e50736p-27}},
        {{0x1.1fffe6p+0, 0x1.fffff6p-2, -0x1.33ed3ep-17, -0x1.1eb47p-30, -0x1.a1f7cp-27, 0x1.0b8696p-28}},
        {{0x1.200018p+1, 0x1.000032p-1, 0x1.3f2dccp-18, 0x1.2eacfep-29, 0x1.000b5p-28, 0x1.9810d6p-27}},
        {{0x1.afffeep+1, 0x1.fffff2p-2, -0x1.25498cp-21, -0x1.28c5fap-29, 0x1.000248p-28, 0x1.28c5dcp-28}},
        {{0x1.1fff3p-1, 0x1.800052p+0, 0x1.696808p-16, -0x1.404088p-26, -0x1.a1ed68p-27, 0x1.fe856ap-26}},
        {{0x1.afffb8p+0, 0x1.7fffcp+0, -0x1.2d7c3ep-16, -0x1.116474p-26, -0x1.a29fd8p-27, 0x1.bc15b2p-26}},
        {{0x1.680d32p+1, 0x1.80003ep+0, -0x1.7cc8p-19, -0x1.2ee378p-26, 0x1.3778fap-26, 0x1.7f1256p-26}},
        {{0x1.2000c8p+0, 0x1.4000a2p+1, -0x1.1cf9a8p-14, -0x1.1b6b36p-25, -0x1.22548p-27, -0x1.767b82p-31}},
        {{0x1.200078p+1, 0x1.3fffbcp+1, 0x1.9309ap-18, -0x1.7f42aep-25, 0x1.ff15f8p-28, 0x1.118f44p-25}},
        {{0x1.b6b276p+0, 0x1.c0001p+1, -0x1.c0dbcp-17, -0x1.36828cp-24, -0x1.ef7978p-28, -0x1.712a4cp-26}},
    });
}

// A chain hanging from the world through a nail, a spring, a hinge with a limit, a slider
// and a fixed joint, an angular motor on the last link, swinging down onto the ground:
// every joint's rows, the limit row, and joints reached by the position pass through a
// contact.
TEST_F(SolverAnswers, JointChainAfterNinetyFrames) {
    const int a = AddBody(Math::Point2D(0.5f, 3.0f), 0.0f, 0.25f, false);
    const int b = AddBody(Math::Point2D(1.5f, 3.0f), 0.0f, 0.25f, false);
    const int c = AddBody(Math::Point2D(2.5f, 3.0f), 0.0f, 0.25f, false);
    const int d = AddBody(Math::Point2D(3.5f, 3.0f), 0.0f, 0.25f, false);
    const int e = AddBody(Math::Point2D(4.5f, 3.0f), 0.0f, 0.25f, true);
    engine.AddJoint(0, a, new JointNail(Math::Point2D(0.0f, 3.0f), 0.5f));
    engine.AddJoint(a, b, new JointSpring(Math::Point2D(1.0f, 3.0f), Math::Vector2D(1.0f, 0.0f), 500.0f, 10.0f, 0.5f));
    engine.AddJoint(b, c, new JointHinge(Math::Point2D(2.0f, 3.0f), 20.0f, 0.5f));
    engine.AddJoint(c, d, new JointSlider(Math::Vector2D(1.0f, 0.0f), 0.5f));
    engine.AddJoint(d, e, new JointFixed(0.5f));
    engine.AddJoint(d, e, new JointAngularMotor(1.0f, 5.0f));
    for (int frame = 0; frame < 90; ++frame) Frame(engine, kFrameStep);
    ExpectStates({
        {{-0x1.6d177cp-2, 0x1.52f83p+1, -0x1.2e6cdcp+1, 0x1.c3afbp-1, -0x1.e0883p-1, 0x1.492148p+1}},
        {{-0x1.64093ap-2, 0x1.f7832cp+0, -0x1.4cdb6cp-1, 0x1.b76e36p+0, -0x1.010976p+1, 0x1.7bfc0ep-2}},
        {{0x1.0ec466p-1, 0x1.84966ep+0, -0x1.2f72d2p-2, 0x1.dafd8ep+0, -0x1.bd8752p+0, 0x1.e85804p-3}},
        {{0x1.c1d352p+1, 0x1.3546ecp-1, -0x1.2f617ep-2, -0x1.3e0566p-3, -0x1.100ee8p-2, 0x1.ee64p-3}},
        {{0x1.1e1ce6p+2, 0x1.3fb536p-2, -0x1.2f5abp-2, -0x1.407752p-4, -0x1.1958dcp-5, 0x1.eedc1ap-3}},
    });
}

} // namespace SolverAnswersTestFile
