// Vertex memory: records of the buffers handed out, the temporary-buffer pool, the first-fit
// block search over AGP and video memory and the heap fallback. The memory blocks themselves come
// from the provider (vertex_memory_provider.cpp).
#include "renderer/driver/vertex_memory.h"

#include "renderer/driver/driver_local.h"

#include <cstring>

namespace
{
// Rounding up moves an address forward by at most 15 bytes, which is why blocks meant for it are
// requested 16 bytes larger than their usable size. For example, 0x1009 becomes 0x1010 and 0x1010
// stays.
unsigned char* Align16(void* p)
{
    return reinterpret_cast<unsigned char*>((reinterpret_cast<uintptr_t>(p) + 15) & ~uintptr_t(15));
}

// Rounds up to whole blocks: 1 and 1024 bytes take one block, 1025 bytes take two.
int BlocksFor(int size)
{
    return (size + c_VERTEX_ALLOCATOR::BLOCK_SIZE - 1) / c_VERTEX_ALLOCATOR::BLOCK_SIZE;
}

bool IsNvidia()
{
    return vantelPreSettings.rendererType == HW_TYPE_NVIDIA;
}
} // namespace

void EmptyFunctionOneArg(int) {}

c_VERTEX_ALLOCATOR::c_VERTEX_ALLOCATOR(c_RENDER_ENGINE* anOwner) : owner(anOwner)
{
    if (!owner)
        ZV_FATAL_NOMSG();
    std::memset(records, 0, sizeof records);
    // Index 0 is already inside the scanned range but zeroed, so the first TakeRecord finds it
    // there as a free record.
    recordHighWater = 1;
    outOfTemporaryBuffers = 0;
    std::memset(temporaryUsed, 0, sizeof temporaryUsed);
    temporaryHighWater = 1;
    vramInUse = varInUse = 0;
    agpMemory = vramMemory = nullptr;
    agpAligned = vramAligned = nullptr;
    std::memset(agpBlockUsed, 0, sizeof agpBlockUsed);
    std::memset(vramBlockUsed, 0, sizeof vramBlockUsed);
    lowestFreeRecord = lowestFreeTemporary = 0;
    provider = ChosenVertexMemoryProvider();

    // 4096 buffers of 2048 bytes make 0x800000 bytes; the other 0x10 leave room for the alignment.
    ramArea = ZV_MALLOC(RAM_AREA_BYTES);
    ramAreaAligned = Align16(ramArea);

    // When this is skipped both block pointers stay null, both in-use flags stay 0, and AGP and
    // video requests go to the heap.
    if (IsNvidia() && vantelPreSettings.nvVertexArrayRange)
    {
        agpMemory = provider->Allocate(AGP_BYTES, 0.0f, 0.0f, 0.5f);
        vramMemory = provider->Allocate(VRAM_BYTES, 0.0f, 0.0f, 1.0f);
    }
    const int agpLength = AGP_BLOCKS * BLOCK_SIZE;
    if (!agpMemory)
        ZV_LOG("Could not allocate [%i] bytes of AGP memory !", agpLength);
    else
    {
        agpAligned = Align16(agpMemory);
        varInUse = 1;
        // The range covers the 16384 usable blocks from the aligned base, not the spare alignment
        // bytes. Video memory is never put into it.
        const int length = provider->EstablishRange(agpAligned, agpLength);
        if (length < agpLength)
            ZV_FATAL("Could not estabish vertex array with requested size ! [%i < %i]", length, agpLength);
        ZV_LOG("Estabished vertex array with size [%i]", length);
    }
    if (!vramMemory)
        ZV_LOG("Could not allocate [%i] bytes of VRAM memory !", VRAM_BLOCKS * BLOCK_SIZE);
    else
    {
        vramAligned = Align16(vramMemory);
        vramInUse = 1;
    }
}

c_VERTEX_ALLOCATOR::~c_VERTEX_ALLOCATOR()
{
    bool warned = false;
    // Calls Release directly, without the pointer search of Free, because the walk already holds
    // the record and the free-record hint no longer matters.
    for (int i = 0; i < recordHighWater; ++i)
        if (records[i].pointer)
        {
            if (!warned)
                ZV_LOG("WARNING::c_VERTEX_ALLOCATOR -- Some number of entries are still allocated, forced to "
                       "remove !");
            warned = true;
            Release(records[i]);
        }
    // The blocks exist only on the NVIDIA type; they are given back whatever the setting says now.
    if (agpMemory)
    {
        // The range goes first, so that the GL is not left pointing at memory already freed.
        provider->ReleaseRange();
        provider->Free(agpMemory);
    }
    if (vramMemory)
        provider->Free(vramMemory);
    ZV_FREE(ramArea);
}

