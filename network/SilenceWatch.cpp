// The silence watch: how long each peer has gone unheard (network/SilenceWatch.h).
#include "network/SilenceWatch.h"

#include <algorithm>

namespace Kelvane {

// Turns clock readings into a silence per peer. Advance rebuilds the map from the present peers
// alone, so an absent one loses its count and one at the limit goes to the caller. Skip moves the
// same clock, so the next Advance counts from there.
std::vector<std::uint32_t> SilenceWatch::Advance(double now, const std::vector<std::uint32_t>& present) {
    double step = m_Started ? now - m_LastTime : 0.0;
    // With the default limit, a step of 1500 counts as 1000 and takes a peer from 5200 to 6200,
    // which is gone.
    step = std::min(std::max(step, 0.0), kMaxStepMilliseconds);
    if (!m_Started || now > m_LastTime) m_LastTime = now;
    m_Started = true;
    std::map<std::uint32_t, double> kept;
    std::vector<std::uint32_t> gone;
    for (const std::uint32_t peer : present) {
        const auto found = m_Silence.find(peer);
        const double silence = found != m_Silence.end() ? found->second + step : 0.0;
        if (silence >= m_Limit) {
            gone.push_back(peer);
        } else {
            kept[peer] = silence;
        }
    }
    m_Silence.swap(kept);
    return gone;
}

void SilenceWatch::Skip(double now) {
    if (!m_Started || now > m_LastTime) m_LastTime = now;
    m_Started = true;
}

double SilenceWatch::GetSilence(std::uint32_t peer) const {
    const auto found = m_Silence.find(peer);
    return found != m_Silence.end() ? found->second : 0.0;
}

void SilenceWatch::Clear() {
    m_Silence.clear();
    m_Started = false;
    m_LastTime = 0.0;
}

} // namespace Kelvane
