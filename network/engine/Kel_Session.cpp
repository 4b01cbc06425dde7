// A session's start, stop and event delivery.
#include "network/engine/Kel_Session.h"

#include "core/Clock.h"
#include "network/engine/Kel_Broadcast_Data.h"
#include "network/engine/NetworkFrame.h"
#include "platform/Sockets.h"

namespace Network {

namespace {
// How long a stop waits for the broadcast thread before it gives up on it.
constexpr unsigned kBroadcastStopWait = 2000;
} // namespace

Kel_Session::Kel_Session() = default;

Kel_Session::~Kel_Session() {
    if (m_Running) Stop();
    for (NetworkEvent& request : m_SendRequests) ReleaseFrame(request.frame);
    m_SendRequests.clear();
    m_ConnectRequests.clear();
    m_CloseRequests.clear();
    for (SocketRecord* record : m_Sockets) DestroyRecord(record);
    for (SocketRecord* record : m_Connections) DestroyRecord(record);
    m_Sockets.clear();
    m_Connections.clear();
    // The event queue goes last with the members: it stops, and its thread manager ends
    // what is left of the session's threads.
}

void Kel_Session::SetLocalAddress(const NetworkAddress& address) {
    m_LocalAddress = address;
    m_LocalAddress.SetPort(0);
    m_LocalAddress.UpdateText();
    m_LocalAddressText = m_LocalAddress.GetText();
    m_LocalAddress.SetText(Core::String());
    m_LocalAddressSet = true;
}

void Kel_Session::SetBroadcastAddress(const NetworkAddress& address) {
    m_BroadcastAddress = address;
    m_BroadcastAddress.UpdateText();
}

bool Kel_Session::ResolveLocalHost() {
    char hostName[256] = {};
    if (PAL::GetLocalHostName(hostName, sizeof(hostName) - 1)) m_HostName = hostName;
    if (m_LocalAddressSet) return true;
    // The host name of a Debian machine maps to 127.0.1.1, which would host on loopback
    // only; the interface that broadcasts is the address the network knows.
    std::uint32_t address = 0;
    std::uint32_t broadcast = 0;
    if (!PAL::FindBroadcastInterface(address, broadcast)) {
        if (m_HostName.empty() || !PAL::ResolveHostIPv4(m_HostName.c_str(), address)) return false;
        broadcast = 0;
    }
    NetworkAddress local;
    local.SetIPv4(address);
    SetLocalAddress(local);
    if (m_BroadcastAddress.GetIPv4() == 0) {
        NetworkAddress destination;
        destination.SetIPv4(broadcast);
        SetBroadcastAddress(destination);
    }
    return true;
}

bool Kel_Session::Start(const Core::String& name, const Core::String& password, bool hasPassword,
                        NetworkEventCallback callback, std::int32_t priority, bool threaded,
                        std::uint32_t maximumThreads, std::uint32_t idleMilliseconds,
                        std::uint32_t selectTimeoutMilliseconds) {
    if (m_Running || m_ListLock != nullptr) return false;
    if (!ResolveLocalHost()) return false;
    if (!m_Events.Start(DispatchEvent, threaded, maximumThreads, priority, idleMilliseconds)) return false;
    PAL::ThreadManager& threads = m_Events.GetThreadManager();
    m_ListLock = threads.CreateReadWriteLock();
    m_SessionMutex = threads.CreateMutex();
    m_SessionCondition = threads.CreateCondition();
    if (m_ListLock == nullptr || m_SessionMutex == nullptr || m_SessionCondition == nullptr) {
        DestroySessionLocks();
        m_Events.Stop();  // a failed start leaves no dispatcher behind
        return false;
    }
    // The thread reads these from its first pass on.
    m_Callback = callback;
    m_SelectTimeout = selectTimeoutMilliseconds;
    m_IOThreadEnded = false;
    m_LastPumpAt.store(Core::GetTime());
    m_IOThread = threads.CreateThread(NetworkIOThread, nullptr, this, PAL::ThreadManager::GetPriorityLevel(priority),
                                      false);
    if (m_IOThread == nullptr) {
        DestroySessionLocks();
        m_Events.Stop();
        return false;
    }
    m_Name = name;
    m_Password = password;
    m_HasPassword = hasPassword ? 1 : 0;
    m_Running = 1;
    DeliverDirect(kEventSessionStarted, -1);
    return true;
}

void Kel_Session::DestroySessionLocks() {
    PAL::ThreadManager& threads = m_Events.GetThreadManager();
    threads.DestroyReadWriteLock(m_ListLock);
    threads.DestroyMutex(m_SessionMutex);
    threads.DestroyCondition(m_SessionCondition);
    m_ListLock = nullptr;
    m_SessionMutex = nullptr;
    m_SessionCondition = nullptr;
}

bool Kel_Session::Stop() {
    if (!m_Running) return false;
    m_Running = 0;
    PAL::ThreadManager& threads = m_Events.GetThreadManager();

    // The broadcast thread is waited for, so its data and socket record can go safely.
    bool threadsEnded = true;
    Kel_Broadcast_Data* broadcast = m_Broadcast;
    if (m_BroadcastThread != nullptr) {
        threads.StopThread(m_BroadcastThread, false);
        if (threads.WaitForThread(m_BroadcastThread, kBroadcastStopWait)) {
            threads.ReleaseThread(m_BroadcastThread);
        } else {
            threadsEnded = false;  // abandoned to the thread manager; its data stays
            broadcast = nullptr;
        }
        m_BroadcastThread = nullptr;
        m_Broadcast = nullptr;
    }

    if (threads.LockMutex(m_SessionMutex)) {
        threads.StopThread(m_IOThread, false);
        while (!m_IOThreadEnded) threads.WaitCondition(m_SessionCondition, m_SessionMutex);
        threads.UnlockMutex(m_SessionMutex);
        threads.WaitForThread(m_IOThread, kBroadcastStopWait);
    } else {
        threads.StopThread(m_IOThread, false);
        threadsEnded = false;
    }
    threads.ReleaseThread(m_IOThread);
    m_IOThread = nullptr;
    // Only when a thread could not be confirmed ended: give it time to leave the records.
    if (!threadsEnded) PAL::ThreadManager::Sleep(100);
    // Its mutex goes only now: no thread of the session makes or destroys one any more.
    delete broadcast;

    threads.WriteLock(m_ListLock);
    for (SocketRecord* record : m_Sockets) {
        const NetworkEvent event = MakeEvent(kEventSocketClosed, record->socketId, nullptr, record->peerAddress, 0);
        DestroyRecord(record);
        m_Events.Append(event);
    }
    m_Sockets.clear();
    for (SocketRecord* record : m_Connections) {
        const NetworkEvent event = MakeEvent(kEventConnectionClosed, record->socketId, nullptr, record->peerAddress, 0);
        DestroyRecord(record);
        m_Events.Append(event);
    }
    m_Connections.clear();
    // Callers waiting on a close are released: their records are gone.
    for (NetworkEvent& request : m_CloseRequests) {
        if (request.done != nullptr) request.done->store(true);
    }
    m_CloseRequests.clear();
    threads.UnlockReadWriteLock(m_ListLock);

    m_Events.Stop();
    NetworkEvent event;
    while (m_Events.TakeFront(event)) DispatchEvent(event);

    DestroySessionLocks();
    m_Hosting = 0;
    DeliverDirect(kEventSessionStopped, -1);
    return true;
}

void Kel_Session::PumpEvents(std::uint32_t budgetMilliseconds, std::uint32_t minimumMilliseconds,
                             std::int32_t* delivered, std::int32_t* remaining) {
    // Before and after: a frame held inside an event's callback is held too.
    m_LastPumpAt.store(Core::GetTime());
    m_Events.Pump(budgetMilliseconds, minimumMilliseconds, delivered, remaining);
    m_LastPumpAt.store(Core::GetTime());
}

NetworkEvent Kel_Session::MakeEvent(std::int32_t code, std::int32_t socketId, SocketRecord* context,
                                    const NetworkAddress& address, std::uint8_t flag) const {
    NetworkEvent event;
    event.callback = m_Callback;
    event.code = code;
    event.session = const_cast<Kel_Session*>(this);
    event.socketId = socketId;
    event.context = context;
    event.address = address;
    event.flag = flag;
    return event;
}

void Kel_Session::DeliverDirect(std::int32_t code, std::int32_t socketId) {
    NetworkEvent event = MakeEvent(code, socketId, nullptr, NetworkAddress(), 0);
    DispatchEvent(event);
}

void Kel_Session::Post(const NetworkEvent& event, PAL::Thread* thread, bool pastBound) {
    if (!m_Events.Enqueue(event, thread, pastBound)) ReleaseFrame(event.frame);
}

void Kel_Session::DispatchEvents(NetworkEventList& events) {
    for (NetworkEvent& event : events) DispatchEvent(event);
}

void Kel_Session::FreeEventFrames(NetworkEventList& events) {
    for (NetworkEvent& event : events) {
        ReleaseFrame(event.frame);
        event.ClearFrame();
    }
    events.clear();
}

void Kel_Session::DestroyRecord(SocketRecord* record) {
    if (record == nullptr) return;
    if (record->IsOpen()) PAL::CloseSocket(record->socket);
    record->socket = PAL::kInvalidSocket;
    PAL::ThreadManager& threads = m_Events.GetThreadManager();
    threads.DestroyMutex(record->receiveMutex);
    threads.DestroyMutex(record->sendMutex);
    threads.DestroyMutex(record->useMutex);
    delete record;
}

} // namespace Network
