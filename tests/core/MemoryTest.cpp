// The pooled allocator, the class-scope and global operators, and the allocator mutex.
#include "TestClasses.h"

#include "core/AddressSanitizer.h"
#include "core/AllocatorMutex.h"
#include "core/Clock.h"
#include "core/Memory.h"
#include "core/String.h"

#include <gtest/gtest.h>

#include <linux/membarrier.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <cstring>
#include <thread>
#include <vector>

#if CORE_ADDRESS_SANITIZER
// Let an impossible request come back as null so the operators can throw.
extern "C" const char* __asan_default_options() { return "allocator_may_return_null=1"; }
#endif

namespace {

using Core::PoolAllocator;

std::ptrdiff_t Distance(void* a, void* b) {
    return reinterpret_cast<std::uint8_t*>(b) - reinterpret_cast<std::uint8_t*>(a);
}

// Sizes no other test or engine code uses, so each starts with a fresh size class.
TEST(PoolAllocator, SmallRequestsGetPointerSizedBlocksInTheirOwnClasses) {
    PoolAllocator* pool = PoolAllocator::GetInstance();
    EXPECT_EQ(PoolAllocator::GetBlockSize(0), sizeof(void*));
    EXPECT_EQ(PoolAllocator::GetBlockSize(3), sizeof(void*));
    EXPECT_EQ(PoolAllocator::GetBlockSize(13), 13u);

    for (std::size_t size : {std::size_t(0), std::size_t(1), std::size_t(2), std::size_t(3)}) {
        SCOPED_TRACE(size);
        const std::size_t chunksBefore = pool->GetChunkCount(size);
        void* first = pool->Allocate(size);
        void* second = pool->Allocate(size);
        ASSERT_NE(first, nullptr);
        if (chunksBefore == 0) {
            EXPECT_EQ(pool->GetChunkCount(size), 1u);
            EXPECT_EQ(Distance(first, second), static_cast<std::ptrdiff_t>(sizeof(void*)));
        }
        pool->Free(second, size);
        pool->Free(first, size);
    }
    // Exact sizes, no rounding: 13 and 14 bytes are different classes.
    void* thirteen = pool->Allocate(13);
    void* thirteenNext = pool->Allocate(13);
    void* fourteen = pool->Allocate(14);
    EXPECT_EQ(Distance(thirteen, thirteenNext), 13);
    EXPECT_EQ(pool->GetChunkCount(14), 1u);
    std::memset(thirteen, 0xAB, 13);  // odd-sized blocks are fully usable
    pool->Free(fourteen, 14);
    pool->Free(thirteenNext, 13);
    pool->Free(thirteen, 13);
}

TEST(PoolAllocator, LargestPooledSizeAndMallocBeyond) {
    PoolAllocator* pool = PoolAllocator::GetInstance();
    void* pooled = pool->Allocate(4095);
    EXPECT_EQ(pool->GetChunkCount(4095), 1u);
    void* large = pool->Allocate(4096);
    ASSERT_NE(large, nullptr);
    EXPECT_EQ(pool->GetChunkCount(4096), 0u);
    std::memset(large, 1, 4096);
    pool->Free(large, 4096);  // back to free(): AddressSanitizer reports it otherwise
    pool->Free(pooled, 4095);
    pool->Free(nullptr, 40);
}

TEST(PoolAllocator, The257thBlockAddsExactlyOneChunkAndTheLastFreedIsReusedFirst) {
    constexpr std::size_t kSize = 57;  // small enough for 256 blocks a chunk
    PoolAllocator* pool = PoolAllocator::GetInstance();
    std::vector<void*> blocks;
    for (int i = 0; i < 256; ++i) blocks.push_back(pool->Allocate(kSize));
    EXPECT_EQ(pool->GetChunkCount(kSize), 1u);
    EXPECT_EQ(pool->GetFreeBlockCount(kSize), 0u);
    EXPECT_EQ(Distance(blocks[0], blocks[1]), static_cast<std::ptrdiff_t>(kSize));  // address order

    blocks.push_back(pool->Allocate(kSize));
    EXPECT_EQ(pool->GetChunkCount(kSize), 2u);
    EXPECT_EQ(pool->GetFreeBlockCount(kSize), 255u);

    pool->Free(blocks[10], kSize);
    pool->Free(blocks[20], kSize);
    EXPECT_EQ(pool->Allocate(kSize), blocks[20]);
    EXPECT_EQ(pool->Allocate(kSize), blocks[10]);
    for (void* block : blocks) pool->Free(block, kSize);
    EXPECT_EQ(pool->GetChunkCount(kSize), 2u);  // chunks are kept until exit
}

TEST(PoolAllocator, LargeBlocksComeFewerToAChunk) {
    constexpr std::size_t kSize = 2999;  // five to a 16 KiB chunk
    PoolAllocator* pool = PoolAllocator::GetInstance();
    ASSERT_EQ(PoolAllocator::GetBlocksPerChunk(kSize), 5u);
    const std::size_t heldBefore = pool->GetHeldBytes();
    std::vector<void*> blocks;
    for (int i = 0; i < 5; ++i) blocks.push_back(pool->Allocate(kSize));
    EXPECT_EQ(pool->GetChunkCount(kSize), 1u);
    EXPECT_EQ(pool->GetHeldBytes() - heldBefore, 5u * kSize);
    blocks.push_back(pool->Allocate(kSize));
    EXPECT_EQ(pool->GetChunkCount(kSize), 2u);
    EXPECT_EQ(pool->GetFreeBlockCount(kSize), 4u);
    for (void* block : blocks) pool->Free(block, kSize);
    EXPECT_EQ(pool->GetFreeBlockCount(kSize), 10u);
}

TEST(PoolAllocator, TextsOfEveryLengthLeaveTheHeldMemoryBounded) {
    // Each length is a size class of its own that keeps its chunk until exit: a peer or
    // a saved game that sends a name of every length must not make the pool hold
    // gigabytes.
    PoolAllocator* pool = PoolAllocator::GetInstance();
    const std::size_t heldBefore = pool->GetHeldBytes();
    for (std::size_t length = 1; length < PoolAllocator::kSizeClassCount; ++length) {
        Core::String text;
        text.assign(length, 'n');
        ASSERT_EQ(text.size(), length);
    }
    const std::size_t held = pool->GetHeldBytes() - heldBefore;
    EXPECT_GT(held, 32u << 20);  // the texts did go through the pool
    EXPECT_LE(held, PoolAllocator::kSizeClassCount * PoolAllocator::kChunkBytes);
}

TEST(ClassOperators, TaggedAndUntaggedFormsShareTheFreeListOfTheClassSize) {
    CoreTest::Node* untagged = new CoreTest::Node();
    void* address = untagged;
    delete untagged;
    CoreTest::Node* tagged = new ("MemoryTest", 1) CoreTest::Node();
    EXPECT_EQ(static_cast<void*>(tagged), address);
    delete tagged;
}

TEST(Operators, ImpossibleRequestsThrowBadAllocation) {
    const std::size_t huge = static_cast<std::size_t>(-1) / 2;
    for (int form = 0; form < 3; ++form) {
        SCOPED_TRACE(form);
        try {
            if (form == 0) Core::Base::operator new(huge);
            if (form == 1) (void)::operator new(huge);
            if (form == 2) (void)::operator new(huge, "MemoryTest", 2);
            ADD_FAILURE() << "no exception";
        } catch (const std::bad_alloc& failure) {
            EXPECT_STREQ(failure.what(), "bad allocation");
        }
    }
    EXPECT_EQ(::operator new(huge, std::nothrow), nullptr);
}

TEST(ContainerAllocator, StringsAndVectorsLiveInThePool) {
    constexpr std::size_t kCount = 1234;  // 1234 bytes: a size class of its own
    PoolAllocator* pool = PoolAllocator::GetInstance();
    const std::size_t freeBefore = pool->GetFreeBlockCount(kCount);
    const std::size_t chunksBefore = pool->GetChunkCount(kCount);
    {
        Core::CharVector bytes;
        bytes.reserve(kCount);
        EXPECT_EQ(pool->GetChunkCount(kCount), chunksBefore == 0 ? 1u : chunksBefore);
    }
    EXPECT_EQ(pool->GetFreeBlockCount(kCount), chunksBefore == 0 ? PoolAllocator::GetBlocksPerChunk(kCount) : freeBefore);
}

#if CORE_ADDRESS_SANITIZER
TEST(PoolAllocatorDeathTest, UseOfAReleasedEngineObjectIsReported) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(
        {
            CoreTest::Node* node = new CoreTest::Node();
            node->m_Value = 1;
            // The field's address is taken while the object lives: naming a member of a
            // dead object is reported by the undefined-behaviour checker before the write
            // reaches the poisoned block.
            volatile std::int32_t* value = &node->m_Value;
            delete node;
            *value = 2;
        },
        "use-after-poison");
}
#endif

