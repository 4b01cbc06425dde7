// The iterative constraint solver.
#include "physics/ConstraintSolver.h"

#include "core/File.h"
#include "physics/PhysicsSettings.h"
#include "physics/RigidBody.h"

#include <algorithm>

namespace Physics2D {

void ConstraintSolver::Prepare(std::uint32_t rows, std::uint32_t bodies) {
    m_RowCount = rows;
    bool grew = false;
    if (m_RowCapacity < rows) {
        m_RowCapacity = rows;
        m_Jacobian.assign(std::size_t(rows) * 6u, 0.0f);
        m_InverseMassJacobian.assign(std::size_t(rows) * 6u, 0.0f);
        m_Links.clear();
        m_Links.resize(rows);
        for (std::vector<float>* array : {&m_RightHandSide, &m_Softness, &m_Scratch, &m_B, &m_Lower, &m_Upper, &m_Lambda})
            array->assign(rows, 0.0f);
        m_RowAccumulator1.assign(rows, nullptr);
        m_RowAccumulator2.assign(rows, nullptr);
        grew = true;
    }
    m_BodyCount = bodies;
    if (m_BodyCapacity < bodies) {
        m_Accumulators.assign(std::size_t(bodies) * 3u, 0.0f);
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

    float* lambda = m_Lambda.data();
    float* lower = m_Lower.data();
    float* upper = m_Upper.data();
    const ConstraintRowLink* links = m_Links.data();
    float* const* accumulators1 = m_RowAccumulator1.data();
    float* const* accumulators2 = m_RowAccumulator2.data();
    for (std::uint32_t sweep = 0; sweep < m_Iterations; ++sweep) {
        for (std::uint32_t i = 0; i < n; ++i) {
            float* A1 = accumulators1[i];
            float* A2 = accumulators2[i];
            const float* J = jacobian + i * 6u;
            const float* M = inverseMassJacobian + i * 6u;
            float delta = b[i] - scale[i] * lambda[i] - (J[0] * A1[0] + J[1] * A1[1] + J[2] * A1[2]) -
                          (J[3] * A2[0] + J[4] * A2[1] + J[5] * A2[2]);
            const std::int32_t boundsRow = links[i].GetBoundsRow();
            if (boundsRow >= 0 && static_cast<std::uint32_t>(boundsRow) < n) {
                upper[i] = lambda[boundsRow] * links[i].GetBoundsFactor();
                lower[i] = -upper[i];
            }
            const float t = lambda[i] + delta;
            if (t < lower[i]) {
                delta = lower[i] - lambda[i];
                lambda[i] = lower[i];
            } else if (t > upper[i]) {
                delta = upper[i] - lambda[i];
                lambda[i] = upper[i];
            } else {
                lambda[i] = t;
            }
            A1[0] += delta * M[0];
            A1[1] += delta * M[1];
            A1[2] += delta * M[2];
            A2[0] += delta * M[3];
            A2[1] += delta * M[4];
            A2[2] += delta * M[5];
        }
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
