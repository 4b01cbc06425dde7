// Integrators of a small float state vector: explicit Euler, Heun's predictor-corrector and
// the classic fourth-order Runge-Kutta. Each new element is computed in double and rounded
// once when stored. A rigid body owns two, one over its velocities and one over its pose.
#pragma once

#include "core/Object.h"

#include <cstdint>
#include <vector>

namespace Physics2D {

using FloatVector = std::vector<float>;
// Fills `output` with the derivative of `state` at `time`; may be called with the same
// vector as state and output.
using DerivativeFunction = void (*)(float time, const FloatVector& state, FloatVector& output, void* data);

class ODESolver : public Core::Object {
public:
    ODESolver() = default;
    ODESolver(DerivativeFunction function, const FloatVector& initial, void* data);

    void Save(Core::File& file) override;
    // Fails the stream for vectors of unequal lengths: a step reads them all up to the
    // state's length.
    void Load(Core::File& file) override;

    virtual void Step(float h) = 0;

    FloatVector& GetState() { return m_State; }
    const FloatVector& GetState() const { return m_State; }
    float GetTime() const { return m_Time; }
    void SetFunction(DerivativeFunction function) { m_Function = function; }
    void SetData(void* data) { m_Data = data; }
    void* GetData() const { return m_Data; }

protected:
    // The vectors a class adds to the stream form after the time.
    virtual std::vector<FloatVector*> ExtraVectors() { return {}; }
    void Evaluate(float time, const FloatVector& state, FloatVector& output) {
        if (m_Function != nullptr) m_Function(time, state, output, m_Data);
    }

    DerivativeFunction m_Function = nullptr;
    FloatVector m_State;
    FloatVector m_Work;
    float m_Time = 0.0f;
    void* m_Data = nullptr;
};

class ODESolverEuler : public ODESolver {
    CORE_DECLARE_CLASS(ODESolverEuler)
public:
    ODESolverEuler() = default;
    ODESolverEuler(DerivativeFunction function, const FloatVector& initial, void* data)
        : ODESolver(function, initial, data) {}
    void Step(float h) override;
};

class ODESolverHeun : public ODESolver {
    CORE_DECLARE_CLASS(ODESolverHeun)
public:
    ODESolverHeun() = default;
    ODESolverHeun(DerivativeFunction function, const FloatVector& initial, void* data)
        : ODESolver(function, initial, data), m_Predictor(initial) {}
    void Step(float h) override;

protected:
    std::vector<FloatVector*> ExtraVectors() override { return {&m_Predictor}; }

private:
    FloatVector m_Predictor;
};

class ODESolverRungeKuttaN4 : public ODESolver {
    CORE_DECLARE_CLASS(ODESolverRungeKuttaN4)
public:
    ODESolverRungeKuttaN4() = default;
    ODESolverRungeKuttaN4(DerivativeFunction function, const FloatVector& initial, void* data)
        : ODESolver(function, initial, data), m_K1(initial), m_K2(initial), m_K3(initial), m_K4(initial) {}
    void Step(float h) override;

protected:
    std::vector<FloatVector*> ExtraVectors() override { return {&m_K1, &m_K2, &m_K3, &m_K4}; }

private:
    FloatVector m_K1, m_K2, m_K3, m_K4;
};

} // namespace Physics2D
