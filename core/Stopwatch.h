// Measures elapsed milliseconds on the engine clock.
#pragma once

class Stopwatch {
public:
    Stopwatch() = default;

    // Nothing when running; otherwise takes a new start time (or, when resume is set,
    // continues the earlier measurement).
    void Start();
    // Back to a new stopwatch: there is no separate stop.
    void Reset();
    // Milliseconds: now - start while running, end - start otherwise (0 after Reset).
    double GetElapsed() const;
    bool IsRunning() const { return m_Running; }

private:
    double m_Start = 0.0;
    double m_End = 0.0;
    bool m_Running = false;
    bool m_Resume = false;
};

namespace Core {
using ::Stopwatch;
} // namespace Core
