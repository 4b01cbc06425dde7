// Player and group IDs kept apart in the address field of texts.
#include "network/TextAddress.h"

#include "network/KelNetInternal.h"
#include "network/NetProtocol.h"

namespace Kelvane {

namespace {

bool GroupHasId(const std::vector<Core::SmartPointer<KelGroup>>& groups, std::uint32_t id) {
    for (const auto& group : groups) {
        if (group->GetID() == id) return true;
    }
    return false;
}

} // namespace

std::uint32_t NextPlayerIdApartFrom(const std::vector<Core::SmartPointer<KelGroup>>& groups) {
    // Ends: the groups are finitely many, and each draw is a new ID.
    for (;;) {
        const std::uint32_t id = NextPlayerId();
        if (id != kAllPlayersGroupId && !GroupHasId(groups, id)) return id;
    }
}

void KeepGroupIdApart(KelGroup& group, const KelGroup& players) {
    while (group.GetID() == kAllPlayersGroupId || players.FindPlayerByID(group.GetID()) != nullptr) {
        group.SetID(KelGroup::NextGroupId());
    }
}

bool PlayerIdNamesGroup(std::uint32_t playerId, const std::vector<Core::SmartPointer<KelGroup>>& groups,
                        const KelPlayer* sender) {
    if (playerId == kAllPlayersGroupId) return true;
    for (const auto& group : groups) {
        if (group->GetID() != playerId) continue;
        if (group->GetOwner() == nullptr || group->GetOwner() == sender) return true;
    }
    return false;
}

} // namespace Kelvane
