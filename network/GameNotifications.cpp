/*
 * Hands the facade's notifications on to the game's event interface, dropping the session
 * addresses on the way. Most are plain forwards, and a join request also brings the game's verdict
 * back. Two do more: a join reply is first reduced to a status, and on a client the end of a
 * session first removes the replicas.
 */
#include "network/GameNotifications.h"

#include "framework/NetworkSeam.h"
#include "network/KelNet.h"
#include "network/NetProtocol.h"

namespace Kelvane {

void GameNotifications::SessionHosted(const Network::NetworkAddress&) { m_Events.OnNetworkSessionHosted(); }

void GameNotifications::SessionJoined(const Network::NetworkAddress&) { m_Events.OnNetworkSessionJoined(); }

bool GameNotifications::JoinRequest(KelPlayer& player) { return m_Events.OnNetworkJoinRequest(player); }

// The caller must pass at least four readable bytes. Read as a signed number, a refusal such as -2
// goes on unchanged, while an admission carrying ID 7 becomes 0.
void GameNotifications::JoinReply(const std::uint8_t* reply) {
    const auto status = static_cast<std::int32_t>(ReadUInt32LE(reply));
    m_Events.OnNetworkJoinReply(status <= 0 ? status : 0);
}

void GameNotifications::PlayerJoined(KelPlayer& player) { m_Events.OnNetworkPlayerJoined(player); }

void GameNotifications::PlayerLeft(KelPlayer& player) { m_Events.OnNetworkPlayerLeft(player); }

void GameNotifications::TextMessage(const Core::String& text, KelPlayer* sender) {
    m_Events.OnNetworkTextMessage(sender, text);
}

void GameNotifications::DataMessage(std::int32_t value, std::uint32_t size, const std::uint8_t* data,
                                    KelPlayer* sender) {
    m_Events.OnNetworkDataMessage(sender, value, size, data);
}

void GameNotifications::SessionEnded(const Network::NetworkAddress&) {
    // The level hears the end with the replicas already gone; the facade itself starts
    // browsing again once the session is over.
    if (!m_Net.IsServer() && m_Net.GetNetObjects() != nullptr) m_Net.GetNetObjects()->RemoveAllNetObjects(m_Net);
    m_Events.OnNetworkSessionEnded();
}

} // namespace Kelvane
