// The iterative constraint solver.
#include "physics/ConstraintSolver.h"

#include "core/File.h"
#include "core/RecordCheck.h"
#include "math/SavedValueBounds.h"
#include "physics/PhysicsSettings.h"
#include "physics/RigidBody.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace Physics2D {

namespace {

template <class Value>
void GrowTo(std::vector<Value>& values, std::size_t size) {
    if (values.size() < size) values.resize(std::max(size, values.size() * 2));
}

} // namespace

void ConstraintSolver::Prepare(std::uint32_t rows, std::uint32_t bodies) {
    m_RowCount = rows;
    bool grew = false;
    if (m_RowCapacity < rows) {
        // The storage grows geometrically (a pass a few rows longer than the last must
        // not move every array); what a new capacity means is reset below: fresh links and
        // multipliers.
        m_RowCapacity = rows;
        GrowTo(m_Jacobian, std::size_t(rows) * 6u);
        GrowTo(m_Links, rows);
        for (std::uint32_t i = 0; i < rows; ++i) m_Links[i] = ConstraintRowLink();
        for (std::vector<float>* array : {&m_RightHandSide, &m_Softness, &m_Lower, &m_Upper, &m_Lambda})
            GrowTo(*array, rows);
        GrowTo(m_Position, rows);
        GrowTo(m_Staged, rows);
        GrowTo(m_Sweep, rows);
        GrowTo(m_SweepLambda, rows);
        grew = true;
    }
    m_BodyCount = bodies;
    if (m_BodyCapacity < bodies) {
        m_Accumulators.assign(std::size_t(bodies) * kAccumulatorStride, 0.0f);
        m_BodyCapacity = bodies;
    }
    if (rows > 0) {
        std::fill_n(m_Jacobian.begin(), rows * 6u, 0.0f);
        for (std::vector<float>* array : {&m_RightHandSide, &m_Softness, &m_Lower, &m_Upper})
            std::fill_n(array->begin(), rows, 0.0f);
        if (grew) std::fill_n(m_Lambda.begin(), rows, 0.0f);
        for (std::uint32_t i = 0; i < rows; ++i) {
            m_Links[i].SetBoundsRow(-1);
            m_Links[i].SetBoundsFactor(0.0f);
        }
    }
    if (bodies > 0) std::fill(m_Accumulators.begin(), m_Accumulators.end(), 0.0f);
}

void ConstraintSolver::SetPositionPass(bool on) {
    m_PositionPass = on;
    PhysicsSettings::PositionPass = on;
}

namespace {

// A row's body accumulator; a body outside the pass (never the case for rows the engine
// filled) adds into a scratch that nothing reads.
float* AccumulatorOf(RigidBody* body, float* scratch) {
    float* term = body != nullptr ? body->GetConstraintTerm() : nullptr;
    return term != nullptr ? term : scratch;
}

} // namespace

void ConstraintSolver::Solve() {
    const std::uint32_t n = m_RowCount;
    if (n == 0) return;
    const bool ownAccumulators = StageRows(n);
    PlaceRows(n, ownAccumulators);
    RunSweeps(n, ownAccumulators);
}

