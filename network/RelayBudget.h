// How much one player may have the host pass on to the others: an allowance per sender
// that refills at a steady rate. A player's flood spends that player's allowance only, so
// it costs the flooder's relays and never another player's place. The relays it refuses
// are counted until the sender has been told of them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <map>
#include <vector>

namespace Kelvane {

class RelayBudget {
public:
    // Bytes a second (counted once per receiver), and the most a quiet sender saves up.
    static constexpr double kDefaultBytesPerSecond = 1024.0 * 1024.0;
    static constexpr double kDefaultBurstBytes = 1024.0 * 1024.0;
    // A sender hears of refused relays at most once in this time; the refusals in between
    // are told together, so a flood is not answered message by message.
    static constexpr double kNoticeMilliseconds = 1000.0;

    struct Refusals {
        std::uint32_t sender;
        std::uint32_t count;
    };

    void SetRate(double bytesPerSecond, double burstBytes);
    double GetBytesPerSecond() const { return m_BytesPerSecond; }
    double GetBurstBytes() const { return m_BurstBytes; }
    // True, and the bytes are spent, when the sender's allowance at `now` (milliseconds on
    // one clock) holds them, or holds the whole burst. The second case lets through a
    // message dearer than the burst (one any receiver could take, sent to many) while the
    // sender has saved up all it may: the allowance goes below zero and refills to zero
    // before anything else of the sender's goes. So what is relayed for a sender in t
    // seconds stays within rate * t plus the larger of the burst and its dearest message.
    // False leaves the allowance as it was and counts a refusal to tell.
    bool Take(std::uint32_t sender, std::size_t bytes, double now);
    // The senders with refusals not yet told whose last notice is kNoticeMilliseconds old
    // (or who had none), with how many; each is marked told at `now`.
    std::vector<Refusals> TakeRefusalsToTell(double now);
    // A sender that left; the table holds present players only.
    void Forget(std::uint32_t sender) { m_Senders.erase(sender); }
    // The session ended: nobody is present, and a later player starts afresh.
    void Clear() { m_Senders.clear(); }
    std::size_t GetSize() const { return m_Senders.size(); }

private:
    struct Allowance {
        double bytes = 0.0;
        double at = 0.0;
        std::uint32_t untold = 0;  // refusals since the last notice
        // When the last notice went; never, at first, so the first refusal is told at once.
        double toldAt = -std::numeric_limits<double>::infinity();
    };
    std::map<std::uint32_t, Allowance> m_Senders;
    double m_BytesPerSecond = kDefaultBytesPerSecond;
    double m_BurstBytes = kDefaultBurstBytes;
};

} // namespace Kelvane
