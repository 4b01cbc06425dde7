// Event delivery: frame ownership, the polled pump's order and timing, and the two
// threaded modes.
#include "network/engine/NetworkEventQueue.h"
#include "network/engine/NetworkFrame.h"

#include "core/Stopwatch.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <mutex>
#include <thread>
#include <vector>

namespace {

std::vector<std::int32_t> g_Delivered;
std::mutex g_DeliveredMutex;
bool g_KeepFrames = false;

bool Record(Network::NetworkEvent* event) {
    std::lock_guard<std::mutex> lock(g_DeliveredMutex);
    g_Delivered.push_back(event->socketId);
    return !g_KeepFrames;
}

Network::NetworkEvent DataEvent(std::int32_t socketId, const char* payload) {
    Network::NetworkEvent event;
    event.callback = Record;
    event.code = Network::kEventData;
    event.socketId = socketId;
    event.SetFrame(Network::BuildFrame(40 + socketId, payload, static_cast<std::int32_t>(std::strlen(payload))));
    return event;
}

// Engine threads enqueue with their thread record; the tests lend one of a manager.
class QueueTest : public ::testing::Test {
protected:
    void SetUp() override {
        g_Delivered.clear();
        g_KeepFrames = false;
        m_Producer = m_Threads.CreateThread([](PAL::Thread* thread) {
            while (thread->IsRunning()) PAL::ThreadManager::Sleep(1);
        }, nullptr, nullptr, 0, true);
        ASSERT_NE(m_Producer, nullptr);
    }
    void TearDown() override {
        m_Threads.StopThread(m_Producer);
        m_Threads.WaitForThread(m_Producer, 1000);
    }

