// With the heap tuned for levels, a level's freed textures leave the resident set the
// moment they are freed, with no trimming of the heap; and the megabyte blocks play frees
// and takes again come back from the heap already resident.
#include "core/AddressSanitizer.h"
#include "platform/HeapTuning.h"

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <vector>

namespace {

#if defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define HEAP_TUNING_TEST_TSAN 1
#endif
#endif

#if CORE_ADDRESS_SANITIZER || defined(HEAP_TUNING_TEST_TSAN)
#define HEAP_TUNING_TEST_SKIP() \
    GTEST_SKIP() << "the sanitizers' allocators keep their own pages; the release phase checks this"
#else
#define HEAP_TUNING_TEST_SKIP() (void)0
#endif

[[maybe_unused]] double ResidentMegabytes() {
    std::ifstream statm("/proc/self/statm");
    double totalPages = 0.0;
    double residentPages = 0.0;
    if (!(statm >> totalPages >> residentPages)) return 0.0;
    return residentPages * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

[[maybe_unused]] long PageFaults() {
    struct rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_minflt;
}

char* TouchedBlock(std::size_t bytes) {
    char* block = static_cast<char*>(std::malloc(bytes));
    if (block != nullptr) std::memset(block, 1, bytes);
    return block;
}

TEST(HeapTuningTest, FreedLargeBlocksBetweenSmallOnesLeaveTheResidentSetAtOnce) {
    HEAP_TUNING_TEST_SKIP();
    PAL::TuneHeapForLevels();
    // A large block freed first: left to itself the allocator would take this as the
    // size of blocks to keep in the heap from now on.
    std::free(TouchedBlock(4 * PAL::kLargeBlockBytes));
    constexpr int kTextures = 16;
    std::vector<char*> textures;
    std::vector<char*> smallBlocks;
    for (int i = 0; i < kTextures; ++i) {
        textures.push_back(TouchedBlock(2 * PAL::kLargeBlockBytes));
        // What stays allocated between the textures (the scene's nodes, scripts).
        smallBlocks.push_back(TouchedBlock(16 * 1024));
        ASSERT_NE(textures.back(), nullptr);
        ASSERT_NE(smallBlocks.back(), nullptr);
    }
    const double before = ResidentMegabytes();
    for (char* texture : textures) std::free(texture);
    const double after = ResidentMegabytes();
    for (char* block : smallBlocks) std::free(block);
    EXPECT_GT(before - after, 48.0) << "resident " << before << " MB before the textures were freed, " << after
                                    << " MB after";
}

TEST(HeapTuningTest, AMegabyteBlockFreedAndTakenAgainFaultsNoPagesIn) {
    HEAP_TUNING_TEST_SKIP();
    PAL::TuneHeapForLevels();
    constexpr std::size_t kUploadBytes = 1024 * 1024 + 4096;
    char* upload = TouchedBlock(kUploadBytes);
    char* above = TouchedBlock(16 * 1024);
    ASSERT_NE(upload, nullptr);
    ASSERT_NE(above, nullptr);
    std::free(upload);
    const long faultsBefore = PageFaults();
    char* again = TouchedBlock(kUploadBytes);
    const long faults = PageFaults() - faultsBefore;
    ASSERT_NE(again, nullptr);
    std::free(again);
    std::free(above);
    // A block mapped afresh faults in all its 257 pages.
    EXPECT_LT(faults, 16) << faults << " pages faulted in taking the freed megabyte again";
}

} // namespace
