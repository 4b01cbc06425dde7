// The iterative constraint solver.
#include "physics/ConstraintSolver.h"

#include "core/File.h"
#include "physics/PhysicsSettings.h"
#include "physics/RigidBody.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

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
        GrowTo(m_InverseMassJacobian, std::size_t(rows) * 6u);
        GrowTo(m_Links, rows);
        for (std::uint32_t i = 0; i < rows; ++i) m_Links[i] = ConstraintRowLink();
        for (std::vector<float>* array : {&m_RightHandSide, &m_Softness, &m_Scratch, &m_B, &m_Lower, &m_Upper, &m_Lambda})
            GrowTo(*array, rows);
        GrowTo(m_RowAccumulator1, rows);
        GrowTo(m_RowAccumulator2, rows);
        GrowTo(m_Access, rows);
        GrowTo(m_Position, rows);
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
        std::fill_n(m_InverseMassJacobian.begin(), rows * 6u, 0.0f);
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
    const float inverseStep = PhysicsSettings::SimulationInverseStep;
    float* scratch = m_Discard;
    for (std::uint32_t i = 0; i < n; ++i) {
        m_RowAccumulator1[i] = AccumulatorOf(m_Links[i].body1.Get(), scratch);
        m_RowAccumulator2[i] = AccumulatorOf(m_Links[i].body2.Get(), scratch);
    }

    // Working right-hand sides and the inverse-mass Jacobian.
    for (std::uint32_t i = 0; i < n; ++i) {
        RigidBody* body1 = m_Links[i].body1.Get();
        RigidBody* body2 = m_Links[i].body2.Get();
        const float* J = &m_Jacobian[i * 6u];
        float inverseMass1 = 0.0f, inverseInertia1 = 0.0f, inverseMass2 = 0.0f, inverseInertia2 = 0.0f;
        if (body1 != nullptr) {
            inverseMass1 = body1->GetMassProperties().GetInverseMass();
            inverseInertia1 = body1->GetMassProperties().GetInverseInertia();
        }
        if (body2 != nullptr) {
            inverseMass2 = body2->GetMassProperties().GetInverseMass();
            inverseInertia2 = body2->GetMassProperties().GetInverseInertia();
        }
        if (m_PositionPass) {
            m_B[i] = inverseStep * m_RightHandSide[i];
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
            m_B[i] = inverseStep * m_RightHandSide[i] - dot;
        }
        m_Softness[i] *= inverseStep;
        float* M = &m_InverseMassJacobian[i * 6u];
        M[0] = inverseMass1 * J[0];
        M[1] = inverseMass1 * J[1];
        M[2] = inverseInertia1 * J[2];
        M[3] = inverseMass2 * J[3];
        M[4] = inverseMass2 * J[4];
        M[5] = inverseInertia2 * J[5];
    }

    if (m_WarmStart != 0) {
        for (std::uint32_t i = 0; i < n; ++i) {
            m_Lambda[i] *= 0.9f;
            const float* M = &m_InverseMassJacobian[i * 6u];
            float* A1 = m_RowAccumulator1[i];
            A1[0] += m_Lambda[i] * M[0];
            A1[1] += m_Lambda[i] * M[1];
            A1[2] += m_Lambda[i] * M[2];
            float* A2 = m_RowAccumulator2[i];
            A2[0] += m_Lambda[i] * M[3];
            A2[1] += m_Lambda[i] * M[4];
            A2[2] += m_Lambda[i] * M[5];
        }
    } else {
        std::fill_n(m_Lambda.begin(), n, 0.0f);
    }

    // Row scale: every row then takes a unit step of its own effective mass.
    float* jacobian = m_Jacobian.data();
    const float* inverseMassJacobian = m_InverseMassJacobian.data();
    float* b = m_B.data();
    float* scale = m_Scratch.data();
    const float* softness = m_Softness.data();
    for (std::uint32_t i = 0; i < n; ++i) {
        float* J = jacobian + i * 6u;
        const float* M = inverseMassJacobian + i * 6u;
        float d = 0.0f;
        for (int k = 0; k < 6; ++k) d += J[k] * M[k];
        d += softness[i];
        const float q = d == 0.0f ? 0.0f : m_Relaxation / d;
        for (int k = 0; k < 6; ++k) J[k] *= q;
        b[i] *= q;
        scale[i] = softness[i] * q;
    }

    const bool ownAccumulators = OrderRows(n);
    RunSweeps(n, ownAccumulators);
}

