// The facade's notifications turned into the game's session events: what the game's
// message handler does with each of the nine kinds of notification.
#pragma once

#include "network/NetworkHooks.h"

namespace Kelvane {

class NetworkGameEvents;

class GameNotifications : public NetworkNotifications {
public:
    GameNotifications(KelNet& net, NetworkGameEvents& events) : m_Net(net), m_Events(events) {}

    void SessionHosted(const Network::NetworkAddress& host) override;
    void SessionJoined(const Network::NetworkAddress& host) override;
    bool JoinRequest(KelPlayer& player) override;
    // The game hears 0 for an admission (whatever ID it carries) and the refusal otherwise.
    void JoinReply(const std::uint8_t* reply) override;
    void PlayerJoined(KelPlayer& player) override;
    void PlayerLeft(KelPlayer& player) override;
    void TextMessage(const Core::String& text, KelPlayer* sender) override;
    void DataMessage(std::int32_t value, std::uint32_t size, const std::uint8_t* data, KelPlayer* sender) override;
    // On a client the replicas leave first.
    void SessionEnded(const Network::NetworkAddress& host) override;

private:
    KelNet& m_Net;
    NetworkGameEvents& m_Events;
};

} // namespace Kelvane
