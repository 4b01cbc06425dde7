// The facade's notifications delivered as NetMessage objects to one application callback:
// the notification is made, held once for the call, and released after it, so it lives on
// only when the callback took a reference of its own.
#pragma once

#include "network/NetMessage.h"
#include "network/NetworkHooks.h"

namespace Kelvane {

class CallbackNotifications : public NetworkNotifications {
public:
    explicit CallbackNotifications(NetworkMessageCallback callback = nullptr) : m_Callback(callback) {}
    void SetCallback(NetworkMessageCallback callback) { m_Callback = callback; }
    NetworkMessageCallback GetCallback() const { return m_Callback; }

    void SessionHosted(const Network::NetworkAddress& host) override;
    void SessionJoined(const Network::NetworkAddress& host) override;
    // Without a callback a request is admitted: the session's own checks have passed.
    bool JoinRequest(KelPlayer& player) override;
    void JoinReply(const std::uint8_t* reply) override;
    void PlayerJoined(KelPlayer& player) override;
    void PlayerLeft(KelPlayer& player) override;
    void TextMessage(const Core::String& text, KelPlayer* sender) override;
    void DataMessage(std::int32_t value, std::uint32_t size, const std::uint8_t* data, KelPlayer* sender) override;
    void SessionEnded(const Network::NetworkAddress& host) override;

private:
    // Delivers `message` (count 0) to the callback; false without one.
    bool Deliver(NetMessage* message);

    NetworkMessageCallback m_Callback;
};

} // namespace Kelvane
