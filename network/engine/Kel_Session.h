// One networking context: its sockets, its input and output thread, its event queue and
// an optional announcement broadcast, with the locks that tie them together.
//
// Lock order (take in this order, never the reverse): the socket-list lock; a record's
// receive, send or use mutex; the event-queue mutex, then its stop mutex; the session
// mutex or the broadcast mutex. No event callback runs while the queue mutex is held.
#pragma once

#include "core/Object.h"
#include "core/String.h"
#include "core/ThreadManager.h"
#include "network/engine/NetworkAddress.h"
#include "network/engine/NetworkEvent.h"
#include "network/engine/NetworkEventQueue.h"
#include "network/engine/SocketRecord.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <list>
#include <utility>
#include <vector>

namespace Network {

class Kel_Broadcast_Data;

using NetworkEventList = std::vector<NetworkEvent>;

// The well-known socket IDs of hosting and session discovery.
enum SocketIds : std::int32_t {
    kSocketAnnouncementSender = 0,
    kSocketAnnouncementListener = 1,
    kSocketHostListener = 2,
    kSocketClientConnection = 3,
    kSocketHostDatagram = 4,
    kSocketClientDatagram = 5,
};

// Defaults of the limits that keep a peer from holding the engine's resources.
constexpr std::uint32_t kDefaultConnectionLimit = 64 + 4;
constexpr std::uint32_t kDefaultReceiveDeadlineMilliseconds = 5000;

class Kel_Session : public Core::Object {
public:
    Kel_Session();
    ~Kel_Session() override;

    // Called by the manager's CreateSession only.
    bool Start(const Core::String& name, const Core::String& password, bool hasPassword, NetworkEventCallback callback,
               std::int32_t priority, bool threaded, std::uint32_t maximumThreads, std::uint32_t idleMilliseconds,
               std::uint32_t selectTimeoutMilliseconds);
    bool Stop();
    void PumpEvents(std::uint32_t budgetMilliseconds, std::uint32_t minimumMilliseconds, std::int32_t* delivered,
                    std::int32_t* remaining);

    const Core::String& GetName() const { return m_Name; }
    const Core::String& GetPassword() const { return m_Password; }
    bool HasPassword() const { return m_HasPassword != 0; }
    bool IsRunning() const { return m_Running != 0; }
    bool IsHosting() const { return m_Hosting != 0; }
    const Core::String& GetHostName() const { return m_HostName; }
    const Core::String& GetLocalAddressText() const { return m_LocalAddressText; }
    const NetworkAddress& GetLocalAddress() const { return m_LocalAddress; }

    // The local address, and the broadcast address of its network (0.0.0.0 when unknown).
    // Unset at the start, they default to the first up, non-loopback, broadcast-capable
    // interface, then to the first address of the host name.
    void SetLocalAddress(const NetworkAddress& address);
    void SetBroadcastAddress(const NetworkAddress& address);
    const NetworkAddress& GetBroadcastAddress() const { return m_BroadcastAddress; }
    bool ResolveLocalHost();