bool ConstraintSolver::StageRows(std::uint32_t n) {
    const float inverseStep = PhysicsSettings::SimulationInverseStep;
    const bool positionPass = m_PositionPass;
    const bool warmStart = m_WarmStart != 0;
    const float relaxation = m_Relaxation;
    float* scratch = m_Discard;

    // Accumulators are numbered by body; one outside the solver's array (a test's own, or
    // the scratch of a row without a body) leaves the rows in index order.
    const std::uint32_t bodies = m_BodyCount;
    const std::uintptr_t first = reinterpret_cast<std::uintptr_t>(m_Accumulators.data());
    const std::uintptr_t stride = kAccumulatorStride * sizeof(float);
    bool numbered = true;
    auto number = [&](const float* accumulator, std::uint32_t& body) {
        const std::uintptr_t at = reinterpret_cast<std::uintptr_t>(accumulator);
        if (at < first || (at - first) % stride != 0 || (at - first) / stride >= bodies) {
            numbered = false;
            return;
        }
        body = static_cast<std::uint32_t>((at - first) / stride);
    };
    m_SweepOrder.Begin(n, bodies);

    // Each row's values go through the same operations in the same order as they would
    // in separate passes over all rows: no step reads another row's results, and the
    // warm start's additions to the accumulators keep their row order.
    for (std::uint32_t i = 0; i < n; ++i) {
        const ConstraintRowLink& link = m_Links[i];
        RigidBody* body1 = link.body1.Get();
        RigidBody* body2 = link.body2.Get();
        float* A1 = AccumulatorOf(body1, scratch);
        float* A2 = AccumulatorOf(body2, scratch);
        float* J = &m_Jacobian[i * 6u];
        float inverseMass1 = 0.0f, inverseInertia1 = 0.0f, inverseMass2 = 0.0f, inverseInertia2 = 0.0f;
        if (body1 != nullptr) {
            inverseMass1 = body1->GetMassProperties().GetInverseMass();
            inverseInertia1 = body1->GetMassProperties().GetInverseInertia();
        }
        if (body2 != nullptr) {
            inverseMass2 = body2->GetMassProperties().GetInverseMass();
            inverseInertia2 = body2->GetMassProperties().GetInverseInertia();
        }

        // The working right-hand side.
        float b;
        if (positionPass) {
            b = inverseStep * m_RightHandSide[i];
        } else {
            float w[6] = {0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f};
            if (body1 != nullptr) {
                const Math::Vector2D F = body1->GetForceAccumulator();
                const Math::Vector2D V = body1->GetVelocity();
                w[0] = inverseMass1 * F.x + V.x * inverseStep;
                w[1] = inverseMass1 * F.y + V.y * inverseStep;
                w[2] = inverseInertia1 * body1->GetTorqueAccumulator() + body1->GetAngularVelocityRadians() * inverseStep;
            }
            if (body2 != nullptr) {
                const Math::Vector2D F = body2->GetForceAccumulator();
                const Math::Vector2D V = body2->GetVelocity();
                w[3] = inverseMass2 * F.x + V.x * inverseStep;
                w[4] = inverseMass2 * F.y + V.y * inverseStep;
                w[5] = inverseInertia2 * body2->GetTorqueAccumulator() + body2->GetAngularVelocityRadians() * inverseStep;
            }
            float dot = 0.0f;
            for (int k = 0; k < 6; ++k) dot += J[k] * w[k];
            b = inverseStep * m_RightHandSide[i] - dot;
        }
        m_Softness[i] *= inverseStep;
        const float softness = m_Softness[i];

        // The inverse-mass Jacobian.
        const float M[6] = {inverseMass1 * J[0], inverseMass1 * J[1], inverseInertia1 * J[2],
                            inverseMass2 * J[3], inverseMass2 * J[4], inverseInertia2 * J[5]};

        float& lambda = m_Lambda[i];
        if (warmStart) {
            lambda *= 0.9f;
            A1[0] += lambda * M[0];
            A1[1] += lambda * M[1];
            A1[2] += lambda * M[2];
            A2[0] += lambda * M[3];
            A2[1] += lambda * M[4];
            A2[2] += lambda * M[5];
        } else {
            lambda = 0.0f;
        }

        // Row scale: every row then takes a unit step of its own effective mass.
        float d = 0.0f;
        for (int k = 0; k < 6; ++k) d += J[k] * M[k];
        d += softness;
        const float q = d == 0.0f ? 0.0f : relaxation / d;
        for (int k = 0; k < 6; ++k) J[k] *= q;

        SweepRow& row = m_Staged[i];
        for (int e = 0; e < 3; ++e) {
            row.J1[e] = J[e];
            row.J2[e] = J[e + 3];
            row.M1[e] = M[e];
            row.M2[e] = M[e + 3];
        }
        row.J1[3] = row.J2[3] = row.M1[3] = row.M2[3] = 0.0f;
        row.b = b * q;
        row.scale = softness * q;
        row.lower = m_Lower[i];
        row.upper = m_Upper[i];
        const std::int32_t bounds = link.GetBoundsRow();
        row.boundsRow = bounds >= 0 && static_cast<std::uint32_t>(bounds) < n ? bounds : -1;
        row.boundsFactor = link.GetBoundsFactor();
        row.A1 = A1;
        row.A2 = A2;
        const bool inert1 = M[0] == 0.0f && M[1] == 0.0f && M[2] == 0.0f;
        const bool inert2 = M[3] == 0.0f && M[4] == 0.0f && M[5] == 0.0f;
        row.inertSides = (inert1 ? 1u : 0u) | (inert2 ? 2u : 0u);

        if (numbered) {
            SweepRowAccess access;
            number(A1, access.body1);
            number(A2, access.body2);
            if (numbered) {
                access.writes1 = !inert1;
                access.writes2 = !inert2;
                access.boundsRow = row.boundsRow;
                m_SweepOrder.Add(i, access);
            }
        }
    }
    return numbered;
}

