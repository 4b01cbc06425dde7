// Which players a host owes the initial world: each once after it joins, and again after
// each level switch of the host's (which every player follows). A request in between is a
// repeat, which the host answers only against the requester's allowance: a world is many
// times the twelve bytes that ask for it, so free repeats would make the host an amplifier.
// A join's world is free only for an address's first join: a machine that leaves and joins
// again and again would otherwise draw a free world each time.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <set>
#include <vector>

namespace Kelvane {

class InitialWorldLedger {
public:
    // Addresses whose first join's world is remembered at most; past it the oldest is
    // forgotten (and its next join is free again, as a fresh address's is).
    static constexpr std::size_t kAddressCapacity = 4096;

    // True while the player has had no world since it joined or the level last changed.
    bool IsDue(std::uint32_t player) const { return m_Answered.count(player) == 0; }
    // True when the player's next world is owed free: it is due, and it is not the world
    // after a join from an address (IPv4) that has had a join's world already.
    bool IsFree(std::uint32_t player, std::uint32_t address) const;
    // The player (of `address`) has been sent a world of `bytes`. Players no longer
    // present (`present` false) are forgotten here, so the ledger holds the session's
    // players at most.
    void Answered(std::uint32_t player, std::uint32_t address, std::size_t bytes,
                  const std::function<bool(std::uint32_t)>& present);
    // What the last world sent cost: what a repeat is charged before any work is done for it.
    std::size_t GetLastWorldBytes() const { return m_LastWorldBytes; }
    // The host's level changes: every player is owed a world again, free, the `present`
    // ones' join worlds included.
    void LevelChanged(const std::vector<std::uint32_t>& present);
    std::size_t GetSize() const { return m_Answered.size(); }

private:
    std::set<std::uint32_t> m_Answered;
    // Present players whose join's world is behind them: they have had a world, or a level
    // switch owed them one.
    std::set<std::uint32_t> m_Welcomed;
    // Addresses that have had a join's world, oldest first in the queue.
    std::set<std::uint32_t> m_JoinedAddresses;
    std::deque<std::uint32_t> m_JoinedOrder;
    std::size_t m_LastWorldBytes = 0;
};

} // namespace Kelvane
