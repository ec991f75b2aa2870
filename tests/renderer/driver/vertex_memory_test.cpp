// Vertex memory: temporary buffers, the first-fit block search on the NVIDIA type (over system
// memory through the provider seam), the heap fallbacks with their warnings, limits and fatals.
#include "renderer/driver/driver_local.h"
#include "renderer/simd/simd.h"
#include "renderer/driver/vertex_memory.h"

#include "support/fatal_trap.h"
#include "support/log_capture.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <memory>
#include <vector>

namespace
{
// System memory that counts what the allocator asks of it; the range length it reports can be cut.
class RecordingProvider : public c_VERTEX_MEMORY_PROVIDER
{
  public:
    void* Allocate(int size, float, float, float priority) override
    {
        // Recorded before the refusal, so a refused request still counts as asked. Priority tells
        // the kinds apart: 0.5 is the AGP request, 1.0 the video memory one. Null stands for a
        // machine without that memory.
        priorities.push_back(priority);
        if ((priority == 0.5f && !giveAgp) || (priority == 1.0f && !giveVram))
            return nullptr;
        return ZV_MALLOC(size);
    }
    void Free(void* block) override
    {
        ++frees;
        ZV_FREE(block);
    }
    int EstablishRange(void* base, int length) override
    {
        rangeBase = base;
        return reportedLength >= 0 ? reportedLength : length;
    }
    void ReleaseRange() override { ++releases; }
    void FlushRange() override { ++flushes; }

    bool giveAgp = true, giveVram = true;
    int reportedLength = -1;
    std::vector<float> priorities;
    void* rangeBase = nullptr;
    int frees = 0, releases = 0, flushes = 0;
};

// The allocator needs an owner that is not null, but gets the address of a static int here, so
// these tests hold only while it does not use the owner as an object.
c_RENDER_ENGINE* FakeOwner()
{
    static int owner;
    return reinterpret_cast<c_RENDER_ENGINE*>(&owner);
}

class VertexMemory : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        saved = vantelPreSettings;
        heapBlocks = zvHeapBlocks();
        SetVertexMemoryProvider(&provider);
    }
    void TearDown() override
    {
        // The allocator goes first: its destructor hands the range and the blocks back through the
        // provider, which must still be installed. The heap is counted last, after everything has
        // been returned.
        allocator.reset();
        SetVertexMemoryProvider(nullptr);
        vantelPreSettings = saved;
        EXPECT_EQ(heapBlocks, zvHeapBlocks()) << "the allocator gave back everything it took";
    }
    void Make(int rendererType, int var = 1)
    {
        // The constructor reads the settings, so they are written first. make_unique builds the
        // new allocator before the assignment destroys an old one, so a test that calls Make twice
        // resets the allocator in between.
        vantelPreSettings.rendererType = rendererType;
        vantelPreSettings.nvVertexArrayRange = var;
        allocator = std::make_unique<c_VERTEX_ALLOCATOR>(FakeOwner());
    }
    char* Alloc(int size, _c_ALLOC_PLACE place) { return static_cast<char*>(allocator->Alloc(size, place)); }

    RecordingProvider provider;
    std::unique_ptr<c_VERTEX_ALLOCATOR> allocator;
    c_VANTEL_PRESETTINGS saved;
    size_t heapBlocks = 0;
};
} // namespace

TEST_F(VertexMemory, SmallRamRequestsUseTemporaryBuffersLargeOnesTheHeap)
{
    Make(HW_TYPE_GENERIC);
    const size_t before = zvHeapBlocks();
    // 2047 bytes is the largest request a temporary buffer serves; 2048 already goes to the heap,
    // although the buffers lie 2048 bytes apart.
    char* a = Alloc(2047, ALLOC_RAM);
    char* b = Alloc(1, ALLOC_RAM);
    EXPECT_EQ(before, zvHeapBlocks());
    EXPECT_EQ(a + 2048, b); // consecutive 2 KB buffers of the preallocated area
    char* big = Alloc(2048, ALLOC_RAM);
    EXPECT_EQ(before + 1, zvHeapBlocks());
    for (char* p : {a, b, big})
        EXPECT_TRUE(IsAligned16(p));

    a[0] = 42;
    a[2046] = 42;
    allocator->Free(a);
    char* again = Alloc(100, ALLOC_RAM);
    EXPECT_EQ(a, again); // the first free buffer is reused, and comes cleared
    EXPECT_EQ(0, again[0]);
    allocator->Free(again);
    allocator->Free(b);
    allocator->Free(big);
    EXPECT_EQ(before, zvHeapBlocks());
}

