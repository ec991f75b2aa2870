// The pool and spawn-container templates at small capacities, with a recording owner: slot reuse,
// high-water marks, exhaustion, double and foreign frees, spawn rules, the GetNth cursor and the
// teardown leak checks. The per-kind traits of the engine are covered by the engine tests.
#include "renderer/engine/spawn_container.h"
#include "support/fatal_trap.h"
#include "engine_test_support.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
struct Item
{
    // The container raises this on a spawn, and ClearFlags below lowers it.
    int UpdateFlag;
    int value;
    int refuse; // CheckFree refuses such an item
    Item() { Reset(); }
    // The constructor shares this with the pool's free, so a returned slot looks like a new
    // record. The free hook sees the item before the reset, which is why the owner's log can still
    // hold its value.
    void Reset()
    {
        UpdateFlag = 0;
        value = 0;
        refuse = 0;
    }
};

struct Owner
{
    // The hooks below append to these lists, so a test can tell whether a hook ran, how often and
    // with what data. A refused free must leave them as they were.
    std::vector<int> reused, freed, released;
};

struct Extra
{
    int tag;
};
struct NoContainerExtra
{
};

template <bool HighWater> struct ItemTraits
{
    using Record = Item;
    using Owner = ::Owner;
    using SlotExtra = Extra;
    using ContainerExtra = NoContainerExtra;
    // Four slots let a test fill the pool in a few lines. The words below are pieces of the fatal
    // and warning texts that the tests compare, so changing one changes the expected messages.
    static constexpr int Capacity = 4;
    static constexpr bool HasHighWater = HighWater;
    static constexpr const char* AllocatorName = "c_ITEM_ALLOCATOR";
    static constexpr const char* ContainerName = "c_ITEMS_CONTAINER";
    static constexpr const char* PluralWord = "items";
    static constexpr const char* SingularWord = "item";
    static constexpr const char* ContainerWord = "items";
    static void OnReuse(Owner* o, Item& r) { o->reused.push_back(r.value); }
    // Runs before the free changes anything: when it raises a fatal, the item stays allocated,
    // keeps its value and is not reported to the owner.
    static void CheckFree(const Item& r)
    {
        if (r.refuse)
            ZV_FATAL("Cannot remove 'own allocated' item !");
    }
    static void OnFree(Owner* o, Item& r) { o->freed.push_back(r.value); }
    // The mark 7 belongs to the container slot, not to the item. Finding it again in the released
    // list shows that an unspawn passes on the same extra that the spawn filled.
    static void OnSpawn(Owner*, Item&, Extra& e) { e.tag = 7; }
    static void ReleaseExtra(Owner* o, const Extra& e) { o->released.push_back(e.tag); }
    static void ClearFlags(Item& r, Extra&) { r.UpdateFlag = 0; }
};
using Traits = ItemTraits<true>;
using Pool = c_OBJECT_POOL<Traits>;
using Container = c_SPAWN_CONTAINER<Traits>;

// Empties pool and container so their destructors find nothing left.
struct Fixture
{
    // Members are destroyed in reverse order, so the container goes before the pool it points to,
    // and the owner that both use goes last.
    Owner owner;
    Pool pool{&owner};
    Container container{&owner, &pool};
    ~Fixture()
    {
        // Container first, since it refers to records of the pool. Counting down keeps the
        // remaining positions valid, because an unspawn shifts only the records after it.
        for (int i = container.Count() - 1; i >= 0; --i)
            container.Unspawn(container.GetNth(i));
        pool.ForEachAllocated(
            [&](Item* r)
            {
                // A test may leave an item marked as refused, and Free would then raise a fatal
                // during the cleanup.
                r->refuse = 0;
                pool.Free(r);
            });
    }
};
} // namespace

TEST(ObjectPool, ReusesTheLowestFreeSlotAndGrowsTheHighWaterMark)
{
    Fixture f;
    Item* a = f.pool.Alloc();
    Item* b = f.pool.Alloc();
    Item* c = f.pool.Alloc();
    EXPECT_EQ(0, f.pool.SlotOf(a));
    EXPECT_EQ(2, f.pool.SlotOf(c));
    EXPECT_EQ(3, f.pool.HighWater());
    b->value = 5;
    // Freeing the middle record leaves a hole at slot 1. The next Alloc must fill it instead of
    // taking slot 3, so the high-water mark stays at 3.
    f.pool.Free(b);
    EXPECT_EQ(0, b->value); // freed records are reset
    EXPECT_EQ(b, f.pool.Alloc());
    EXPECT_EQ(3, f.pool.HighWater());
    // Element gives the address of a slot without allocating it. With slots 0 to 2 in use, the
    // next record has to be slot 3, which fills the pool.
    EXPECT_EQ(f.pool.Element(3), f.pool.Alloc());
    EXPECT_EQ(0, f.pool.HasFree());
    EXPECT_FATAL(f.pool.Alloc(), "No free entries left, cannot alloc more than [4] items !");
    EXPECT_EQ(4, f.pool.AllocatedCount()); // the failed call changed nothing
    // A full pool works again after one free, and the freed slot 0 is the one handed out.
    f.pool.Free(a);
    EXPECT_EQ(a, f.pool.Alloc());
}

