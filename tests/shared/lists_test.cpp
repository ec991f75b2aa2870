/*
 * Drives two list templates through adding, walking and removal, mostly where the head or tail
 * link changes. Both carry a built-in cursor: First and Next move it and tell whether it stands on
 * an item, and Current reads that item. Walk follows this protocol to turn a list into a vector,
 * while the live count in Counted shows when the items themselves are destroyed.
 */
#include "shared/list.h"
#include "shared/linked_list.h"
#include "support/fatal_trap.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
struct Counted
{
    // Shared by the tests, which expect exact values, so each test must leave no object alive when
    // it ends.
    static int alive;
    int v;
    explicit Counted(int x) : v(x) { ++alive; }
    ~Counted() { --alive; }
};
int Counted::alive = 0;

template <class L> std::vector<int> Walk(L& list)
{
    std::vector<int> out;
    // Current() is fatal without an item, so First() has to succeed before the loop body runs. The
    // walk leaves the cursor past the end.
    if (list.First())
        do
            out.push_back(list.Current()->v);
        while (list.Next());
    return out;
}
} // namespace

TEST(LinkedList, KeepsOrderAndRemovesHeadMiddleTail)
{
    c_LINKED_LIST<Counted> list;
    Counted a(1), b(2), c(3), d(4);
    for (Counted* p : {&a, &b, &c, &d})
        list.Add(p);
    EXPECT_EQ((std::vector<int>{1, 2, 3, 4}), Walk(list));
    // The items live on the stack, so false is passed to unlink them without deleting. Middle,
    // head and tail go in turn; removing d again finds nothing and gives 0.
    EXPECT_EQ(1, list.Remove(&b, false));
    EXPECT_EQ(1, list.Remove(&a, false));
    EXPECT_EQ(1, list.Remove(&d, false));
    EXPECT_EQ(0, list.Remove(&d, false));
    EXPECT_EQ((std::vector<int>{3}), Walk(list));
    list.Add(&a); // the tail is still right after removing it
    EXPECT_EQ((std::vector<int>{3, 1}), Walk(list));
}

TEST(LinkedList, RemovingTheOnlyItemLeavesAnEmptyList)
{
    c_LINKED_LIST<Counted> list;
    list.Add(new Counted(5));
    // Read without First(): adding to an empty list must leave the cursor on the new item.
    Counted* only = list.Current();
    EXPECT_EQ(1, list.Remove(only, true));
    EXPECT_TRUE(list.IsEmpty());
    EXPECT_FALSE(list.First());
    EXPECT_EQ(0, Counted::alive);
    list.Add(new Counted(6));
    EXPECT_EQ((std::vector<int>{6}), Walk(list));
    list.DeleteItems();
    EXPECT_EQ(0, Counted::alive);
}

TEST(LinkedList, CursorPastTheEndIsFatal)
{
    c_LINKED_LIST<Counted> list;
    EXPECT_FATAL(list.Current(), "current != NULL");
    Counted a(1);
    list.Add(&a);
    list.First();
    EXPECT_FALSE(list.Next());
    EXPECT_FATAL(list.Next(), "current != NULL");
}

TEST(LinkedList, RangeForDoesNotDisturbTheCursor)
{
    c_LINKED_LIST<Counted> list;
    Counted a(1), b(2);
    list.Add(&a);
    list.Add(&b);
    list.First();
    int sum = 0;
    // Both loops run over the same list, so each needs its own position: (1 + 2) * (1 + 2) = 9.
    for (Counted* p : list)
        for (Counted* q : list)
            sum += p->v * q->v;
    EXPECT_EQ(9, sum);
    EXPECT_EQ(1, list.Current()->v);
}

TEST(ProgramList, AppendsAtTheTailAndDeletesItsData)
{
    c_LIST<Counted> list;
    EXPECT_TRUE(list.IsEmpty());
    for (int i = 1; i <= 3; ++i)
        list.Append(new Counted(i));
    EXPECT_EQ((std::vector<int>{1, 2, 3}), Walk(list));
    EXPECT_EQ(3, list.At(2)->v);
    EXPECT_EQ(nullptr, list.At(3));
    EXPECT_EQ(3, Counted::alive);
    // The live count shows that the objects are gone; the list is expected to be empty only after
    // Clear().
    list.DeleteData();
    EXPECT_EQ(0, Counted::alive);
    list.Clear();
    EXPECT_TRUE(list.IsEmpty());
}

TEST(ProgramList, RemovingTheLastNodeKeepsTheTailRight)
{
    c_LIST<Counted> list;
    Counted a(1), b(2), c(3);
    list.Append(&a);
    list.Append(&b);
    list.RemoveLast();
    list.Append(&c); // appended after the new tail, not after the freed node
    EXPECT_EQ((std::vector<int>{1, 3}), Walk(list));
    EXPECT_EQ(2, list.Count());
    list.RemoveLast();
    list.RemoveLast();
    EXPECT_TRUE(list.IsEmpty());
    list.RemoveLast(); // nothing on an empty list
    EXPECT_FALSE(list.First());
    EXPECT_FATAL(list.Current(), "current != NULL");
}