void ConstraintSolver::PlaceRows(std::uint32_t n, bool numbered) {
    if (numbered) {
        m_SweepOrder.Place(n, m_Position);
    } else {
        for (std::uint32_t i = 0; i < n; ++i) m_Position[i] = i;
    }
    for (std::uint32_t i = 0; i < n; ++i) {
        const std::uint32_t k = m_Position[i];
        SweepRow& row = m_Sweep[k];
        row = m_Staged[i];
        if (row.boundsRow >= 0) row.boundsRow = static_cast<std::int32_t>(m_Position[static_cast<std::uint32_t>(row.boundsRow)]);
        m_SweepLambda[k] = m_Lambda[i];
    }
}

namespace {

// The multiplier's step for a row, projected onto its bounds: the step actually taken.
inline float ProjectStep(float& lambda, float delta, float lower, float upper) {
    const float t = lambda + delta;
    if (t < lower) {
        delta = lower - lambda;
        lambda = lower;
    } else if (t > upper) {
        delta = upper - lambda;
        lambda = upper;
    } else {
        lambda = t;
    }
    return delta;
}

} // namespace

void ConstraintSolver::RunSweeps(std::uint32_t n, bool ownAccumulators) {
    SweepRow* rows = m_Sweep.data();
    float* lambda = m_SweepLambda.data();
    // An inert side's accumulator (the static body's) would only gain zeros, and it starts
    // at +0, so it is left as it is: the rows that read it then do not wait for one
    // another. A step that is not finite still reaches it.
#if defined(__SSE2__)
    if (ownAccumulators) {
        // The same products and sums in the same order, four lanes at a time where the
        // scalar form does three alike: every lane rounds exactly as the scalar would.
        for (std::uint32_t sweep = 0; sweep < m_Iterations; ++sweep) {
            for (std::uint32_t k = 0; k < n; ++k) {
                SweepRow& row = rows[k];
                float* A1 = row.A1;
                float* A2 = row.A2;
                const __m128 a1 = _mm_loadu_ps(A1);
                const __m128 a2 = _mm_loadu_ps(A2);
                const __m128 p1 = _mm_mul_ps(_mm_load_ps(row.J1), a1);
                const __m128 p2 = _mm_mul_ps(_mm_load_ps(row.J2), a2);
                const float dot1 = (_mm_cvtss_f32(p1) + _mm_cvtss_f32(_mm_shuffle_ps(p1, p1, 1))) +
                                   _mm_cvtss_f32(_mm_shuffle_ps(p1, p1, 2));
                const float dot2 = (_mm_cvtss_f32(p2) + _mm_cvtss_f32(_mm_shuffle_ps(p2, p2, 1))) +
                                   _mm_cvtss_f32(_mm_shuffle_ps(p2, p2, 2));
                float delta = row.b - row.scale * lambda[k] - dot1 - dot2;
                if (row.boundsRow >= 0) {
                    row.upper = lambda[row.boundsRow] * row.boundsFactor;
                    row.lower = -row.upper;
                }
                delta = ProjectStep(lambda[k], delta, row.lower, row.upper);
                const bool finite = std::isfinite(delta);
                const __m128 step = _mm_set1_ps(delta);
                __m128 updated1 = a1;
                if ((row.inertSides & 1u) == 0 || !finite) {
                    updated1 = _mm_add_ps(a1, _mm_mul_ps(step, _mm_load_ps(row.M1)));
                    _mm_storeu_ps(A1, updated1);
                }
                if ((row.inertSides & 2u) == 0 || !finite) {
                    // A row whose two sides are one body adds to what side 1 left.
                    const __m128 before2 = A2 == A1 ? updated1 : a2;
                    _mm_storeu_ps(A2, _mm_add_ps(before2, _mm_mul_ps(step, _mm_load_ps(row.M2))));
                }
            }
        }
    } else
#endif
    {
        static_cast<void>(ownAccumulators);
        for (std::uint32_t sweep = 0; sweep < m_Iterations; ++sweep) {
            for (std::uint32_t k = 0; k < n; ++k) {
                SweepRow& row = rows[k];
                float* A1 = row.A1;
                float* A2 = row.A2;
                float delta = row.b - row.scale * lambda[k] -
                              (row.J1[0] * A1[0] + row.J1[1] * A1[1] + row.J1[2] * A1[2]) -
                              (row.J2[0] * A2[0] + row.J2[1] * A2[1] + row.J2[2] * A2[2]);
                if (row.boundsRow >= 0) {
                    row.upper = lambda[row.boundsRow] * row.boundsFactor;
                    row.lower = -row.upper;
                }
                delta = ProjectStep(lambda[k], delta, row.lower, row.upper);
                const bool finite = std::isfinite(delta);
                if ((row.inertSides & 1u) == 0 || !finite) {
                    A1[0] += delta * row.M1[0];
                    A1[1] += delta * row.M1[1];
                    A1[2] += delta * row.M1[2];
                }
                if ((row.inertSides & 2u) == 0 || !finite) {
                    A2[0] += delta * row.M2[0];
                    A2[1] += delta * row.M2[1];
                    A2[2] += delta * row.M2[2];
                }
            }
        }
    }
    for (std::uint32_t i = 0; i < n; ++i) {
        const std::uint32_t k = m_Position[i];
        m_Lambda[i] = lambda[k];
        m_Lower[i] = rows[k].lower;
        m_Upper[i] = rows[k].upper;
    }
}

namespace {

constexpr const char* kSolverRecord = "the physics engine's solver";

// The writer's and the reader's rule for the factor every row's correction is scaled by.
bool CheckRelaxation(Core::File& file, float relaxation) {
    return Core::RecordCheck(file, kSolverRecord)
        .Within("relaxation", relaxation, -Math::kLargestSavedValue, Math::kLargestSavedValue)
        .Passed();
}

} // namespace

void ConstraintSolver::Save(Core::File& file) const {
    CheckRelaxation(file, m_Relaxation);
    file.WriteUInt32(m_Iterations);
    file.WriteByte(m_WarmStart);
    file.WriteFloat(m_Relaxation);
}

bool ConstraintSolver::Load(Core::File& file, std::uint32_t& iterations, std::uint8_t& warmStart,
                            float& relaxation) const {
    bool warm = false;
    if (!file.ReadUInt32(iterations) || !Core::ReadFlag(file, kSolverRecord, "warm-start", warm) ||
        !file.ReadFloat(relaxation))
        return false;
    warmStart = warm ? 1 : 0;
    return CheckRelaxation(file, relaxation);
}

} // namespace Physics2D
