// c_OBJECT_POOL: the fixed-capacity allocator behind every kind of engine record. All N records
// exist for the pool's whole life; Alloc hands out a free one reset to its allocation values, Free
// takes it back. What differs per kind (names in messages, the release of what a record owns, the
// high-water mark) comes from the Traits class, so one template serves all twelve kinds and a test
// can instantiate a pool of any small capacity.
//
// Traits provides: Record, Owner; AllocatorName, PluralWord, SingularWord (messages);
// HasHighWater (false for the capacity-8 kinds, which always search all slots);
// OnReuse(owner, record) (releases what a previous occupant left), CheckFree(record) (refusals,
// run before anything changes), OnFree(owner, record) (returns what the record holds).
//
// Every check of an operation runs before any state changes, so a fatal handler that throws
// leaves the pool consistent. Ownership and slot lookups use address arithmetic and answer exactly
// what a scan of the used slots (below the high-water mark) would. Single-threaded.
#pragma once

#include "hubrik.h"

#include <cstdint>

template <class Traits, int N = Traits::Capacity> class c_OBJECT_POOL
{
  public:
    using Record = typename Traits::Record;
    using Owner = typename Traits::Owner;
    static constexpr int Capacity = N;

    explicit c_OBJECT_POOL(Owner* owner) : owner(owner)
    {
        if (!owner)
            ZV_FATAL_NOMSG();
        for (int i = 0; i < N; ++i)
            inUse[i] = 0;
    }
    c_OBJECT_POOL(const c_OBJECT_POOL&) = delete;
    c_OBJECT_POOL& operator=(const c_OBJECT_POOL&) = delete;

    // Records still allocated at destruction are a leak of the caller: logged, then fatal.
    ~c_OBJECT_POOL()
    {
        if (freeCount != N)
        {
            ZV_LOG("WARNING::%s -- some entries [%i] are still allocated, forced to remove !",
                   Traits::AllocatorName, N - freeCount);
            ZV_FATAL("!::POSSIBLE MEM LEACK::!");
        }
    }

    // A free record, reset to the kind's allocation values. A full pool is fatal.
    Record* Alloc()
    {
        if (freeCount == 0)
            ZV_FATAL("No free entries left, cannot alloc more than [%i] %s !", N, Traits::PluralWord);
        int slot = firstFree;
        while (slot < ScanLimit() && inUse[slot])
            ++slot;
        if (slot >= ScanLimit())
        {
            if (!Traits::HasHighWater || highWater >= N)
                ZV_FATAL_NOMSG();
            slot = highWater++;
        }
        --freeCount;
        inUse[slot] = 1;
        firstFree = slot + 1;
        Record& r = elements[slot];
        Traits::OnReuse(owner, r);
        r.Reset();
        return &r;
    }

    // Takes a record back: one that is not a used slot of this pool, or already free, is fatal.
    void Free(Record* record)
    {
        const int slot = SlotOf(record);
        if (slot < 0)
            ZV_FATAL("Trying to free unowned %s !", Traits::SingularWord);
        if (!inUse[slot])
            ZV_FATAL("This %s is already free !", Traits::SingularWord);
        Traits::CheckFree(*record);
        inUse[slot] = 0;
        ++freeCount;
        if (slot < firstFree)
            firstFree = slot;
        Traits::OnFree(owner, *record);
        record->Reset();
    }

    // 1 when p is the address of one of the pool's used slots (allocated now or before).
    int IsOwned(const void* p) const { return SlotOf(p) >= 0; }
    // 1 when p is a record of this pool that is allocated now.
    int IsAllocated(const void* p) const
    {
        const int slot = SlotOf(p);
        return slot >= 0 && inUse[slot];
    }
    int HasFree() const { return freeCount > 0; }
    int AllocatedCount() const { return N - freeCount; }
    int HighWater() const { return highWater; }

    // Slot index of an owned record, -1 for any other address.
    int SlotOf(const void* p) const
    {
        const uintptr_t base = reinterpret_cast<uintptr_t>(elements);
        const uintptr_t addr = reinterpret_cast<uintptr_t>(p);
        if (addr < base || (addr - base) % sizeof(Record) != 0)
            return -1;
        const uintptr_t slot = (addr - base) / sizeof(Record);
        return slot < static_cast<uintptr_t>(ScanLimit()) ? static_cast<int>(slot) : -1;
    }
    Record* Element(int slot) { return &elements[slot]; }

    // Calls f(record) for every allocated record in slot order; f may free the record it is given.
    template <class F> void ForEachAllocated(F&& f)
    {
        for (int i = 0; i < ScanLimit(); ++i)
            if (inUse[i])
                f(&elements[i]);
    }

  private:
    int ScanLimit() const { return Traits::HasHighWater ? highWater : N; }

    Owner* owner;
    Record elements[N];
    int freeCount = N;
    unsigned char inUse[N];
    int highWater = 1; // slots at or above it have never been used
    int firstFree = 0; // no slot below it is free: where the search for a free slot starts
};
