// Event delivery. No callback ever runs while the queue mutex is held: callbacks call
// socket operations, and the input and output thread enqueues while it holds the
// socket-list lock, so holding both ways round would deadlock.
#include "network/engine/NetworkEventQueue.h"

#include "network/engine/NetworkFrame.h"

namespace Network {

namespace {

// What a per-event thread carries: its own copy of the event.
struct EventThreadData {
    // The copy shares the frame pointer with the queued event, so the queue's own entry must be
    // removed once the thread exists.
    NetworkEvent event;
    NetworkEventQueue::DeliverFunction deliver = nullptr;
    NetworkEventQueue* queue = nullptr;
};

// An emptied queue that held more events than this gives its storage back.
constexpr std::size_t kEventsKeptStored = 1024;

void Restart(Stopwatch& stopwatch) {
    stopwatch.Reset();
    stopwatch.Start();
}

} // namespace

NetworkEventQueue::NetworkEventQueue() = default;

// Stopping comes first, so no dispatcher takes events while the loop walks them. The queue owns
// the frames of whatever is left; events already popped belong to whoever took them.
NetworkEventQueue::~NetworkEventQueue() {
    Stop();
    for (NetworkEvent& event : m_Events) ReleaseFrame(event.frame);
    m_Events.clear();
}

bool NetworkEventQueue::Start(DeliverFunction deliver, bool threaded, std::uint32_t maximumThreads, int priority,
                              std::uint32_t idleMilliseconds) {
    // A non-null queue mutex marks the queue as started, so a second Start is refused. The failure
    // path below sets it back to null, which lets Start be tried again.
    if (deliver == nullptr || m_QueueMutex != nullptr) return false;
    m_QueueMutex = m_Threads.CreateMutex();
    m_StopMutex = m_Threads.CreateMutex();
    m_StopCondition = m_Threads.CreateCondition();
    if (m_QueueMutex == nullptr || m_StopMutex == nullptr || m_StopCondition == nullptr) {
        m_Threads.DestroyMutex(m_QueueMutex);
        m_Threads.DestroyMutex(m_StopMutex);
        m_Threads.DestroyCondition(m_StopCondition);
        m_QueueMutex = m_StopMutex = nullptr;
        m_StopCondition = nullptr;
        return false;
    }
    // These fields are set before the dispatcher is created, because it may read them as soon as
    // it runs.
    m_Deliver = deliver;
    m_IdleMilliseconds = idleMilliseconds;
    m_MaximumEventThreads = maximumThreads;
    m_Stopping = false;
    m_DispatcherEnded = false;
    if (!threaded) {
        m_Mode = 0;
        return true;
    }
    // With threading on, a maximum of 0 selects one dispatcher that delivers by itself; a larger
    // value caps the event threads running at once.
    m_Mode = maximumThreads == 0 ? 1 : 2;
    m_Dispatcher = m_Threads.CreateThread(m_Mode == 1 ? DispatcherThread : EventThreadDispatcher, nullptr, this,
                                          PAL::ThreadManager::GetPriorityLevel(priority), false);
    return m_Dispatcher != nullptr;
}

// The cost is worked out again when the event leaves, so frame and frameSize must not change while
// it is queued. A 100-byte frame costs sizeof(NetworkEvent) + 100; an event without a frame costs
// the record alone.
std::size_t NetworkEventQueue::CostOf(const NetworkEvent& event) {
    const bool framed = event.frame != nullptr && event.frameSize > 0;
    return sizeof(NetworkEvent) + (framed ? static_cast<std::size_t>(event.frameSize) : 0);
}

void NetworkEventQueue::CountIn(const NetworkEvent& event) {
    const std::size_t cost = CostOf(event);
    m_QueuedBytes += cost;
    // Only events with a frame count against a source. Framed events with a null context share one
    // entry.
    if (event.frame != nullptr) m_BytesBySource[event.context] += cost;
    m_Events.push_back(event);
    if (m_Events.size() > m_MostEvents) m_MostEvents = m_Events.size();
}

void NetworkEventQueue::CountOut(const NetworkEvent& event) {
    const std::size_t cost = CostOf(event);
    // Clamped so that the unsigned total stops at 0 and cannot wrap to a huge value, which would
    // shut out further frames.
    m_QueuedBytes -= cost < m_QueuedBytes ? cost : m_QueuedBytes;
    if (event.frame != nullptr) {
        const auto found = m_BytesBySource.find(event.context);
        if (found != m_BytesBySource.end()) {
            if (found->second <= cost) {
                // A source with nothing left loses its entry, so the map holds only sources with
                // frames queued and HasRoomFor reads a missing one as 0.
                m_BytesBySource.erase(found);
            } else {
                found->second -= cost;
            }
        }
    }
}

NetworkEvent NetworkEventQueue::PopFront() {
    NetworkEvent event = m_Events.front();
    m_Events.pop_front();
    CountOut(event);
    // After a flood the storage goes back: a deque keeps its blocks, the map its buckets.
    if (m_Events.empty() && m_MostEvents > kEventsKeptStored) {
        std::deque<NetworkEvent>().swap(m_Events);
        std::unordered_map<const void*, std::size_t>().swap(m_BytesBySource);
        m_MostEvents = 0;
    }
    return event;
}

// On false the queue has neither kept nor released the frame; it remains the caller's. Events
// without a frame ignore the byte bound, so a full queue still takes notices such as a close.
bool NetworkEventQueue::Enqueue(const NetworkEvent& event, PAL::Thread* thread, bool pastBound) {
    if (m_Stopping || m_QueueMutex == nullptr || thread == nullptr || thread->IsStopRequested()) return false;
    if (!m_Threads.LockMutex(m_QueueMutex)) return false;
    // Checked again under the mutex, because Stop sets its flag and asks the threads to stop while
    // holding it; the test above only saves a lock.
    bool accepted = !m_Stopping && !thread->IsStopRequested();
    if (accepted && event.frame != nullptr && !pastBound && m_QueuedBytes + CostOf(event) > m_ByteLimit.load()) {
        accepted = false;
        m_DroppedFrames.fetch_add(1);
    }
    if (accepted) CountIn(event);
    m_Threads.UnlockMutex(m_QueueMutex);
    return accepted;
}

bool NetworkEventQueue::Append(const NetworkEvent& event) {
    if (m_QueueMutex == nullptr) return false;
    m_Threads.LockMutex(m_QueueMutex);
    const bool accepted = !m_Stopping;
    // No byte bound applies here, yet the event is still counted, so the total can pass the limit.
    if (accepted) CountIn(event);
    m_Threads.UnlockMutex(m_QueueMutex);
    return accepted;
}

// Both the total and the source's share must hold after adding the bytes. With the default 32 MiB
// limit a source's share is 8 MiB: one that holds 5 MiB and asks for 4 more is refused, even if
// the queue as a whole has room.
bool NetworkEventQueue::HasRoomFor(const void* source, std::size_t bytes) {
    if (m_QueueMutex == nullptr) return true;
    const std::size_t limit = m_ByteLimit.load();
    m_Threads.LockMutex(m_QueueMutex);
    const auto found = m_BytesBySource.find(source);
    const std::size_t own = found != m_BytesBySource.end() ? found->second : 0;
    // An empty queue always has room, so a bound smaller than one read still lets frames through.
    const bool room = m_QueuedBytes == 0 ||
                      (m_QueuedBytes + bytes <= limit && own + bytes <= limit / kEventQueueSourceShare);
    m_Threads.UnlockMutex(m_QueueMutex);
    return room;
}

std::size_t NetworkEventQueue::GetQueuedBytes() {
    if (m_QueueMutex == nullptr) return m_QueuedBytes;
    m_Threads.LockMutex(m_QueueMutex);
    const std::size_t bytes = m_QueuedBytes;
    m_Threads.UnlockMutex(m_QueueMutex);
    return bytes;
}

bool NetworkEventQueue::TakeFront(NetworkEvent& event, std::size_t* remaining) {
    if (m_QueueMutex == nullptr || !m_Threads.LockMutex(m_QueueMutex)) return false;
    const bool taken = !m_Events.empty();
    if (taken) event = PopFront();
    // Counted under the same lock as the removal, so it is the number left behind the event just
    // taken; it is 0 when the queue was empty.
    if (remaining != nullptr) *remaining = m_Events.size();
    m_Threads.UnlockMutex(m_QueueMutex);
    return taken;
}

std::size_t NetworkEventQueue::GetQueuedCount() {
    if (m_QueueMutex == nullptr) return m_Events.size();
    m_Threads.LockMutex(m_QueueMutex);
    const std::size_t count = m_Events.size();
    m_Threads.UnlockMutex(m_QueueMutex);
    return count;
}

std::uint32_t NetworkEventQueue::GetRunningEventThreads() {
    if (m_QueueMutex == nullptr) return 0;
    m_Threads.LockMutex(m_QueueMutex);
    const std::uint32_t running = m_RunningEventThreads;
    m_Threads.UnlockMutex(m_QueueMutex);
    return running;
}

// Needs a successful Start, as the deliver function is called unchecked. TakeFront has released
// the mutex before each delivery, so a callback may use the queue.
void NetworkEventQueue::Pump(std::uint32_t budgetMilliseconds, std::uint32_t minimumMilliseconds,
                             std::int32_t* delivered, std::int32_t* remaining) {
    Restart(m_PumpStopwatch);
    Stopwatch idle;
    Restart(idle);
    double overshoot = 0.0;
    std::int32_t count = 0;
    std::size_t left = 0;
    for (;;) {
        NetworkEvent event;
        if (TakeFront(event, &left)) {
            m_Deliver(event);
            ++count;
        } else {
            // The minimum is looked at only when the queue is empty; waiting events are delivered
            // beyond it, up to the budget.
            if (m_PumpStopwatch.GetElapsed() >= minimumMilliseconds) break;
            // Idle until the minimum; a sleep that overran is not followed by another one.
            if (idle.GetElapsed() <= overshoot) {
                PAL::ThreadManager::Sleep(0);
            } else {
                Restart(idle);
                PAL::ThreadManager::Sleep(m_IdleMilliseconds);
                // With an idle time of 10 ms, a sleep that took 13 leaves an overshoot of 3, and
                // the next 3 ms are spent yielding with Sleep(0) before another full sleep.
                overshoot = idle.GetElapsed() - m_IdleMilliseconds;
                Restart(idle);
            }
        }
        // Tested after the work, so even a budget of 0 delivers one waiting event. It also ends
        // the idling when the budget is smaller than the minimum.
        if (m_PumpStopwatch.GetElapsed() >= budgetMilliseconds) break;
    }
    if (delivered != nullptr) *delivered = count;
    if (remaining != nullptr) *remaining = static_cast<std::int32_t>(left);
}

// Waits for the dispatcher to end, so it must be called from another thread; in mode 1 that
// excludes the callbacks, which run on the dispatcher. Event threads of mode 2 are asked to stop
// but not waited for here.
void NetworkEventQueue::Stop() {
    // In mode 0 there is no thread to end and the stopping flag stays clear, so events can still
    // be appended and pumped.
    if (m_Mode == 0 || m_Stopping || m_QueueMutex == nullptr) {
        if (m_QueueMutex != nullptr && m_Mode != 0) m_Stopping = true;
        return;
    }
    m_Threads.LockMutex(m_QueueMutex);
    m_Stopping = true;
    m_Threads.LockMutex(m_StopMutex);
    m_Threads.StopAllThreads(false);
    // Must be released before the wait: the dispatcher needs this mutex to begin the pass in which
    // it notices the stop request.
    m_Threads.UnlockMutex(m_QueueMutex);
    // The flag is tested under the stop mutex on each turn, so an end signalled before the wait is
    // not missed and a wake-up without an end just waits again.
    while (m_Dispatcher != nullptr && !m_DispatcherEnded) {
        m_Threads.WaitCondition(m_StopCondition, m_StopMutex);
    }
    m_Threads.UnlockMutex(m_StopMutex);
    m_Dispatcher = nullptr;
}

void NetworkEventQueue::SignalDispatcherEnd() {
    m_Threads.LockMutex(m_StopMutex);
    m_DispatcherEnded = true;
    m_Threads.SignalCondition(m_StopCondition, false);
    m_Threads.UnlockMutex(m_StopMutex);
}

bool NetworkEventQueue::BeginDispatcherPass(PAL::Thread* thread) {
    while (!m_Threads.LockMutex(m_QueueMutex)) {
    }
    if (thread->IsStopRequested()) {
        m_Threads.UnlockMutex(m_QueueMutex);
        // Signalled after the queue mutex is released and as the last use of the queue, because
        // Stop may return as soon as the flag is set. The dispatcher must return at once on false.
        SignalDispatcherEnd();
        return false;
    }
    return true;
}

void NetworkEventQueue::DispatcherThread(PAL::Thread* thread) {
    NetworkEventQueue* queue = static_cast<NetworkEventQueue*>(thread->GetData());
    for (;;) {
        if (!queue->BeginDispatcherPass(thread)) return;
        if (!queue->m_Events.empty()) {
            // Popped under the mutex and delivered after it is released. One thread does all
            // deliveries, so events arrive in queue order, and a slow callback delays those behind
            // it.
            NetworkEvent event = queue->PopFront();
            queue->m_Threads.UnlockMutex(queue->m_QueueMutex);
            queue->m_Deliver(event);
        } else {
            queue->m_Threads.UnlockMutex(queue->m_QueueMutex);
            PAL::ThreadManager::Sleep(queue->m_IdleMilliseconds, thread);
        }
    }
}

void NetworkEventQueue::EventThreadDispatcher(PAL::Thread* thread) {
    NetworkEventQueue* queue = static_cast<NetworkEventQueue*>(thread->GetData());
    for (;;) {
        if (!queue->BeginDispatcherPass(thread)) return;
        // At the cap, events wait in the queue, where their bytes still count against the limit.
        // With a cap above 1, callbacks may overlap and finish out of order.
        if (queue->m_RunningEventThreads >= queue->m_MaximumEventThreads || queue->m_Events.empty()) {
            queue->m_Threads.UnlockMutex(queue->m_QueueMutex);
            PAL::ThreadManager::Sleep(queue->m_IdleMilliseconds, thread);
            continue;
        }
        EventThreadData* data = new EventThreadData;
        data->event = queue->m_Events.front();
        data->deliver = queue->m_Deliver;
        data->queue = queue;
        // The mutex is held from here until the event is popped, so a worker that finishes at once
        // cannot lower the count in its cleanup before this pass is done.
        ++queue->m_RunningEventThreads;
        PAL::Thread* worker = queue->m_Threads.CreateThread(EventThread, EventThreadCleanup, data, 0, true);
        if (worker == nullptr) {
            // The event stays at the front and is tried again; nothing stays counted.
            --queue->m_RunningEventThreads;
            delete data;
            queue->m_Threads.UnlockMutex(queue->m_QueueMutex);
            PAL::ThreadManager::Sleep(queue->m_IdleMilliseconds, thread);
            continue;
        }
        // The returned copy is dropped on purpose: the worker's data already carries the same
        // frame pointer and is now its only holder.
        queue->PopFront();
        queue->m_Threads.ReleaseThread(worker);
        queue->m_Threads.UnlockMutex(queue->m_QueueMutex);
    }
}

// Runs without the queue mutex. The data is left for EventThreadCleanup to delete.
void NetworkEventQueue::EventThread(PAL::Thread* thread) {
    EventThreadData* data = static_cast<EventThreadData*>(thread->GetData());
    data->deliver(data->event);
}

void NetworkEventQueue::EventThreadCleanup(PAL::Thread* thread) {
    EventThreadData* data = static_cast<EventThreadData*>(thread->GetData());
    if (data == nullptr) return;
    // After a stop request the worker leaves the queue alone, since it may be on its way to
    // destruction; the running count is then no longer kept up.
    if (!thread->IsStopRequested()) {
        NetworkEventQueue* queue = data->queue;
        queue->m_Threads.LockMutex(queue->m_QueueMutex);
        --queue->m_RunningEventThreads;
        queue->m_Threads.UnlockMutex(queue->m_QueueMutex);
    }
    delete data;
}

} // namespace Network