bool ConstraintSolver::OrderRows(std::uint32_t n) {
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
    const float* M = m_InverseMassJacobian.data();
    for (std::uint32_t i = 0; i < n && numbered; ++i, M += 6) {
        SweepRowAccess& access = m_Access[i];
        number(m_RowAccumulator1[i], access.body1);
        number(m_RowAccumulator2[i], access.body2);
        access.writes1 = !(M[0] == 0.0f && M[1] == 0.0f && M[2] == 0.0f);
        access.writes2 = !(M[3] == 0.0f && M[4] == 0.0f && M[5] == 0.0f);
        const std::int32_t bounds = m_Links[i].GetBoundsRow();
        access.boundsRow = bounds >= 0 && static_cast<std::uint32_t>(bounds) < n ? bounds : -1;
    }
    if (numbered) {
        m_SweepOrder.Order(m_Access, n, bodies, m_Order);
    } else {
        if (m_Order.size() < n) m_Order.resize(n);
        for (std::uint32_t i = 0; i < n; ++i) m_Order[i] = i;
    }
    for (std::uint32_t k = 0; k < n; ++k) m_Position[m_Order[k]] = k;

    const float* jacobian = m_Jacobian.data();
    const float* inverseMassJacobian = m_InverseMassJacobian.data();
    for (std::uint32_t k = 0; k < n; ++k) {
        const std::uint32_t i = m_Order[k];
        SweepRow& row = m_Sweep[k];
        const float* J = jacobian + i * 6u;
        const float* Mi = inverseMassJacobian + i * 6u;
        for (int e = 0; e < 3; ++e) {
            row.J1[e] = J[e];
            row.J2[e] = J[e + 3];
            row.M1[e] = Mi[e];
            row.M2[e] = Mi[e + 3];
        }
        row.J1[3] = row.J2[3] = row.M1[3] = row.M2[3] = 0.0f;
        row.b = m_B[i];
        row.scale = m_Scratch[i];
        row.lower = m_Lower[i];
        row.upper = m_Upper[i];
        const std::int32_t bounds = m_Links[i].GetBoundsRow();
        row.boundsRow = bounds >= 0 && static_cast<std::uint32_t>(bounds) < n
                            ? static_cast<std::int32_t>(m_Position[static_cast<std::uint32_t>(bounds)])
                            : -1;
        row.boundsFactor = m_Links[i].GetBoundsFactor();
        row.A1 = m_RowAccumulator1[i];
        row.A2 = m_RowAccumulator2[i];
        row.inertSides = (Mi[0] == 0.0f && Mi[1] == 0.0f && Mi[2] == 0.0f ? 1u : 0u) |
                         (Mi[3] == 0.0f && Mi[4] == 0.0f && Mi[5] == 0.0f ? 2u : 0u);
        m_SweepLambda[k] = m_Lambda[i];
    }
    return numbered;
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

inline std::uint32_t BitsOf(float value) {
    std::uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

// A body's three accumulator entries after a row's step; the bits that changed.
inline std::uint32_t AddStep(float* accumulator, float delta, const float* inverseMassJacobian) {
    std::uint32_t changed = 0;
    for (int e = 0; e < 3; ++e) {
        const float before = accumulator[e];
        accumulator[e] += delta * inverseMassJacobian[e];
        changed |= BitsOf(before) ^ BitsOf(accumulator[e]);
    }
    return changed;
}

#if defined(__SSE2__)
inline std::uint32_t ChangedLanes(__m128 before, __m128 after) {
    const __m128i same = _mm_cmpeq_epi32(_mm_castps_si128(before), _mm_castps_si128(after));
    return static_cast<std::uint32_t>(_mm_movemask_epi8(same) ^ 0xFFFF);
}
#endif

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
            // Bits that any write of this sweep changed: none means the sweep left every
            // multiplier and accumulator as it found them.
            std::uint32_t changed = 0;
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
                const float before = lambda[k];
                float delta = row.b - row.scale * before - dot1 - dot2;
                if (row.boundsRow >= 0) {
                    row.upper = lambda[row.boundsRow] * row.boundsFactor;
                    row.lower = -row.upper;
                }
                delta = ProjectStep(lambda[k], delta, row.lower, row.upper);
                changed |= BitsOf(before) ^ BitsOf(lambda[k]);
                const bool finite = std::isfinite(delta);
                const __m128 step = _mm_set1_ps(delta);
                __m128 updated1 = a1;
                if ((row.inertSides & 1u) == 0 || !finite) {
                    updated1 = _mm_add_ps(a1, _mm_mul_ps(step, _mm_load_ps(row.M1)));
                    _mm_storeu_ps(A1, updated1);
                    changed |= ChangedLanes(a1, updated1);
                }
                if ((row.inertSides & 2u) == 0 || !finite) {
                    // A row whose two sides are one body adds to what side 1 left.
                    const __m128 before2 = A2 == A1 ? updated1 : a2;
                    const __m128 updated2 = _mm_add_ps(before2, _mm_mul_ps(step, _mm_load_ps(row.M2)));
                    _mm_storeu_ps(A2, updated2);
                    changed |= ChangedLanes(before2, updated2);
                }
            }
            ++m_SweepsRun;
            // Every further sweep would start from the same numbers and repeat this one.
            if (changed == 0) break;
        }
    } else
