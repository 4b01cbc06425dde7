// The session's input and output thread: in passes it carries out the close, connect and
// send requests callers left, waits for ready sockets, accepts, reads frames, completes
// connects and sends, and reports everything as events. It is the only thread that
// removes records while the session runs, so the records of a pass stay valid while it
// waits without the socket-list lock.
#include "network/engine/Kel_Session.h"

#include "core/Clock.h"
#include "network/engine/DatagramSeal.h"
#include "network/engine/NetworkFrame.h"
#include "platform/Sockets.h"

#include <algorithm>
#include <iterator>

namespace Network {

namespace {

// What one pass does with one record.
struct PassEntry {
    SocketRecord* record = nullptr;
    bool read = false;
    bool connect = false;
    bool send = false;
    bool flush = false;
};

PassEntry& EntryFor(std::vector<PassEntry>& entries, SocketRecord* record) {
    for (PassEntry& entry : entries) {
        if (entry.record == record) return entry;
    }
    entries.emplace_back();
    entries.back().record = record;
    return entries.back();
}

// The record a close request names: a closing one first, since a live record may already
// have taken the same socket ID.
SocketRecord* FindForClose(std::list<SocketRecord*>& records, const NetworkEvent& request) {
    SocketRecord* live = nullptr;
    for (SocketRecord* record : records) {
        if (record->socketId != request.socketId) continue;
        if (request.flag != 0 && !record->peerAddress.IsSameEndpoint(request.address)) continue;
        if (record->closing) return record;
        if (live == nullptr) live = record;
    }
    return live;
}

} // namespace

void Kel_Session::NetworkIOThread(PAL::Thread* thread) {
    Kel_Session* session = static_cast<Kel_Session*>(thread->GetData());
    session->m_Pacing.Reset();
    session->m_Pacing.Start();
    session->m_Overshoot = 0.0;
    while (session->RunIOPass(thread)) {
    }
}

void Kel_Session::SignalIOThreadEnd() {
    PAL::ThreadManager& threads = m_Events.GetThreadManager();
    threads.LockMutex(m_SessionMutex);
    m_IOThreadEnded = true;
    threads.SignalCondition(m_SessionCondition, false);
    threads.UnlockMutex(m_SessionMutex);
}

bool Kel_Session::RunIOPass(PAL::Thread* thread) {
    PAL::ThreadManager& threads = m_Events.GetThreadManager();
    threads.WriteLock(m_ListLock);
    if (thread->IsStopRequested()) {
        threads.UnlockReadWriteLock(m_ListLock);
        SignalIOThreadEnd();
        return false;
    }
    std::vector<PassEntry> entries;

    // Close requests.
    for (auto it = m_CloseRequests.begin(); it != m_CloseRequests.end();) {
        std::list<SocketRecord*>& records = it->flag != 0 ? m_Connections : m_Sockets;
        SocketRecord* record = FindForClose(records, *it);
        if (record == nullptr) {
            if (it->done != nullptr) it->done->store(true);
            it = m_CloseRequests.erase(it);
            continue;
        }
        // A record in use keeps its handle until the use ends: closed now, the number could
        // be given to a new socket while the user still sends or reads on it. Shut down, it
        // wakes any wait on it at once.
        threads.LockMutex(record->useMutex);
        const bool inUse = record->useCount > 0;
        threads.UnlockMutex(record->useMutex);
        if (inUse) {
            if (record->IsOpen()) PAL::ShutdownSocket(record->socket);
            ++it;
            continue;
        }
        if (record->IsOpen()) {
            if (!PAL::CloseSocket(record->socket)) {
                ++it;
                continue;
            }
            record->socket = PAL::kInvalidSocket;
        }
        const NetworkEvent event = MakeEvent(it->flag != 0 ? kEventConnectionClosed : kEventSocketClosed,
                                             record->socketId, nullptr, record->peerAddress, 0);
        records.remove(record);
        DestroyRecord(record);
        if (it->done != nullptr) it->done->store(true);
        it = m_CloseRequests.erase(it);
        Post(event, thread);
    }

    // Connections that did not ask to join within the join deadline are dropped, whatever
    // they sent; one that asked in time waits for its answer up to its own bound, so a busy
    // user does not cost it its place. Connections whose peers stopped reading what is
    // sent to them are dropped after the stall limit.
    const std::uint32_t joinDeadline = m_JoinDeadline.load();
    const std::uint32_t requestWait = m_JoinRequestWait.load();
    const std::uint32_t stallLimit = m_SendStallLimit.load();
    const double now = stallLimit > 0 ? Core::GetTime() : 0.0;
    for (SocketRecord* connection : m_Connections) {
        if (connection->closing) continue;
        if (stallLimit > 0 && connection->pendingBytes.load() > 0 &&
            now - connection->sendProgressAt.load() >= stallLimit) {
            RequestCloseLocked(connection);
            continue;
        }
        if (connection->admitted.load()) continue;
        const std::uint32_t bound = connection->joinRequested ? requestWait : joinDeadline;
        if (bound == 0 || connection->sinceAccepted.GetElapsed() < bound) continue;
        RequestCloseLocked(connection);
    }

    // While the user's frame stands still, this thread keeps the pings going.
    std::vector<std::pair<NetworkAddress, std::uint64_t>> heldPingTargets;
    PAL::SocketHandle heldPingSocket = PAL::kInvalidSocket;
    TakeHeldPingsLocked(Core::GetTime(), heldPingTargets, heldPingSocket);

    // Connect requests.
    for (auto it = m_ConnectRequests.begin(); it != m_ConnectRequests.end();) {
        SocketRecord* record = FindLive(it->socketId);
        if (record == nullptr) {
            Post(MakeEvent(kEventConnectResult, it->socketId, nullptr, it->address, 1), thread);
            it = m_ConnectRequests.erase(it);
            continue;
        }
        if (!record->connecting) {
            record->connecting = 1;
            const PAL::SocketError error = record->IsOpen()
                                               ? PAL::ConnectSocket(record->socket, it->address.GetSocketAddress())
                                               : PAL::SocketError::Other;
            if (error != PAL::SocketError::None && error != PAL::SocketError::InProgress &&
                error != PAL::SocketError::WouldBlock) {
                record->connecting = 0;
                Post(MakeEvent(kEventConnectResult, it->socketId, nullptr, it->address, 1), thread);
                it = m_ConnectRequests.erase(it);
                continue;
            }
        }
        EntryFor(entries, record).connect = true;
        ++it;
    }

    // Send requests.
    for (auto it = m_SendRequests.begin(); it != m_SendRequests.end();) {
        SocketRecord* record = FindLive(it->socketId);
        SocketRecord* used = nullptr;
        bool wait = false;
        if (record != nullptr && record->kind == kSocketDatagram) {
            used = record;
        } else if (record != nullptr && record->connected) {
            if (record->peerAddress.IsSameEndpoint(it->address)) used = record;
        } else if (record != nullptr && record->connecting) {
            wait = true;
        } else if (record != nullptr) {
            for (SocketRecord* connection : m_Connections) {
                if (connection->socketId == it->socketId && !connection->closing &&
                    connection->peerAddress.IsSameEndpoint(it->address)) {
                    used = connection;
                }
            }
        }
        if (wait) {
            ++it;
            continue;
        }
        if (used == nullptr) {
            ReleaseFrame(it->frame);
            Post(MakeEvent(kEventSendResult, it->socketId, nullptr, it->address, 1), thread);
            it = m_SendRequests.erase(it);
            continue;
        }
        EntryFor(entries, used).send = true;
        ++it;
    }

    // Sockets the thread reads, and streams with bytes still to go out.
    for (std::list<SocketRecord*>* records : {&m_Sockets, &m_Connections}) {
        for (SocketRecord* record : *records) {
            if (!record->IsOpen() || record->closing) continue;
            if ((record->flags & kFlagThreadReceive) != 0 && MayRead(record)) EntryFor(entries, record).read = true;
            if (record->pendingBytes.load() > 0) EntryFor(entries, record).flush = true;
        }
    }
    threads.UnlockReadWriteLock(m_ListLock);
    if (!heldPingTargets.empty()) SendHeldPings(heldPingTargets, heldPingSocket);

    if (entries.empty()) {
        // Nothing to wait on: pace the passes, a late sleep shortening the next one.
        if (m_Pacing.GetElapsed() <= m_Overshoot) {
            PAL::ThreadManager::Sleep(0);
        } else {
            m_Pacing.Reset();
            m_Pacing.Start();
            PAL::ThreadManager::Sleep(m_SelectTimeout, thread);
            m_Overshoot = m_Pacing.GetElapsed() - m_SelectTimeout;
            m_Pacing.Reset();
            m_Pacing.Start();
        }
        return true;
    }

    std::vector<PAL::SocketPoll> polls(entries.size());
    for (std::size_t i = 0; i < entries.size(); ++i) {
        polls[i].socket = entries[i].record->socket;
        polls[i].wantRead = entries[i].read;
        polls[i].wantWrite = entries[i].connect || entries[i].send || entries[i].flush;
    }
    if (PAL::PollSockets(polls.data(), polls.size(), static_cast<int>(m_SelectTimeout)) <= 0) return true;

    for (std::size_t i = 0; i < entries.size(); ++i) {
        SocketRecord* record = entries[i].record;
        const PAL::SocketPoll& poll = polls[i];
        if (entries[i].read && (poll.readable || poll.failed)) ReadReady(record, thread);
        if (entries[i].connect && (poll.writable || poll.failed)) {
            CompleteConnect(record, thread);
        } else if ((entries[i].send || entries[i].flush) && (poll.writable || poll.failed)) {
            WriteReady(record, entries[i].send, thread);
        }
    }
    return true;
}

void Kel_Session::Accept(SocketRecord* listener, PAL::Thread* thread) {
    PAL::ThreadManager& threads = m_Events.GetThreadManager();
    NetworkAddress peer;
    const PAL::SocketHandle socket = PAL::AcceptSocket(listener->socket, peer.GetSocketAddress());
    peer.UpdateText();
    if (socket == PAL::kInvalidSocket) {
        // Nothing waiting is no failed accept: the listener also wakes a pass in the moment
        // between being opened and listening (a socket that does not listen yet polls as
        // hung up), and reporting that would tell the host a peer had failed to join.
        if (PAL::GetLastSocketError() == PAL::SocketError::WouldBlock) return;
        Post(MakeEvent(kEventConnectionAccepted, listener->socketId, nullptr, peer, 1), thread);
        return;
    }
    // A stream's sends never block the caller: what the kernel does not take waits in the
    // record's pending bytes for this thread.
    PAL::SetSocketOption(socket, PAL::SocketOption::NonBlocking, true);
    SocketRecord* record = new SocketRecord;
    record->socket = socket;
    record->kind = listener->kind;
    record->socketId = listener->socketId;
    record->flags = listener->flags.load();
    record->options = listener->options;
    record->localAddress = listener->localAddress;
    record->accepted = 1;
    record->connected = 1;
    record->peerAddress = peer;

    threads.WriteLock(m_ListLock);
    std::size_t live = 0;
    for (SocketRecord* connection : m_Connections) {
        if (!connection->closing) ++live;
    }
    // At the limit the oldest connection that has not joined makes room: strangers that
    // connect and wait cannot keep a player out, they only push each other out.
    if (live >= m_ConnectionLimit.load()) {
        if (SocketRecord* oldest = OldestUnadmitted()) {
            RequestCloseLocked(oldest);
            --live;
        }
    }
    bool added = false;
    if (live < m_ConnectionLimit.load()) {
        record->receiveMutex = threads.CreateMutex();
        record->sendMutex = threads.CreateMutex();
        record->useMutex = threads.CreateMutex();
        if (record->receiveMutex != nullptr && record->sendMutex != nullptr && record->useMutex != nullptr) {
            record->sinceAccepted.Start();
            m_Connections.push_back(record);
            added = true;
        }
    }
    if (!added) DestroyRecord(record);
    threads.UnlockReadWriteLock(m_ListLock);
    Post(MakeEvent(kEventConnectionAccepted, listener->socketId, added ? record : nullptr, peer, added ? 0 : 1), thread);
}

void Kel_Session::ReadReady(SocketRecord* record, PAL::Thread* thread) {
    if (!record->IsOpen()) return;
    if (record->kind == kSocketStream && PAL::IsListeningSocket(record->socket)) {
        Accept(record, thread);
        return;
    }
    if (record->kind == kSocketStream) {
        ReadStream(record, thread);
        return;
    }
    // A datagram: an empty one, a malformed one or a reported ICMP error is ignored, so
    // that no stranger can close the socket or make it stop listening.
    NetworkAddress sender;
    const long received = ReceiveIntoBuffer(record, sender);
    if (received <= 0) return;
    std::uint8_t* frame = TakeDatagramFrame(record, static_cast<std::size_t>(received), sender);
    if (frame == nullptr) return;
    if (AnswerHeldPing(record, frame, sender)) {
        ReleaseFrame(frame);
        return;
    }
    sender.UpdateText();
    NetworkEvent event = MakeEvent(kEventData, record->socketId, record, sender, 0);
    event.SetFrame(frame);
    Post(event, thread);
}

void Kel_Session::ReadStream(SocketRecord* record, PAL::Thread* thread) {
    PAL::ThreadManager& threads = m_Events.GetThreadManager();
    if (!record->connected) return;
    // A synchronous receive on the same stream has it for now.
    if (!threads.TryLockMutex(record->receiveMutex)) return;
    // Until it is admitted, a connection may send only what a join needs.
    const bool screened = record->accepted && !record->admitted.load();
    std::int32_t maxFrame = record->GetMaxFrameLength();
    const std::int32_t preJoinBytes = m_PreJoinFrameBytes.load();
    if (screened && preJoinBytes > 0 && preJoinBytes < maxFrame) maxFrame = preJoinBytes;
    if (!record->stream) {
        record->stream.reset(new StreamBuffer(maxFrame));
    } else {
        record->stream->SetMaxFrameLength(maxFrame);
    }
    FrameList frames;
    const StreamBuffer::Result result = record->stream->Receive(record->socket, frames);
    threads.UnlockMutex(record->receiveMutex);
    bool refused = result != StreamBuffer::Result::Open;
    const std::uint32_t preJoinFrames = m_PreJoinFrames.load();
    if (screened && !record->joinRequested) {
        const std::int32_t joinMessage = m_JoinRequestMessage.load();
        const std::uint32_t deadline = m_JoinDeadline.load();
        // Only a request that came within the deadline meets it: a late one finds the
        // connection about to close.
        for (std::size_t index = 0; index < frames.size() && joinMessage >= 0; ++index) {
            if (Network::ReadFrameMessageId(frames[index]) != joinMessage) continue;
            if (deadline == 0 || record->sinceAccepted.GetElapsed() < deadline) record->joinRequested = true;
            break;
        }
    }
    if (screened && preJoinFrames > 0) {
        for (std::size_t index = 0; index < frames.size(); ++index) {
            if (++record->framesBeforeAdmission <= preJoinFrames) continue;
            for (std::size_t rest = index; rest < frames.size(); ++rest) ReleaseFrame(frames[rest]);
            frames.resize(index);
            refused = true;
            break;
        }
    }
    // The stream's frames were read within its share of the queue, so they all go in:
    // a frame dropped from a stream would leave the peer's next ones meaningless.
    for (std::uint8_t* frame : frames) {
        NetworkEvent event = MakeEvent(kEventData, record->socketId, record, record->peerAddress, 0);
        event.SetFrame(frame);
        Post(event, thread, true);
    }
    // An ended stream, or one that sent what it may not, is closed.
    if (refused && !record->closing) CloseRecordLater(record);
}

bool Kel_Session::MayRead(SocketRecord* record) {
    if (record->kind != kSocketStream || !record->connected) return true;
    return m_Events.HasRoomFor(record, StreamBuffer::kReadChunk);
}

bool Kel_Session::FindAdmittedSecret(const NetworkAddress& peer, std::uint64_t& secret) {
    PAL::ThreadManager& threads = m_Events.GetThreadManager();
    const std::int32_t listener = m_PeersOnlyListener.load();
    threads.ReadLock(m_ListLock);
    bool admitted = false;
    for (SocketRecord* connection : m_Connections) {
        if (connection->socketId == listener && !connection->closing && connection->admitted.load() &&
            connection->peerAddress.IsSameEndpoint(peer)) {
            secret = connection->datagramSecret.load();
            admitted = true;
            break;
        }
    }
    threads.UnlockReadWriteLock(m_ListLock);
    return admitted;
}

std::uint8_t* Kel_Session::TakeDatagramFrame(SocketRecord* record, std::size_t size, const NetworkAddress& sender) {
    const std::uint8_t* data = record->receiveBuffer.data();
    std::uint64_t secret = 0;
    if (record->socketId == m_PeersOnlyDatagramSocket.load()) {
        // A socket that serves players only drops a stranger's datagram before it is copied,
        // and one that comes from a player's address without that player's secret.
        if (!FindAdmittedSecret(sender, secret)) {
            m_StrangerDatagrams.fetch_add(1);
            return nullptr;
        }
    } else if (record->sealed.load()) {
        secret = record->datagramSecret.load();
    } else {
        return CopyDatagramFrame(data, size);
    }
    std::uint8_t* frame = CopySealedDatagramFrame(data, size, secret);
    if (frame == nullptr && !DatagramHasSecret(data, size, secret)) m_ForgedDatagrams.fetch_add(1);
    return frame;
}

SocketRecord* Kel_Session::OldestUnadmitted() {
    for (SocketRecord* connection : m_Connections) {
        if (!connection->closing && !connection->admitted.load()) return connection;
    }
    return nullptr;
}

void Kel_Session::RequestCloseLocked(SocketRecord* connection) {
    connection->closing = 1;
    m_CloseRequests.push_back(MakeEvent(kRequestClose, connection->socketId, nullptr, connection->peerAddress, 1));
}

void Kel_Session::CompleteConnect(SocketRecord* record, PAL::Thread* thread) {
    PAL::ThreadManager& threads = m_Events.GetThreadManager();
    // A failed non-blocking connect also shows as writable, with the error pending.
    const PAL::SocketError error =
        record->IsOpen() ? PAL::GetSocketConnectError(record->socket) : PAL::SocketError::Other;
    threads.WriteLock(m_ListLock);
    record->connecting = 0;
    if (error == PAL::SocketError::None) {
        record->connected = 1;
        for (auto it = m_ConnectRequests.begin(); it != m_ConnectRequests.end(); ++it) {
            if (it->socketId == record->socketId) {
                record->peerAddress = it->address;
                m_ConnectRequests.erase(it);
                break;
            }
        }
        Post(MakeEvent(kEventConnectResult, record->socketId, record, record->peerAddress, 0), thread);
    } else {
        record->connected = 0;
        NetworkAddress target;
        for (auto it = m_ConnectRequests.begin(); it != m_ConnectRequests.end();) {
            if (it->socketId == record->socketId) {
                target = it->address;
                it = m_ConnectRequests.erase(it);
            } else {
                ++it;
            }
        }
        Post(MakeEvent(kEventConnectResult, record->socketId, nullptr, target, 1), thread);
    }
    threads.UnlockReadWriteLock(m_ListLock);
}

void Kel_Session::WriteReady(SocketRecord* record, bool sendRequest, PAL::Thread* thread) {
    PAL::ThreadManager& threads = m_Events.GetThreadManager();
    if (!record->IsOpen()) return;
    // The request is taken out first: the list lock is never asked for while a record's
    // mutex is held.
    NetworkEvent request;
    bool haveRequest = false;
    if (sendRequest) {
        threads.WriteLock(m_ListLock);
        for (auto it = m_SendRequests.begin(); it != m_SendRequests.end(); ++it) {
            if (it->socketId != record->socketId) continue;
            if (record->kind == kSocketStream && !record->peerAddress.IsSameEndpoint(it->address)) continue;
            request = *it;
            m_SendRequests.erase(it);
            haveRequest = true;
            break;
        }
        threads.UnlockReadWriteLock(m_ListLock);
    }
    // A caller sending on this stream has its mutex for now; the next pass tries again.
    if (!threads.TryLockMutex(record->sendMutex)) {
        if (haveRequest) {
            threads.WriteLock(m_ListLock);
            m_SendRequests.push_front(request);
            threads.UnlockReadWriteLock(m_ListLock);
        }
        return;
    }
    bool failed = false;
    bool overflow = false;
    if (record->pendingBytes.load() > 0) failed = !FlushPending(*record);
    std::uint8_t sendFailed = 0;
    if (haveRequest) {
        const std::size_t size = static_cast<std::size_t>(request.frameSize);
        if (failed) {
            sendFailed = 1;
        } else if (record->kind == kSocketDatagram) {
            sendFailed = PAL::SendSocketTo(record->socket, request.frame, size, request.address.GetSocketAddress()) < 0;
        } else if (record->connected) {
            sendFailed = !SendStreamBytes(*record, request.frame, size, overflow);
            failed = sendFailed && !overflow;
        } else {
            sendFailed = 1;
        }
    }
    threads.UnlockMutex(record->sendMutex);
    if (haveRequest) {
        ReleaseFrame(request.frame);
        Post(MakeEvent(kEventSendResult, request.socketId, nullptr, request.address, sendFailed), thread);
    }
    if ((failed || overflow) && record->kind == kSocketStream && !record->closing) CloseRecordLater(record);
}

} // namespace Network
