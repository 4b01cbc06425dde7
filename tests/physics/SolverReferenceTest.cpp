// The solver against a plain reading of its algorithm: every preparation step as a pass of
// its own over all rows, then sweeps over the rows in index order. Rows of mixed bodies (the
// static body, one body on both sides), bounds rows before and after the row they bound,
// softness, relaxation and warm start: multipliers, bounds and accumulators must agree to
// the bit, whatever order the solver prepares and visits its rows in.
#include "PhysicsTestSupport.h"

#include "physics/ConstraintSolver.h"

#include <cstdint>
#include <cstring>
#include <vector>

#include <gtest/gtest.h>

namespace SolverReferenceTestFile {

using namespace PhysicsTest;

namespace {

// The fixed indices in MakeReferenceRows go up to 29, so fewer rows would write past the vector,
// and with more rows row 29 would no longer be the last.
constexpr std::uint32_t kReferenceRows = 30;
constexpr std::uint32_t kReferenceSweeps = 12;

// Copies the bytes, so a comparison sees what == on floats hides: 0.0 and -0.0 count as different,
// and two NaNs with the same bits count as equal.
std::uint32_t FloatBits(float value) {
    std::uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

// One row as the constraints would write it, with its bodies by number.
struct ReferenceRow {
    // Entries 0 to 2 act on body1 (x, y, rotation) and entries 3 to 5 on body2, matching the three
    // accumulators kept for each body.
    float J[6];
    float c, s, lower, upper;
    // Index of the row whose multiplier sets this row's bounds, or -1 for none. When set, the
    // sweeps overwrite lower and upper, so the values given above do not last.
    std::int32_t boundsRow;
    float boundsFactor;
    int body1, body2;
};

// A small fixed generator: the rows are the same on every run.
struct RowNumbers {
    std::uint32_t state = 12345u;
    float Next() {
        state = state * 1664525u + 1013904223u;
        // The shift leaves 24 bits, which a float holds exactly, so no rounding can push the
        // result up to 1. For example 12582912 / 8388608 - 1 = 0.5.
        return static_cast<float>(state >> 8) / 8388608.0f - 1.0f;  // [-1, 1)
    }
};

// Rows over `dynamicBodies` bodies and the static body; the last row alone moves
// `loneBody`, so that only the row it bounds keeps it late in the visiting order.
std::vector<ReferenceRow> MakeReferenceRows(int dynamicBodies, int staticBody, int loneBody) {
    // A fresh generator for each call, so each case of the test gets identical rows.
    RowNumbers numbers;
    const float inf = PhysicsSettings::PlusInfinity;
    std::vector<ReferenceRow> rows(kReferenceRows);
    for (std::uint32_t i = 0; i < kReferenceRows; ++i) {
        ReferenceRow& row = rows[i];
        for (float& entry : row.J) entry = numbers.Next();
        row.c = numbers.Next();
        row.s = i % 4 == 1 ? 0.05f : 0.0f;
        // The two cycles overlap: row 12 is a multiple of 3 and leaves 2 when divided by 5, so it
        // is held between 0 and 2, while row 1 starts with no limits.
        row.lower = i % 3 == 0 ? 0.0f : -inf;
        row.upper = i % 5 == 2 ? 2.0f : inf;
        row.boundsRow = -1;
        row.boundsFactor = 0.0f;
        row.body1 = static_cast<int>(i) % dynamicBodies;
        // With five dynamic bodies, row 8 pairs body 3 with the static body, row 5 pairs 0 with 1,
        // row 6 has body 1 on both sides, and row 7 pairs 2 with 0.
        switch (i % 4) {
            case 0: row.body2 = staticBody; break;
            case 1: row.body2 = (row.body1 + 1) % dynamicBodies; break;
            case 2: row.body2 = row.body1; break;
            default: row.body2 = (row.body1 + 3) % dynamicBodies; break;
        }
    }
    // Friction-like rows: bounded by the row before them, by one far earlier, and by one
    // that comes later in index order.
    for (std::uint32_t i : {1u, 7u, 13u, 20u}) {
        rows[i].boundsRow = static_cast<std::int32_t>(i - 1);
        rows[i].boundsFactor = 0.5f;
    }
    rows[25].boundsRow = 3;
    rows[25].boundsFactor = 0.25f;
    // Row 29 is visited after row 9 in index order, so row 9 takes its bounds from the multiplier
    // of the previous sweep, or from the starting value in the first sweep.
    rows[9].boundsRow = 29;
    rows[9].boundsFactor = 0.75f;
    // The loop gave row 29 two ordinary bodies; these are replaced, while its softness of 0.05
    // stays because 29 % 4 is 1.
    rows[29].body1 = loneBody;
    rows[29].body2 = staticBody;
    rows[29].lower = -inf;
    rows[29].upper = inf;
    return rows;
}

// The algorithm step by step, one pass over all rows per step.
struct ReferenceSolver {
    float relaxation = 1.0f;
    bool warmStart = false;
    bool positionPass = false;
    // Kept from one Solve to the next, since a warm start begins from these values. The bounds and
    // accumulators below are rebuilt in each call.
    std::vector<float> lambda = std::vector<float>(kReferenceRows, 0.0f);
    std::vector<float> lower, upper;
    std::vector<float> accumulators;  // three a body

    // Body numbers in the rows index `bodies`, and the accumulators use the same numbering. Float
    // addition depends on order, so regrouping any sum here can change the last bits and break the
    // comparison.
    void Solve(const std::vector<ReferenceRow>& rows, const std::vector<SmartPointer<RigidBody>>& bodies) {
        const float inverseStep = PhysicsSettings::SimulationInverseStep;
        const std::uint32_t n = kReferenceRows;
        accumulators.assign(bodies.size() * 3, 0.0f);
        std::vector<float> J(n * 6), M(n * 6), b(n), s(n), q(n);
        lower.resize(n);
        upper.resize(n);
        for (std::uint32_t i = 0; i < n; ++i) {
            const ReferenceRow& row = rows[i];
            const RigidBody& body1 = *bodies[row.body1];
            const RigidBody& body2 = *bodies[row.body2];
            std::copy(row.J, row.J + 6, &J[i * 6]);
            lower[i] = row.lower;
            upper[i] = row.upper;
            if (positionPass) {
                b[i] = inverseStep * row.c;
            } else {
                // The velocity pass takes off what the bodies would do without constraints: force
                // times inverse mass, plus velocity over the step. With no force and a velocity of
                // 0.3 at 50 steps per second, the entry is 15.
                const float w[6] = {
                    body1.GetMassProperties().GetInverseMass() * body1.GetForceAccumulator().x + body1.GetVelocity().x * inverseStep,
                    body1.GetMassProperties().GetInverseMass() * body1.GetForceAccumulator().y + body1.GetVelocity().y * inverseStep,
                    body1.GetMassProperties().GetInverseInertia() * body1.GetTorqueAccumulator() +
                        body1.GetAngularVelocityRadians() * inverseStep,
                    body2.GetMassProperties().GetInverseMass() * body2.GetForceAccumulator().x + body2.GetVelocity().x * inverseStep,
                    body2.GetMassProperties().GetInverseMass() * body2.GetForceAccumulator().y + body2.GetVelocity().y * inverseStep,
                    body2.GetMassProperties().GetInverseInertia() * body2.GetTorqueAccumulator() +
                        body2.GetAngularVelocityRadians() * inverseStep};
                float dot = 0.0f;
                for (int k = 0; k < 6; ++k) dot += J[i * 6 + k] * w[k];
                b[i] = inverseStep * row.c - dot;
            }
        }
        // A softness of 0.05 becomes 2.5 at 50 steps per second. It enters both the diagonal and
        // the feedback term q below.
        for (std::uint32_t i = 0; i < n; ++i) s[i] = rows[i].s * inverseStep;
        for (std::uint32_t i = 0; i < n; ++i) {
            const RigidBody& body1 = *bodies[rows[i].body1];
            const RigidBody& body2 = *bodies[rows[i].body2];
            const float masses[6] = {body1.GetMassProperties().GetInverseMass(), body1.GetMassProperties().GetInverseMass(),
                                     body1.GetMassProperties().GetInverseInertia(), body2.GetMassProperties().GetInverseMass(),
                                     body2.GetMassProperties().GetInverseMass(), body2.GetMassProperties().GetInverseInertia()};
            // M is the Jacobian times the inverse masses. It turns a change of multiplier into a
            // change of accumulators, and unlike J it is not scaled later.
            for (int k = 0; k < 6; ++k) M[i * 6 + k] = masses[k] * J[i * 6 + k];
        }
        for (std::uint32_t i = 0; i < n; ++i) {
            if (!warmStart) {
                lambda[i] = 0.0f;
                continue;
            }
            // The old multiplier is reduced, then its effect is added to the accumulators, so the
            // two agree before the first sweep: 2 becomes 1.8, and 1.8 * M goes in. Skipping
            // either half would make the sweeps correct against a wrong state.
            lambda[i] *= 0.9f;
            for (int side = 0; side < 2; ++side) {
                float* A = &accumulators[3 * (side == 0 ? rows[i].body1 : rows[i].body2)];
                for (int e = 0; e < 3; ++e) A[e] += lambda[i] * M[i * 6 + side * 3 + e];
            }
        }
        for (std::uint32_t i = 0; i < n; ++i) {
            float d = 0.0f;
            for (int k = 0; k < 6; ++k) d += J[i * 6 + k] * M[i * 6 + k];
            d += s[i];
            // Dividing here once spares each sweep the division: relaxation 0.8 and a diagonal of
            // 4 give 0.2. A zero diagonal gives scale 0, so the row asks for no change and can
            // move only through its bounds.
            const float scale = d == 0.0f ? 0.0f : relaxation / d;
            for (int k = 0; k < 6; ++k) J[i * 6 + k] *= scale;
            b[i] *= scale;
            q[i] = s[i] * scale;
        }
        for (std::uint32_t sweep = 0; sweep < kReferenceSweeps; ++sweep) {
            for (std::uint32_t i = 0; i < n; ++i) {
                // Both pointers are the same when a row has one body on both sides. The delta is
                // therefore computed in full before either half is written back.
                float* A1 = &accumulators[3 * rows[i].body1];
                float* A2 = &accumulators[3 * rows[i].body2];
                const float* Ji = &J[i * 6];
                float delta = b[i] - q[i] * lambda[i] - (Ji[0] * A1[0] + Ji[1] * A1[1] + Ji[2] * A1[2]) -
                              (Ji[3] * A2[0] + Ji[4] * A2[1] + Ji[5] * A2[2]);
                if (rows[i].boundsRow >= 0) {
                    // Refreshed on each visit from the latest multiplier, before the clamp uses
                    // it: a multiplier of 1.2 with factor 0.5 allows -0.6 to 0.6.
                    upper[i] = lambda[rows[i].boundsRow] * rows[i].boundsFactor;
                    lower[i] = -upper[i];
                }
                const float t = lambda[i] + delta;
                // The delta is cut to the part that really fits, so the accumulators stay in step
                // with the multiplier: from 1.8 with a delta of 0.5 and an upper bound of 2, about
                // 0.2 is applied. The lower bound is tested first, which decides the result when a
                // negative bounding multiplier makes the bounds cross.
                if (t < lower[i]) {
                    delta = lower[i] - lambda[i];
                    lambda[i] = lower[i];
                } else if (t > upper[i]) {
                    delta = upper[i] - lambda[i];
                    lambda[i] = upper[i];
                } else {
                    lambda[i] = t;
                }
                for (int e = 0; e < 3; ++e) A1[e] += delta * M[i * 6 + e];
                for (int e = 0; e < 3; ++e) A2[e] += delta * M[i * 6 + 3 + e];
            }
        }
    }
};

// Bodies 0 to 4 are dynamic, 5 is static and 6 is the lone one. SetUp must push them in this
// order, because the rows refer to them by these numbers.
struct SolverReference : ::testing::Test {
    SettingsGuard guard;
    std::vector<SmartPointer<RigidBody>> bodies;
    static constexpr int kDynamic = 5;
    static constexpr int kStatic = kDynamic;
    static constexpr int kLone = kStatic + 1;

    void SetUp() override {
        // Step and inverse are separate settings and must be changed together; the reference reads
        // only the inverse.
        PhysicsSettings::SimulationStep = 0.02f;
        PhysicsSettings::SimulationInverseStep = 50.0f;
        RowNumbers numbers;
        numbers.state = 777u;
        for (int k = 0; k < kDynamic; ++k) {
            // Masses run from 1 to 3 and inertias from 0.2 to 0.6, so mixing up two bodies or
            // their mass terms shows in the results.
            bodies.push_back(PhysicsTest::MakeBody(1.0f + 0.5f * static_cast<float>(k), 0.2f + 0.1f * static_cast<float>(k),
                                                   Math::Point2D(static_cast<float>(k), 1.0f)));
            bodies.back()->SetVelocity(Math::Vector2D(numbers.Next(), numbers.Next()));
            bodies.back()->SetAngularVelocity(90.0f * numbers.Next());
        }
        bodies.push_back(PhysicsTest::MakeBody(0.0f, 0.0f, Math::Point2D()));
        PhysicsSettings::StaticBody = bodies.back().Get();
        bodies.push_back(PhysicsTest::MakeBody(2.0f, 0.4f, Math::Point2D(0.0f, 3.0f)));
        // Gives the lone body's row a velocity term of its own in the velocity pass.
        bodies.back()->SetVelocity(Math::Vector2D(0.3f, -0.7f));
    }
    void TearDown() override {
        // The accumulators belonged to a solver or vector local to the test body and are gone by
        // now, so the bodies must not keep pointers to them.
        for (const SmartPointer<RigidBody>& body : bodies) body->SetConstraintTerm(nullptr);
    }

    // One pass as the engine runs it; `outside` points the bodies at accumulators of the
    // test's own instead of the solver's.
    void RunPass(ConstraintSolver& solver, const std::vector<ReferenceRow>& rows, std::vector<float>& outside) {
        // Sizes the solver before any row or accumulator pointer is asked for. Rows are then
        // written, the bodies pointed at their accumulators, and Solve comes last.
        solver.Prepare(kReferenceRows, static_cast<std::uint32_t>(bodies.size()));
        for (std::uint32_t i = 0; i < kReferenceRows; ++i) {
            const ReferenceRow& row = rows[i];
            std::copy(row.J, row.J + 6, solver.GetJacobian(i));
            *solver.GetRightHandSide(i) = row.c;
            *solver.GetSoftness(i) = row.s;
            *solver.GetLowerBound(i) = row.lower;
            *solver.GetUpperBound(i) = row.upper;
            ConstraintRowLink* link = solver.GetLink(i);
            link->body1 = bodies[row.body1];
            link->body2 = bodies[row.body2];
            link->SetBoundsRow(row.boundsRow);
            link->SetBoundsFactor(row.boundsFactor);
        }
        // The reference clears its accumulators at the start of each Solve, so the outside ones
        // must start from zero too, or the second pass would carry over the first.
        if (!outside.empty()) std::fill(outside.begin(), outside.end(), 0.0f);
        for (std::size_t k = 0; k < bodies.size(); ++k)
            bodies[k]->SetConstraintTerm(outside.empty() ? solver.GetAccumulator(static_cast<std::uint32_t>(k))
                                                         : &outside[3 * k]);
        solver.Solve();
    }

    // Must choose the same storage as RunPass did, with an empty `outside` meaning the solver's
    // own.
    const float* Accumulator(ConstraintSolver& solver, const std::vector<float>& outside, std::size_t body) {
        return outside.empty() ? solver.GetAccumulator(static_cast<std::uint32_t>(body)) : &outside[3 * body];
    }
};

} // namespace

TEST_F(SolverReference, AgreesBitForBitWithIndexOrderSweeps) {
    struct Case {
        const char* name;
        bool positionPass;
        bool warmStart;
        float relaxation;
        bool outsideAccumulators;
    };
    const Case cases[] = {
        {"velocity pass", false, false, 1.0f, false},
        {"position pass", true, false, 1.0f, false},
        {"warm start, relaxation 0.8", false, true, 0.8f, false},
        {"accumulators outside the solver", false, true, 1.0f, true},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        const std::vector<ReferenceRow> rows = MakeReferenceRows(kDynamic, kStatic, kLone);
        // Solver and reference are made once per case, outside the pass loop, so both carry their
        // multipliers into the second pass.
        ConstraintSolver solver;
        solver.SetLoaded(kReferenceSweeps, test.warmStart ? 1 : 0, test.relaxation);
        solver.SetPositionPass(test.positionPass);
        ReferenceSolver reference;
        reference.relaxation = test.relaxation;
        reference.warmStart = test.warmStart;
        reference.positionPass = test.positionPass;
        std::vector<float> outside(test.outsideAccumulators ? bodies.size() * 3 : 0);
        // Two passes, so that a warm start starts from the first pass's multipliers.
        for (int pass = 0; pass < 2; ++pass) {
            RunPass(solver, rows, outside);
            // Runs after the solver and reads the same bodies, so the comparison relies on the
            // solver leaving their velocities and forces unchanged.
            reference.Solve(rows, bodies);
            for (std::uint32_t i = 0; i < kReferenceRows; ++i) {
                EXPECT_EQ(FloatBits(solver.GetMultiplier(i)), FloatBits(reference.lambda[i])) << "row " << i;
                // Bounds are compared as well because rows with a bounds row have theirs rewritten
                // during the sweeps; a stale one could hide behind a multiplier that never reached
                // it.
                EXPECT_EQ(FloatBits(*solver.GetLowerBound(i)), FloatBits(reference.lower[i])) << "row " << i;
                EXPECT_EQ(FloatBits(*solver.GetUpperBound(i)), FloatBits(reference.upper[i])) << "row " << i;
            }
            for (std::size_t k = 0; k < bodies.size(); ++k) {
                const float* A = Accumulator(solver, outside, k);
                for (int e = 0; e < 3; ++e)
                    EXPECT_EQ(FloatBits(A[e]), FloatBits(reference.accumulators[3 * k + e])) << "body " << k;
            }
        }
        solver.SetPositionPass(false);
    }
}

} // namespace SolverReferenceTestFile
