// c_SPAWN_CONTAINER: the fixed-capacity list of the spawned (drawn) records of one kind. It holds
// pointers into its kind's pool and owns nothing but the per-slot extras of the kind (a generated
// entity, textures, a spawn time), which it releases when a record is unspawned.
//
// Traits provides, besides the pool's members: ContainerName, ContainerWord (messages);
// SlotExtra (per-slot data, value-initialised when empty) and ContainerExtra (data of the whole
// container); OnSpawn(owner, record, extra) (what spawning resets), ReleaseExtra(owner, extra)
// (what unspawning gives back), ClearFlags(record, extra) (the end-of-frame clearing).
//
// The container's capacity equals its pool's, so a record's container slot is found through its
// pool slot (address arithmetic) with the same answer as a scan of the used slots. Checks run
// before any state changes. Single-threaded.
#pragma once

#include "renderer/engine/object_pool.h"

template <class Traits, int N = Traits::Capacity> class c_SPAWN_CONTAINER
{
  public:
    using Record = typename Traits::Record;
    using Owner = typename Traits::Owner;
    using Extra = typename Traits::SlotExtra;
    using Pool = c_OBJECT_POOL<Traits, N>;
    static constexpr int Capacity = N;

    c_SPAWN_CONTAINER(Owner* owner, Pool* pool) : owner(owner), pool(pool)
    {
        if (!owner || !pool)
            ZV_FATAL_NOMSG();
        for (int i = 0; i < N; ++i)
        {
            slots[i] = nullptr;
            extras[i] = Extra{};
            slotOfPoolSlot[i] = -1;
        }
    }
    c_SPAWN_CONTAINER(const c_SPAWN_CONTAINER&) = delete;
    c_SPAWN_CONTAINER& operator=(const c_SPAWN_CONTAINER&) = delete;

    // Records still spawned at destruction mean the engine's teardown missed them: logged, then fatal.
    ~c_SPAWN_CONTAINER()
    {
        if (freeCount != N)
        {
            ZV_LOG("WARNING::%s -- some entries [%i] are still spawned, forced to remove !",
                   Traits::ContainerName, N - freeCount);
            ZV_FATAL("!::POSSIBLE MEM LEACK::!");
        }
    }

    // A full container is fatal even for a record that is already spawned; null is ignored, and a
    // record already spawned keeps its slot.
    void Spawn(Record* record)
    {
        if (freeCount == 0)
            ZV_FATAL("No free entries left, cannot spawn more than [%i] %s !", N, Traits::ContainerWord);
        if (!record)
            return;
        const int poolSlot = pool->SlotOf(record);
        ZV_ASSERT(poolSlot >= 0);
        if (slotOfPoolSlot[poolSlot] >= 0)
            return;
        int slot = firstEmpty;
        while (slot < ScanLimit() && slots[slot])
            ++slot;
        if (slot >= ScanLimit())
        {
            if (!Traits::HasHighWater || highWater >= N)
                ZV_FATAL_NOMSG();
            slot = highWater++;
        }
        slots[slot] = record;
        slotOfPoolSlot[poolSlot] = slot;
        firstEmpty = slot + 1;
        --freeCount;
        record->UpdateFlag = 1;
        ResetCursor();
        extras[slot] = Extra{};
        Traits::OnSpawn(owner, *record, extras[slot]);
    }

    // A null record or one that is not spawned is ignored. The slot's extras are released after
    // the slot is emptied, so a failure while releasing leaves the container consistent.
    void Unspawn(Record* record)
    {
        const int slot = SlotOfRecord(record);
        if (slot < 0)
            return;
        Extra extra = extras[slot];
        extras[slot] = Extra{};
        slots[slot] = nullptr;
        slotOfPoolSlot[pool->SlotOf(record)] = -1;
        if (slot < firstEmpty)
            firstEmpty = slot;
        ++freeCount;
        ResetCursor();
        Traits::ReleaseExtra(owner, extra);
    }

    int Count() const { return N - freeCount; }
    int IsSpawned(const Record* record) const { return SlotOfRecord(record) >= 0; }
    int HighWater() const { return highWater; }

    // The n-th spawned record in slot order (n from 0). A cursor keeps the last answer, so walking
    // n = 0, 1, 2 ... costs one pass in total. n beyond the spawned records is fatal.
    Record* GetNth(int n) { return slots[NthSlot(n)]; }
    Extra& GetNthExtra(int n) { return extras[NthSlot(n)]; }

    // The extras of a spawned record (fatal, no message, for one that is not spawned).
    Extra& ExtraOf(const Record* record)
    {
        const int slot = SlotOfRecord(record);
        if (slot < 0)
            ZV_FATAL_NOMSG();
        return extras[slot];
    }

    // Calls f(record, extra) for every spawned record in slot order. f must not spawn or unspawn.
    template <class F> void ForEachSpawned(F&& f)
    {
        for (int i = 0; i < ScanLimit(); ++i)
            if (slots[i])
                f(slots[i], extras[i]);
    }

    // The end-of-frame clearing of the kind's update flags.
    void ClearUpdateFlags()
    {
        ForEachSpawned([](Record* r, Extra& e) { Traits::ClearFlags(*r, e); });
    }

    typename Traits::ContainerExtra& Buffers() { return containerExtra; }

  private:
    int ScanLimit() const { return Traits::HasHighWater ? highWater : N; }
    void ResetCursor() { cursorSlot = cursorOrdinal = -1; }

    int SlotOfRecord(const Record* record) const
    {
        if (!record)
            return -1;
        const int poolSlot = pool->SlotOf(record);
        return poolSlot < 0 ? -1 : slotOfPoolSlot[poolSlot];
    }

    int NthSlot(int n)
    {
        if (n < 0 || n >= Count())
            ZV_FATAL_NOMSG();
        int slot = 0, ordinal = -1;
        if (cursorSlot >= 0 && cursorOrdinal <= n && cursorSlot < ScanLimit())
        {
            if (!slots[cursorSlot])
                ZV_FATAL_NOMSG();
            slot = cursorSlot;
            ordinal = cursorOrdinal;
            if (ordinal == n)
                return slot;
            ++slot;
        }
        for (; slot < ScanLimit(); ++slot)
            if (slots[slot] && ++ordinal == n)
            {
                cursorSlot = slot;
                cursorOrdinal = n;
                return slot;
            }
        ZV_FATAL_NOMSG();
    }

    Owner* owner;
    Pool* pool;
    Record* slots[N];
    Extra extras[N];
    int freeCount = N;
    int cursorSlot = -1;
    int cursorOrdinal = -1;
    int highWater = 1;     // slots at or above it have never been used
    int firstEmpty = 0;    // no slot below it is empty
    int slotOfPoolSlot[N]; // container slot of each pool slot's record, -1 when not spawned
    typename Traits::ContainerExtra containerExtra{};
};
