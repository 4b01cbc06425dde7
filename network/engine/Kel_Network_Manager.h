// Owns the sessions of the socket engine and the process's use of the network.
#pragma once

#include "core/Object.h"
#include "core/String.h"
#include "network/engine/Kel_Session.h"
#include "network/engine/NetworkAddress.h"

#include <cstdint>
#include <list>

namespace Network {

class Kel_Network_Manager : public Core::Object {
public:
    Kel_Network_Manager();
    ~Kel_Network_Manager() override;

    // False when already started.
    bool StartNetworking();
    bool IsNetworkingStarted() const { return m_NetworkingStarted != 0; }

    // A started session, owned and listed by the manager, or null.
    Kel_Session* CreateSession(const Core::String& name, const Core::String& password, bool hasPassword,
                               NetworkEventCallback callback, std::int32_t priority, bool threaded,
                               std::uint32_t maximumThreads, std::uint32_t idleMilliseconds,
                               std::uint32_t selectTimeoutMilliseconds);
    bool DestroySession(Kel_Session* session);
    void DestroyAllSessions();
    const std::list<Kel_Session*>& GetSessions() const { return m_Sessions; }

    // Addresses that sessions created from now on start with, in place of the ones found
    // from the interfaces (the any-address clears a setting).
    void SetLocalAddress(const NetworkAddress& address) { m_LocalAddress = address; }
    void SetBroadcastAddress(const NetworkAddress& address) { m_BroadcastAddress = address; }

private:
    std::uint8_t m_NetworkingStarted = 0;
    std::list<Kel_Session*> m_Sessions;
    NetworkAddress m_LocalAddress;
    NetworkAddress m_BroadcastAddress;
};

} // namespace Network
