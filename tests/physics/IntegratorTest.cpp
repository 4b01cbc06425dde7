// The three integration methods on small equations with known answers.
#include "physics/ODESolver.h"

#include "core/File.h"

#include <gtest/gtest.h>

#include <memory>

using namespace Physics2D;

namespace {

void Constant(float, const FloatVector&, FloatVector& output, void*) { output[0] = 1.0f; }
void Growth(float, const FloatVector& state, FloatVector& output, void*) { output[0] = state[0]; }

std::unique_ptr<ODESolver> Make(int kind, DerivativeFunction function, float start) {
    const FloatVector initial{start};
    switch (kind) {
    case 1: return std::make_unique<ODESolverHeun>(function, initial, nullptr);
    case 2: return std::make_unique<ODESolverRungeKuttaN4>(function, initial, nullptr);
    default: return std::make_unique<ODESolverEuler>(function, initial, nullptr);
    }
}

} // namespace

TEST(PhysicsIntegrator, GrowthOneStepMatchesEachMethod) {
    struct Case {
        int kind;
        float expected;
    };
    // Runge-Kutta weighs with the float 0.166667, so it lands above the exact sixth's 1.1051708.
    for (const Case& c : {Case{0, 1.1f}, Case{1, 1.105f}, Case{2, 1.1051711f}}) {
        auto solver = Make(c.kind, &Growth, 1.0f);
        solver->Step(0.1f);
        EXPECT_FLOAT_EQ(solver->GetState()[0], c.expected) << "kind " << c.kind;
    }
}

TEST(PhysicsIntegrator, ConstantDerivativeAndTime) {
    auto euler = Make(0, &Constant, 0.0f);
    euler->Step(0.5f);
    EXPECT_EQ(euler->GetState()[0], 0.5f);
    EXPECT_EQ(euler->GetTime(), 0.5f);

    auto rk = Make(2, &Constant, 0.0f);
    rk->Step(1.0f);
    EXPECT_NEAR(rk->GetState()[0], 1.000002f, 1e-7f);
    EXPECT_NE(rk->GetState()[0], 1.0f);

    for (int kind = 0; kind < 3; ++kind) {
        auto solver = Make(kind, &Constant, 0.0f);
        for (int i = 0; i < 3; ++i) solver->Step(0.02f);
        EXPECT_NEAR(solver->GetTime(), 0.06f, 1e-7f);
    }
}

// A derivative that reads its input after writing its output sees what it wrote when the
// method evaluates in place (Heun's predictor, Runge-Kutta's k2..k4).
TEST(PhysicsIntegrator, InPlaceEvaluationSeesWrittenOutput) {
    auto writesThenReads = [](float, const FloatVector& state, FloatVector& output, void*) {
        output[0] = 2.0f;
        output[1] = state[0];  // 2 when evaluated in place, else the state
    };
    ODESolverHeun heun(writesThenReads, FloatVector{0.0f, 0.0f}, nullptr);
    heun.Step(1.0f);
    // k1 = (2, 0); predictor (2, 0) -> k2 = (2, 2) in place; y = 0 + 0.5 (2 + 0) = 1
    EXPECT_FLOAT_EQ(heun.GetState()[1], 1.0f);
}

TEST(PhysicsIntegrator, SaveLoadRoundTripAndHostileLengths) {
    ODESolverRungeKuttaN4 solver(&Growth, FloatVector{1.0f, 2.0f, 3.0f}, nullptr);
    solver.Step(0.1f);
    Core::MemoryFile out;
    solver.Save(out);
    // state, work, time, four vectors: 6 vectors of 3 floats + time.
    EXPECT_EQ(out.GetSize(), 6u * (4u + 12u) + 4u);

    ODESolverRungeKuttaN4 loaded;
    Core::MemoryFile in(out.GetData(), out.GetSize());
    loaded.Load(in);
    ASSERT_FALSE(in.HasFailed());
    EXPECT_EQ(loaded.GetState(), solver.GetState());
    EXPECT_EQ(loaded.GetTime(), solver.GetTime());
    Core::MemoryFile again;
    loaded.Save(again);
    EXPECT_EQ(std::vector<std::uint8_t>(again.GetData(), again.GetData() + again.GetSize()),
              std::vector<std::uint8_t>(out.GetData(), out.GetData() + out.GetSize()));

    // A count beyond the bytes left, and vectors of unequal length, are refused whole.
    Core::MemoryFile huge;
    huge.WriteUInt32(0x40000000u);
    ODESolverEuler refused(&Growth, FloatVector{7.0f}, nullptr);
    Core::MemoryFile hugeIn(huge.GetData(), huge.GetSize());
    refused.Load(hugeIn);
    EXPECT_TRUE(hugeIn.HasFailed());
    EXPECT_EQ(refused.GetState(), FloatVector{7.0f});

    Core::MemoryFile uneven;
    uneven.WriteUInt32(3);
    for (int i = 0; i < 3; ++i) uneven.WriteFloat(1.0f);
    uneven.WriteUInt32(1);
    uneven.WriteFloat(1.0f);
    uneven.WriteFloat(0.0f);
    Core::MemoryFile unevenIn(uneven.GetData(), uneven.GetSize());
    refused.Load(unevenIn);
    EXPECT_TRUE(unevenIn.HasFailed());
    EXPECT_EQ(refused.GetState(), FloatVector{7.0f});
}