    // At most this many accepted connections live at once; more are closed on arrival.
    void SetConnectionLimit(std::uint32_t limit) { m_ConnectionLimit.store(limit); }
    std::uint32_t GetConnectionLimit() const { return m_ConnectionLimit.load(); }
    // An accepted connection that neither is admitted nor has sent a join request (see
    // SetJoinRequest) within this time is closed. 0, the default: none is, as a server of
    // the engine's own keeps its clients as long as it likes.
    void SetJoinDeadline(std::uint32_t milliseconds) { m_JoinDeadline.store(milliseconds); }
    // A frame of `messageId` meets the join deadline: the peer asked in time, and waits
    // for the user's answer however busy the user is, up to `waitMilliseconds` from its
    // acceptance (0: without bound). -1: no frame meets the deadline.
    void SetJoinRequest(std::int32_t messageId, std::uint32_t waitMilliseconds);
    // A connection whose unsent bytes have not moved for this long is closed: its peer has
    // stopped reading. 0, the default: never for that (the pending-byte cap still holds).
    void SetSendStallLimit(std::uint32_t milliseconds) { m_SendStallLimit.store(milliseconds); }
    // Bytes accepted for the connection with that peer that its socket has not taken yet;
    // 0 when there is no such live connection.
    std::size_t GetUnsentBytes(std::int32_t socketId, const NetworkAddress& peer);
    // Before it is admitted, an accepted connection may send frames of at most `frameBytes`
    // (0: the usual limit) and no more than `frames` of them (0: any number); a connection
    // past either is closed.
    void SetPreJoinLimits(std::int32_t frameBytes, std::uint32_t frames);
    // The user's word that a connection has joined: the join deadline and the pre-join
    // limits end for it, and its peer may send datagrams to a socket that takes them from
    // admitted peers only. The connection is given a secret of its own (DatagramSeal.h),
    // into `secret` when asked, for the user to hand to the peer. False when there is no
    // such live connection or no secret could be drawn; the connection is then not admitted.
    bool AdmitConnection(std::int32_t socketId, const NetworkAddress& peer, std::uint64_t* secret = nullptr);
    // Datagrams on `datagramSocketId` are taken only from the peers of connections admitted
    // on `listenerSocketId`, sealed with that connection's secret; others are dropped
    // before they are copied. What the socket sends goes to admitted peers only, sealed
    // with theirs; only the I/O thread reads it. -1: from and to anyone, unsealed.
    void SetDatagramPeersOnly(std::int32_t datagramSocketId, std::int32_t listenerSocketId);
    // Every datagram the datagram socket sends is sealed with `secret` from now on, and only
    // datagrams sealed with it are taken. A sealed socket sends at once: a send that asks
    // to be queued on it is refused.
    bool SealDatagrams(std::int32_t socketId, std::uint64_t secret);
    // Datagrams dropped because no admitted peer sent them.
    std::uint64_t GetStrangerDatagrams() const { return m_StrangerDatagrams.load(); }
    // Datagrams dropped because they did not carry the secret of the peer or socket they
    // came to: a forged source, or a peer that never joined.
    std::uint64_t GetForgedDatagrams() const { return m_ForgedDatagrams.load(); }
    // What the I/O thread does while the user's frame stands still (no PumpEvents for
    // `afterMilliseconds`, as in a level load), for at most `boundMilliseconds` of it, so
    // that the silence a peer measures is the link's and the process's, not the frame's
    // (HeldFrameKeepAlive.cpp). With `pingPayload` set, it sends `pingMessageId` with it to
    // every peer admitted on the peers-only listener (SetDatagramPeersOnly) every
    // `afterMilliseconds`; with `answerSocketId` set, that sealed datagram socket answers
    // each `pingMessageId` it takes with `replyMessageId` and `replyPayload` at once, and
    // drops the ping, which the user would only answer again late. The default: neither.
    struct HeldFrameKeepAlive {
        std::int32_t pingMessageId = -1;
        std::vector<std::uint8_t> pingPayload;
        std::int32_t answerSocketId = -1;
        std::int32_t replyMessageId = -1;
        std::vector<std::uint8_t> replyPayload;
        std::uint32_t afterMilliseconds = 500;
        std::uint32_t boundMilliseconds = 60000;
    };
    void SetHeldFrameKeepAlive(const HeldFrameKeepAlive& keepAlive);
    // The most bytes of events waiting for delivery (see NetworkEventQueue).
    void SetEventQueueLimit(std::size_t bytes) { m_Events.SetByteLimit(bytes); }
    // The longest a synchronous receive or a blocking connect waits.
    void SetReceiveDeadline(std::uint32_t milliseconds) { m_ReceiveDeadline.store(milliseconds); }

    // ---- sockets ----
    SocketRecord* OpenSocket(std::int32_t socketId, std::int32_t kind, const NetworkAddress& localAddress,
                             std::int32_t flags, std::int32_t options);
    bool Listen(std::int32_t socketId, std::int32_t backlog);
    bool Connect(std::int32_t socketId, const NetworkAddress& target);
    bool Send(std::int32_t socketId, std::int32_t messageId, const void* payload, std::int32_t payloadSize,
              const NetworkAddress& target, std::int32_t* sentBytes);
    bool Receive(std::int32_t socketId, NetworkEventList& events);
    bool CloseSocket(std::int32_t socketId, bool wait);
    bool CloseConnection(std::int32_t socketId, const NetworkAddress& peer, bool wait);
    bool SetSocketFlags(std::int32_t socketId, std::int32_t flags);
    bool GetSocketAddress(std::int32_t socketId, NetworkAddress& address);
    bool GetPeerAddress(std::int32_t socketId, NetworkAddress& address);
    bool ListenForSessions(std::int32_t port);
    bool StopListeningForSessions(bool wait);
    bool Host(const NetworkAddress& localAddress, std::int32_t backlog);
    bool StopHosting(bool wait);
    // The live connection with the listener's ID and that peer; call under the list lock.
    SocketRecord* FindConnection(std::int32_t socketId, const NetworkAddress& peer);
    std::size_t GetConnectionCount();

