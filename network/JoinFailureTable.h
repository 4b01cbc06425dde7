// Wrong passwords by address: an address that guesses wrong too often is locked out for a
// while. The table is bounded; when it is full the entry touched longest ago goes, and an
// address still locked out goes only when every entry is locked out, so failures from
// many other addresses cannot lift a lockout.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>

namespace Kelvane {

class JoinFailureTable {
public:
    static constexpr std::uint32_t kDefaultFailureLimit = 5;
    static constexpr double kDefaultLockoutMilliseconds = 30000.0;
    static constexpr std::size_t kDefaultCapacity = 1024;

    // An address is locked out after `failures` wrong passwords, for `milliseconds`.
    void SetLimit(std::uint32_t failures, double milliseconds);
    // At least one entry.
    void SetCapacity(std::size_t capacity);

    // Times are milliseconds on one clock. A lockout that has run out forgets the address.
    bool IsLockedOut(std::uint32_t address, double now);
    void NoteFailure(std::uint32_t address, double now);
    void Forget(std::uint32_t address) { m_Entries.erase(address); }
    std::size_t GetSize() const { return m_Entries.size(); }
    void Clear() { m_Entries.clear(); }

private:
    struct Entry {
        std::uint32_t failures = 0;
        double lockedUntil = 0.0;
        double lastFailure = 0.0;
    };
    bool IsLocked(const Entry& entry, double now) const {
        return entry.failures >= m_FailureLimit && now < entry.lockedUntil;
    }
    void EvictOne(double now);

    std::map<std::uint32_t, Entry> m_Entries;
    std::uint32_t m_FailureLimit = kDefaultFailureLimit;
    double m_LockoutMilliseconds = kDefaultLockoutMilliseconds;
    std::size_t m_Capacity = kDefaultCapacity;
};

} // namespace Kelvane
