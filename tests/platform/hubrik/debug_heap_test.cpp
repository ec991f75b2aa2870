#include "hubrik.h"
#include "support/fatal_trap.h"
#include "support/log_capture.h"

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <unistd.h>

#include <atomic>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <thread>
#include <vector>

TEST(DebugHeap, BlocksAreZeroedCountedAndReleased)
{
    size_t blocks = zvHeapBlocks(), bytes = zvHeapBytes();
    auto* p = static_cast<unsigned char*>(ZV_MALLOC(100));
    for (int i = 0; i < 100; ++i)
        ASSERT_EQ(0, p[i]);
    EXPECT_EQ(blocks + 1, zvHeapBlocks());
    EXPECT_EQ(bytes + 100, zvHeapBytes());
    EXPECT_EQ(0u, reinterpret_cast<uintptr_t>(p) % alignof(std::max_align_t));
    ZV_FREE(p);
    EXPECT_EQ(blocks, zvHeapBlocks());
    EXPECT_EQ(bytes, zvHeapBytes());
}

// The uncleared block is recorded like a cleared one: counted, reported, freed once, its size
// checked; only its contents are left as they are.
TEST(DebugHeap, UnclearedBlocksAreCountedReleasedAndChecked)
{
    size_t blocks = zvHeapBlocks(), bytes = zvHeapBytes();
    void* p = ZV_MALLOC_UNCLEARED(100);
    void* empty = ZV_MALLOC_UNCLEARED(0);
    EXPECT_NE(nullptr, empty);
    EXPECT_NE(p, empty);
    EXPECT_EQ(blocks + 2, zvHeapBlocks());
    EXPECT_EQ(bytes + 100, zvHeapBytes());
    EXPECT_EQ(0u, reinterpret_cast<uintptr_t>(p) % alignof(std::max_align_t));
    std::memset(p, 0x5A, 100); // all of it is the caller's
    ZV_FREE(p);
    ZV_FREE(empty);
    EXPECT_EQ(blocks, zvHeapBlocks());
    EXPECT_EQ(bytes, zvHeapBytes());
    FatalTrap trap;
    EXPECT_THROW(ZV_FREE(p), ZvFatal);
    EXPECT_FATAL(ZV_MALLOC_UNCLEARED(-1), "__malloc_debug: negative size [-1] !");
}

TEST(DebugHeap, ZeroSizeGivesADistinctBlock)
{
    void* a = ZV_MALLOC(0);
    void* b = ZV_MALLOC(0);
    EXPECT_NE(nullptr, a);
    EXPECT_NE(a, b);
    ZV_FREE(a);
    ZV_FREE(b);
}

TEST(DebugHeap, BadFreesAndSizesAreFatal)
{
    void* p = ZV_MALLOC(8);
    ZV_FREE(p);
    FatalTrap trap;
    EXPECT_THROW(ZV_FREE(p), ZvFatal); // twice
    int local = 0;
    EXPECT_THROW(ZV_FREE(&local), ZvFatal); // foreign
    EXPECT_FATAL(ZV_MALLOC(-1), "__malloc_debug: negative size [-1] !");
    ZV_FREE(nullptr); // allowed
}

TEST(DebugHeap, HeapAndLogTakeCallsFromManyThreads)
{
    // Each thread logs lines naming itself and keeps a few blocks alive while allocating more;
    // every line must arrive whole, with the position its own thread set, and every block return.
    struct Tally
    {
        std::atomic<int> lines{0}, torn{0};
    } tally;
    const int id = zvAddLogSink(
        [](void* user, const char* text, const char* file, int line)
        {
            auto* t = static_cast<Tally*>(user);
            int thread = -1, n = -1;
            if (std::sscanf(text, "thread %d line %d", &thread, &n) != 2)
                return;
            t->lines++;
            if (line != 1000 + thread || std::strcmp(file, "threads.cpp") != 0)
                t->torn++;
        },
        &tally);
    const size_t blocks = zvHeapBlocks(), bytes = zvHeapBytes();
    constexpr int kThreads = 8, kRounds = 500;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back(
            [t]
            {
                void* keep[4] = {};
                for (int i = 0; i < kRounds; ++i)
                {
                    ZV_FREE(keep[i % 4]);
                    keep[i % 4] = ZV_MALLOC(16 + (i * 7 + t) % 200);
                    __zv__debug__line_set__(1000 + t);
                    __zv__debug__file_set__("threads.cpp");
                    __zvLogger("thread %d line %d", t, i);
                }
                for (void* p : keep)
                    ZV_FREE(p);
            });
    for (std::thread& th : threads)
        th.join();
    zvRemoveLogSink(id);
    EXPECT_EQ(kThreads * kRounds, tally.lines.load());
    EXPECT_EQ(0, tally.torn.load());
    EXPECT_EQ(blocks, zvHeapBlocks());
    EXPECT_EQ(bytes, zvHeapBytes());
}

