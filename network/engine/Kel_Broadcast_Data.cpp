// The announcement broadcast: a frame sent by a thread of its own every period, to the
// destination kept in the sending socket's peer address.
#include "network/engine/Kel_Broadcast_Data.h"

#include "network/engine/Kel_Session.h"
#include "network/engine/NetworkFrame.h"
#include "network/engine/SocketRecord.h"
#include "platform/Sockets.h"

#include <cstring>

namespace Network {

// Repeats one prebuilt frame until its thread is asked to stop. StartBroadcast prepares the
// socket, destination, frame and mutex, then hands the last two to this object, which frees them
// when it is destroyed. The mutex lets SetPayload rewrite or swap the frame between two sends, so
// the next send carries the new payload. The thread reaches everything through this object, which
// must therefore outlive it.
Kel_Broadcast_Data::Kel_Broadcast_Data(SocketRecord* record, PAL::ThreadManager& threads, PAL::Mutex* mutex,
                                       std::uint8_t* frame, std::int32_t periodMilliseconds)
    : m_Record(record), m_Threads(threads), m_Mutex(mutex), m_Frame(frame),
      m_Capacity(frame != nullptr ? static_cast<std::size_t>(ReadFrameLength(frame)) : 0),
      m_Period(periodMilliseconds < 0 ? 0 : periodMilliseconds) {}

Kel_Broadcast_Data::~Kel_Broadcast_Data() {
    ReleaseFrame(m_Frame);
    m_Threads.DestroyMutex(m_Mutex);
}

bool Kel_Broadcast_Data::SetPayload(const void* payload, std::int32_t payloadSize) {
    if (payloadSize < 0 || (payloadSize > 0 && payload == nullptr)) return false;
    // Keeps the sum below from overflowing the signed 32-bit length.
    if (payloadSize > INT32_MAX - kFrameHeaderSize) return false;
    const std::int32_t length = payloadSize + kFrameHeaderSize;
    if (!m_Threads.LockMutex(m_Mutex)) return false;
    // Read before the old frame can be released, because the new array gets its message ID from
    // here.
    const std::int32_t messageId = ReadFrameMessageId(m_Frame);
    bool result = true;
    // The capacity only grows: a shorter payload reuses the array, and the length in the frame's
    // header tells the sender how much of it to send.
    if (static_cast<std::size_t>(length) > m_Capacity) {
        // The new array is made before the old one goes, so when this fails the previous payload
        // keeps being broadcast.
        std::uint8_t* larger = NewFrame(length);
        if (larger == nullptr) {
            result = false;
        } else {
            ReleaseFrame(m_Frame);
            m_Frame = larger;
            m_Capacity = static_cast<std::size_t>(length);
        }
    }
    if (result) WriteFrame(m_Frame, messageId, payload, payloadSize);
    m_Threads.UnlockMutex(m_Mutex);
    return result;
}

std::int32_t Kel_Broadcast_Data::GetFrameLength() {
    m_Threads.LockMutex(m_Mutex);
    const std::int32_t length = ReadFrameLength(m_Frame);
    m_Threads.UnlockMutex(m_Mutex);
    return length;
}

std::int32_t Kel_Broadcast_Data::GetMessageId() {
    m_Threads.LockMutex(m_Mutex);
    const std::int32_t messageId = ReadFrameMessageId(m_Frame);
    m_Threads.UnlockMutex(m_Mutex);
    return messageId;
}

void Kel_Broadcast_Data::BroadcastThread(PAL::Thread* thread) {
    Kel_Broadcast_Data* data = static_cast<Kel_Broadcast_Data*>(thread->GetData());
    for (;;) {
        if (data->m_Threads.LockMutex(data->m_Mutex)) {
            // Checked under the mutex before each send, so a stop already asked for sends no
            // further frame.
            if (thread->IsStopRequested()) {
                data->m_Threads.UnlockMutex(data->m_Mutex);
                return;
            }
            if (data->m_Record->IsOpen() && data->m_Frame != nullptr) {
                // Send errors are ignored: the next period tries again.
                PAL::SendSocketTo(data->m_Record->socket, data->m_Frame,
                                  static_cast<std::size_t>(ReadFrameLength(data->m_Frame)),
                                  data->m_Record->peerAddress.GetSocketAddress());
            }
            data->m_Threads.UnlockMutex(data->m_Mutex);
        }
        // Returns early when the stop is asked; a period of 0 only yields.
        PAL::ThreadManager::Sleep(static_cast<unsigned>(data->m_Period), data->m_Period > 0 ? thread : nullptr);
        // Checked outside the mutex as well, so the thread still ends on a stop when the lock
        // cannot be taken.
        if (thread->IsStopRequested()) return;
    }
}

NetworkAddress Kel_Session::GetBroadcastDestination(std::uint32_t localIPv4, std::uint32_t broadcastIPv4,
                                                    std::int32_t destinationKind, std::int32_t port) {
    std::uint32_t destination;
    // Kinds 1 to 3 keep the first three, two or one bytes of the local address and fill the rest
    // with ones: 0x0A010203 becomes 0x0A0102FF, 0x0A01FFFF or 0x0AFFFFFF. Other kinds use the
    // broadcast address, or all ones when it is 0.
    switch (destinationKind) {
    case 1: destination = (localIPv4 & 0xFFFFFF00u) | 0x000000FFu; break;
    case 2: destination = (localIPv4 & 0xFFFF0000u) | 0x0000FFFFu; break;
    case 3: destination = (localIPv4 & 0xFF000000u) | 0x00FFFFFFu; break;
    default: destination = broadcastIPv4 != 0 ? broadcastIPv4 : 0xFFFFFFFFu; break;
    }
    NetworkAddress address;
    address.SetIPv4(destination);
    address.SetPort(static_cast<std::uint16_t>(port & 0xFFFF));
    address.UpdateText();
    return address;
}

bool Kel_Session::StartBroadcast(std::int32_t port, std::int32_t destinationKind, std::int32_t periodMilliseconds,
                                 std::int32_t messageId, const void* payload, std::int32_t payloadSize,
                                 std::int32_t priority) {
    // One broadcast per session: the thread pointer stays set until Stop clears it.
    if (!m_Running || m_BroadcastThread != nullptr) return false;
    if (payloadSize < 0 || (payloadSize > 0 && payload == nullptr)) return false;
    SocketRecord* record = OpenSocket(kSocketAnnouncementSender, kSocketDatagram, NetworkAddress(), 0,
                                      kOptionBroadcast | kOptionReuseAddress | kOptionNonBlocking);
    if (record == nullptr) return false;
    std::uint8_t* frame = BuildFrame(messageId, payload, payloadSize);
    PAL::ThreadManager& threads = m_Events.GetThreadManager();
    // Made under the list lock, as every synchronisation object of a running session.
    threads.WriteLock(m_ListLock);
    // Set before the thread exists, since its first pass already sends to this address.
    record->peerAddress = GetBroadcastDestination(m_LocalAddress.GetIPv4(), m_BroadcastAddress.GetIPv4(),
                                                  destinationKind, port);
    PAL::Mutex* mutex = frame != nullptr ? threads.CreateMutex() : nullptr;
    threads.UnlockReadWriteLock(m_ListLock);
    // Covers both failures, as no mutex is made when the frame could not be built.
    if (mutex == nullptr) {
        ReleaseFrame(frame);
        CloseSocket(kSocketAnnouncementSender, false);
        return false;
    }
    // From here the data object owns the frame and the mutex, so the failure path below deletes it
    // instead of releasing them one by one.
    Kel_Broadcast_Data* data = new Kel_Broadcast_Data(record, threads, mutex, frame, periodMilliseconds);
    m_BroadcastThread = threads.CreateThread(Kel_Broadcast_Data::BroadcastThread, nullptr, data,
                                             PAL::ThreadManager::GetPriorityLevel(priority), false);
    if (m_BroadcastThread == nullptr) {
        // The delete destroys the mutex, so it takes the list lock just as the creation did.
        threads.WriteLock(m_ListLock);
        delete data;
        threads.UnlockReadWriteLock(m_ListLock);
        CloseSocket(kSocketAnnouncementSender, false);
        return false;
    }
    m_Broadcast = data;
    return true;
}

bool Kel_Session::SetBroadcastPayload(const void* payload, std::int32_t payloadSize) {
    // Refused before a broadcast has started and after Stop, which clears both pointers.
    if (m_BroadcastThread == nullptr || m_Broadcast == nullptr) return false;
    return m_Broadcast->SetPayload(payload, payloadSize);
}

} // namespace Network
