// Notifications as NetMessage objects for an application callback.
#include "network/CallbackNotifications.h"

#include "core/Memory.h"
#include "core/SmartPointer.h"

namespace Kelvane {

namespace {

// Turns each network event into a message object carrying a numeric code and passes it to the
// callback through Deliver. The event methods test for a callback before making anything, so
// without one no message is allocated. Only JoinRequest passes the callback's answer back; the
// other events ignore it.
constexpr std::int32_t Code(NetMessageCode code) { return static_cast<std::int32_t>(code); }

} // namespace

bool CallbackNotifications::Deliver(NetMessage* message) {
    // The message arrives with a count of 0, so this reference keeps it alive during the call and
    // releases it on return, including when there is no callback.
    const Core::SmartPointer<NetMessage> held(message);
    return m_Callback != nullptr && m_Callback(message);
}

void CallbackNotifications::SessionHosted(const Network::NetworkAddress& host) {
    if (m_Callback != nullptr) Deliver(ENGINE_NEW NetSessionMessage(Code(NetMessageCode::SessionHosted), host));
}

void CallbackNotifications::SessionJoined(const Network::NetworkAddress& host) {
    if (m_Callback != nullptr) Deliver(ENGINE_NEW NetSessionMessage(Code(NetMessageCode::SessionJoined), host));
}

bool CallbackNotifications::JoinRequest(KelPlayer& player) {
    // This test must come before Deliver, whose answer without a callback is false and would turn
    // the player away.
    if (m_Callback == nullptr) return true;
    return Deliver(ENGINE_NEW NetPlayerMessage(Code(NetMessageCode::JoinRequest), &player));
}

void CallbackNotifications::JoinReply(const std::uint8_t* reply) {
    // The hook is given no length for the reply, so the message carries a size of 0 beside the
    // pointer.
    if (m_Callback != nullptr) Deliver(ENGINE_NEW NetDataMessage(Code(NetMessageCode::JoinReply), 0, 0, reply, nullptr));
}

void CallbackNotifications::PlayerJoined(KelPlayer& player) {
    if (m_Callback != nullptr) Deliver(ENGINE_NEW NetPlayerMessage(Code(NetMessageCode::PlayerJoinedNotice), &player));
}

void CallbackNotifications::PlayerLeft(KelPlayer& player) {
    if (m_Callback != nullptr) Deliver(ENGINE_NEW NetPlayerMessage(Code(NetMessageCode::PlayerLeftNotice), &player));
}

void CallbackNotifications::TextMessage(const Core::String& text, KelPlayer* sender) {
    if (m_Callback != nullptr) Deliver(ENGINE_NEW NetTextMessage(Code(NetMessageCode::TextMessage), text, sender));
}

void CallbackNotifications::DataMessage(std::int32_t value, std::uint32_t size, const std::uint8_t* data,
                                        KelPlayer* sender) {
    if (m_Callback == nullptr) return;
    // An empty message carries a null pointer, whatever data was passed in, so the callback must
    // check the size before reading.
    Deliver(ENGINE_NEW NetDataMessage(Code(NetMessageCode::DataMessage), value, size, size > 0 ? data : nullptr, sender));
}

void CallbackNotifications::SessionEnded(const Network::NetworkAddress& host) {
    if (m_Callback != nullptr) Deliver(ENGINE_NEW NetSessionMessage(Code(NetMessageCode::SessionEnded), host));
}

} // namespace Kelvane