TEST(ObjectPool, OwnershipByAddressMatchesAScanOfTheUsedSlots)
{
    Fixture f;
    Item* a = f.pool.Alloc();
    Item* b = f.pool.Alloc();
    f.pool.Free(b);
    Item outside;
    // Address arithmetic must answer like a scan of the slots below the high-water mark.
    for (int slot = 0; slot < 4; ++slot)
    {
        const Item* p = f.pool.Element(slot);
        // The mark stands at 2 although b is free again, because a free does not lower it: slots 0
        // and 1 count as owned, 2 and 3 do not.
        const int scanned = slot < f.pool.HighWater();
        EXPECT_EQ(scanned, f.pool.IsOwned(p)) << slot;
    }
    EXPECT_EQ(1, f.pool.IsOwned(b)); // freed, still one of the pool's addresses
    EXPECT_EQ(0, f.pool.IsAllocated(b));
    EXPECT_EQ(1, f.pool.IsAllocated(a));
    EXPECT_EQ(0, f.pool.IsOwned(&outside));
    EXPECT_EQ(0, f.pool.IsOwned(reinterpret_cast<const char*>(a) + 1)); // inside a record
    EXPECT_EQ(0, f.pool.IsOwned(nullptr));
}

TEST(ObjectPool, DoubleForeignAndRefusedFreesChangeNothing)
{
    Fixture f;
    Item* a = f.pool.Alloc();
    a->value = 3;
    Item outside;
    EXPECT_FATAL(f.pool.Free(&outside), "Trying to free unowned item !");
    EXPECT_FATAL(f.pool.Free(f.pool.Element(3)), "Trying to free unowned item !"); // never used
    a->refuse = 1;
    EXPECT_FATAL(f.pool.Free(a), "Cannot remove 'own allocated' item !");
    EXPECT_EQ(1, f.pool.IsAllocated(a));
    EXPECT_EQ(3, a->value);
    EXPECT_TRUE(f.owner.freed.empty());
    a->refuse = 0;
    f.pool.Free(a);
    // The recorded 3 shows that the owner is told before the record is reset to 0.
    EXPECT_EQ((std::vector<int>{3}), f.owner.freed);
    EXPECT_FATAL(f.pool.Free(a), "This item is already free !");
    // Nothing is allocated now, so this gives 4 - 0 = 4; the -1 would point to a pool that still
    // claims to be full.
    EXPECT_EQ(4, f.pool.HasFree() ? 4 - f.pool.AllocatedCount() : -1);
}

TEST(ObjectPool, WithoutHighWaterEverySlotIsSearched)
{
    Owner owner;
    c_OBJECT_POOL<ItemTraits<false>> pool(&owner);
    EXPECT_EQ(1, pool.IsOwned(pool.Element(3))); // never used, still one of the 4 slots
    // With no high-water mark the address passes the ownership check, so the refusal comes from
    // the "already free" check. The pool with a mark calls the same slot unowned.
    EXPECT_FATAL(pool.Free(pool.Element(3)), "This item is already free !");
    Item* a = pool.Alloc();
    EXPECT_EQ(pool.Element(0), a);
    // There is no Fixture here to empty the pool, so the record is returned before the destructor
    // looks for leftovers.
    pool.Free(a);
}

TEST(ObjectPool, NullOwnerIsFatal)
{
    EXPECT_FATAL(Pool(nullptr), "");
}