TEST(AllocatorMutex, ExistsOnlyWhileTheCoreIsStartedAndSerialisesTheOperators) {
    ASSERT_EQ(Core::GetAllocatorMutex(), nullptr);
    Core::CoreScope scope;
    ASSERT_NE(Core::GetAllocatorMutex(), nullptr);

    // One thread through the global operators, one through the class-scope ones. Both
    // allocations are observable (an escaping block, an engine class's own operators),
    // so an optimised build cannot drop them and skip the lock.
    std::atomic<bool> go{false};
    std::atomic<int> allocated{0};
    std::thread global([&] {
        while (!go.load()) std::this_thread::yield();
        CoreTest::UseGlobalOperators();
        ++allocated;
    });
    std::thread pooled([&] {
        while (!go.load()) std::this_thread::yield();
        delete new CoreTest::Node();
        ++allocated;
    });
    int early = 0;
    {
        Core::AllocatorLock lock;  // nothing in this block may allocate
        EXPECT_TRUE(Core::GetAllocatorMutex()->IsLocked());
        go = true;
        // Time for an unserialised operator to get through. A slow machine can only make
        // this miss a fault, never fail a correct lock: the count stays 0 while it is held.
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        early = allocated.load();
    }
    global.join();
    pooled.join();
    EXPECT_EQ(early, 0);
    EXPECT_EQ(allocated.load(), 2);
    EXPECT_FALSE(Core::GetAllocatorMutex()->IsLocked());
}

