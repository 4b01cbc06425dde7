// How much one player may have the host pass on to the others: an allowance per sender
// that refills at a steady rate. A player's flood spends that player's allowance only, so
// it costs the flooder's relays and never another player's place.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>

namespace Kelvane {

class RelayBudget {
public:
    // Bytes a second (counted once per receiver), and the most a quiet sender saves up.
    static constexpr double kDefaultBytesPerSecond = 1024.0 * 1024.0;
    static constexpr double kDefaultBurstBytes = 1024.0 * 1024.0;

    void SetRate(double bytesPerSecond, double burstBytes);
    // True, and the bytes are spent, when the sender's allowance holds them at `now`
    // (milliseconds on one clock); false leaves the allowance as it was.
    bool Take(std::uint32_t sender, std::size_t bytes, double now);
    // A sender that left; the table holds present players only.
    void Forget(std::uint32_t sender) { m_Senders.erase(sender); }
    std::size_t GetSize() const { return m_Senders.size(); }

private:
    struct Allowance {
        double bytes = 0.0;
        double at = 0.0;
    };
    std::map<std::uint32_t, Allowance> m_Senders;
    double m_BytesPerSecond = kDefaultBytesPerSecond;
    double m_BurstBytes = kDefaultBurstBytes;
};

} // namespace Kelvane
