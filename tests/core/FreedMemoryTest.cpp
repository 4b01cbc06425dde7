// ReturnFreedMemory hands freed heap pages back: a level's end must shrink what the
// process keeps resident, in the build the game ships as much as in the tests.
#include "core/AddressSanitizer.h"
#include "core/FreedMemory.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <fstream>
#include <vector>

namespace {

#if defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define FREED_MEMORY_TEST_TSAN 1
#endif
#endif

// Unused where the sanitizers' allocators skip the test.
[[maybe_unused]] double ResidentMegabytes() {
    std::ifstream statm("/proc/self/statm");
    double totalPages = 0.0;
    double residentPages = 0.0;
    if (!(statm >> totalPages >> residentPages)) return 0.0;
    return residentPages * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

TEST(FreedMemoryTest, FreedPagesInsideTheHeapLeaveTheResidentSet) {
#if CORE_ADDRESS_SANITIZER || defined(FREED_MEMORY_TEST_TSAN)
    GTEST_SKIP() << "the sanitizers' allocators keep their own pages; the release phase checks this";
#else
    // Small blocks come from the heap, not from mappings of their own; the last one stays
    // allocated above the rest, so free() alone cannot give the freed ones back by
    // lowering the top of the heap.
    constexpr size_t kBlockBytes = 16 * 1024;
    constexpr size_t kBlocks = 4096; // 64 MiB
    std::vector<char*> blocks;
    blocks.reserve(kBlocks);
    for (size_t i = 0; i < kBlocks; ++i) {
        char* block = static_cast<char*>(std::malloc(kBlockBytes));
        ASSERT_NE(block, nullptr);
        for (size_t at = 0; at < kBlockBytes; at += 512) block[at] = static_cast<char>(at + i);
        blocks.push_back(block);
    }
    for (size_t i = 0; i + 1 < kBlocks; ++i) std::free(blocks[i]);
    const double before = ResidentMegabytes();

    Core::ReturnFreedMemory();

    const double after = ResidentMegabytes();
    std::free(blocks.back());
    EXPECT_GT(before - after, 32.0) << "resident " << before << " MB before, " << after << " MB after";
#endif
}

} // namespace
