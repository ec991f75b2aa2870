/*
 * Checks the debug heap through its macros and counters: what a block looks like, how the live
 * totals move, which calls are fatal and what the final report lists.
 */
#include "hubrik.h"
#include "support/fatal_trap.h"
#include "support/log_capture.h"

#include <gtest/gtest.h>

#include <cstdint>

TEST(DebugHeap, BlocksAreZeroedCountedAndReleased)
{
    // Totals are compared with a starting value because other code may already hold blocks.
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

TEST(DebugHeap, ZeroSizeGivesADistinctBlock)
{
    // Both blocks are live at once; after a free, the same address could be handed out again.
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

TEST(DebugHeap, FinalReportListsWhatIsLeft)
{
    LogCapture log;
    void* p = ZV_MALLOC(33);
    // Runs while the 33-byte block is still held, since the report must show it.
    FinalAllocRaport();
    ZV_FREE(p);
    EXPECT_EQ(1, log.CountContaining("size [33] from ["));
    EXPECT_EQ(1, log.CountContaining("debug_heap_test.cpp"));
}
