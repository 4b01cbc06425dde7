// The lockout of addresses that guess passwords.
#include "network/JoinFailureTable.h"

namespace Kelvane {

void JoinFailureTable::SetLimit(std::uint32_t failures, double milliseconds) {
    // With a limit of 0 an entry would count as over the limit before any failure, so 0 becomes 1.
    m_FailureLimit = failures == 0 ? 1 : failures;
    m_LockoutMilliseconds = milliseconds < 0.0 ? 0.0 : milliseconds;
}

void JoinFailureTable::SetCapacity(std::size_t capacity) {
    // NoteFailure inserts its entry whatever the capacity, so the bound cannot be less than one.
    m_Capacity = capacity == 0 ? 1 : capacity;
    while (m_Entries.size() > m_Capacity) EvictOne(0.0);
}

bool JoinFailureTable::IsLockedOut(std::uint32_t address, double now) {
    const auto found = m_Entries.find(address);
    if (found == m_Entries.end() || found->second.failures < m_FailureLimit) return false;
    if (now < found->second.lockedUntil) return true;
    m_Entries.erase(found);  // the lockout has run out: the address starts again
    return false;
}

void JoinFailureTable::NoteFailure(std::uint32_t address, double now) {
    // Room is made only for a new address; a known one reuses its entry and displaces nobody.
    if (m_Entries.count(address) == 0 && m_Entries.size() >= m_Capacity) EvictOne(now);
    Entry& entry = m_Entries[address];
    ++entry.failures;
    entry.lastFailure = now;
    // With the defaults, a fifth failure at 1000 locks the address until 31000. A further failure
    // noted meanwhile moves the end on from its own time.
    if (entry.failures >= m_FailureLimit) entry.lockedUntil = now + m_LockoutMilliseconds;
}

void JoinFailureTable::EvictOne(double now) {
    // The least recently failed entry that is not locked out; failing that, the lockout
    // that ends first.
    auto victim = m_Entries.end();
    bool victimLocked = true;
    for (auto it = m_Entries.begin(); it != m_Entries.end(); ++it) {
        const bool locked = IsLocked(it->second, now);
        // The first entry is taken as it comes. After that an unlocked entry replaces a locked
        // victim, and once the victim is unlocked the next test skips the locked ones.
        if (victim == m_Entries.end() || (victimLocked && !locked)) {
            victim = it;
            victimLocked = locked;
            continue;
        }
        if (locked != victimLocked) continue;
        const bool older = locked ? it->second.lockedUntil < victim->second.lockedUntil
                                  : it->second.lastFailure < victim->second.lastFailure;
        if (older) victim = it;
    }
    if (victim != m_Entries.end()) m_Entries.erase(victim);
}

} // namespace Kelvane