    void DispatchEvents(NetworkEventList& events);
    void FreeEventFrames(NetworkEventList& events);

    // ---- broadcast ----
    bool StartBroadcast(std::int32_t port, std::int32_t destinationKind, std::int32_t periodMilliseconds,
                        std::int32_t messageId, const void* payload, std::int32_t payloadSize, std::int32_t priority);
    bool SetBroadcastPayload(const void* payload, std::int32_t payloadSize);
    bool IsBroadcasting() const { return m_BroadcastThread != nullptr; }
    // kinds 1 to 3 keep the first three, two or one bytes of the local address and fill the
    // rest with 255; any other kind is the broadcast address, or 255.255.255.255 unknown.
    static NetworkAddress GetBroadcastDestination(std::uint32_t localIPv4, std::uint32_t broadcastIPv4,
                                                  std::int32_t destinationKind, std::int32_t port);

    NetworkEventQueue& GetEventQueue() { return m_Events; }

private:
    friend class Kel_Broadcast_Data;

    static void NetworkIOThread(PAL::Thread* thread);
    bool RunIOPass(PAL::Thread* thread);
    void SignalIOThreadEnd();
    void Accept(SocketRecord* listener, PAL::Thread* thread);
    void ReadReady(SocketRecord* record, PAL::Thread* thread);
    void ReadStream(SocketRecord* record, PAL::Thread* thread);
    // Whether the I/O thread reads the record this pass: not while its share of the event
    // queue is full, so the peer's own TCP window holds what it sends meanwhile.
    bool MayRead(SocketRecord* record);
    // Under no lock: the secret of the admitted connection with that peer on the peers-only
    // listener; false when there is none.
    bool FindAdmittedSecret(const NetworkAddress& peer, std::uint64_t& secret);
    // The frame of a datagram the record received (`size` bytes in its receive buffer)
    // when the record takes it from `sender`, or null, counting what a sealed or
    // peers-only socket refuses.
    std::uint8_t* TakeDatagramFrame(SocketRecord* record, std::size_t size, const NetworkAddress& sender);
    // Under the list lock: the oldest connection not yet admitted, or null.
    SocketRecord* OldestUnadmitted();
    void RequestCloseLocked(SocketRecord* connection);
    void CompleteConnect(SocketRecord* record, PAL::Thread* thread);
    void WriteReady(SocketRecord* record, bool sendRequest, PAL::Thread* thread);

    NetworkEvent MakeEvent(std::int32_t code, std::int32_t socketId, SocketRecord* context,
                           const NetworkAddress& address, std::uint8_t flag) const;
    void DeliverDirect(std::int32_t code, std::int32_t socketId);
    // Enqueues from the I/O thread; a refused event's frame is released. A frame goes in
    // past the queue's byte bound only when `pastBound` says so.
    void Post(const NetworkEvent& event, PAL::Thread* thread, bool pastBound = false);

    SocketRecord* FindLive(std::int32_t socketId);
    void AddUse(SocketRecord* record);
    void ReleaseUse(SocketRecord* record);
    SocketRecord* AcquireRecord(std::int32_t socketId);
    bool RequestClose(std::int32_t socketId, const NetworkAddress* peer, bool wait);
    // Closes the record's socket, destroys its mutexes and frees it (list entry removed by the caller).
    void DestroyRecord(SocketRecord* record);
    // Destroys the list lock and the session mutex and condition (any may be null).
    void DestroySessionLocks();
    bool ApplyOptions(SocketRecord& record);
    // The held frame's keep-alives (HeldFrameKeepAlive.cpp), on the I/O thread: whether the
    // user's frame is held now; under the list lock, the pings due this pass (the settings
    // taken in first); after it, sending them; a ping on an answering socket answered.
    bool IsFrameHeld(double now) const;
    void TakeHeldPingsLocked(double now, std::vector<std::pair<NetworkAddress, std::uint64_t>>& targets,
                             PAL::SocketHandle& socket);
    void SendHeldPings(const std::vector<std::pair<NetworkAddress, std::uint64_t>>& targets,
                       PAL::SocketHandle socket);
    bool AnswerHeldPing(SocketRecord* record, const std::uint8_t* frame, const NetworkAddress& sender);