TEST(SpawnContainer, SpawnRulesAndSlotReuse)
{
    Fixture f;
    Item* a = f.pool.Alloc();
    Item* b = f.pool.Alloc();
    Item* c = f.pool.Alloc();
    f.container.Spawn(a);
    f.container.Spawn(a); // one slot per record
    EXPECT_EQ(1, f.container.Count());
    EXPECT_EQ(1, a->UpdateFlag);
    EXPECT_EQ(7, f.container.ExtraOf(a).tag);
    f.container.Spawn(nullptr);
    EXPECT_EQ(1, f.container.Count());
    f.container.Spawn(b);
    f.container.Spawn(c);
    EXPECT_EQ(3, f.container.HighWater());
    f.container.Unspawn(a);
    EXPECT_EQ((std::vector<int>{7}), f.owner.released);
    f.container.Unspawn(a); // not spawned: ignored
    f.container.Unspawn(nullptr);
    EXPECT_EQ(1u, f.owner.released.size());
    // GetNth counts occupied slots only, so with slot 0 empty, b in slot 1 becomes number 0.
    EXPECT_EQ(b, f.container.GetNth(0)); // the former second one
    f.container.Spawn(a);                // back into the lowest empty slot
    EXPECT_EQ(a, f.container.GetNth(0));
    EXPECT_EQ(3, f.container.HighWater());
}

TEST(SpawnContainer, FullContainerIsFatalEvenForASpawnedRecord)
{
    Fixture f;
    std::vector<Item*> items;
    for (int i = 0; i < 4; ++i)
    {
        items.push_back(f.pool.Alloc());
        f.container.Spawn(items.back());
    }
    // The check for a full container comes before the check for a record that is already spawned.
    // With a free slot, this repeated spawn would be ignored.
    EXPECT_FATAL(f.container.Spawn(items[0]), "No free entries left, cannot spawn more than [4] items !");
    EXPECT_EQ(4, f.container.Count());
}

TEST(SpawnContainer, GetNthWalksInSlotOrderWithACursor)
{
    Fixture f;
    std::vector<Item*> items;
    for (int i = 0; i < 4; ++i)
    {
        items.push_back(f.pool.Alloc());
        items.back()->value = i;
        f.container.Spawn(items.back());
    }
    // This empties slot 1, so the walk has to step over a gap: numbers 0, 1 and 2 are slots 0, 2
    // and 3.
    f.container.Unspawn(items[1]);
    std::vector<int> walked;
    for (int n = 0; n < f.container.Count(); ++n)
        walked.push_back(f.container.GetNth(n)->value);
    EXPECT_EQ((std::vector<int>{0, 2, 3}), walked);
    EXPECT_EQ(3, f.container.GetNth(2)->value); // the cursor's own answer again
    EXPECT_EQ(0, f.container.GetNth(0)->value); // backwards restarts from slot 0
    // Three records are spawned, so 2 is the last valid number; 3 and -1 lie just outside at
    // either end.
    EXPECT_FATAL(f.container.GetNth(3), "");
    EXPECT_FATAL(f.container.GetNth(-1), "");
}

TEST(SpawnContainer, ClearUpdateFlagsTouchesSpawnedRecordsOnly)
{
    Fixture f;
    Item* a = f.pool.Alloc();
    Item* b = f.pool.Alloc();
    f.container.Spawn(a);
    // This record is allocated but not spawned. Its flag is raised by hand to show that the
    // container leaves it alone.
    b->UpdateFlag = 1;
    f.container.ClearUpdateFlags();
    EXPECT_EQ(0, a->UpdateFlag);
    EXPECT_EQ(1, b->UpdateFlag);
}

TEST(PoolTeardownDeathTest, LeftoverRecordsAreReportedAsALeak)
{
    // The statement runs in a child process, and the pattern is matched against what that process
    // writes to stderr, so the log is sent there first. The pool's destructor at the end of the
    // block triggers the report, and (.|\n)* lets the match run over several lines.
    EXPECT_DEATH(
        {
            EchoLogToStderr();
            Owner owner;
            Pool pool(&owner);
            pool.Alloc();
            pool.Alloc();
        },
        "WARNING::c_ITEM_ALLOCATOR -- some entries \\[2\\] are still allocated, forced to remove !"
        "(.|\n)*!::POSSIBLE MEM LEACK::!");
    // The pool is created with new and not deleted, so its own leak report stays out of the output
    // and the container's destructor still finds a live pool.
    EXPECT_DEATH(
        {
            EchoLogToStderr();
            Owner owner;
            Pool* pool = new Pool(&owner);
            Container container(&owner, pool);
            container.Spawn(pool->Alloc());
        },
        "WARNING::c_ITEMS_CONTAINER -- some entries \\[1\\] are still spawned, forced to remove !"
        "(.|\n)*!::POSSIBLE MEM LEACK::!");
}
