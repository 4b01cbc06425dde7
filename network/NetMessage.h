// What a session tells its application: one notification object per event, with a code and
// the values of that event, handed to the application's callback.
#pragma once

#include "core/Object.h"
#include "core/String.h"
#include "network/engine/NetworkAddress.h"

#include <cstdint>

namespace Kelvane {

class KelPlayer;

enum class NetMessageCode : std::int32_t {
    SessionHosted = 0,
    SessionJoined = 1,
    JoinRequest = 2,
    JoinReply = 3,
    PlayerJoinedNotice = 4,
    PlayerLeftNotice = 5,
    TextMessage = 6,
    DataMessage = 7,
    SessionEnded = 8,
};

class NetMessage : public Core::Object {
public:
    explicit NetMessage(std::int32_t code) : m_Code(code) {}
    std::int32_t GetCode() const { return m_Code; }

private:
    std::int32_t m_Code;
};

class NetSessionMessage : public NetMessage {
public:
    NetSessionMessage(std::int32_t code, const Network::NetworkAddress& address) : NetMessage(code), m_Address(address) {}
    const Network::NetworkAddress& GetAddress() const { return m_Address; }

private:
    Network::NetworkAddress m_Address;
};

// The player is not kept alive by the notification.
class NetPlayerMessage : public NetMessage {
public:
    NetPlayerMessage(std::int32_t code, KelPlayer* player) : NetMessage(code), m_Player(player) {}
    KelPlayer* GetPlayer() const { return m_Player; }

private:
    KelPlayer* m_Player;
};

class NetTextMessage : public NetMessage {
public:
    NetTextMessage(std::int32_t code, const Core::String& text, KelPlayer* sender)
        : NetMessage(code), m_Text(text), m_Sender(sender) {}
    const Core::String& GetText() const { return m_Text; }
    KelPlayer* GetSender() const { return m_Sender; }

private:
    Core::String m_Text;
    KelPlayer* m_Sender;
};

// The data points into the received payload and is valid only during the callback.
class NetDataMessage : public NetMessage {
public:
    NetDataMessage(std::int32_t code, std::int32_t value, std::uint32_t size, const void* data, KelPlayer* sender)
        : NetMessage(code), m_Value(value), m_Size(size), m_Data(data), m_Sender(sender) {}
    std::int32_t GetValue() const { return m_Value; }
    std::uint32_t GetDataSize() const { return m_Size; }
    const void* GetData() const { return m_Data; }
    KelPlayer* GetSender() const { return m_Sender; }

private:
    std::int32_t m_Value;
    std::uint32_t m_Size;
    const void* m_Data;
    KelPlayer* m_Sender;
};

// The application's callback; only the result of a JoinRequest is used (true admits).
using NetworkMessageCallback = bool (*)(NetMessage* message);

} // namespace Kelvane
