// The state of a session's announcement broadcast: the sending socket's record, the frame
// sent over and over, its mutex and its period.
#pragma once

#include "core/Object.h"
#include "core/ThreadManager.h"

#include <cstdint>
#include <vector>

namespace Network {

struct SocketRecord;
class Kel_Session;

class Kel_Broadcast_Data : public Core::Object {
public:
    Kel_Broadcast_Data(SocketRecord* record, PAL::ThreadManager& threads, PAL::Mutex* mutex, std::uint8_t* frame,
                       std::int32_t periodMilliseconds);
    ~Kel_Broadcast_Data() override;

    // Replaces the payload and keeps the message ID; the array is kept when it is large enough.
    bool SetPayload(const void* payload, std::int32_t payloadSize);
    // The frame as it is now (for tests): total length and message ID from its header.
    std::int32_t GetFrameLength();
    std::int32_t GetMessageId();
    std::size_t GetFrameCapacity() const { return m_Capacity; }

    // The sender thread's routine: one frame now, then one per period until stopped.
    static void BroadcastThread(PAL::Thread* thread);

private:
    SocketRecord* m_Record;        // not owned
    PAL::ThreadManager& m_Threads;
    PAL::Mutex* m_Mutex;
    std::uint8_t* m_Frame;         // owned
    std::size_t m_Capacity;
    std::int32_t m_Period;
};

} // namespace Network
