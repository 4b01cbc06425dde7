// The host's check of the names of joiners and of players' groups.
#include "network/PlayerName.h"

#include "core/LookAlike.h"
#include "core/ShownText.h"
#include "network/NetProtocol.h"

namespace Kelvane {

bool MakeSessionName(const Core::String& offered, Core::String& kept) {
    Core::String shown;
    if (offered.size() > kMaxNameBytes || !Core::MakeShownText(offered, shown) || shown.size() > kMaxNameBytes) {
        return false;
    }
    kept.swap(shown);
    return true;
}

bool MakeGroupName(const Core::String& offered, Core::String& kept) {
    if (offered.empty()) {
        kept.clear();
        return true;
    }
    return MakeSessionName(offered, kept);
}

std::int32_t JudgeJoinerName(const Core::String& offered, const PlayerList& players, Core::String& kept) {
    Core::String name;
    Core::LookAlikeKeys keys;
    // A name without keys (the spoof checker missing) could look like anybody's. Each
    // present player's keys are made anew at each join, which is rare beside frames.
    if (!MakeSessionName(offered, name) || !keys.Make(name)) return kJoinNameNotAllowed;
    for (const auto& player : players) {
        if (player->GetName() == name) return kJoinNameTaken;
    }
    for (const auto& player : players) {
        Core::LookAlikeKeys present;
        if (!present.Make(player->GetName()) || present.Matches(keys)) return kJoinNameLooksTaken;
    }
    kept.swap(name);
    return 0;
}

} // namespace Kelvane