#endif
    {
        static_cast<void>(ownAccumulators);
        for (std::uint32_t sweep = 0; sweep < m_Iterations; ++sweep) {
            std::uint32_t changed = 0;
            for (std::uint32_t k = 0; k < n; ++k) {
                SweepRow& row = rows[k];
                float* A1 = row.A1;
                float* A2 = row.A2;
                const float before = lambda[k];
                float delta = row.b - row.scale * before -
                              (row.J1[0] * A1[0] + row.J1[1] * A1[1] + row.J1[2] * A1[2]) -
                              (row.J2[0] * A2[0] + row.J2[1] * A2[1] + row.J2[2] * A2[2]);
                if (row.boundsRow >= 0) {
                    row.upper = lambda[row.boundsRow] * row.boundsFactor;
                    row.lower = -row.upper;
                }
                delta = ProjectStep(lambda[k], delta, row.lower, row.upper);
                changed |= BitsOf(before) ^ BitsOf(lambda[k]);
                const bool finite = std::isfinite(delta);
                if ((row.inertSides & 1u) == 0 || !finite) changed |= AddStep(A1, delta, row.M1);
                if ((row.inertSides & 2u) == 0 || !finite) changed |= AddStep(A2, delta, row.M2);
            }
            ++m_SweepsRun;
            if (changed == 0) break;
        }
    }
    for (std::uint32_t k = 0; k < n; ++k) {
        const std::uint32_t i = m_Order[k];
        m_Lambda[i] = lambda[k];
        m_Lower[i] = rows[k].lower;
        m_Upper[i] = rows[k].upper;
    }
}

void ConstraintSolver::Save(Core::File& file) const {
    file.WriteUInt32(m_Iterations);
    file.WriteByte(m_WarmStart);
    file.WriteFloat(m_Relaxation);
}

bool ConstraintSolver::Load(Core::File& file, std::uint32_t& iterations, std::uint8_t& warmStart,
                            float& relaxation) const {
    return file.ReadUInt32(iterations) && file.ReadByte(warmStart) && file.ReadFloat(relaxation);
}

} // namespace Physics2D