TEST_F(VertexMemory, RunningOutOfTemporaryBuffersWarnsOnceAndFallsBackToTheHeap)
{
    Make(HW_TYPE_GENERIC);
    LogCapture log;
    std::vector<char*> buffers;
    // Takes every temporary buffer, so the next two requests must go to the heap. The first logs
    // the warning and the second stays silent, hence a count of 1.
    for (int i = 0; i < c_VERTEX_ALLOCATOR::TEMPORARY_COUNT; ++i)
        buffers.push_back(Alloc(16, ALLOC_RAM));
    const size_t before = zvHeapBlocks();
    char* extra1 = Alloc(16, ALLOC_RAM);
    char* extra2 = Alloc(16, ALLOC_RAM);
    EXPECT_EQ(before + 2, zvHeapBlocks());
    EXPECT_EQ(1, log.CountContaining("WARNING::c_VERTEX_ALLOCATOR -- Out of temporary buffers !"));
    EXPECT_TRUE(IsAligned16(extra1) && IsAligned16(extra2));

    // Buffer 17 is now the one free buffer, so the next request has to land on it, and the
    // allocator reports once that temporary buffers are back.
    allocator->Free(buffers[17]);
    char* reused = Alloc(16, ALLOC_RAM);
    EXPECT_EQ(buffers[17], reused);
    EXPECT_EQ(1, log.CountContaining("WARNING::c_VERTEX_ALLOCATOR -- Temporary buffers now avail !"));
    // Left allocated on purpose: the destructor frees them with one warning.
    log.Clear();
    allocator.reset();
    EXPECT_EQ(1, log.CountContaining("Some number of entries are still allocated, forced to remove !"));
}

TEST_F(VertexMemory, AgpBlocksAreFirstFitInWholeKilobytes)
{
    Make(HW_TYPE_NVIDIA);
    ASSERT_EQ(1, allocator->IsVARInUse());
    ASSERT_EQ(1, allocator->IsVRAMInUse());
    const size_t before = zvHeapBlocks();
    // Sizes round up to whole blocks of 1024 bytes: 1 takes one block, 1025 takes two. After the
    // steps up to fits, blocks 0 to 6 are in use, in the order b0, fits, b2, two (3 and 4), one (5
    // and 6).
    char* b0 = Alloc(1, ALLOC_AGP);
    char* b1 = Alloc(1, ALLOC_AGP);
    char* b2 = Alloc(1, ALLOC_AGP);
    EXPECT_EQ(provider.rangeBase, b0);
    EXPECT_EQ(b0 + 1024, b1); // one byte takes a whole block
    EXPECT_EQ(b0 + 2048, b2);
    allocator->Free(b1);
    char* two = Alloc(2048, ALLOC_AGP); // blocks 0 and 2 used, 1 free: lands on 3 and 4
    EXPECT_EQ(b0 + 3 * 1024, two);
    char* one = Alloc(1025, ALLOC_AGP); // two blocks; block 1 alone is too small
    EXPECT_EQ(b0 + 5 * 1024, one);
    char* fits = Alloc(1024, ALLOC_AGP);
    EXPECT_EQ(b1, fits);
    EXPECT_EQ(before, zvHeapBlocks()); // nothing came from the heap
    allocator->Free(one);
    // Had the free returned just block 5, two free blocks in a row would first be found at 7. The
    // result has the address one, so the loop below frees it through that pointer.
    EXPECT_EQ(one, Alloc(2048, ALLOC_AGP)); // freeing gave back exactly those two blocks
    for (char* p : {b0, b2, two, fits, one})
        allocator->Free(p);
}

TEST_F(VertexMemory, BlockBuffersComeCleared)
{
    Make(HW_TYPE_NVIDIA);
    for (_c_ALLOC_PLACE place : {ALLOC_AGP, ALLOC_VRAM})
    {
        char* p = Alloc(3000, place);
        for (int i = 0; i < 3000; ++i)
            p[i] = 1;
        allocator->Free(p);
        char* q = Alloc(3000, place);
        // Getting the same address back gives the test its meaning: the bytes were set to 1 a
        // moment ago, so zeros show that Alloc cleared them. 3000 bytes span three blocks.
        ASSERT_EQ(p, q);
        int nonZero = 0;
        for (int i = 0; i < 3000; ++i)
            nonZero += q[i] != 0;
        EXPECT_EQ(0, nonZero);
        allocator->Free(q);
    }
}

