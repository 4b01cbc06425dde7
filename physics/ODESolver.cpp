// The three integration methods and their stream form.
#include "physics/ODESolver.h"

#include "core/CountedList.h"
#include "core/File.h"
#include "core/RecordCheck.h"
#include "math/SavedValueBounds.h"

#include <algorithm>

namespace Physics2D {

// Advances a float state vector by one time step with Euler, Heun or fourth-order Runge-Kutta, and
// saves and loads it. Each Step asks Evaluate for slopes, builds the new state in m_Work, copies
// it to m_State and then moves the time on. Save and Load share one layout and one value check,
// with ExtraVectors supplying what a method adds.
CORE_IMPLEMENT_CLASS(Physics2D::ODESolverEuler, "Physics2D::ODESolverEuler")
CORE_IMPLEMENT_CLASS(Physics2D::ODESolverHeun, "Physics2D::ODESolverHeun")
CORE_IMPLEMENT_CLASS(Physics2D::ODESolverRungeKuttaN4, "Physics2D::ODESolverRungeKuttaN4")

namespace {

void WriteVector(Core::File& file, const FloatVector& values) {
    file.WriteUInt32(static_cast<std::uint32_t>(values.size()));
    for (float value : values) file.WriteFloat(value);
}

bool ReadVector(Core::File& file, FloatVector& values) {
    std::uint32_t count = 0;
    if (!Core::ReadCount(file, count, 4)) return false;
    // Reading into a local and swapping at the end leaves the caller's vector alone when the bytes
    // run out.
    FloatVector read(count);
    if (count != 0 && !file.ReadFloats(read.data(), count)) return false;
    values.swap(read);
    return true;
}

float Round(double value) { return static_cast<float>(value); }

// The state a body steps on, and the time the next step adds to: held to the bound by the
// writer and the reader alike, as steps derive them.
bool CheckSolverValues(Core::File& file, const FloatVector& state, const FloatVector& work, float time,
                       const std::vector<FloatVector*>& extras) {
    Core::RecordCheck check(file, "an integrator of the physics engine");
    check.EachWithin(state.data(), state.size(), Math::kLargestSavedValue)
        .EachWithin(work.data(), work.size(), Math::kLargestSavedValue)
        .Within("time", time, -Math::kLargestSavedValue, Math::kLargestSavedValue);
    for (const FloatVector* vector : extras) check.EachWithin(vector->data(), vector->size(), Math::kLargestSavedValue);
    return check.Passed();
}

} // namespace

// m_Work starts as a copy of the state mainly for its length: the steps write it by index and do
// not resize it.
ODESolver::ODESolver(DerivativeFunction function, const FloatVector& initial, void* data)
    : m_Function(function), m_State(initial), m_Work(initial), m_Data(data) {}

// Nothing is written when the check fails. For a state of 3 floats Euler takes 16 + 16 + 4 = 36
// bytes, Heun 52 and Runge-Kutta 100.
void ODESolver::Save(Core::File& file) {
    const std::vector<FloatVector*> extras = ExtraVectors();
    if (!CheckSolverValues(file, m_State, m_Work, m_Time, extras)) return;
    WriteVector(file, m_State);
    WriteVector(file, m_Work);
    file.WriteFloat(m_Time);
    for (FloatVector* extra : extras) WriteVector(file, *extra);
}

// The function and its data pointer are not in the stream, so the owner must set them again on a
// solver built by default. Members change only after every read and check has passed.
void ODESolver::Load(Core::File& file) {
    FloatVector state;
    FloatVector work;
    float time = 0.0f;
    if (!ReadVector(file, state) || !ReadVector(file, work) || !file.ReadFloat(time)) return;
    std::vector<FloatVector*> extras = ExtraVectors();
    std::vector<FloatVector> read(extras.size());
    for (FloatVector& vector : read) {
        if (!ReadVector(file, vector)) return;
    }
    std::vector<FloatVector*> readExtras;
    // These pointers stay good because read already has its final size and is not resized
    // afterwards.
    for (FloatVector& vector : read) readExtras.push_back(&vector);
    if (!CheckSolverValues(file, state, work, time, readExtras)) return;
    bool equal = work.size() == state.size();
    for (const FloatVector& vector : read) equal = equal && vector.size() == state.size();
    if (!equal) {
        file.SetFailed();
        return;
    }
    m_State.swap(state);
    m_Work.swap(work);
    m_Time = time;
    // Vectors are matched by position, so the order ExtraVectors returns is part of the saved
    // format.
    for (std::size_t i = 0; i < extras.size(); ++i) extras[i]->swap(read[i]);
}

// m_Work holds the slope first and the new state after. State 10 with slope 4 and h 0.5 gives 12.
void ODESolverEuler::Step(float h) {
    Evaluate(m_Time, m_State, m_Work);
    for (std::size_t i = 0; i < m_State.size(); ++i)
        m_Work[i] = Round(static_cast<double>(m_State[i]) + static_cast<double>(h) * m_Work[i]);
    // Copied rather than swapped, so m_Work also ends as the new state, and Save writes both.
    std::copy(m_Work.begin(), m_Work.end(), m_State.begin());
    m_Time += h;
}

// Averages the slopes at the start and at the predicted end. For y' = y from 1 with h 0.1: k1 is
// 1, the predictor 1.1, k2 1.1, and the result 1 + 0.05 * 2.1 = 1.105.
void ODESolverHeun::Step(float h) {
    const std::size_t n = m_State.size();
    Evaluate(m_Time, m_State, m_Work);  // k1
    for (std::size_t i = 0; i < n; ++i)
        m_Predictor[i] = Round(static_cast<double>(m_State[i]) + static_cast<double>(h) * m_Work[i]);
    // State and output are the same vector, so the derivative function must read an element before
    // overwriting it.
    Evaluate(m_Time + h, m_Predictor, m_Predictor);  // k2, in place
    const double half = static_cast<double>(h) * 0.5;
    for (std::size_t i = 0; i < n; ++i)
        m_Work[i] = Round(m_State[i] + half * (static_cast<double>(m_Predictor[i]) + m_Work[i]));
    std::copy(m_Work.begin(), m_Work.end(), m_State.begin());
    m_Time += h;
}

// Each of m_K2 to m_K4 holds a trial state first and is then overwritten by the slope there. For
// y' = y from 1 with h 0.1 the slopes are 1, 1.05, 1.0525 and 1.10525, giving about 1.10517.
void ODESolverRungeKuttaN4::Step(float h) {
    const std::size_t n = m_State.size();
    const float hh = h * 0.5f;
    Evaluate(m_Time, m_State, m_K1);
    for (std::size_t i = 0; i < n; ++i) m_K2[i] = Round(m_State[i] + static_cast<double>(hh) * m_K1[i]);
    Evaluate(m_Time + hh, m_K2, m_K2);
    for (std::size_t i = 0; i < n; ++i) m_K3[i] = Round(m_State[i] + static_cast<double>(hh) * m_K2[i]);
    Evaluate(m_Time + hh, m_K3, m_K3);
    for (std::size_t i = 0; i < n; ++i) m_K4[i] = Round(m_State[i] + static_cast<double>(h) * m_K3[i]);
    Evaluate(m_Time + h, m_K4, m_K4);
    // The single-precision 0.166667, not an exact sixth: saved games replay with it.
    const double sixth = static_cast<double>(h) * static_cast<double>(0.166667f);
    for (std::size_t i = 0; i < n; ++i)
        m_Work[i] = Round(m_State[i] + sixth * (static_cast<double>(m_K1[i]) + 2.0 * m_K2[i] + 2.0 * m_K3[i] +
                                                m_K4[i]));
    std::copy(m_Work.begin(), m_Work.end(), m_State.begin());
    m_Time += h;
}

} // namespace Physics2D
