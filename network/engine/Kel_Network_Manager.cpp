// The session list. The list has no lock: sessions are made and destroyed on one thread.
#include "network/engine/Kel_Network_Manager.h"

#include <algorithm>

namespace Network {

// Creates, lists and destroys sessions. CreateSession hands over a session only once it has
// started, and the list then owns it until DestroySession or DestroyAllSessions stops and deletes
// it. The started flag is kept apart from this: creating a session does not check it.
Kel_Network_Manager::Kel_Network_Manager() = default;

Kel_Network_Manager::~Kel_Network_Manager() {
    DestroyAllSessions();
    // POSIX sockets need no process-wide start or stop.
    m_NetworkingStarted = 0;
}

bool Kel_Network_Manager::StartNetworking() {
    if (m_NetworkingStarted) return false;
    m_NetworkingStarted = 1;
    return true;
}

Kel_Session* Kel_Network_Manager::CreateSession(const Core::String& name, const Core::String& password,
                                                bool hasPassword, NetworkEventCallback callback,
                                                std::int32_t priority, bool threaded, std::uint32_t maximumThreads,
                                                std::uint32_t idleMilliseconds,
                                                std::uint32_t selectTimeoutMilliseconds) {
    Kel_Session* session = new Kel_Session;
    // Must come before Start, which looks for a local address itself when none was set.
    if (m_LocalAddress.GetIPv4() != 0) session->SetLocalAddress(m_LocalAddress);
    if (m_BroadcastAddress.GetIPv4() != 0) session->SetBroadcastAddress(m_BroadcastAddress);
    if (!session->Start(name, password, hasPassword, callback, priority, threaded, maximumThreads, idleMilliseconds,
                        selectTimeoutMilliseconds)) {
        delete session;
        return nullptr;
    }
    // Start has already delivered the session-started event by now, so during that event the
    // session is not yet listed.
    m_Sessions.push_back(session);
    return session;
}

bool Kel_Network_Manager::DestroySession(Kel_Session* session) {
    if (session == nullptr) return false;
    // Compares pointers only, so one that is not listed is refused without being dereferenced.
    auto found = std::find(m_Sessions.begin(), m_Sessions.end(), session);
    if (found == m_Sessions.end()) return false;
    // A session that is not running makes Stop return false and stays listed; DestroyAllSessions
    // ignores that result and deletes it.
    if (!session->Stop()) return false;
    m_Sessions.erase(found);
    delete session;
    return true;
}

void Kel_Network_Manager::DestroyAllSessions() {
    for (Kel_Session* session : m_Sessions) {
        session->Stop();
        delete session;
    }
    m_Sessions.clear();
}

} // namespace Network
