// How long each peer of a session has gone unheard, so that a player whose program stopped
// or whose link went silent without a close is taken for gone. Only the time this side was
// there to listen counts: a step of its own clock longer than kMaxStepMilliseconds (its own
// frame stood still: a level load, a stopped process) counts as that much, and a step
// after which events are still waiting to be read counts nothing (Skip), because what the
// peers sent meanwhile may be among them.
#pragma once

#include <cstdint>
#include <map>
#include <vector>

namespace Kelvane {

class SilenceWatch {
public:
    // A LAN game's players expect a vanished player gone within a few seconds; a peer that
    // is there answers the host's ping of every frame within milliseconds.
    static constexpr double kDefaultLimitMilliseconds = 6000.0;
    static constexpr double kMaxStepMilliseconds = 1000.0;

    // Silence of `milliseconds` or more makes a peer gone (at least one millisecond).
    void SetLimit(double milliseconds) { m_Limit = milliseconds >= 1.0 ? milliseconds : 1.0; }
    double GetLimit() const { return m_Limit; }

    // Something came from the peer: its silence starts again.
    void Heard(std::uint32_t peer) { m_Silence[peer] = 0.0; }
    // Moves this side's clock to `now` (milliseconds; a clock that goes back counts
    // nothing) and keeps the `present` peers only, a new one as just heard. The present
    // peers silent for the limit or longer are returned and forgotten.
    std::vector<std::uint32_t> Advance(double now, const std::vector<std::uint32_t>& present);
    // Moves this side's clock to `now` without counting the step: events are still waiting
    // to be read, and what the peers sent may be among them. So a flood that holds up the
    // reading cannot make the players it delays look gone.
    void Skip(double now);
    // Silence counted for `peer` so far (0 for one not watched).
    double GetSilence(std::uint32_t peer) const;
    // Nobody is watched, and the next Advance starts the clock.
    void Clear();

private:
    std::map<std::uint32_t, double> m_Silence;
    double m_Limit = kDefaultLimitMilliseconds;
    double m_LastTime = 0.0;
    bool m_Started = false;
};

} // namespace Kelvane