// AllocToFill takes the same buffers as Alloc, in the same first-fit order, but leaves them as the
// memory holds them; Alloc after it still clears.
TEST_F(VertexMemory, BuffersToFillComeUnclearedFromTheSamePlaces)
{
    Make(HW_TYPE_NVIDIA);
    struct s_ROW
    {
        _c_ALLOC_PLACE place;
        int size;
    };
    for (const s_ROW& row :
         {s_ROW{ALLOC_AGP, 3000}, s_ROW{ALLOC_VRAM, 1024}, s_ROW{ALLOC_RAM, 2047}, s_ROW{ALLOC_RAM, 1}})
    {
        SCOPED_TRACE(::testing::Message() << "place " << row.place << ", " << row.size << " bytes");
        char* p = Alloc(row.size, row.place);
        std::memset(p, 0x5A, size_t(row.size));
        allocator->Free(p);
        char* q = static_cast<char*>(allocator->AllocToFill(row.size, row.place));
        ASSERT_EQ(p, q);
        EXPECT_EQ(std::string(size_t(row.size), '\x5A'), std::string(q, size_t(row.size)));
        allocator->Free(q);
        char* r = Alloc(row.size, row.place);
        ASSERT_EQ(p, r);
        EXPECT_EQ(std::string(size_t(row.size), '\0'), std::string(r, size_t(row.size)));
        allocator->Free(r);
    }
    // A heap block has no known earlier contents to compare with, so here the test checks
    // alignment and the block count instead.
    const size_t before = zvHeapBlocks();
    char* heap = static_cast<char*>(allocator->AllocToFill(4096, ALLOC_RAM)); // a debug-heap block
    EXPECT_EQ(0u, reinterpret_cast<uintptr_t>(heap) % 16);
    EXPECT_EQ(before + 1, zvHeapBlocks());
    allocator->Free(heap);
    EXPECT_EQ(before, zvHeapBlocks());
}

TEST_F(VertexMemory, FullAgpAndVideoMemoryWarnAndUseTheHeap)
{
    Make(HW_TYPE_NVIDIA);
    LogCapture log;
    // These two requests fill the whole AGP area of 16 MB and the video area of 4 MB, so even 10
    // bytes more find no free block. Free takes heap blocks and area blocks alike.
    char* agp = Alloc(16 * 1024 * 1024, ALLOC_AGP);
    char* vram = Alloc(4 * 1024 * 1024, ALLOC_VRAM);
    const size_t before = zvHeapBlocks();
    char* agpExtra = Alloc(10, ALLOC_AGP);
    char* vramExtra = Alloc(10, ALLOC_VRAM);
    EXPECT_EQ(before + 2, zvHeapBlocks());
    EXPECT_TRUE(log.Has("WARNING::c_VERTEX_ALLOCATOR -- Cannot allocate block of [10] bytes in AGP !"));
    EXPECT_TRUE(log.Has("WARNING::c_VERTEX_ALLOCATOR -- Cannot allocate block of [10] bytes in VRAM !"));
    for (char* p : {agp, vram, agpExtra, vramExtra})
        allocator->Free(p);
}

TEST_F(VertexMemory, GenericTypeServesAgpAndVideoFromTheHeap)
{
    for (int type : {HW_TYPE_GENERIC, HW_TYPE_ATI})
    {
        Make(type);
        EXPECT_EQ(0, allocator->IsVARInUse());
        EXPECT_EQ(0, allocator->IsVRAMInUse());
        EXPECT_TRUE(provider.priorities.empty()); // no special memory was asked for
        const size_t before = zvHeapBlocks();
        char* a = Alloc(1, ALLOC_AGP);
        char* v = Alloc(1, ALLOC_VRAM);
        EXPECT_EQ(before + 2, zvHeapBlocks());
        for (_c_ALLOC_PLACE place : {ALLOC_VRAM, ALLOC_AGP, ALLOC_RAM})
            allocator->CheckPlace(place); // never fails
        allocator->FlushVertexArrayRange();
        EXPECT_EQ(0, provider.flushes);
        allocator->Free(a);
        allocator->Free(v);
        allocator.reset();
    }
}

TEST_F(VertexMemory, NvidiaWithVertexArrayRangeAllowsOnlyAgpDraws)
{
    Make(HW_TYPE_NVIDIA);
    ASSERT_EQ(2u, provider.priorities.size());
    EXPECT_EQ(0.5f, provider.priorities[0]);
    EXPECT_EQ(1.0f, provider.priorities[1]);
    // The range covers the AGP area alone, so vertices in video memory are refused just like those
    // in system memory.
    allocator->CheckPlace(ALLOC_AGP);
    EXPECT_FATAL(allocator->CheckPlace(ALLOC_RAM), "Vertexes outside VAR are undefined !");
    EXPECT_FATAL(allocator->CheckPlace(ALLOC_VRAM), "Vertexes outside VAR are undefined !");
    allocator->FlushVertexArrayRange();
    EXPECT_EQ(1, provider.flushes);
    // The destructor must go by what the constructor took and not by the present setting: one
    // range released, two blocks freed (AGP and video).
    vantelPreSettings.rendererType = HW_TYPE_GENERIC; // a later change of the setting leaks nothing
    allocator.reset();
    EXPECT_EQ(1, provider.releases);
    EXPECT_EQ(2, provider.frees);
}