    // Under the record's send mutex: sends or keeps the bytes in order; false when the
    // socket failed or the pending bytes would pass their cap (overflow set).
    bool SendStreamBytes(SocketRecord& record, const std::uint8_t* data, std::size_t size, bool& overflow);
    bool FlushPending(SocketRecord& record);
    void CloseRecordLater(SocketRecord* record);

    bool ReceiveStream(SocketRecord* record, NetworkEventList& events, bool wait, Stopwatch& clock);
    bool ReceiveListener(std::int32_t socketId, bool blocking, NetworkEventList& events);
    bool ReceiveDatagram(SocketRecord* record, NetworkEventList& events);
    // One waiting datagram into the record's receive buffer (grown to fit it), its sender
    // into `sender`: the byte count, or below 0 when the receive failed.
    long ReceiveIntoBuffer(SocketRecord* record, NetworkAddress& sender);
    bool WaitReadable(SocketRecord* record, bool wait, Stopwatch& clock);

    NetworkEventQueue m_Events;
    // Cleared by Stop on the main thread while the I/O thread may still read it.
    std::atomic<std::uint8_t> m_Running{0};
    std::uint8_t m_HasPassword = 0;
    std::uint8_t m_Hosting = 0;
    Core::String m_HostName;
    Core::String m_LocalAddressText;
    NetworkAddress m_LocalAddress;
    NetworkAddress m_BroadcastAddress;
    bool m_LocalAddressSet = false;
    Core::String m_Name;
    Core::String m_Password;
    std::list<SocketRecord*> m_Sockets;
    std::list<SocketRecord*> m_Connections;
    std::list<NetworkEvent> m_CloseRequests;
    std::list<NetworkEvent> m_ConnectRequests;
    std::list<NetworkEvent> m_SendRequests;
    PAL::Thread* m_IOThread = nullptr;
    PAL::Thread* m_BroadcastThread = nullptr;
    Kel_Broadcast_Data* m_Broadcast = nullptr;
    PAL::ReadWriteLock* m_ListLock = nullptr;
    PAL::Mutex* m_SessionMutex = nullptr;
    PAL::Condition* m_SessionCondition = nullptr;
    bool m_IOThreadEnded = false;  // guarded by the session mutex
    std::uint32_t m_SelectTimeout = 1;
    NetworkEventCallback m_Callback = nullptr;
    std::atomic<std::uint32_t> m_ConnectionLimit{kDefaultConnectionLimit};
    std::atomic<std::uint32_t> m_JoinDeadline{0};
    std::atomic<std::int32_t> m_JoinRequestMessage{-1};
    std::atomic<std::uint32_t> m_JoinRequestWait{0};
    std::atomic<std::uint32_t> m_SendStallLimit{0};
    std::atomic<std::uint32_t> m_ReceiveDeadline{kDefaultReceiveDeadlineMilliseconds};
    std::atomic<std::int32_t> m_PreJoinFrameBytes{0};
    std::atomic<std::uint32_t> m_PreJoinFrames{0};
    std::atomic<std::int32_t> m_PeersOnlyDatagramSocket{-1};
    std::atomic<std::int32_t> m_PeersOnlyListener{-1};
    std::atomic<std::uint64_t> m_StrangerDatagrams{0};
    std::atomic<std::uint64_t> m_ForgedDatagrams{0};
    // The held frame's keep-alives: the user's settings (under the list lock, `changed` set
    // when they are new), the I/O thread's own copy, and when the user last pumped events
    // (milliseconds of Core::GetTime).
    HeldFrameKeepAlive m_HeldKeepAlive;
    bool m_HeldKeepAliveChanged = false;
    HeldFrameKeepAlive m_HeldPass;
    double m_LastHeldPingAt = 0.0;
    std::atomic<double> m_LastPumpAt{0.0};
    // The I/O thread's pacing of idle passes.
    Stopwatch m_Pacing;
    double m_Overshoot = 0.0;
};

} // namespace Network