TEST(AllocatorMutex, ContendedPoolUseNeverHandsOneBlockToTwoThreads) {
    // Each thread stamps its blocks and checks the stamps before giving them back: a block
    // handed out twice, or a free list torn by two threads at once, shows as a changed
    // stamp (or as a pool error under AddressSanitizer).
    constexpr std::size_t kSize = 1771;  // a size class of this test's own
    constexpr int kThreads = 4;
    constexpr int kRounds = 3000;
    Core::CoreScope scope;
    std::atomic<int> corrupted{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            void* blocks[8];
            for (int round = 0; round < kRounds; ++round) {
                for (void*& block : blocks) {
                    block = Core::LockedPoolAllocate(kSize);
                    std::memset(block, t + 1, kSize);
                }
                for (void* block : blocks) {
                    const unsigned char* bytes = static_cast<const unsigned char*>(block);
                    if (bytes[0] != t + 1 || bytes[kSize - 1] != t + 1) ++corrupted;
                    Core::LockedPoolFree(block, kSize);
                }
            }
        });
    }
    for (std::thread& thread : threads) thread.join();
    EXPECT_EQ(corrupted.load(), 0);
    // Every block is back on the free list.
    PoolAllocator* pool = PoolAllocator::GetInstance();
    EXPECT_EQ(pool->GetFreeBlockCount(kSize), pool->GetChunkCount(kSize) * PoolAllocator::GetBlocksPerChunk(kSize));
}

TEST(AllocatorMutex, StartingThreadAndOthersNeverShareTheLock) {
    // The thread that starts the core (this one) takes the lock by another path than the
    // others, so both paths run here at once. Inside the lock each thread bumps a plain
    // counter and stamps a shared record, then checks the stamp: two threads inside at
    // once lose increments or see each other's stamps. Pool blocks stamped outside the
    // lock catch a block handed out twice.
    constexpr std::size_t kSize = 1783;  // a size class of this test's own
    constexpr int kOthers = 3;
    constexpr int kRounds = 4000;
    constexpr int kBlocks = 4;
    constexpr std::size_t kRecord = 64;
    Core::CoreScope scope;

    // Where the system has the expedited barrier the starting thread must get the cheap
    // path, or this test would only exercise the plain futex mutex.
    const long barriers = syscall(SYS_membarrier, MEMBARRIER_CMD_QUERY, 0, 0);
    const bool hasBarrier = barriers >= 0 && (barriers & MEMBARRIER_CMD_PRIVATE_EXPEDITED) != 0;
    EXPECT_EQ(Core::GetAllocatorMutex()->IsFavouringAThread(), hasBarrier);

    long counter = 0;  // deliberately not atomic: only the lock protects it
    unsigned char record[kRecord] = {};
    std::atomic<int> violations{0};
    std::atomic<int> ready{0};
    auto work = [&](int id) {
        const unsigned char stamp = static_cast<unsigned char>(id + 1);
        ++ready;
        while (ready.load() != kOthers + 1) std::this_thread::yield();
        void* blocks[kBlocks];
        for (int round = 0; round < kRounds; ++round) {
            for (void*& block : blocks) {
                block = Core::LockedPoolAllocate(kSize);
                std::memset(block, stamp, kSize);
            }
            {
                Core::AllocatorLock lock;
                // Several passes keep each thread inside long enough for an overlap to show.
                volatile unsigned char* shared = record;
                const long before = counter;
                for (int pass = 0; pass < 8; ++pass) {
                    for (std::size_t i = 0; i < kRecord; ++i) shared[i] = stamp;
                    for (std::size_t i = 0; i < kRecord; ++i)
                        if (shared[i] != stamp) ++violations;
                }
                counter = before + 1;
            }
            for (void* block : blocks) {
                const unsigned char* bytes = static_cast<const unsigned char*>(block);
                if (bytes[0] != stamp || bytes[kSize / 2] != stamp || bytes[kSize - 1] != stamp) ++violations;
                Core::LockedPoolFree(block, kSize);
            }
        }
    };
    std::vector<std::thread> others;
    for (int t = 1; t <= kOthers; ++t) others.emplace_back(work, t);
    work(0);
    for (std::thread& thread : others) thread.join();

    EXPECT_EQ(violations.load(), 0);
    EXPECT_EQ(counter, long(kOthers + 1) * kRounds);
    EXPECT_FALSE(Core::GetAllocatorMutex()->IsLocked());
    PoolAllocator* pool = PoolAllocator::GetInstance();
    EXPECT_EQ(pool->GetFreeBlockCount(kSize), pool->GetChunkCount(kSize) * PoolAllocator::GetBlocksPerChunk(kSize));
}

} // namespace
