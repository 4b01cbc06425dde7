// A session's socket operations. Records are found under the socket-list lock and used
// after it is released under a use count, which keeps the input and output thread from
// removing them meanwhile. The session's thread manager keeps its mutexes in a list
// without a lock of its own, so every mutex of a record is made and destroyed under the
// socket-list write lock.
#include "network/engine/Kel_Session.h"

#include "core/Clock.h"
#include "network/engine/DatagramSeal.h"
#include "network/engine/NetworkFrame.h"
#include "platform/Sockets.h"

#include <cstring>

namespace Network {

namespace {

// A deadline counts as reached at equality: with 5000 it is over at exactly 5000 milliseconds.
bool Elapsed(const Stopwatch& clock, std::uint32_t deadline) { return clock.GetElapsed() >= deadline; }

// Gives the wait still allowed, one millisecond over the whole part, so that a fraction is not cut
// to a wait of 0 and spun on: 5000 minus 4999.6 leaves 0.4, which becomes 1. At or past the
// deadline it is 0, a mere poll.
int Remaining(const Stopwatch& clock, std::uint32_t deadline) {
    const double left = deadline - clock.GetElapsed();
    return left <= 0.0 ? 0 : static_cast<int>(left) + 1;
}

// The context is the record the frame was read from. For data that came through a listener this is
// the accepted connection, whose socket ID is the listener's own, so the address and the context
// tell the peers apart.
NetworkEvent DataEvent(Kel_Session* session, NetworkEventCallback callback, SocketRecord* record,
                       const NetworkAddress& address, std::uint8_t* frame) {
    NetworkEvent event;
    event.callback = callback;
    event.code = kEventData;
    event.session = session;
    event.socketId = record->socketId;
    event.context = record;
    event.address = address;
    event.SetFrame(frame);
    return event;
}

} // namespace

// The caller holds the list lock. Closing records are skipped, so an ID can be opened again while
// its old record still waits to be removed. Accepted connections are in the other list and are not
// found here.
SocketRecord* Kel_Session::FindLive(std::int32_t socketId) {
    for (SocketRecord* record : m_Sockets) {
        if (record->socketId == socketId && !record->closing) return record;
    }
    return nullptr;
}

// Accepted connections share their listener's ID, so only the peer's endpoint singles one out. A
// closing connection is not found, which makes a second close of the same peer fail instead of
// queuing twice.
SocketRecord* Kel_Session::FindConnection(std::int32_t socketId, const NetworkAddress& peer) {
    for (SocketRecord* record : m_Connections) {
        if (record->socketId == socketId && !record->closing && record->peerAddress.IsSameEndpoint(peer)) return record;
    }
    return nullptr;
}

// Closing connections are still in the list but are left out, so the count can be lower than the
// list's size.
std::size_t Kel_Session::GetConnectionCount() {
    if (m_ListLock == nullptr) return 0;
    PAL::ThreadManager& threads = m_Events.GetThreadManager();
    threads.ReadLock(m_ListLock);
    std::size_t count = 0;
    for (SocketRecord* record : m_Connections) {
        if (!record->closing) ++count;
    }
    threads.UnlockReadWriteLock(m_ListLock);
    return count;
}

// Call it with the list lock still held from the lookup: once that lock is released, an uncounted
// record may be removed. The count has a mutex of its own because several threads can hold the
// list lock for reading at once.
void Kel_Session::AddUse(SocketRecord* record) {
    PAL::ThreadManager& threads = m_Events.GetThreadManager();
    threads.LockMutex(record->useMutex);
    ++record->useCount;
    threads.UnlockMutex(record->useMutex);
}

// Null is accepted, so that Send can release a connection it may not have looked up. The caller
// must not touch the record afterwards, as nothing else of its own keeps the record from being
// removed.
void Kel_Session::ReleaseUse(SocketRecord* record) {
    if (record == nullptr) return;
    PAL::ThreadManager& threads = m_Events.GetThreadManager();
    threads.LockMutex(record->useMutex);
    --record->useCount;
    threads.UnlockMutex(record->useMutex);
}

// Lookup and count happen under one hold of the read lock, so no removal can fall between them.
// Each record returned needs exactly one ReleaseUse, on failure paths too; null needs none.
SocketRecord* Kel_Session::AcquireRecord(std::int32_t socketId) {
    if (!m_Running || m_ListLock == nullptr) return nullptr;
    PAL::ThreadManager& threads = m_Events.GetThreadManager();
    threads.ReadLock(m_ListLock);
    SocketRecord* record = FindLive(socketId);
    if (record != nullptr) AddUse(record);
    threads.UnlockReadWriteLock(m_ListLock);
    return record;
}

// Sets the options one by one and stops at the first the socket refuses, leaving those before it
// set. OpenSocket treats that as a failed opening.
bool Kel_Session::ApplyOptions(SocketRecord& record) {
    struct Bit {
        std::int32_t bit;
        PAL::SocketOption option;
        bool streamOnly;
    };
    static const Bit kBits[] = {
        {kOptionBroadcast, PAL::SocketOption::Broadcast, false},
        {kOptionDebug, PAL::SocketOption::Debug, false},
        {kOptionDontRoute, PAL::SocketOption::DontRoute, false},
        {kOptionKeepAlive, PAL::SocketOption::KeepAlive, false},
        {kOptionReuseAddress, PAL::SocketOption::ReuseAddress, false},
        {kOptionNoDelay, PAL::SocketOption::NoDelay, true},
        {kOptionNonBlocking, PAL::SocketOption::NonBlocking, false},
        {kOptionDontLinger, PAL::SocketOption::DontLinger, true},
    };
    for (const Bit& bit : kBits) {
        if ((record.options & bit.bit) == 0) continue;
        // Stream options asked for on a datagram socket are passed over rather than counted as a
        // failure.
        if (bit.streamOnly && record.kind != kSocketStream) continue;
        if (!PAL::SetSocketOption(record.socket, bit.option, true)) return false;
    }
    return true;
}

// Opens, binds and sets up a socket in one hold of the write lock. The pointer returned carries no
// use count, so a caller that keeps it relies on the socket staying open; the other operations
// look the record up again by its ID.
SocketRecord* Kel_Session::OpenSocket(std::int32_t socketId, std::int32_t kind, const NetworkAddress& localAddress,
                                      std::int32_t flags, std::int32_t options) {
    if (!m_Running || m_ListLock == nullptr) return nullptr;
    if (kind != kSocketStream && kind != kSocketDatagram) return nullptr;
    PAL::ThreadManager& threads = m_Events.GetThreadManager();
    threads.WriteLock(m_ListLock);
    // The write lock is held from this check until the record is complete, so two threads cannot
    // both open the same ID, and no other thread finds a record without its mutexes.
    if (FindLive(socketId) != nullptr) {
        threads.UnlockReadWriteLock(m_ListLock);
        return nullptr;
    }
    SocketRecord* record = new SocketRecord;
    record->socketId = socketId;
    // The record is listed before anything can fail, because the failure path below closes it by
    // ID and must find it in the list.
    m_Sockets.push_back(record);
    bool opened = false;
    record->socket = PAL::OpenSocket(kind);
    if (record->socket != PAL::kInvalidSocket) {
        record->kind = kind;
        // Sharing an address must be asked before the bind to mean anything; only the
        // announcement sockets ask (every browser on the machine listens on one port).
        const bool shared = (options & kOptionReuseAddress) == 0 ||
                            PAL::SetSocketOption(record->socket, PAL::SocketOption::ReuseAddress, true);
        if (!shared || !PAL::BindSocket(record->socket, localAddress.GetSocketAddress())) {
            // The socket is closed here and its handle reset, so that the later removal of the
            // record has no stale handle to close a second time.
            PAL::CloseSocket(record->socket);
            record->socket = PAL::kInvalidSocket;
            record->kind = -1;
        } else {
            record->receiveMutex = threads.CreateMutex();
            record->sendMutex = threads.CreateMutex();
            record->useMutex = threads.CreateMutex();
            record->localAddress = localAddress;
            record->flags = flags;
            record->options = options;
            // All three mutexes and every requested option must succeed. The mutexes are tested
            // first, so a missing one skips the options.
            opened = record->receiveMutex != nullptr && record->sendMutex != nullptr && record->useMutex != nullptr &&
                     ApplyOptions(*record);
        }
    }
    threads.UnlockReadWriteLock(m_ListLock);
    if (!opened) {
        // The half-made record goes through the I/O thread, which raises its close event.
        CloseSocket(socketId, false);
        return nullptr;
    }
    // The list lock is free again by now, so whoever handles the event can open, send on or close
    // sockets of this session.
    DeliverDirect(kEventSocketOpened, socketId);
    return record;
}

// Only the use count protects the record during the call into the system; other threads can use
// the socket list meanwhile.
bool Kel_Session::Listen(std::int32_t socketId, std::int32_t backlog) {
    SocketRecord* record = AcquireRecord(socketId);
    if (record == nullptr) return false;
    const bool listening = record->IsOpen() && PAL::ListenSocket(record->socket, backlog);
    ReleaseUse(record);
    return listening;
}

// The meaning of true depends on the socket. On a blocking one the connection stands when the call
// returns; on a non-blocking one the request has only been queued for the I/O thread.
bool Kel_Session::Connect(std::int32_t socketId, const NetworkAddress& target) {
    SocketRecord* record = AcquireRecord(socketId);
    if (record == nullptr) return false;
    bool result = false;
    if (!record->IsNonBlocking()) {
        // A blocking connect still has a deadline: the socket connects without blocking
        // and the caller waits for it a bounded time.
        if (record->IsOpen() && PAL::SetSocketOption(record->socket, PAL::SocketOption::NonBlocking, true)) {
            PAL::SocketError error = PAL::ConnectSocket(record->socket, target.GetSocketAddress());
            if (error == PAL::SocketError::InProgress) {
                // Becoming writable only says that the attempt has ended, so the socket's own
                // error decides between success and failure. Running out of time is turned into an
                // error as well.
                error = PAL::WaitForSocket(record->socket, true, static_cast<int>(m_ReceiveDeadline.load()))
                            ? PAL::GetSocketConnectError(record->socket)
                            : PAL::SocketError::Other;
            }
            // Blocking mode is restored before the outcome is looked at, so a failed attempt also
            // leaves the socket in the mode it came with.
            PAL::SetSocketOption(record->socket, PAL::SocketOption::NonBlocking, false);
            if (error == PAL::SocketError::None) {
                record->connected = 1;
                // Send compares its target with this address and refuses any other endpoint on a
                // connected socket.
                record->peerAddress = target;
                result = true;
            }
        }
    } else {
        PAL::ThreadManager& threads = m_Events.GetThreadManager();
        threads.WriteLock(m_ListLock);
        bool pending = false;
        // Check and insertion share one hold of the write lock, so at most one connect request per
        // socket ID waits in the list.
        for (const NetworkEvent& request : m_ConnectRequests) {
            if (request.socketId == socketId) pending = true;
        }
        // A connection that has already completed is refused like one still pending: the I/O
        // thread would only fail it against the connected socket.
        if (!pending && !record->connected) {
            // The request names the socket by ID and carries no record pointer, so it does not
            // depend on the use count that this call is about to give back.
            m_ConnectRequests.push_back(MakeEvent(kRequestConnect, socketId, nullptr, target, 0));
            result = true;
        }
        threads.UnlockReadWriteLock(m_ListLock);
    }
    ReleaseUse(record);
    return result;
}

// True means accepted, not sent. Example: of a 1000-byte frame with nothing pending the socket
// takes 600, and the other 400 are kept for FlushPending. While bytes are pending the socket is
// not tried at all, since new bytes would overtake the older ones.
bool Kel_Session::SendStreamBytes(SocketRecord& record, const std::uint8_t* data, std::size_t size, bool& overflow) {
    overflow = false;
    std::size_t sent = 0;
    if (record.pendingBytes.load() == 0) {
        const long result = PAL::SendSocket(record.socket, data, size);
        if (result < 0) {
            // A full socket buffer is no failure: nothing was sent, and the whole frame goes on to
            // the pending bytes.
            if (PAL::GetLastSocketError() != PAL::SocketError::WouldBlock) return false;
        } else {
            sent = static_cast<std::size_t>(result);
        }
    }
    if (sent == size) return true;
    const std::size_t rest = size - sent;
    // The cap covers unsent bytes only, and a rest that fills it exactly is still kept. Past it
    // nothing of the rest is stored.
    if (record.pendingBytes.load() + rest > kMaxPendingSendBytes) {
        overflow = true;
        return false;
    }
    if (record.pendingOffset > 0 && record.pendingOffset == record.pendingSend.size()) {
        record.pendingSend.clear();
        record.pendingOffset = 0;
    }
    // The stall clock starts when bytes begin to wait; bytes added behind others are no progress.
    if (record.pendingBytes.load() == 0) record.sendProgressAt.store(Core::GetTime());
    record.pendingSend.insert(record.pendingSend.end(), data + sent, data + size);
    // An atomic copy of the unsent count, so that GetUnsentBytes can read it without taking the
    // send mutex. It has to be renewed whenever the buffer or its offset changes.
    record.pendingBytes.store(record.pendingSend.size() - record.pendingOffset);
    return true;
}

// Sends pending bytes in order until none are left or the socket takes no more. Both count as
// success; false means that the socket itself failed.
bool Kel_Session::FlushPending(SocketRecord& record) {
    const std::size_t before = record.pendingOffset;
    while (record.pendingOffset < record.pendingSend.size()) {
        const long result = PAL::SendSocket(record.socket, record.pendingSend.data() + record.pendingOffset,
                                            record.pendingSend.size() - record.pendingOffset);
        if (result < 0) {
            if (PAL::GetLastSocketError() == PAL::SocketError::WouldBlock) break;
            return false;
        }
        record.pendingOffset += static_cast<std::size_t>(result);
    }
    // Only bytes that really left restart the stall clock. A flush that is blocked at once leaves
    // the old time standing, so the stall goes on being measured.
    if (record.pendingOffset != before) record.sendProgressAt.store(Core::GetTime());
    if (record.pendingOffset == record.pendingSend.size()) {
        record.pendingSend.clear();
        record.pendingOffset = 0;
    } else if (record.pendingOffset >= record.pendingSend.size() / 2) {
        // Sent bytes are cut off once they make up half the buffer. With 1000 bytes and an offset
        // of 600, the last 400 move to the front and the offset returns to 0; at 300 nothing
        // moves. A move thus never copies more bytes than it frees.
        record.pendingSend.erase(record.pendingSend.begin(),
                                 record.pendingSend.begin() + static_cast<std::ptrdiff_t>(record.pendingOffset));
        record.pendingOffset = 0;
    }
    record.pendingBytes.store(record.pendingSend.size() - record.pendingOffset);
    return true;
}

// An accepted connection must be named by its peer, since its ID alone would close the listener.
// Call it without the list lock or a record's mutex, as the request takes the list lock. It does
// not wait, because Send and ReceiveStream still hold a use count here, which keeps the record
// from being removed.
void Kel_Session::CloseRecordLater(SocketRecord* record) {
    if (record->accepted) {
        RequestClose(record->socketId, &record->peerAddress, false);
    } else {
        RequestClose(record->socketId, nullptr, false);
    }
}

// Takes one of three ways: queued for the I/O thread, sent at once as a datagram, or written to a
// stream. On success sentBytes is the frame size, header included, even if the bytes are still
// queued or pending; on failure it is left untouched.
bool Kel_Session::Send(std::int32_t socketId, std::int32_t messageId, const void* payload, std::int32_t payloadSize,
                       const NetworkAddress& target, std::int32_t* sentBytes) {
    if (payloadSize < 0 || (payloadSize > 0 && payload == nullptr)) return false;
    // Tested by subtraction before the sum is formed, because a signed overflow in the frame size
    // would be undefined.
    if (payloadSize > INT32_MAX - kFrameHeaderSize) return false;
    SocketRecord* record = AcquireRecord(socketId);
    if (record == nullptr) return false;
    PAL::ThreadManager& threads = m_Events.GetThreadManager();
    const std::int32_t frameSize = payloadSize + kFrameHeaderSize;
    bool result = false;
    long sent = -1;

    const bool peersOnly = record->kind == kSocketDatagram && socketId == m_PeersOnlyDatagramSocket.load();
    const bool sealed = peersOnly || (record->kind == kSocketDatagram && record->sealed.load());
    if ((record->flags & kFlagQueuedSend) != 0) {
        // The I/O thread sends queued frames as they are: a sealed socket never queues.
        std::uint8_t* frame = sealed ? nullptr : BuildFrame(messageId, payload, payloadSize);
        // No frame, whether because the socket is sealed or because none was built, leaves the
        // result false.
        if (frame != nullptr) {
            NetworkEvent request = MakeEvent(kRequestSend, socketId, nullptr, target, 0);
            request.SetFrame(frame);
            threads.WriteLock(m_ListLock);
            // From here the frame belongs to the request; this call neither frees it nor touches
            // it again.
            m_SendRequests.push_back(request);
            threads.UnlockReadWriteLock(m_ListLock);
            result = true;
            sent = frameSize;
        }
    } else if (record->kind == kSocketDatagram) {
        // A peers-only socket sends to admitted peers only, each datagram sealed with the
        // secret of the peer's connection; a sealed socket seals with its own.
        std::uint64_t secret = 0;
        bool sendable = true;
        if (peersOnly) {
            // Looked up before the send mutex is taken, since the lookup needs the list lock and
            // that comes first in the lock order. A target that is not admitted makes the send
            // fail with nothing sent.
            sendable = FindAdmittedSecret(target, secret);
        } else if (sealed) {
            secret = record->datagramSecret.load();
        }
        if (sendable) {
            const std::size_t prefix = sealed ? kDatagramSecretSize : 0;
            const std::size_t datagramSize = prefix + static_cast<std::size_t>(frameSize);
            // The mutex is held from filling the buffer to sending it, because all senders on this
            // record share that buffer. The buffer only grows, so the length passed on is the
            // datagram's and not the buffer's.
            threads.LockMutex(record->sendMutex);
            if (record->sendBuffer.size() < datagramSize) record->sendBuffer.resize(datagramSize);
            if (sealed) WriteDatagramSecret(record->sendBuffer.data(), secret);
            WriteFrame(record->sendBuffer.data() + prefix, messageId, payload, payloadSize);
            sent = PAL::SendSocketTo(record->socket, record->sendBuffer.data(), datagramSize,
                                     target.GetSocketAddress());
            threads.UnlockMutex(record->sendMutex);
            result = sent >= 0;
            // The secret in front is not reported: the caller sees the same count on a sealed
            // socket as on an open one.
            if (result) sent = frameSize;
        }
    } else {
        SocketRecord* connection = nullptr;
        SocketRecord* used = nullptr;
        // A connected record is itself the stream to the peer. Any other is taken as a listener,
        // and the target picks one of its accepted connections, which then needs a use count of
        // its own.
        if (record->connected) {
            if (record->peerAddress.IsSameEndpoint(target)) used = record;
        } else {
            threads.ReadLock(m_ListLock);
            connection = FindConnection(socketId, target);
            if (connection != nullptr) AddUse(connection);
            threads.UnlockReadWriteLock(m_ListLock);
            used = connection;
        }
        if (used != nullptr && used->IsOpen()) {
            bool overflow = false;
            threads.LockMutex(used->sendMutex);
            if (used->sendBuffer.size() < static_cast<std::size_t>(frameSize)) used->sendBuffer.resize(frameSize);
            WriteFrame(used->sendBuffer.data(), messageId, payload, payloadSize);
            result = SendStreamBytes(*used, used->sendBuffer.data(), static_cast<std::size_t>(frameSize), overflow);
            // Released before the close below, which takes the list lock: the lock order forbids
            // taking that while a send mutex is held.
            threads.UnlockMutex(used->sendMutex);
            sent = result ? frameSize : -1;
            // A peer that lets its queue overflow is dropped: its stream cannot be kept whole.
            if (overflow) CloseRecordLater(used);
        }
        // Null when the record itself was used; its count is given back by the next release.
        ReleaseUse(connection);
    }
    ReleaseUse(record);
    if (result && sentBytes != nullptr) *sentBytes = static_cast<std::int32_t>(sent);
    return result;
}

// Without `wait` this is a poll. With it, the time left is measured on the caller's clock, so all
// waits of one receive share a single deadline.
bool Kel_Session::WaitReadable(SocketRecord* record, bool wait, Stopwatch& clock) {
    if (!wait) return PAL::WaitForSocket(record->socket, false, 0);
    return PAL::WaitForSocket(record->socket, false, Remaining(clock, m_ReceiveDeadline.load()));
}

// Reads until at least one whole frame has arrived and no part of another is held. Frames read
// before the stream ended are still added to the events although the result is then false, so
// false does not mean that the list is unchanged.
bool Kel_Session::ReceiveStream(SocketRecord* record, NetworkEventList& events, bool wait, Stopwatch& clock) {
    PAL::ThreadManager& threads = m_Events.GetThreadManager();
    if (!WaitReadable(record, wait, clock)) return false;
    if (!threads.LockMutex(record->receiveMutex)) return false;
    // Made at the first read, under the receive mutex, with the frame length limit that holds for
    // the record at that moment.
    if (!record->stream) record->stream.reset(new StreamBuffer(record->GetMaxFrameLength()));
    bool result = false;
    bool closeIt = false;
    FrameList frames;
    for (;;) {
        const StreamBuffer::Result read = record->stream->Receive(record->socket, frames);
        if (read != StreamBuffer::Result::Open) {
            // Only a refused stream is closed from here. Any other end of the stream just makes
            // the call return false.
            closeIt = read == StreamBuffer::Result::Refused;
            break;
        }
        // The rest of a frame that has begun is waited for, up to the deadline.
        if (!frames.empty() && record->stream->GetHeldBytes() == 0) {
            result = true;
            break;
        }
        // Example: two whole frames and half of a third are in. The loop waits for the other half;
        // if the deadline passes first, the two are delivered with true, and the half stays in the
        // record's stream buffer for the next call.
        if (!PAL::WaitForSocket(record->socket, false, Remaining(clock, m_ReceiveDeadline.load()))) {
            result = !frames.empty();
            break;
        }
    }
    threads.UnlockMutex(record->receiveMutex);
    for (std::uint8_t* frame : frames) {
        events.push_back(DataEvent(this, m_Callback, record, record->peerAddress, frame));
    }
    if (closeIt) CloseRecordLater(record);
    return result;
}

// Call it with the receive mutex held, as the buffer belongs to the record. A waiting count of 0,
// as for an empty datagram, is raised to 1 so the buffer is never empty. The buffer does not
// shrink, so only the returned count tells how much of it is valid.
long Kel_Session::ReceiveIntoBuffer(SocketRecord* record, NetworkAddress& sender) {
    long waiting = PAL::GetSocketBytesWaiting(record->socket);
    if (waiting < 1) waiting = 1;
    if (record->receiveBuffer.size() < static_cast<std::size_t>(waiting)) record->receiveBuffer.resize(waiting);
    return PAL::ReceiveSocketFrom(record->socket, record->receiveBuffer.data(), record->receiveBuffer.size(),
                                  sender.GetSocketAddress());
}

// Expects a readable socket, as the first receive comes before any check; Receive waits for that.
// It then drains whatever else is waiting. A failure midway returns false but keeps the events
// already added.
bool Kel_Session::ReceiveDatagram(SocketRecord* record, NetworkEventList& events) {
    PAL::ThreadManager& threads = m_Events.GetThreadManager();
    if (!threads.LockMutex(record->receiveMutex)) return false;
    bool result = true;
    do {
        NetworkAddress sender;
        const long received = ReceiveIntoBuffer(record, sender);
        if (received < 0) {
            result = false;
            break;
        }
        // A datagram that is not taken is skipped and the loop goes on, so the call can return
        // true without having added an event.
        std::uint8_t* frame = TakeDatagramFrame(record, static_cast<std::size_t>(received), sender);
        if (frame != nullptr) events.push_back(DataEvent(this, m_Callback, record, sender, frame));
    } while (PAL::WaitForSocket(record->socket, false, 0));
    threads.UnlockMutex(record->receiveMutex);
    return result;
}

// Reads from all accepted connections of a listener. It takes a use count on each under the list
// lock and then works without that lock, so a long wait does not hold up the others who need it.
// False when there are no connections, when one fails, or when nothing arrives in time.
bool Kel_Session::ReceiveListener(std::int32_t socketId, bool blocking, NetworkEventList& events) {
    PAL::ThreadManager& threads = m_Events.GetThreadManager();
    std::vector<SocketRecord*> connections;
    threads.ReadLock(m_ListLock);
    for (SocketRecord* connection : m_Connections) {
        if (connection->socketId == socketId && !connection->closing) {
            AddUse(connection);
            connections.push_back(connection);
        }
    }
    threads.UnlockReadWriteLock(m_ListLock);
    if (connections.empty()) return false;
    Stopwatch clock;
    clock.Start();
    bool result = false;
    bool failed = false;
    for (;;) {
        bool any = false;
        for (SocketRecord* connection : connections) {
            // Silent connections are skipped without waiting, so one idle peer cannot hold back
            // the frames of the others.
            if (!PAL::WaitForSocket(connection->socket, false, 0)) continue;
            // The first failure ends the pass, and connections after it in the list are not read
            // in this call.
            if (!ReceiveStream(connection, events, false, clock)) {
                failed = true;
                break;
            }
            any = true;
        }
        if (failed || any) {
            result = !failed;
            break;
        }
        // A non-blocking listener gives up after one pass; a blocking one repeats until the
        // deadline.
        if (!blocking || Elapsed(clock, m_ReceiveDeadline.load())) break;
        std::vector<PAL::SocketPoll> polls(connections.size());
        for (std::size_t i = 0; i < connections.size(); ++i) {
            polls[i].socket = connections[i]->socket;
            polls[i].wantRead = true;
        }
        // Sleeps until one of the sockets is readable or the time is up. The result is not needed,
        // as the next pass tests each socket itself.
        PAL::PollSockets(polls.data(), polls.size(), Remaining(clock, m_ReceiveDeadline.load()));
    }
    // The loop is left only by break, so every count taken above is given back here.
    for (SocketRecord* connection : connections) ReleaseUse(connection);
    return result;
}

bool Kel_Session::Receive(std::int32_t socketId, NetworkEventList& events) {
    SocketRecord* record = AcquireRecord(socketId);
    if (record == nullptr) return false;
    bool result = false;
    const bool blocking = !record->IsNonBlocking();
    // A peers-only socket looks its senders up under the list lock, which a synchronous
    // receive may not take while it holds the record's receive mutex: the I/O thread reads it.
    const bool peersOnly = socketId == m_PeersOnlyDatagramSocket.load();
    // A socket with the thread-receive flag is read by the I/O thread, so a synchronous receive on
    // it returns false at once.
    if ((record->flags & kFlagThreadReceive) == 0 && record->IsOpen() && !peersOnly) {
        Stopwatch clock;
        clock.Start();
        if (record->kind == kSocketDatagram) {
            if (WaitReadable(record, blocking, clock)) result = ReceiveDatagram(record, events);
        } else if (record->connected) {
            result = ReceiveStream(record, events, blocking, clock);
        } else {
            result = ReceiveListener(socketId, blocking, events);
        }
    }
    ReleaseUse(record);
    return result;
}

// Marks the record as closing and leaves the rest to the I/O thread. From the mark on, lookups no
// longer find it, though its socket may stay open a little longer. The caller must not hold the
// list lock.
bool Kel_Session::RequestClose(std::int32_t socketId, const NetworkAddress* peer, bool wait) {
    if (m_ListLock == nullptr || !m_Running) return false;
    PAL::ThreadManager& threads = m_Events.GetThreadManager();
    std::atomic<bool> done{false};
    threads.WriteLock(m_ListLock);
    SocketRecord* record = peer == nullptr ? FindLive(socketId) : FindConnection(socketId, *peer);
    if (record == nullptr) {
        threads.UnlockReadWriteLock(m_ListLock);
        return false;
    }
    record->closing = 1;
    // The flag tells the two kinds apart: 1 is an accepted connection, found by its peer address,
    // and 0 is the socket of that ID itself.
    NetworkEvent request = MakeEvent(kRequestClose, socketId, nullptr, record->peerAddress, peer == nullptr ? 0 : 1);
    // The request points at a local variable, so a waiting call may not return before the flag is
    // set. For the same reason the I/O thread must not ask for a wait: it would be waiting for
    // itself.
    if (wait) request.done = &done;
    m_CloseRequests.push_back(request);
    threads.UnlockReadWriteLock(m_ListLock);
    while (wait && !done.load()) PAL::ThreadManager::Sleep(0);
    return true;
}

bool Kel_Session::CloseSocket(std::int32_t socketId, bool wait) { return RequestClose(socketId, nullptr, wait); }

bool Kel_Session::CloseConnection(std::int32_t socketId, const NetworkAddress& peer, bool wait) {
    return RequestClose(socketId, &peer, wait);
}

// A negative size is stored as 0, which stands for the usual limit.
void Kel_Session::SetPreJoinLimits(std::int32_t frameBytes, std::uint32_t frames) {
    m_PreJoinFrameBytes.store(frameBytes < 0 ? 0 : frameBytes);
    m_PreJoinFrames.store(frames);
}

void Kel_Session::SetJoinRequest(std::int32_t messageId, std::uint32_t waitMilliseconds) {
    // The wait is stored before the message ID, so a thread that sees the new ID also finds its
    // wait and not the earlier one.
    m_JoinRequestWait.store(waitMilliseconds);
    m_JoinRequestMessage.store(messageId);
}

// Covers accepted connections only; a socket that connected outward gives 0. The counter is
// atomic, so the read lock is enough and no sender is held up.
std::size_t Kel_Session::GetUnsentBytes(std::int32_t socketId, const NetworkAddress& peer) {
    if (m_ListLock == nullptr || !m_Running) return 0;
    PAL::ThreadManager& threads = m_Events.GetThreadManager();
    threads.ReadLock(m_ListLock);
    SocketRecord* connection = FindConnection(socketId, peer);
    const std::size_t unsent = connection != nullptr ? connection->pendingBytes.load() : 0;
    threads.UnlockReadWriteLock(m_ListLock);
    return unsent;
}

bool Kel_Session::AdmitConnection(std::int32_t socketId, const NetworkAddress& peer, std::uint64_t* secret) {
    if (m_ListLock == nullptr || !m_Running) return false;
    // Drawn before the lock is taken: the random source may make the caller wait.
    std::uint64_t drawn = 0;
    // Drawn on every call, and simply dropped when the connection is unknown or already has its
    // secret.
    if (!DrawDatagramSecret(drawn)) return false;
    PAL::ThreadManager& threads = m_Events.GetThreadManager();
    threads.WriteLock(m_ListLock);
    SocketRecord* connection = FindConnection(socketId, peer);
    if (connection != nullptr) {
        // A connection keeps the secret it was first given: its peer may already use it.
        if (!connection->admitted.load()) connection->datagramSecret.store(drawn);
        // Set after the secret, so that a thread which sees the connection as admitted also finds
        // the secret in place.
        connection->admitted.store(true);
        // Read back from the connection instead of taken from the draw: a repeated admission
        // returns the first secret.
        if (secret != nullptr) *secret = connection->datagramSecret.load();
    }
    threads.UnlockReadWriteLock(m_ListLock);
    return connection != nullptr;
}

bool Kel_Session::SealDatagrams(std::int32_t socketId, std::uint64_t secret) {
    if (m_ListLock == nullptr) return false;
    PAL::ThreadManager& threads = m_Events.GetThreadManager();
    threads.WriteLock(m_ListLock);
    SocketRecord* record = FindLive(socketId);
    const bool sealable = record != nullptr && record->kind == kSocketDatagram;
    if (sealable) {
        // The secret goes in before the mark, because Send tests the mark and then reads the
        // secret without the list lock. Unlike an admission, a second call replaces the secret.
        record->datagramSecret.store(secret);
        record->sealed.store(true);
    }
    threads.UnlockReadWriteLock(m_ListLock);
    return sealable;
}

void Kel_Session::SetDatagramPeersOnly(std::int32_t datagramSocketId, std::int32_t listenerSocketId) {
    // The listener is stored first, so a thread that sees the datagram socket's ID finds the
    // listener that belongs to it. There is one such pair per session, and a new call replaces it.
    m_PeersOnlyListener.store(listenerSocketId);
    m_PeersOnlyDatagramSocket.store(listenerSocketId < 0 ? -1 : datagramSocketId);
}

bool Kel_Session::SetSocketFlags(std::int32_t socketId, std::int32_t flags) {
    if (m_ListLock == nullptr) return false;
    PAL::ThreadManager& threads = m_Events.GetThreadManager();
    threads.WriteLock(m_ListLock);
    SocketRecord* record = FindLive(socketId);
    // Replaces the whole set instead of adding to it: passing only the queued-send flag also turns
    // off reading by the I/O thread.
    if (record != nullptr) record->flags = flags;
    threads.UnlockReadWriteLock(m_ListLock);
    return record != nullptr;
}

// Asks the system for the address, so a socket bound to port 0 reports the port it was really
// given. On failure the caller's address is unchanged.
bool Kel_Session::GetSocketAddress(std::int32_t socketId, NetworkAddress& address) {
    SocketRecord* record = AcquireRecord(socketId);
    if (record == nullptr) return false;
    NetworkAddress bound;
    const bool found = record->IsOpen() && PAL::GetSocketName(record->socket, bound.GetSocketAddress());
    if (found) {
        bound.UpdateText();
        address = bound;
    }
    ReleaseUse(record);
    return found;
}

// True only says that the socket is live. The address is whatever the record holds, also when no
// connection was made.
bool Kel_Session::GetPeerAddress(std::int32_t socketId, NetworkAddress& address) {
    SocketRecord* record = AcquireRecord(socketId);
    if (record == nullptr) return false;
    address = record->peerAddress;
    ReleaseUse(record);
    return true;
}

// The I/O thread reads this socket, so announcements arrive as events and Receive refuses its ID.
bool Kel_Session::ListenForSessions(std::int32_t port) {
    NetworkAddress any(nullptr, port);
    return OpenSocket(kSocketAnnouncementListener, kSocketDatagram, any, kFlagThreadReceive,
                      kOptionBroadcast | kOptionReuseAddress | kOptionNonBlocking) != nullptr;
}

bool Kel_Session::StopListeningForSessions(bool wait) { return CloseSocket(kSocketAnnouncementListener, wait); }

bool Kel_Session::Host(const NetworkAddress& localAddress, std::int32_t backlog) {
    if (m_Hosting) return false;
    if (OpenSocket(kSocketHostListener, kSocketStream, localAddress, kFlagThreadReceive, kOptionNonBlocking) == nullptr) {
        return false;
    }
    if (!Listen(kSocketHostListener, backlog)) {
        // Without this the ID would stay taken and a later attempt to host would fail in
        // OpenSocket.
        CloseSocket(kSocketHostListener, false);
        return false;
    }
    m_Hosting = 1;
    return true;
}

// Hosting ends as soon as the close request is accepted. Without `wait`, the listener's socket may
// still be open when this returns.
bool Kel_Session::StopHosting(bool wait) {
    const bool closed = CloseSocket(kSocketHostListener, wait);
    if (closed) m_Hosting = 0;
    return closed;
}

} // namespace Network
