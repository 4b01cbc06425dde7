// Projected Gauss-Seidel over the rows of one pass: a fixed number of sweeps, row bounds
// and bounds proportional to another row's multiplier. The result is one change of
// acceleration per body (M^-1 J^T lambda), left in the accumulators the bodies point at.
#pragma once

#include "core/SmartPointer.h"
#include "physics/SweepOrder.h"

#include <cstdint>
#include <vector>

namespace Core {
class File;
}

namespace Physics2D {

class RigidBody;

class ConstraintRowLink {
public:
    void SetBoundsFactor(float factor) { m_BoundsFactor = factor; }
    float GetBoundsFactor() const { return m_BoundsFactor; }
    void SetBoundsRow(std::int32_t row) { m_BoundsRow = row; }
    std::int32_t GetBoundsRow() const { return m_BoundsRow; }

    Core::SmartPointer<RigidBody> body1;
    Core::SmartPointer<RigidBody> body2;

private:
    std::int32_t m_BoundsRow = -1;
    float m_BoundsFactor = 0.0f;
};

class ConstraintSolver {
public:
    static constexpr std::uint32_t kDefaultAccuracy = 75;
    static constexpr std::uint32_t kMinimumAccuracy = 10;

    void SetAccuracy(std::uint32_t iterations) { m_Iterations = iterations; }
    std::uint32_t GetAccuracy() const { return m_Iterations; }
    bool GetWarmStart() const { return m_WarmStart != 0; }
    float GetRelaxation() const { return m_Relaxation; }

    // Sizes and clears the solver for a pass of `rows` rows over `bodies` bodies.
    void Prepare(std::uint32_t rows, std::uint32_t bodies);
    void SetPositionPass(bool on);
    bool IsPositionPass() const { return m_PositionPass; }
    void Solve();

    std::uint32_t GetRowCount() const { return m_RowCount; }
    // Row storage lent to the constraints: Jacobian rows are six floats apart.
    float* GetJacobian(std::uint32_t row) { return &m_Jacobian[row * 6u]; }
    float* GetRightHandSide(std::uint32_t row) { return &m_RightHandSide[row]; }
    float* GetSoftness(std::uint32_t row) { return &m_Softness[row]; }
    float* GetLowerBound(std::uint32_t row) { return &m_Lower[row]; }
    float* GetUpperBound(std::uint32_t row) { return &m_Upper[row]; }
    ConstraintRowLink* GetLink(std::uint32_t row) { return &m_Links[row]; }
    float GetMultiplier(std::uint32_t row) const { return m_Lambda[row]; }
    // Four floats a body, the fourth unused, so that a body's three travel as one vector.
    static constexpr std::uint32_t kAccumulatorStride = 4;
    float* GetAccumulator(std::uint32_t body) { return &m_Accumulators[body * kAccumulatorStride]; }

    // Iterations, warm start, relaxation: 9 bytes.
    void Save(Core::File& file) const;
    bool Load(Core::File& file, std::uint32_t& iterations, std::uint8_t& warmStart, float& relaxation) const;
    void SetLoaded(std::uint32_t iterations, std::uint8_t warmStart, float relaxation) {
        m_Iterations = iterations;
        m_WarmStart = warmStart;
        m_Relaxation = relaxation;
    }

private:
    std::uint32_t m_Iterations = kDefaultAccuracy;
    std::uint8_t m_WarmStart = 0;
    float m_Relaxation = 1.0f;
    std::vector<float> m_Jacobian;
    std::uint32_t m_RowCount = 0;
    std::uint32_t m_RowCapacity = 0;
    std::vector<ConstraintRowLink> m_Links;
    std::vector<float> m_RightHandSide;
    std::vector<float> m_Softness;
    std::vector<float> m_Lower;
    std::vector<float> m_Upper;
    std::vector<float> m_Lambda;
    std::vector<float> m_Accumulators;

    // What a sweep reads and writes of one row, side by side, in visiting order: the
    // scaled Jacobian, the inverse-mass Jacobian, the working right-hand side, the scaled
    // softness, the bounds, the bounds link (as a visiting position) and the accumulators.
    struct SweepRow {
        // Body 1's and body 2's three entries each, padded with a zero to four.
        alignas(16) float J1[4];
        float J2[4];
        float M1[4];
        float M2[4];
        float b;
        float scale;
        float lower;
        float upper;
        std::int32_t boundsRow;
        float boundsFactor;
        float* A1;
        float* A2;
        // Sides whose inverse-mass entries are all zero: they add nothing to their
        // accumulator.
        std::uint32_t inertSides;
    };
    // Prepares every row in index order into a record of its own (working right-hand
    // side, inverse-mass Jacobian, warm start, row scale) and levels it for the visiting
    // order; true when every accumulator is the solver's own, so the rows were levelled.
    bool StageRows(std::uint32_t n);
    // Moves the prepared records to their visiting positions, bounds rows renumbered.
    void PlaceRows(std::uint32_t n, bool numbered);
    // Vector steps need every accumulator in the solver's own array; a body pointed
    // elsewhere (tests do) is swept one float at a time, with the same results.
    void RunSweeps(std::uint32_t n, bool ownAccumulators);

    // Row i's visiting position.
    std::vector<std::uint32_t> m_Position;
    // Records in index order, then in visiting order.
    std::vector<SweepRow> m_Staged;
    std::vector<SweepRow> m_Sweep;
    std::vector<float> m_SweepLambda;
    SweepOrder m_SweepOrder;
    alignas(16) float m_Discard[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    std::uint32_t m_BodyCount = 0;
    std::uint32_t m_BodyCapacity = 0;
    bool m_PositionPass = false;
};

} // namespace Physics2D