int c_VERTEX_ALLOCATOR::IsVRAMInUse() const
{
    return IsNvidia() ? vramInUse : 0;
}

int c_VERTEX_ALLOCATOR::IsVARInUse() const
{
    return IsNvidia() ? varInUse : 0;
}

void c_VERTEX_ALLOCATOR::CheckPlace(_c_ALLOC_PLACE place)
{
    if (IsNvidia() && varInUse && place != ALLOC_AGP)
        ZV_FATAL("Vertexes outside VAR are undefined !");
}

void c_VERTEX_ALLOCATOR::FlushVertexArrayRange()
{
    if (IsNvidia() && varInUse)
        provider->FlushRange();
}

// Reuses the first free record, else appends one. With records 0 to 4 live and 2 freed, the next
// call returns 2 and the one after it returns 5. The record still counts as free until an Alloc
// helper stores a pointer in it.
c_VERTEX_ALLOCATOR::c_BLOCK_RECORD& c_VERTEX_ALLOCATOR::TakeRecord()
{
    for (int i = lowestFreeRecord; i < recordHighWater; ++i)
        if (!records[i].pointer)
        {
            lowestFreeRecord = i + 1;
            return records[i];
        }
    if (recordHighWater >= MAX_RECORDS)
        ZV_FATAL("VertexAllocator cannot alloc more than [%i] pointers !", int(MAX_RECORDS));
    lowestFreeRecord = recordHighWater + 1;
    return records[recordHighWater++];
}

void* c_VERTEX_ALLOCATOR::Alloc(int size, _c_ALLOC_PLACE place)
{
    return Take(size, place, true);
}

void* c_VERTEX_ALLOCATOR::AllocToFill(int size, _c_ALLOC_PLACE place)
{
    return Take(size, place, false);
}

void* c_VERTEX_ALLOCATOR::Take(int size, _c_ALLOC_PLACE place, bool clear)
{
    if (size < 1)
        ZV_FATAL("Cannot allocate buffer with size [%i] !", size);
    c_BLOCK_RECORD& r = TakeRecord();
    void* result = nullptr;
    switch (place)
    {
    case ALLOC_VRAM:
        if (IsVRAMInUse())
            result = AllocBlocks(r, size, ALLOC_VRAM, vramBlockUsed, VRAM_BLOCKS, vramAligned, clear);
        break;
    case ALLOC_AGP:
        if (IsVARInUse())
            result = AllocBlocks(r, size, ALLOC_AGP, agpBlockUsed, AGP_BLOCKS, agpAligned, clear);
        break;
    case ALLOC_RAM:
        // The limit is exclusive: 2047 bytes still fit the pool, 2048 go to the heap.
        if (size < TEMPORARY_SIZE)
            result = AllocTemporary(r, size, clear);
        break;
    default:
        ZV_FATAL("Unknown alloc destination !");
    }
    // A helper that returned null has not written r, so the heap fallback can fill the same
    // record.
    if (!result)
        result = AllocHeap(r, size, clear);
    return result;
}

// Looks for the first run of free blocks that is long enough. With blocks 0 and 2 used, 1500 bytes
// need two blocks: block 1 alone is too short, block 2 resets the run, and blocks 3 and 4 are
// taken at base + 3072.
void* c_VERTEX_ALLOCATOR::AllocBlocks(c_BLOCK_RECORD& r, int size, int place, unsigned char* used,
                                      int blockCount, unsigned char* base, bool clear)
{
    const int need = BlocksFor(size);
    int runStart = 0, runLength = 0;
    for (int b = 0; b < blockCount && runLength < need; ++b)
    {
        if (used[b])
            runLength = 0;
        else if (runLength++ == 0)
            runStart = b;
    }
    if (runLength < need)
    {
        if (place == ALLOC_AGP)
            ZV_LOG("WARNING::c_VERTEX_ALLOCATOR -- Cannot allocate block of [%i] bytes in AGP !", size);
        else
            ZV_LOG("WARNING::c_VERTEX_ALLOCATOR -- Cannot allocate block of [%i] bytes in VRAM !", size);
        return nullptr;
    }
    std::memset(used + runStart, 1, size_t(need));
    unsigned char* p = base + size_t(runStart) * BLOCK_SIZE;
    // Only the requested bytes are cleared; the rest of the last block keeps its old contents.
    if (clear)
        std::memset(p, 0, size_t(size));
    r = c_BLOCK_RECORD{uintptr_t(runStart), size, p, place, 0};
    return p;
}

