/*
 * Checks the life of a handle: ids start above zero, grow with each registration and stay retired
 * once released, so a stale id finds nothing instead of a newer object.
 */
#include "shared/handle_registry.h"
#include "support/fatal_trap.h"

#include <gtest/gtest.h>

TEST(HandleRegistry, IdsAreNonZeroIncreasingAndNeverReused)
{
    c_HANDLE_REGISTRY<int> reg;
    int a = 1, b = 2, c = 3;
    uint32_t ha = reg.Register(&a), hb = reg.Register(&b);
    EXPECT_NE(0u, ha);
    EXPECT_LT(ha, hb);
    EXPECT_EQ(&a, reg.Release(ha));
    uint32_t hc = reg.Register(&c);
    // Compared with hb, the highest id so far: reusing the freed ha would give a smaller value.
    EXPECT_GT(hc, hb);
    EXPECT_EQ(nullptr, reg.Lookup(ha)); // released
    EXPECT_EQ(nullptr, reg.Release(ha));
    EXPECT_EQ(nullptr, reg.Lookup(0));
    EXPECT_EQ(nullptr, reg.Lookup(999)); // unknown
    EXPECT_EQ(&c, reg.Lookup(hc));
    EXPECT_EQ(hb, reg.Find(&b));
    EXPECT_EQ(0u, reg.Find(&a));
    // Three registered, one released; the repeated Release(ha) must not lower the count again.
    EXPECT_EQ(2u, reg.LiveCount());
}

TEST(HandleRegistry, NullObjectIsFatal)
{
    c_HANDLE_REGISTRY<int> reg;
    EXPECT_FATAL(reg.Register(nullptr), "Handle registry: NULL object !");
}
