/*
 * Keeps a group's players in a vector of smart pointers that AddPlayer holds free of nulls and
 * repeated IDs and sorted by ID. The lookups and removals walk it from the front and stop at the
 * first match, so removal keeps the order. Nothing here notices an ID that changes after its
 * player was added: whoever changes one must call SortByID, as KelNet does after a join.
 */
#include "network/KelGroup.h"

#include <algorithm>
#include <atomic>

namespace Kelvane {

namespace {
// Group IDs of the process; the first group made gets 1. Atomic because a host and a
// client may run in one process on two threads (tests, tools).
std::atomic<std::uint32_t> g_NextGroupId{0};
} // namespace

// Incremented before it is returned, so 0 is not handed out until the counter wraps.
std::uint32_t KelGroup::NextGroupId() { return ++g_NextGroupId; }

KelGroup::KelGroup(const Core::String& name, KelPlayer* owner) : m_Name(name), m_ID(NextGroupId()), m_Owner(owner) {}

KelGroup::KelGroup(lua_State*) : m_ID(NextGroupId()) {}

KelGroup::~KelGroup() = default;

void KelGroup::SortByID() {
    // The comparison dereferences both pointers, relying on AddPlayer having refused null.
    std::stable_sort(m_Players.begin(), m_Players.end(),
                     [](const Core::SmartPointer<KelPlayer>& left, const Core::SmartPointer<KelPlayer>& right) {
                         return left->GetID() < right->GetID();
                     });
}

bool KelGroup::AddPlayer(KelPlayer* player) {
    if (player == nullptr || FindPlayerByID(player->GetID()) != nullptr) return false;
    m_Players.emplace_back(player);
    SortByID();
    return true;
}

bool KelGroup::RemovePlayer(std::uint32_t id) {
    for (auto it = m_Players.begin(); it != m_Players.end(); ++it) {
        if ((*it)->GetID() != id) continue;
        // The erase invalidates the iterator, so the method returns at once.
        m_Players.erase(it);
        return true;
    }
    return false;
}

// Names are not kept unique here; of two players with one name, the lower ID goes.
bool KelGroup::RemovePlayer(const Core::String& name) {
    for (auto it = m_Players.begin(); it != m_Players.end(); ++it) {
        if ((*it)->GetName() != name) continue;
        m_Players.erase(it);
        return true;
    }
    return false;
}

KelPlayer* KelGroup::FindPlayerByID(std::uint32_t id) const {
    for (const auto& player : m_Players) {
        if (player->GetID() == id) return player.Get();
    }
    return nullptr;
}

KelPlayer* KelGroup::FindPlayerByName(const Core::String& name) const {
    for (const auto& player : m_Players) {
        if (player->GetName() == name) return player.Get();
    }
    return nullptr;
}

KelPlayer* KelGroup::FindPlayerByAddress(const Network::NetworkAddress& address) const {
    for (const auto& player : m_Players) {
        if (player->GetAddress().IsSameEndpoint(address)) return player.Get();
    }
    return nullptr;
}

// Membership goes by ID, so another object with the same ID counts as contained.
bool KelGroup::ContainsPlayer(const KelPlayer* player) const {
    return player != nullptr && FindPlayerByID(player->GetID()) != nullptr;
}

} // namespace Kelvane
