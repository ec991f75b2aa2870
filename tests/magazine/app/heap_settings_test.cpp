// The allocator's settings: after a large mapped block is freed, later large blocks are still
// mapped (and so go back to the system when freed), while the small blocks of a frame stay in the
// heap.
#include "magazine/app/heap_settings.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <malloc.h>

namespace
{
void* volatile g_keep; // keeps the compiler from dropping an allocation it can see is unused

// Bytes of mapped blocks that an allocation of `size` adds, the block filled and freed after.
size_t MappedBytesOf(size_t size)
{
    const size_t before = mallinfo2().hblkhd;
    char* block = static_cast<char*>(std::malloc(size));
    block[0] = 1;
    block[size - 1] = 1;
    g_keep = block;
    const size_t mapped = mallinfo2().hblkhd - before;
    std::free(block);
    return mapped;
}
} // namespace

TEST(HeapSettings, LargeBlocksStayMappedAfterALargerMappedBlockIsFreed)
{
    KeepLargeBlocksMapped();
    // A freed 4 MB mapped block is what raises glibc's own threshold to 4 MB.
    g_keep = std::malloc(4 << 20);
    std::free(g_keep);
    struct
    {
        size_t size;
        bool mapped;
    } const cases[] = {
        {HEAP_MAPPED_BLOCK_BYTES, true},
        {HEAP_MAPPED_BLOCK_BYTES * 2, true},
        {1 << 20, true},
        {3 << 20, true},
        {64 * 1024 + 16, false}, // llvmpipe's per-draw vertex copy
        {HEAP_MAPPED_BLOCK_BYTES / 2, false},
    };
    for (const auto& c : cases)
    {
        const size_t mapped = MappedBytesOf(c.size);
        if (c.mapped)
            EXPECT_GE(mapped, c.size) << c.size << " bytes";
        else
            EXPECT_EQ(0u, mapped) << c.size << " bytes";
    }
}