void* c_VERTEX_ALLOCATOR::AllocTemporary(c_BLOCK_RECORD& r, int size, bool clear)
{
    int index = -1;
    for (int i = lowestFreeTemporary; i < temporaryHighWater; ++i)
        if (!temporaryUsed[i])
        {
            index = i;
            break;
        }
    // The high-water mark grows only when no hole was found below it.
    if (index < 0 && temporaryHighWater < TEMPORARY_COUNT)
        index = temporaryHighWater++;
    if (index < 0)
    {
        // With the hint at the end, further calls skip the scan until Release lowers it.
        lowestFreeTemporary = temporaryHighWater;
        // The flag limits the warning to one per shortage; the next success resets it.
        if (!outOfTemporaryBuffers)
        {
            outOfTemporaryBuffers = 1;
            ZV_LOG("WARNING::c_VERTEX_ALLOCATOR -- Out of temporary buffers !");
        }
        return nullptr;
    }
    if (outOfTemporaryBuffers)
    {
        outOfTemporaryBuffers = 0;
        ZV_LOG("WARNING::c_VERTEX_ALLOCATOR -- Temporary buffers now avail !");
    }
    temporaryUsed[index] = 1;
    lowestFreeTemporary = index + 1;
    // The 2048-byte stride is a multiple of 16, so every buffer inherits the alignment of the
    // area.
    unsigned char* p = ramAreaAligned + size_t(index) * TEMPORARY_SIZE;
    if (clear)
        std::memset(p, 0, size_t(size));
    r = c_BLOCK_RECORD{uintptr_t(index), size, p, ALLOC_RAM, 1};
    return p;
}

void* c_VERTEX_ALLOCATOR::AllocHeap(c_BLOCK_RECORD& r, int size, bool clear)
{
    // Keeps size + 16 below from overflowing an int.
    if (size > INT32_MAX - 16)
        ZV_FATAL("Cannot allocate buffer with size [%i] !", size);
    void* raw = clear ? ZV_MALLOC(size + 16) : ZV_MALLOC_UNCLEARED(size + 16);
    unsigned char* p = Align16(raw);
    // The raw address is kept as the handle because the heap must get back that one, not the
    // aligned one.
    r = c_BLOCK_RECORD{reinterpret_cast<uintptr_t>(raw), size, p, ALLOC_RAM, 0};
    return p;
}

// Searches the records linearly for the exact address handed out, so a pointer into the middle of
// a buffer is as fatal as null.
void c_VERTEX_ALLOCATOR::Free(void* pointer)
{
    int index = -1;
    if (pointer)
        for (int i = 0; i < recordHighWater; ++i)
            if (records[i].pointer == pointer)
            {
                index = i;
                break;
            }
    if (index < 0)
        ZV_FATAL("Cannot free invalid pointer in VertexAllocator [%p] !", pointer);
    Release(records[index]);
    // Keeps the rule that no free record lies below the hint; otherwise TakeRecord would miss this
    // one.
    if (index < lowestFreeRecord)
        lowestFreeRecord = index;
}

// Goes by the place stored in the record, not the one requested, so an AGP request that fell back
// to the heap is freed to the heap.
void c_VERTEX_ALLOCATOR::Release(c_BLOCK_RECORD& r)
{
    switch (r.place)
    {
    case ALLOC_VRAM:
    case ALLOC_AGP:
    {
        const int blockCount = r.place == ALLOC_AGP ? AGP_BLOCKS : VRAM_BLOCKS;
        unsigned char* used = r.place == ALLOC_AGP ? agpBlockUsed : vramBlockUsed;
        // The block count is not stored; the same rounding of the size as in AllocBlocks recovers
        // it.
        const int need = BlocksFor(r.size);
        if (r.handle >= uintptr_t(blockCount) || int(r.handle) + need > blockCount)
            ZV_FATAL_NOMSG();
        std::memset(used + r.handle, 0, size_t(need));
        break;
    }
    case ALLOC_RAM:
        if (r.temporary)
        {
            if (r.handle >= uintptr_t(TEMPORARY_COUNT))
                ZV_FATAL_NOMSG();
            temporaryUsed[r.handle] = 0;
            if (int(r.handle) < lowestFreeTemporary)
                lowestFreeTemporary = int(r.handle);
        }
        else
            ZV_FREE(reinterpret_cast<void*>(r.handle));
        break;
    default:
        ZV_FATAL("Unknown free destination !");
    }
    // The null pointer is what makes the record free for TakeRecord.
    r = c_BLOCK_RECORD{0, 0, nullptr, 0, 0};
}
