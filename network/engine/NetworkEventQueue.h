// The session's FIFO of events and its three ways of delivering them: polled by the user
// (mode 0), one dispatcher thread (mode 1) or one short-lived thread per event (mode 2).
// Its thread manager makes every thread, mutex, lock and condition of the session.
#pragma once

#include "core/Stopwatch.h"
#include "core/ThreadManager.h"
#include "network/engine/NetworkEvent.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <unordered_map>

namespace Network {

// Bytes the queue holds at most (frames and event records) unless the user sets its own:
// what a main thread stalled by a level load may find waiting.
constexpr std::size_t kDefaultEventQueueBytes = 32u * 1024u * 1024u;
// One source (a connection, a socket) may hold at most this part of the queue's bytes.
constexpr std::size_t kEventQueueSourceShare = 4;

class NetworkEventQueue {
public:
    using DeliverFunction = void (*)(NetworkEvent& event);

    NetworkEventQueue();
    // Stops the queue, releases the frames of events never delivered and lets the thread
    // manager end or abandon the session's remaining threads.
    ~NetworkEventQueue();
    NetworkEventQueue(const NetworkEventQueue&) = delete;
    NetworkEventQueue& operator=(const NetworkEventQueue&) = delete;

    bool Start(DeliverFunction deliver, bool threaded, std::uint32_t maximumThreads, int priority,
               std::uint32_t idleMilliseconds);
    // For engine threads: false when the queue is stopping or the thread is asked to stop,
    // and for a frame that would take the queue past its byte bound (the frame is counted
    // as dropped) unless `pastBound` allows it: a stream's frames, already read, go in.
    bool Enqueue(const NetworkEvent& event, PAL::Thread* thread, bool pastBound = false);
    // For the session's stop: appends unless the queue is stopping.
    bool Append(const NetworkEvent& event);
    // Polled delivery: lasts at least minimum ms (unless the budget is smaller), stops
    // taking events once the budget has passed. Either out pointer may be null.
    void Pump(std::uint32_t budgetMilliseconds, std::uint32_t minimumMilliseconds, std::int32_t* delivered,
              std::int32_t* remaining);
    // Ends the delivery threads (modes 1 and 2); queued events stay queued.
    void Stop();
    // Takes the front event out; false when empty.
    bool TakeFront(NetworkEvent& event, std::size_t* remaining = nullptr);

    // The byte bound; a source is read only while it and the queue have room for `bytes`
    // more (its share is a fixed part of the bound), or the queue is empty: what pushes
    // back on a stream.
    void SetByteLimit(std::size_t bytes) { m_ByteLimit.store(bytes); }
    std::size_t GetByteLimit() const { return m_ByteLimit.load(); }
    bool HasRoomFor(const void* source, std::size_t bytes);
    std::size_t GetQueuedBytes();
    // Frames refused because the queue was full.
    std::uint64_t GetDroppedFrames() const { return m_DroppedFrames.load(); }

    PAL::ThreadManager& GetThreadManager() { return m_Threads; }
    int GetMode() const { return m_Mode; }
    bool IsStopping() const { return m_Stopping; }
    std::size_t GetQueuedCount();
    DeliverFunction GetDeliverFunction() const { return m_Deliver; }
    std::uint32_t GetRunningEventThreads();

private:
    static void DispatcherThread(PAL::Thread* thread);
    static void EventThreadDispatcher(PAL::Thread* thread);
    static void EventThread(PAL::Thread* thread);
    static void EventThreadCleanup(PAL::Thread* thread);
    void SignalDispatcherEnd();
    // Takes the queue mutex for one pass of a dispatcher thread; false, with the mutex
    // released and the end signalled, once the thread is asked to stop.
    bool BeginDispatcherPass(PAL::Thread* thread);
    // Under the queue mutex: what an event costs, and its accounting in and out.
    static std::size_t CostOf(const NetworkEvent& event);
    void CountIn(const NetworkEvent& event);
    void CountOut(const NetworkEvent& event);
    // Under the queue mutex: takes the front event out (the queue is not empty).
    NetworkEvent PopFront();

    std::deque<NetworkEvent> m_Events;
    Stopwatch m_PumpStopwatch;
    int m_Mode = 0;
    bool m_Stopping = false;
    PAL::ThreadManager m_Threads;
    PAL::Mutex* m_QueueMutex = nullptr;
    PAL::Mutex* m_StopMutex = nullptr;
    PAL::Condition* m_StopCondition = nullptr;
    bool m_DispatcherEnded = false;     // guarded by the stop mutex
    PAL::Thread* m_Dispatcher = nullptr;
    DeliverFunction m_Deliver = nullptr;
    std::uint32_t m_RunningEventThreads = 0;  // guarded by the queue mutex
    std::uint32_t m_MaximumEventThreads = 0;
    std::uint32_t m_IdleMilliseconds = 0;
    // Guarded by the queue mutex: bytes held in all and by source (an event's context).
    std::size_t m_QueuedBytes = 0;
    std::unordered_map<const void*, std::size_t> m_BytesBySource;
    std::size_t m_MostEvents = 0;  // since the storage was last given back
    std::atomic<std::size_t> m_ByteLimit{kDefaultEventQueueBytes};
    std::atomic<std::uint64_t> m_DroppedFrames{0};
};

} // namespace Network