    PAL::ThreadManager m_Threads;
    PAL::Thread* m_Producer = nullptr;
};

TEST_F(QueueTest, DispatchKeepsOrReleasesTheFrame) {
    Network::NetworkEvent kept = DataEvent(1, "keep");
    std::uint8_t* frame = kept.frame;
    g_KeepFrames = true;
    Network::DispatchEvent(kept);
    EXPECT_EQ(kept.frame, frame);
    EXPECT_EQ(kept.frameSize, 12);
    EXPECT_EQ(kept.payload, frame + 8);
    EXPECT_EQ(kept.payloadSize, 4);
    EXPECT_EQ(kept.messageId, 41);
    Network::ReleaseFrame(kept.frame);

    g_KeepFrames = false;
    Network::NetworkEvent handedBack = DataEvent(2, "back");
    Network::DispatchEvent(handedBack);
    EXPECT_EQ(handedBack.frame, nullptr);
    EXPECT_EQ(handedBack.payload, nullptr);
    EXPECT_EQ(handedBack.payloadSize, 0);

    // Without a callback the frame is released (the leak checker would see it otherwise).
    Network::NetworkEvent orphan = DataEvent(3, "none");
    orphan.callback = nullptr;
    Network::DispatchEvent(orphan);
    EXPECT_EQ(orphan.frame, nullptr);
    EXPECT_EQ(g_Delivered, (std::vector<std::int32_t>{1, 2}));
}

TEST_F(QueueTest, PumpDeliversInOrderWithinItsBudget) {
    Network::NetworkEventQueue queue;
    ASSERT_TRUE(queue.Start(Network::DispatchEvent, false, 0, 0, 0));
    EXPECT_EQ(queue.GetMode(), 0);
    for (int i = 0; i < 5; ++i) ASSERT_TRUE(queue.Enqueue(DataEvent(i, "x"), m_Producer));

    std::int32_t delivered = -1;
    std::int32_t remaining = -1;
    // Budget 0: one event at most.
    queue.Pump(0, 0, &delivered, &remaining);
    EXPECT_EQ(delivered, 1);
    EXPECT_EQ(remaining, 4);
    queue.Pump(100, 0, &delivered, &remaining);
    EXPECT_EQ(delivered, 4);
    EXPECT_EQ(remaining, 0);
    EXPECT_EQ(g_Delivered, (std::vector<std::int32_t>{0, 1, 2, 3, 4}));

    // An empty queue is pumped for the minimum time, not the budget: a 60 s budget it sat
    // out would show whatever the machine's speed (the whole case took 11 ms under the
    // thread checker on 2 busy cores).
    Stopwatch clock;
    clock.Start();
    queue.Pump(60000, 3, &delivered, &remaining);
    const double elapsed = clock.GetElapsed();
    EXPECT_EQ(delivered, 0);
    EXPECT_GE(elapsed, 3.0);
    EXPECT_LT(elapsed, 30000.0);

    // Stop does nothing in mode 0: events stay for the session's own drain.
    ASSERT_TRUE(queue.Enqueue(DataEvent(9, "y"), m_Producer));
    queue.Stop();
    EXPECT_EQ(queue.GetQueuedCount(), 1u);
}

TEST_F(QueueTest, EnqueueRefusesAThreadAskedToStop) {
    Network::NetworkEventQueue queue;
    ASSERT_TRUE(queue.Start(Network::DispatchEvent, false, 0, 0, 0));
    Network::NetworkEvent anonymous = DataEvent(1, "no thread");
    EXPECT_FALSE(queue.Enqueue(anonymous, nullptr));
    Network::ReleaseFrame(anonymous.frame);
    m_Threads.StopThread(m_Producer);
    Network::NetworkEvent event = DataEvent(2, "refused");
    EXPECT_FALSE(queue.Enqueue(event, m_Producer));
    Network::ReleaseFrame(event.frame);
    EXPECT_FALSE(Network::NetworkEventQueue().Start(nullptr, false, 0, 0, 0));
}

TEST_F(QueueTest, DispatcherThreadDeliversOffTheCallingThread) {
    static std::atomic<int> s_Count{0};
    static std::thread::id s_Thread;
    s_Count = 0;
    Network::NetworkEventQueue queue;
    ASSERT_TRUE(queue.Start(
        [](Network::NetworkEvent& event) {
            s_Thread = std::this_thread::get_id();
            Network::DispatchEvent(event);
            ++s_Count;
        },
        true, 0, 0, 1));
    EXPECT_EQ(queue.GetMode(), 1);
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(queue.Enqueue(DataEvent(i, "x"), m_Producer));
    Stopwatch clock;
    clock.Start();
    // The bound only ends a wait for deliveries that never come (they took milliseconds).
    while (s_Count.load() < 3 && clock.GetElapsed() < 30000) PAL::ThreadManager::Sleep(1);
    EXPECT_EQ(s_Count.load(), 3);
    EXPECT_NE(s_Thread, std::this_thread::get_id());
    EXPECT_EQ(g_Delivered, (std::vector<std::int32_t>{0, 1, 2}));
    queue.Stop();
    EXPECT_TRUE(queue.IsStopping());
    Network::NetworkEvent late = DataEvent(7, "late");
    EXPECT_FALSE(queue.Enqueue(late, m_Producer));
    Network::ReleaseFrame(late.frame);
}

TEST_F(QueueTest, ThreadPerEventRunsAtMostTheMaximumAtOnce) {
    static std::atomic<int> s_Running{0};
    static std::atomic<int> s_Peak{0};
    static std::atomic<int> s_Done{0};
    s_Running = 0;
    s_Peak = 0;
    s_Done = 0;
    Network::NetworkEventQueue queue;
    ASSERT_TRUE(queue.Start(
        [](Network::NetworkEvent& event) {
            const int now = ++s_Running;
            int peak = s_Peak.load();
            while (now > peak && !s_Peak.compare_exchange_weak(peak, now)) {
            }
            PAL::ThreadManager::Sleep(20);
            Network::DispatchEvent(event);
            --s_Running;
            ++s_Done;
        },
        true, 2, 0, 1));
    EXPECT_EQ(queue.GetMode(), 2);
    for (int i = 0; i < 5; ++i) ASSERT_TRUE(queue.Enqueue(DataEvent(i, "x"), m_Producer));
    Stopwatch clock;
    clock.Start();
    // Five 20 ms events two at a time; the bound only ends a wait for ones that never come.
    while (s_Done.load() < 5 && clock.GetElapsed() < 30000) PAL::ThreadManager::Sleep(1);
    EXPECT_EQ(s_Done.load(), 5);
    EXPECT_LE(s_Peak.load(), 2);
    EXPECT_GE(s_Peak.load(), 1);
    queue.Stop();
}

} // namespace