TEST_F(VertexMemory, MissingSpecialMemoryOnlyLogs)
{
    // With both requests refused the allocator still gets built; no range exists, so CheckPlace
    // accepts system memory and the destructor has none to release.
    provider.giveAgp = false;
    provider.giveVram = false;
    LogCapture log;
    Make(HW_TYPE_NVIDIA);
    EXPECT_TRUE(log.Has("Could not allocate [16777216] bytes of AGP memory !"));
    EXPECT_TRUE(log.Has("Could not allocate [4194304] bytes of VRAM memory !"));
    EXPECT_EQ(0, allocator->IsVARInUse());
    allocator->CheckPlace(ALLOC_RAM);
    allocator.reset();
    EXPECT_EQ(0, provider.releases);

    provider.giveAgp = provider.giveVram = true;
    provider.priorities.clear();
    Make(HW_TYPE_NVIDIA, 0); // the pre-setting off: nothing asked for
    EXPECT_TRUE(provider.priorities.empty());
    EXPECT_EQ(0, allocator->IsVARInUse());
}

TEST_F(VertexMemory, AShortVertexArrayRangeIsFatal)
{
    provider.reportedLength = 1000;
    vantelPreSettings.rendererType = HW_TYPE_NVIDIA;
    {
        FatalTrap trap;
        try
        {
            // The fatal error arrives as an exception out of the constructor, so delete does not
            // run and neither does the destructor. Reaching ADD_FAILURE means that the short range
            // was accepted.
            delete new c_VERTEX_ALLOCATOR(FakeOwner());
            ADD_FAILURE() << "no fatal error";
        }
        catch (const ZvFatal& e)
        {
            EXPECT_STREQ("Could not estabish vertex array with requested size ! [1000 < 16777216]", e.what());
        }
    }
    // The fatal left the blocks of the half-built allocator behind; a real run ends here.
    heapBlocks = zvHeapBlocks();
}

TEST_F(VertexMemory, BadRequestsAreFatal)
{
    Make(HW_TYPE_GENERIC);
    EXPECT_FATAL(Alloc(0, ALLOC_RAM), "Cannot allocate buffer with size [0] !");
    EXPECT_FATAL(Alloc(-5, ALLOC_AGP), "Cannot allocate buffer with size [-5] !");
    // ALLOC_EXTERNAL exists as a place, yet Alloc cannot serve it; the 0 below is refused in the
    // same way.
    EXPECT_FATAL(Alloc(16, ALLOC_EXTERNAL), "Unknown alloc destination !");
    EXPECT_FATAL(Alloc(16, _c_ALLOC_PLACE(0)), "Unknown alloc destination !");
    char* p = Alloc(64, ALLOC_RAM);
    // The message contains the address, which can differ from run to run, so the expected text is
    // built with the same %p.
    auto invalid = [](const void* q)
    {
        char text[96];
        std::snprintf(text, sizeof text, "Cannot free invalid pointer in VertexAllocator [%p] !", q);
        return std::string(text);
    };
    // A buffer is freed by its exact start address: p + 16 lies inside the 64 bytes and is
    // refused, while p itself stays valid and is freed below.
    EXPECT_FATAL(allocator->Free(p + 16), invalid(p + 16));
    EXPECT_FATAL(allocator->Free(nullptr), invalid(nullptr));
    allocator->Free(p);
    EXPECT_FATAL(allocator->Free(p), invalid(p)); // twice
    EXPECT_FATAL(delete new c_VERTEX_ALLOCATOR(nullptr), "");
}

TEST_F(VertexMemory, The32001stLiveBufferIsFatal)
{
    Make(HW_TYPE_GENERIC);
    std::vector<char*> live;
    // Fills every record. The limit is on buffers alive at once, not on requests made: after one
    // is freed, one more request succeeds and the next is fatal again. The buffers are left for
    // the destructor, and TearDown checks that their memory came back.
    for (int i = 0; i < c_VERTEX_ALLOCATOR::MAX_RECORDS; ++i)
        live.push_back(Alloc(1, ALLOC_RAM));
    EXPECT_FATAL(Alloc(1, ALLOC_RAM), "VertexAllocator cannot alloc more than [32000] pointers !");
    allocator->Free(live[12345]);
    EXPECT_NE(nullptr, Alloc(1, ALLOC_RAM)); // a freed record is taken again
    EXPECT_FATAL(Alloc(1, ALLOC_RAM), "VertexAllocator cannot alloc more than [32000] pointers !");
}