TEST(DebugHeap, SizesBeyondTheHeapsIntAreFatalNeverCut)
{
    // 2^32 + 16 bytes must not become a 16-byte block, nor INT_MAX + 1 a "negative" one.
    EXPECT_FATAL(ZV_MALLOC((size_t(1) << 32) + 16), "__malloc_debug: size [4294967312] does not fit !");
    EXPECT_FATAL(ZV_MALLOC(size_t(INT_MAX) + 1), "__malloc_debug: size [2147483648] does not fit !");
    EXPECT_FATAL(ZV_MALLOC(-5000000000LL), "__malloc_debug: size [-5000000000] does not fit !");
    void* p = ZV_MALLOC(static_cast<unsigned char>(3)); // narrow types still work
    ZV_FREE(p);
}

#if defined(__SANITIZE_ADDRESS__)
#define ZV_UNDER_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ZV_UNDER_ASAN 1
#endif
#endif

// Leaves 64 MiB of address space above what the process has, then asks for 1 GiB.
[[maybe_unused]] void AllocateBeyondTheAddressSpace()
{
    long pages = 0;
    FILE* statm = std::fopen("/proc/self/statm", "r");
    if (!statm || std::fscanf(statm, "%ld", &pages) != 1)
        std::_Exit(3);
    std::fclose(statm);
    const rlim_t limit = rlim_t(pages) * rlim_t(sysconf(_SC_PAGESIZE)) + (rlim_t(64) << 20);
    const rlimit cap{limit, limit};
    setrlimit(RLIMIT_AS, &cap);
    ZV_MALLOC(1 << 30);
}

TEST(DebugHeapDeathTest, ExhaustedHeapIsFatal)
{
#ifdef ZV_UNDER_ASAN
    GTEST_SKIP() << "the sanitizer's allocator reports exhaustion itself";
#else
    EXPECT_EXIT(AllocateBeyondTheAddressSpace(), testing::ExitedWithCode(1),
                "__malloc_debug: out of memory for \\[1073741824\\] bytes !");
#endif
}

TEST(DebugHeap, FinalReportListsWhatIsLeft)
{
    LogCapture log;
    void* p = ZV_MALLOC(33);
    FinalAllocRaport();
    ZV_FREE(p);
    EXPECT_EQ(1, log.CountContaining("size [33] from ["));
    EXPECT_EQ(1, log.CountContaining("debug_heap_test.cpp"));
}

// The records of freed blocks are used again for later blocks: each block still reports its own
// size, source and place in the allocation order, and a block freed twice is still caught, when
// the records come back from a few frees or from more than the heap keeps.
TEST(DebugHeap, ReusedRecordsHoldTheirNewBlocks)
{
    for (int freed : {1, 3, 5000})
    {
        SCOPED_TRACE(freed);
        const size_t blocks = zvHeapBlocks(), bytes = zvHeapBytes();
        void* older = __malloc_debug(7, 11, "older.cpp");
        std::vector<void*> gone;
        for (int i = 0; i < freed; ++i)
            gone.push_back(__malloc_debug(1000 + i, 22, "gone.cpp"));
        for (void* p : gone)
            __free_debug(p, 0, "gone.cpp");
        void* newer[3];
        for (int i = 0; i < 3; ++i)
            newer[i] = zvMallocUncleared(50 + i, 33 + i, "newer.cpp");
        EXPECT_EQ(blocks + 4, zvHeapBlocks());
        EXPECT_EQ(bytes + 7 + 50 + 51 + 52, zvHeapBytes());

        LogCapture log;
        FinalAllocRaport();
        std::vector<std::string> ours;
        for (const std::string& line : log.Lines())
            if (line.find("older.cpp") != std::string::npos || line.find("newer.cpp") != std::string::npos ||
                line.find("gone.cpp") != std::string::npos)
                ours.push_back(line.substr(line.find(" size [")));
        const std::vector<std::string> expected = {
            " size [7] from [older.cpp][11]", " size [50] from [newer.cpp][33]",
            " size [51] from [newer.cpp][34]", " size [52] from [newer.cpp][35]"};
        EXPECT_EQ(expected, ours);

        __free_debug(newer[1], 0, "test");
        FatalTrap trap;
        EXPECT_THROW(__free_debug(newer[1], 0, "test"), ZvFatal);
        __free_debug(newer[0], 0, "test");
        __free_debug(newer[2], 0, "test");
        __free_debug(older, 0, "test");
        EXPECT_EQ(blocks, zvHeapBlocks());
        EXPECT_EQ(bytes, zvHeapBytes());
    }
}
