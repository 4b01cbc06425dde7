// An allowance per sending machine (its IPv4 address) that refills at a steady rate up to
// a burst. It belongs to the address, not to a player: a machine that leaves and joins
// again, under any name, finds its allowance as it left it. An address is forgotten only
// once its allowance would be full again, so forgetting gives nothing away. The table is
// bounded: past its capacity the entry nearest to full goes first.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>

namespace Kelvane {

class AddressAllowance {
public:
    static constexpr std::size_t kDefaultCapacity = 4096;

    AddressAllowance(double perSecond, double burst) { SetRate(perSecond, burst); }
    // Also forgets every address.
    void SetRate(double perSecond, double burst);
    double GetPerSecond() const { return m_PerSecond; }
    double GetBurst() const { return m_Burst; }
    // At least one entry.
    void SetCapacity(std::size_t capacity);

    // True, and `cost` is spent, when the address's allowance at `now` (milliseconds on one
    // clock) holds it, or is full: a cost dearer than the burst then goes, and the allowance
    // goes below zero and refills to zero before anything else of the address's goes. So
    // what an address spends in t seconds stays within perSecond * t plus the larger of the
    // burst and its dearest cost. False spends nothing.
    bool Take(std::uint32_t address, double cost, double now);
    // Every address has its full allowance again (a session ended).
    void Clear() { m_Entries.clear(); }
    std::size_t GetSize() const { return m_Entries.size(); }

private:
    struct Entry {
        double amount = 0.0;
        double at = 0.0;
    };
    double Refilled(const Entry& entry, double now) const;
    // Forgets the addresses that are full again; past the capacity, the nearest to full.
    void MakeRoom(double now);

    std::map<std::uint32_t, Entry> m_Entries;
    double m_PerSecond = 0.0;
    double m_Burst = 0.0;
    std::size_t m_Capacity = kDefaultCapacity;
};

} // namespace Kelvane
