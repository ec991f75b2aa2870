// Float and vector tracks: values worked by hand for linear and TCB tracks, the ease curve, the
// loop wrap from the first key, cyclic tangents, the cache, sorting and the empty and single-key
// tracks.
#include "spline_fixture.h"
#include "support/fatal_trap.h"

#include <cmath>

namespace
{
struct EaseCase
{
    float u, a, b, expected;
};

TEST(SplineEase, TableOfCurves)
{
    const EaseCase cases[] = {
        {0.3f, 0, 0, 0.3f},          // no ease: unchanged
        {0.25f, 0.5f, 0.5f, 0.125f}, // k = 1, first part (k / a) u^2
        {0.5f, 0.6f, 0.6f, 0.5f},    // sum 1.2 scaled down to 0.5 + 0.5
        {0.5f, 1, 0, 0.25f},         // ease from only: u^2
        {1.0f, 1, 0, 1.0f},          // at the key: 1, never 0 / 0
        {0.0f, 0, 1, 0.0f},          // ease to only, at the first key
        {0.0f, 0, 0.5f, 0.0f},       // middle part k (2u - a) at u = 0
        {1.0f, 0.5f, 0, 1.0f},       // ease from 0.5 alone reaches 1 at the key
    };
    for (const EaseCase& c : cases)
    {
        const float got = SplineEase(c.u, c.a, c.b);
        EXPECT_FALSE(std::isnan(got)) << c.u << " " << c.a << " " << c.b;
        EXPECT_NEAR(c.expected, got, 1e-6f) << c.u << " " << c.a << " " << c.b;
    }
}

TEST(SplineWrap, WrapsFromTheFirstKey)
{
    EXPECT_FLOAT_EQ(7.0f, SplineWrapTime(27.0f, 5.0f, 15.0f));
    EXPECT_FLOAT_EQ(9.0f, SplineWrapTime(-1.0f, 5.0f, 15.0f));
    EXPECT_FLOAT_EQ(5.0f, SplineWrapTime(15.0f, 5.0f, 15.0f));
    EXPECT_FLOAT_EQ(12.0f, SplineWrapTime(12.0f, 5.0f, 15.0f));
    EXPECT_FLOAT_EQ(5.0f, SplineWrapTime(123.0f, 5.0f, 5.0f)); // no range: the only time there is
}

struct ValueCase
{
    float t, expected;
};

void ExpectTable(c_SPLINE1D& s, std::initializer_list<ValueCase> cases)
{
    for (const ValueCase& c : cases)
        EXPECT_NEAR(c.expected, s.GetKey(c.t), 1e-4f) << "t = " << c.t;
}

TEST(Spline1D, LinearTable)
{
    c_SPLINE1D s;
    Fill(s, SPLINE_INTER_LINEAR, {{0, 0}, {10, 10}, {20, 0}});
    ExpectTable(s, {{5, 5}, {15, 5}, {-1, 0}, {25, 0}, {10, 10}, {2.5f, 2.5f}, {19.9998f, 0}});
}

TEST(Spline1D, LinearLoopWrapsFromTheFirstKey)
{
    c_SPLINE1D s;
    Fill(s, SPLINE_INTER_LINEAR, {{5, 0}, {15, 10}}, 1);
    // 27 -> 7 and -1 -> 9: measured from the first key, not from time 0.
    ExpectTable(s, {{27, 2}, {-1, 4}, {10, 5}, {15, 0}});
}

TEST(Spline1D, LinearLoopOverKeysOfOneTimeGivesTheFirstKey)
{
    c_SPLINE1D s;
    Fill(s, SPLINE_INTER_LINEAR, {{5, 1}, {5, 2}}, 1);
    EXPECT_FLOAT_EQ(1.0f, s.GetKey(7.0f));
}

TEST(Spline1D, TcbTwoKeys)
{
    c_SPLINE1D plain, tense;
    Fill(plain, SPLINE_INTER_TCB, {{0, 0}, {10, 10}});
    Key1 a{0, 0}, b{10, 10};
    a.tension = b.tension = 0.5f;
    Fill(tense, SPLINE_INTER_TCB, {a, b});
    ExpectTable(plain, {{5, 5}, {2.5f, 2.5f}, {10, 10}});
    // Tangents 5: 0.84375 * 0 + 0.15625 * 10 + 0.140625 * 5 - 0.046875 * 5.
    ExpectTable(tense, {{2.5f, 2.03125f}, {5, 5}});
}

TEST(Spline1D, TcbEaseAtTheKeyIsNotNaN)
{
    c_SPLINE1D s;
    Key1 a{0, 0}, b{10, 10};
    a.easeFrom = 1;
    a.tension = b.tension = 1; // no tangents: the value is the eased Hermite blend alone
    Fill(s, SPLINE_INTER_TCB, {a, b});
    // u = 0.5 eases to 0.25: h01 = 0.15625.
    ExpectTable(s, {{5, 1.5625f}, {10, 10}});
    EXPECT_FALSE(std::isnan(s.GetKey(10.0f)));
}

TEST(Spline1D, TcbThreeKeysOpenEnds)
{
    c_SPLINE1D s;
    Fill(s, SPLINE_INTER_TCB, {{0, 0}, {10, 10}, {20, 0}});
    // Start tangent 15, middle tangents 0, end tangent -15: 5 + 0.125 * 15 on both sides.
    EXPECT_NEAR(15.0f, s.outgoing[0], 1e-5f);
    EXPECT_NEAR(0.0f, s.incoming[1], 1e-5f);
    EXPECT_NEAR(-15.0f, s.incoming[2], 1e-5f);
    ExpectTable(s, {{5, 6.875f}, {15, 6.875f}, {0, 0}, {20, 0}, {-3, 0}, {30, 0}});
}

TEST(Spline1D, RepeatBuildsCyclicTangentsLoopDoesNot)
{
    c_SPLINE1D loop, repeat;
    Fill(loop, SPLINE_INTER_TCB, {{0, 0}, {10, 10}, {20, 0}}, 1, 0);
    Fill(repeat, SPLINE_INTER_TCB, {{0, 0}, {10, 10}, {20, 0}}, 0, 1);
    EXPECT_NEAR(6.875f, loop.GetKey(5.0f), 1e-4f);
    EXPECT_NEAR(5.0f, repeat.GetKey(5.0f), 1e-4f); // cyclic neighbours cancel: tangents 0
    EXPECT_NEAR(5.0f, repeat.GetKey(25.0f), 1e-4f);
}

TEST(Spline1D, CyclicTangentsTakeTheKeyRangeAsPeriod)
{
    c_SPLINE1D s;
    Fill(s, SPLINE_INTER_TCB, {{5, 0}, {15, 10}, {25, 30}, {35, 0}}, 0, 1);
    // Key 0 from keys 2 and 1 one period (30) later: g1 = -30, g2 = 10, spans 10 / 20.
    EXPECT_NEAR(-10.0f, s.outgoing[0], 1e-4f);
    EXPECT_NEAR(-10.0f, s.incoming[0], 1e-4f);
    EXPECT_NEAR(15.0f, s.incoming[1], 1e-4f);
    // 0.5 * 10 + 0.125 * -10 - 0.125 * 15
    EXPECT_NEAR(1.875f, s.GetKey(10.0f), 1e-4f);
    EXPECT_NEAR(1.875f, s.GetKey(40.0f), 1e-4f);
}

TEST(Spline1D, CacheKeepsTheValueWithinTheTolerance)
{
    c_SPLINE1D s;
    Fill(s, SPLINE_INTER_LINEAR, {{0, 0}, {10, 10}});
    EXPECT_FLOAT_EQ(5.0f, s.GetKey(5.0f));
    EXPECT_FLOAT_EQ(5.0f, s.GetKey(5.0003f));
    EXPECT_FLOAT_EQ(5.001f, s.GetKey(5.001f));
}

TEST(Spline1D, EmptyAndSingleKeyTracks)
{
    c_SPLINE1D empty;
    Fill(empty, SPLINE_INTER_TCB, {});
    EXPECT_EQ(0.0f, empty.GetKey(3.0f));
    EXPECT_EQ(-1.0f, empty.lastTime);
    for (int inter : {SPLINE_INTER_TCB, SPLINE_INTER_LINEAR})
    {
        c_SPLINE1D one;
        Fill(one, inter, {{4, 7}});
        EXPECT_EQ(7.0f, one.GetKey(-100.0f));
        EXPECT_EQ(7.0f, one.GetKey(100.0f));
    }
}

TEST(Spline1D, SortKeepsEqualTimesInFileOrder)
{
    c_SPLINE1D s;
    Fill(s, SPLINE_INTER_LINEAR, {{10, 1}, {0, 0}, {10, 2}});
    EXPECT_EQ(0.0f, s.keys[0].value);
    EXPECT_EQ(1.0f, s.keys[1].value);
    EXPECT_EQ(2.0f, s.keys[2].value);
    EXPECT_FLOAT_EQ(0.5f, s.GetKey(5.0f));
}

// A long track stored backwards in runs of three keys of one time: each run keeps its file order
// and the runs come out ascending. NaN times (bytes a file may hold) end up last, in file order.
TEST(Spline1D, LongReversedTrackSortsStablyWithNaNTimesLast)
{
    const int runs = 20000, n = 3 * runs + 2;
    c_SPLINE1D s;
    s.InterType = SPLINE_INTER_LINEAR;
    s.SetNumOfKeys(n);
    s.keys[0] = s_SPLINE1D_KEY{std::nanf(""), 0, 0, 0, 0, 0, -1.0f};
    for (int i = 0; i < 3 * runs; ++i)
        s.keys[1 + i] = s_SPLINE1D_KEY{float(runs - 1 - i / 3), 0, 0, 0, 0, 0, float(i)};
    s.keys[n - 1] = s_SPLINE1D_KEY{std::nanf(""), 0, 0, 0, 0, 0, -2.0f};
    s.Finalize();
    int misplaced = 0;
    for (int r = 0; r < runs; ++r)
        for (int k = 0; k < 3; ++k)
        {
            const s_SPLINE1D_KEY& key = s.keys[3 * r + k];
            misplaced += key.time != float(r) || key.value != float(3 * (runs - 1 - r) + k);
        }
    EXPECT_EQ(0, misplaced);
    EXPECT_TRUE(std::isnan(s.keys[n - 2].time));
    EXPECT_EQ(-1.0f, s.keys[n - 2].value);
    EXPECT_EQ(-2.0f, s.keys[n - 1].value);
}

TEST(Spline3D, WIsOneBetweenKeysAndTheKeysOwnAtTheEnds)
{
    for (int inter : {SPLINE_INTER_TCB, SPLINE_INTER_LINEAR})
    {
        c_SPLINE3D s;
        s.InterType = inter;
        s.SetNumOfKeys(2);
        s.keys[0] = s_SPLINE3D_KEY{0, 0, 0, 0, 0, 0, c_VECTOR(0, 0, 0, 0.5f)};
        s.keys[1] = s_SPLINE3D_KEY{10, 0, 0, 0, 0, 0, c_VECTOR(10, 20, -10, 0.5f)};
        s.Finalize();
        const c_VECTOR mid = s.GetKey(5.0f);
        EXPECT_NEAR(5.0f, mid.x, 1e-4f);
        EXPECT_NEAR(10.0f, mid.y, 1e-4f);
        EXPECT_NEAR(-5.0f, mid.z, 1e-4f);
        EXPECT_EQ(1.0f, mid.w);
        EXPECT_EQ(0.5f, s.GetKey(20.0f).w);
        EXPECT_EQ(0.5f, s.GetKey(-1.0f).w);
    }
    c_SPLINE3D empty;
    empty.InterType = SPLINE_INTER_TCB;
    empty.Finalize();
    const c_VECTOR v = empty.GetKey(1.0f);
    EXPECT_EQ(1.0f, v.w);
    EXPECT_EQ(0.0f, v.x);
}

TEST(SplineLifecycle, MisuseIsFatal)
{
    c_SPLINE1D early;
    early.InterType = SPLINE_INTER_LINEAR;
    EXPECT_FATAL(early.GetKey(1.0f), "Spline is not finalized -- cannot get key !");
    c_SPLINE1D done;
    Fill(done, SPLINE_INTER_LINEAR, {{0, 1}});
    EXPECT_FATAL(done.SetNumOfKeys(3), "Spline is finalized -- cannot change number of keys !");
    c_SPLINE1D todo;
    todo.InterType = SPLINE_INTER_TODO2;
    todo.SetNumOfKeys(1);
    EXPECT_FATAL(todo.Finalize(), "!::TODO::!");
    c_SPLINE1D unknown;
    unknown.InterType = 7;
    EXPECT_FATAL(unknown.Finalize(), "Unknown interpolation type !");
}
} // namespace
