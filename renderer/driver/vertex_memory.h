// c_VERTEX_ALLOCATOR: the buffers in which meshes keep their vertex, normal, mapping, colour and
// face tables. Every buffer is 16-byte aligned (the SSE routines rely on it).
//
// ALLOC_RAM requests below 2 KB come from 4096 preallocated temporary buffers, larger ones from
// the debug heap. On the NVIDIA type with the vertex-array-range pre-setting on, ALLOC_AGP and
// ALLOC_VRAM are sub-allocated in 1 KB blocks (first fit) from one 16 MB and one 4 MB block of
// the memory provider; otherwise, and whenever those blocks are full, they come from the heap.
// Running out of a special memory only warns; bad sizes, places and frees are fatal.
// One allocator per render engine, which owns it; GL thread only.
#pragma once

#include "renderer-shared/alloc_place.h"

#include <cstdint>

class c_RENDER_ENGINE;

// Where the AGP and video memory and the vertex array range come from. The default is the NVIDIA
// driver's allocator when its entry points were fetched, else aligned system memory (the blocks
// are then sub-allocated all the same, so the allocator is the same code everywhere).
class c_VERTEX_MEMORY_PROVIDER
{
  public:
    virtual ~c_VERTEX_MEMORY_PROVIDER() = default;
    // A block of `size` bytes (priority 0.5: AGP, 1.0: video memory) or NULL when there is none.
    virtual void* Allocate(int size, float readFrequency, float writeFrequency, float priority) = 0;
    virtual void Free(void* block) = 0;
    // Points the vertex array range at `base` and enables it; returns the length the GL reports.
    virtual int EstablishRange(void* base, int length) = 0;
    // Disables the range and clears it.
    virtual void ReleaseRange() = 0;
    virtual void FlushRange() = 0;
};

// Replaces the provider used by allocators built from now on; NULL restores the default.
// The provider must outlive those allocators.
void SetVertexMemoryProvider(c_VERTEX_MEMORY_PROVIDER* provider);

// Called by the render pool's NVIDIA draw path with a mesh's place; does nothing.
void EmptyFunctionOneArg(int place);

class c_VERTEX_ALLOCATOR
{
  public:
    enum
    {
        MAX_RECORDS = 32000,
        TEMPORARY_COUNT = 4096,
        TEMPORARY_SIZE = 2048,
        BLOCK_SIZE = 1024,
        AGP_BLOCKS = 16384,
        VRAM_BLOCKS = 4096,
        RAM_AREA_BYTES = 0x800010,
        AGP_BYTES = 0x1000010,
        VRAM_BYTES = 0x400010
    };

    struct c_BLOCK_RECORD
    {
        uintptr_t handle; // heap: the raw block; AGP and video: first block; temporary: buffer index
        int size;         // bytes as requested
        void* pointer;    // the aligned address handed out; NULL marks a free record
        int place;        // where the buffer really lives: ALLOC_VRAM, ALLOC_AGP or ALLOC_RAM
        int temporary;    // 1 for a temporary buffer
    };

    // A NULL owner is fatal.
    explicit c_VERTEX_ALLOCATOR(c_RENDER_ENGINE* owner);
    // Frees what is still allocated (with one warning) and gives the memory blocks back.
    ~c_VERTEX_ALLOCATOR();
    c_VERTEX_ALLOCATOR(const c_VERTEX_ALLOCATOR&) = delete;
    c_VERTEX_ALLOCATOR& operator=(const c_VERTEX_ALLOCATOR&) = delete;

    // A 16-byte-aligned buffer of at least `size` bytes; AGP, video and temporary buffers come
    // cleared, heap ones as the heap gives them. Size below 1, more than 32000 live buffers or a
    // place outside 1..3 is fatal.
    void* Alloc(int size, _c_ALLOC_PLACE place);
    // Alloc for a caller that overwrites all `size` bytes before anything reads them: the buffer
    // comes as the memory holds it, on every place (no clearing, the heap's block uncleared).
    void* AllocToFill(int size, _c_ALLOC_PLACE place);
    // Gives back a buffer that Alloc returned; any other pointer is fatal.
    void Free(void* pointer);
    // With the vertex array range in use only ALLOC_AGP can be drawn: any other place is fatal.
    void CheckPlace(_c_ALLOC_PLACE place);
    // End of frame: flushes the vertex array range when it is in use.
    void FlushVertexArrayRange();
    int IsVRAMInUse() const;
    int IsVARInUse() const;

  private:
    // Alloc and AllocToFill: `clear` says whether the buffer is handed out cleared.
    void* Take(int size, _c_ALLOC_PLACE place, bool clear);
    // Each fills the record r it is given; AllocBlocks and AllocTemporary return NULL when their
    // memory is full (the caller then goes to the heap).
    void* AllocBlocks(c_BLOCK_RECORD& r, int size, int place, unsigned char* used, int blockCount,
                      unsigned char* base, bool clear);
    void* AllocTemporary(c_BLOCK_RECORD& r, int size, bool clear);
    void* AllocHeap(c_BLOCK_RECORD& r, int size, bool clear);
    c_BLOCK_RECORD& TakeRecord();
    void Release(c_BLOCK_RECORD& r);

    c_RENDER_ENGINE* owner;
    c_BLOCK_RECORD records[MAX_RECORDS];
    int recordHighWater;
    int vramInUse;
    int varInUse;
    int outOfTemporaryBuffers;
    void* ramArea;
    unsigned char* ramAreaAligned;
    unsigned char temporaryUsed[TEMPORARY_COUNT];
    int temporaryHighWater;
    void* agpMemory;
    unsigned char* agpAligned;
    unsigned char agpBlockUsed[AGP_BLOCKS];
    void* vramMemory;
    unsigned char* vramAligned;
    unsigned char vramBlockUsed[VRAM_BLOCKS];

    c_VERTEX_MEMORY_PROVIDER* provider; // where agpMemory and vramMemory came from
    int lowestFreeRecord;               // no free record below this index (speeds the first-fit walk)
    int lowestFreeTemporary;            // likewise for the temporary buffers
};
