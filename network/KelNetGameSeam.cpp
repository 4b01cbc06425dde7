// What the game asks of the facade beyond sessions and objects: its events, the found
// sessions of the game, joining one that a script chose, and the players that own objects
// with the input each sends.
#include "network/KelNet.h"

#include "core/ScriptUserdata.h"
#include "network/CallbackNotifications.h"
#include "network/DiscoveryService.h"
#include "network/GameNotifications.h"

namespace Kelvane {

namespace {

// GetFoundSessions returns a reference, so its empty answer has to outlive the call; a local
// vector would dangle.
const std::vector<KelBroadcast> kNoSessions;

void DeleteBroadcast(void* value) { delete static_cast<KelBroadcast*>(value); }

} // namespace

// Moves m_Notifications only while it points at one of the facade's two own receivers; any other
// receiver stays in place, and the game's events then wait unused in m_GameNotifications.
void KelNet::SetGameEvents(NetworkGameEvents* events) {
    if (events == nullptr) {
        // Must come before the reset below, which would otherwise leave m_Notifications pointing
        // at a destroyed object.
        if (m_Notifications == m_GameNotifications.get()) m_Notifications = m_OwnNotifications.get();
        m_GameNotifications.reset();
        return;
    }
    std::unique_ptr<GameNotifications> notifications(new GameNotifications(*this, *events));
    if (m_Notifications == m_GameNotifications.get() || m_Notifications == m_OwnNotifications.get()) {
        m_Notifications = notifications.get();
    }
    // The assignment destroys the previous receiver, so the comparison with it and the switch to
    // the new one are done by now.
    m_GameNotifications = std::move(notifications);
}

const std::vector<KelBroadcast>& KelNet::GetFoundSessions() const {
    // The cast gives null both when no discovery is set and when it is of another kind; either way
    // the list is empty.
    const auto* discovery = dynamic_cast<const DiscoveryService*>(m_Discovery);
    return discovery != nullptr ? discovery->GetFoundSessions() : kNoSessions;
}

// Takes a filtered copy, so the indexes PushOnlineSession accepts stay tied to the same sessions
// until the next call here.
void KelNet::UpdateOnlineSessions() {
    m_OnlineSessions.clear();
    for (const KelBroadcast& session : GetFoundSessions()) {
        if (session.GetNetworkID() == m_NetworkIdentifier) m_OnlineSessions.push_back(session);
    }
}

int KelNet::PushOnlineSession(lua_State* state, std::size_t index) {
    if (index >= m_OnlineSessions.size()) return 0;
    // The script's own copy, freed when the script lets it go.
    return Core::PushOwnedValueUserdata(state, new KelBroadcast(m_OnlineSessions[index]), &DeleteBroadcast,
                                        KelBroadcast::kScriptName);
}

bool KelNet::JoinNetworkGame(const Core::String& playerName, lua_State* state, int sessionIndex,
                             const Core::String& password) {
    const auto* session = static_cast<const KelBroadcast*>(
        Core::ToScriptObject(state, sessionIndex, KelBroadcast::kScriptName));
    if (session == nullptr) return false;
    return JoinNetworkGame(playerName, session->GetHostAddressRef(), password);
}

// The sign is tested before the cast, because -1 would otherwise be looked up as ID 4294967295.
Core::Object* KelNet::FindPlayer(std::int32_t playerId) const {
    return playerId >= 0 ? FindPlayerByID(static_cast<std::uint32_t>(playerId)) : nullptr;
}

bool KelNet::GetScriptPlayerId(lua_State* state, int index, std::int32_t& playerId) const {
    const auto* player = static_cast<const KelPlayer*>(Core::ToScriptObject(state, index, KelPlayer::kScriptName));
    // An ID above 2147483647 would turn negative in the signed result, which FindPlayer rejects.
    // On failure playerId is left untouched.
    if (player == nullptr || player->GetID() > static_cast<std::uint32_t>(INT32_MAX)) return false;
    playerId = static_cast<std::int32_t>(player->GetID());
    return true;
}

// On the host, HandleHostMessage applies a remote player's key messages to this same object. Null
// means an unknown player or one without a keyboard.
Input::Keyboard* KelNet::GetPlayerKeyboard(std::int32_t playerId) const {
    const KelPlayer* player = playerId >= 0 ? FindPlayerByID(static_cast<std::uint32_t>(playerId)) : nullptr;
    return player != nullptr ? player->GetKeyboard() : nullptr;
}

Input::Mouse* KelNet::GetPlayerMouse(std::int32_t playerId) const {
    const KelPlayer* player = playerId >= 0 ? FindPlayerByID(static_cast<std::uint32_t>(playerId)) : nullptr;
    return player != nullptr ? player->GetMouse() : nullptr;
}

} // namespace Kelvane
