// Which players a host owes the initial world: each once after it joins, and again after
// each level switch of the host's (which every player follows). A request in between is a
// repeat, which the host answers only against the requester's allowance: a world is many
// times the twelve bytes that ask for it, so free repeats would make the host an amplifier.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <set>

namespace Kelvane {

class InitialWorldLedger {
public:
    // True while the player has had no world since it joined or the level last changed.
    bool IsDue(std::uint32_t player) const { return m_Answered.count(player) == 0; }
    // The player has been sent a world of `bytes`. Players no longer present (`present`
    // false) are forgotten here, so the ledger holds the session's players at most.
    void Answered(std::uint32_t player, std::size_t bytes, const std::function<bool(std::uint32_t)>& present);
    // What the last world sent cost: what a repeat is charged before any work is done for it.
    std::size_t GetLastWorldBytes() const { return m_LastWorldBytes; }
    // The host's level changes: every player is owed a world again.
    void LevelChanged() { m_Answered.clear(); }
    std::size_t GetSize() const { return m_Answered.size(); }

private:
    std::set<std::uint32_t> m_Answered;
    std::size_t m_LastWorldBytes = 0;
};

} // namespace Kelvane
