// How much one sending machine may have the host pass on to others, its own application
// included: an allowance per address that refills at a steady rate (AddressAllowance). A
// flood spends the flooder's allowance only, so it costs the flooder's messages and never
// another machine's place; and leaving and joining again gives nothing back, since the
// allowance stays with the address until it would be full anyway. The messages it refuses
// are counted per player until that player has been told of them.
#pragma once

#include "network/AddressAllowance.h"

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
    double GetBytesPerSecond() const { return m_Allowance.GetPerSecond(); }
    double GetBurstBytes() const { return m_Allowance.GetBurst(); }
    // True, and the bytes are spent, when the allowance of the sender's address at `now`
    // (milliseconds on one clock) holds them, or holds the whole burst. The second case
    // lets through a message dearer than the burst (one any receiver could take, sent to
    // many) while the address has saved up all it may: the allowance goes below zero and
    // refills to zero before anything else from the address goes. So what is relayed for an
    // address in t seconds stays within rate * t plus the larger of the burst and its
    // dearest message, whichever players it sent as. False leaves the allowance as it was
    // and counts a refusal to tell the sender.
    bool Take(std::uint32_t address, std::uint32_t sender, std::size_t bytes, double now);
    // The senders with refusals not yet told whose last notice is kNoticeMilliseconds old
    // (or who had none), with how many; each is marked told at `now`.
    std::vector<Refusals> TakeRefusalsToTell(double now);
    // A sender that left cannot be told any more; its address keeps its allowance.
    void Forget(std::uint32_t sender) { m_Notices.erase(sender); }
    // The session ended: nobody is present, and a later player starts afresh.
    void Clear() {
        m_Allowance.Clear();
        m_Notices.clear();
    }
    // Addresses with an allowance not yet full, and senders with refusals on record.
    std::size_t GetSize() const { return m_Allowance.GetSize() + m_Notices.size(); }

private:
    struct Notice {
        std::uint32_t untold = 0;  // refusals since the last notice
        // When the last notice went; never, at first, so the first refusal is told at once.
        double toldAt = -std::numeric_limits<double>::infinity();
    };
    AddressAllowance m_Allowance{kDefaultBytesPerSecond, kDefaultBurstBytes};
    std::map<std::uint32_t, Notice> m_Notices;
};

} // namespace Kelvane
