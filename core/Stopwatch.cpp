// Stopwatch over Core::GetTime.
#include "core/Stopwatch.h"

#include "core/Clock.h"

// Start samples the clock once and GetElapsed subtracts that sample from a fresh reading, so
// calling Start again while running keeps the first sample.
void Stopwatch::Start() {
    if (m_Running) return;
    m_Running = true;
    if (m_Resume) {
        m_Resume = false;
    } else {
        m_Start = Core::GetTime();
    }
}

void Stopwatch::Reset() {
    m_Start = 0.0;
    m_End = 0.0;
    m_Running = false;
    m_Resume = false;
}

double Stopwatch::GetElapsed() const { return m_Running ? Core::GetTime() - m_Start : m_End - m_Start; }
