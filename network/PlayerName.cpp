// The host's check of the names of joiners and of players' groups.
#include "network/PlayerName.h"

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

bool IsNameTaken(const Core::String& name, const PlayerList& players) {
    const Core::String key = Core::GetLookAlikeKey(name);
    for (const auto& player : players) {
        if (player->GetName() == name || Core::GetLookAlikeKey(player->GetName()) == key) return true;
    }
    return false;
}

} // namespace Kelvane
