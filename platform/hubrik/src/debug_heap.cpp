// The debug heap: every live block is recorded with its size and source position in one table,
// so a free of a foreign or already freed block is caught before anything is touched, and the
// final report lists what is left in allocation order.
#include "hubrik.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <mutex>
#include <new>
#include <unordered_map>
#include <vector>

namespace
{
struct c_BLOCK_RECORD
{
    size_t size;      // bytes asked for
    const char* file; // source position of the allocation
    int line;
    uint64_t serial; // allocation order, for the report
};

struct c_HEAP
{
    using c_TABLE = std::unordered_map<void*, c_BLOCK_RECORD>;
    enum
    {
        SPARE_RECORDS = 4096 // records of freed blocks kept for the next allocations
    };
    std::mutex lock;
    c_TABLE live;
    // Entries of freed blocks, reused so that recording a block costs no allocation of its own.
    // Its room is taken once, so a free never allocates.
    std::vector<c_TABLE::node_type> spare;
    size_t bytes = 0;
    uint64_t serial = 0;
    c_HEAP() { spare.reserve(SPARE_RECORDS); }
};

c_HEAP& TheHeap()
{
    static c_HEAP* heap = new c_HEAP; // never destroyed: blocks may be freed by static destructors
    return *heap;
}

[[noreturn]] void HeapFatal(int line, const char* file, const char* format, const void* arg)
{
    __zv__debug__line_set__(line);
    __zv__debug__file_set__(file);
    __fucked_error(format, arg);
}

// Records `block` (from calloc or malloc, NULL when that failed) in the heap's table; fatal when
// either the block or its record could not be had.
void* RecordBlock(void* block, int size, int line, const char* file)
{
    if (block)
    {
        c_HEAP& heap = TheHeap();
        std::lock_guard<std::mutex> guard(heap.lock);
        try
        {
            const c_BLOCK_RECORD record{static_cast<size_t>(size), file, line, heap.serial++};
            if (heap.spare.empty())
                heap.live.emplace(block, record);
            else
            {
                c_HEAP::c_TABLE::node_type entry = std::move(heap.spare.back());
                heap.spare.pop_back();
                entry.key() = block;
                entry.mapped() = record;
                heap.live.insert(std::move(entry));
            }
            heap.bytes += static_cast<size_t>(size);
            return block;
        }
        catch (const std::bad_alloc&)
        {
            std::free(block); // no room left to record it: exhausted all the same
        }
    }
    __zv__debug__line_set__(line);
    __zv__debug__file_set__(file);
    __fucked_error("__malloc_debug: out of memory for [%i] bytes !", size);
}

// The size checked and made at least one byte: malloc and calloc of 0 may return NULL, and one byte
// keeps every block a distinct, valid address.
size_t BlockBytes(int size, int line, const char* file)
{
    if (size < 0)
    {
        __zv__debug__line_set__(line);
        __zv__debug__file_set__(file);
        __fucked_error("__malloc_debug: negative size [%i] !", size);
    }
    return size > 0 ? static_cast<size_t>(size) : 1;
}
} // namespace

extern "C" void* __malloc_debug(int size, int line, const char* file)
{
    return RecordBlock(std::calloc(1, BlockBytes(size, line, file)), size, line, file);
}

void* zvMallocUncleared(int size, int line, const char* file)
{
    return RecordBlock(std::malloc(BlockBytes(size, line, file)), size, line, file);
}

extern "C" void __free_debug(void* block, int line, const char* file)
{
    if (!block)
        return;
    c_HEAP& heap = TheHeap();
    {
        std::lock_guard<std::mutex> guard(heap.lock);
        auto it = heap.live.find(block);
        if (it != heap.live.end())
        {
            heap.bytes -= it->second.size;
            if (heap.spare.size() < c_HEAP::SPARE_RECORDS)
                heap.spare.push_back(heap.live.extract(it));
            else
                heap.live.erase(it);
            std::free(block);
            return;
        }
    }
    HeapFatal(line, file, "__free_debug: block [%p] was not allocated by this heap or is already free !",
              block);
}

extern "C" void FinalAllocRaport(void)
{
    c_HEAP& heap = TheHeap();
    std::vector<std::pair<void*, c_BLOCK_RECORD>> left;
    size_t bytes;
    {
        std::lock_guard<std::mutex> guard(heap.lock);
        left.assign(heap.live.begin(), heap.live.end());
        bytes = heap.bytes;
    }
    std::sort(left.begin(), left.end(),
              [](const auto& a, const auto& b) { return a.second.serial < b.second.serial; });
    ZV_LOG("FinalAllocRaport: [%zu] blocks, [%zu] bytes still allocated", left.size(), bytes);
    for (const auto& [block, rec] : left)
        ZV_LOG("  block [%p] size [%zu] from [%s][%i]", block, rec.size, rec.file, rec.line);
}

size_t zvHeapBlocks(void)
{
    c_HEAP& heap = TheHeap();
    std::lock_guard<std::mutex> guard(heap.lock);
    return heap.live.size();
}

size_t zvHeapBytes(void)
{
    c_HEAP& heap = TheHeap();
    std::lock_guard<std::mutex> guard(heap.lock);
    return heap.bytes;
}
