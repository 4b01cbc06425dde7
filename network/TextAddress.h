// A text's address field names a group or, for a text to one player, that player: the wire
// has no room to say which, and the host reads it as a group first (of nobody, or of the
// sender's own). These rules keep the IDs of players and groups apart, so that the field
// names one of them only and a private text never goes to a group.
#pragma once

#include "core/SmartPointer.h"
#include "network/KelGroup.h"

#include <cstdint>
#include <vector>

namespace Kelvane {

// A joiner's ID (or the host's own player's): the process's next player ID that no group of
// `groups` has. The all-players group is among them, so no player is ever given its ID.
std::uint32_t NextPlayerIdApartFrom(const std::vector<Core::SmartPointer<KelGroup>>& groups);

// A group of this process about to be shared: while its ID is the all-players group's or
// that of a player of `players`, it draws the next group ID.
void KeepGroupIdApart(KelGroup& group, const KelGroup& players);

// True when a text to the player with `playerId` would be read by the host as a text to a
// group of `groups` that belongs to nobody or to `sender` (a race of a join and a group,
// or a peer of an earlier build): such a text is not sent, as it would reach the group.
bool PlayerIdNamesGroup(std::uint32_t playerId, const std::vector<Core::SmartPointer<KelGroup>>& groups,
                        const KelPlayer* sender);

} // namespace Kelvane
