// Rotation tracks: accumulated TCB keys, full turns continuous at both segment ends, slerp of
// opposite quaternions, linear tracks on the file's quaternions, ease and tension; TCB tracks
// compared with a reference written apart from the library, and the keys where the reference's
// rules jump or turn the wrong way.
#include "rotation_spline_reference.h"
#include "spline_fixture.h"

#include <algorithm>
#include <cmath>

namespace
{
const float PI = 3.14159265358979f;
const float S45 = 0.70710678f;

c_VECTOR AboutZ(float angle)
{
    return c_VECTOR(0, 0, std::sin(angle / 2), std::cos(angle / 2));
}

// A TCB track of the reference's keys.
void FillFrom(c_SPLINE4D& s, const std::vector<spline_reference::c_KEY>& keys)
{
    s.InterType = SPLINE_INTER_TCB;
    s.SetNumOfKeys((int)keys.size());
    for (size_t i = 0; i < keys.size(); ++i)
    {
        const spline_reference::c_KEY& k = keys[i];
        s.keys[i] = s_SPLINE4D_KEY{(float)k.time,
                                   0,
                                   0,
                                   0,
                                   (float)k.easeTo,
                                   (float)k.easeFrom,
                                   {(float)k.x, (float)k.y, (float)k.z},
                                   (float)k.angle,
                                   c_VECTOR(0, 0, 0, 1)};
    }
    s.Finalize();
}

spline_reference::c_Q ToReference(const c_VECTOR& q)
{
    return {q.x, q.y, q.z, q.w};
}

// The angle between the rotations of two quaternions, in degrees; 180 when either is (near) zero,
// which is no rotation at all.
double DegreesApart(spline_reference::c_Q a, spline_reference::c_Q b)
{
    double la = spline_reference::Length(a), lb = spline_reference::Length(b);
    if (la < 0.5 || lb < 0.5)
        return 180;
    return 2 * std::acos(std::min(1.0, std::fabs(spline_reference::Dot(a, b)) / (la * lb))) * 180 / M_PI;
}

// The angle the reference's path over a segment turns about its second key's axis, summed over
// small steps of the rotation relative to the last (each a turn after the one before).
double TurnMade(const spline_reference::Track& ref, size_t segment)
{
    const spline_reference::c_KEY &a = ref.keys[segment], &b = ref.keys[segment + 1];
    const double len = std::sqrt(b.x * b.x + b.y * b.y + b.z * b.z);
    double made = 0;
    spline_reference::c_Q before = spline_reference::Normalize(ref.At(a.time));
    for (int i = 1; i <= 1000; ++i)
    {
        const spline_reference::c_Q q =
            spline_reference::Normalize(ref.At(a.time + (b.time - a.time) * i / 1000));
        spline_reference::c_Q step =
            spline_reference::Multiply(spline_reference::c_Q{-before.x, -before.y, -before.z, before.w}, q);
        if (step.w < 0)
            step = spline_reference::Blend(step, -1, step, 0);
        made += 2 * std::atan2((step.x * b.x + step.y * b.y + step.z * b.z) / len, step.w);
        before = q;
    }
    return made;
}

TEST(Spline4D, TcbKeysAccumulateTheirTurns)
{
    c_SPLINE4D s;
    // The file's quaternions are ignored: TCB rebuilds them from the axis-angle fields.
    Fill(s, SPLINE_INTER_TCB,
         {{0, 0, 0, 1, PI / 2, c_VECTOR(1, 0, 0, 0)}, {10, 0, 0, 2, PI / 2}, {20, 0, 0, 1, PI / 2}});
    ExpectQuat(AboutZ(PI / 2), s.GetKey(0));
    ExpectQuat(AboutZ(PI), s.GetKey(10));
    ExpectQuat(AboutZ(3 * PI / 2), s.GetKey(20));
    ExpectQuat(AboutZ(3 * PI / 4), s.GetKey(5)); // (0, 0, 0.92388, 0.382683)
    ExpectQuat(AboutZ(3 * PI / 2), s.GetKey(50));
}

TEST(Spline4D, ZeroAxisKeyAddsNoRotation)
{
    c_SPLINE4D s;
    Fill(s, SPLINE_INTER_TCB, {{0, 0, 0, 1, PI / 2}, {10, 0, 0, 0, 1.0f}});
    ExpectQuat(AboutZ(PI / 2), s.GetKey(10));
    ExpectQuat(AboutZ(PI / 2), s.GetKey(5));
}

TEST(Spline4D, FullTurnsAboutOneAxisAreFollowed)
{
    c_SPLINE4D s;
    Fill(s, SPLINE_INTER_TCB, {{0, 0, 0, 1, 0}, {10, 0, 0, 1, 4 * PI}});
    const struct
    {
        float t, angle;
    } table[] = {{1.25f, PI / 2}, {2.5f, PI}, {5, 2 * PI}, {7.5f, 3 * PI}, {8.75f, 3.5f * PI}};
    for (const auto& row : table)
        ExpectQuat(AboutZ(row.angle), s.GetKey(row.t));
    // Continuous at both ends of the segment.
    ExpectQuat(c_VECTOR(0, 0, 0, 1), s.GetKey(0.001f), 2e-3f);
    ExpectQuat(s.keys[1].quat, s.GetKey(9.999f), 2e-3f);
}

TEST(Spline4D, FullTurnAboutANewAxisContinuesTheAccumulatedRotation)
{
    c_SPLINE4D s;
    // 90 degrees about x, then one whole turn about z.
    Fill(s, SPLINE_INTER_TCB, {{0, 1, 0, 0, PI / 2}, {10, 0, 0, 1, 2 * PI}, {20, 0, 0, 1, PI / 2}});
    const c_VECTOR q0(S45, 0, 0, S45);
    ExpectQuat(q0, s.GetKey(0.0f));
    // Half the turn: q0 x (0, 0, 1, 0).
    ExpectQuat(c_VECTOR(0, -S45, S45, 0), s.GetKey(5.0f));
    ExpectQuat(q0, s.GetKey(0.001f), 2e-3f);
    ExpectQuat(s.keys[1].quat, s.GetKey(9.999f), 2e-3f);
    ExpectQuat(s.keys[1].quat, s.GetKey(10.001f), 2e-3f); // and into the next segment
}

TEST(Spline4D, NearlyFullTurnKeepsItsAxisAndDirection)
{
    // Within a few degrees of a whole turn the two end quaternions are almost opposite; the
    // segment must still turn about the key's own axis, the way the key turns.
    const float turn = 359.0f * PI / 180.0f;
    const float axes[][3] = {{0, 0, 1}, {1, 0, 0}, {0, 1, 0}};
    for (const auto& a : axes)
    {
        c_SPLINE4D s;
        Fill(s, SPLINE_INTER_TCB, {{0, a[0], a[1], a[2], 0}, {10, a[0], a[1], a[2], turn}});
        for (float t : {1.0f, 2.5f, 5.0f, 7.5f, 9.0f})
        {
            const float h = 0.5f * turn * t / 10.0f;
            const float sh = std::sin(h);
            ExpectQuat(c_VECTOR(a[0] * sh, a[1] * sh, a[2] * sh, std::cos(h)), s.GetKey(t));
        }
    }
}

TEST(Spline4D, LinearUsesTheFileQuaternions)
{
    c_SPLINE4D s;
    Fill(s, SPLINE_INTER_LINEAR, {{0, 1, 0, 0, 3.0f, AboutZ(0)}, {10, 1, 0, 0, 1.0f, AboutZ(PI / 2)}});
    ExpectQuat(AboutZ(0), s.GetKey(0));
    ExpectQuat(AboutZ(PI / 4), s.GetKey(5));
    ExpectQuat(AboutZ(PI / 2), s.GetKey(10));
}

TEST(Spline4D, OppositeQuaternionsEndEachSegmentAtItsKey)
{
    const c_VECTOR a(0, 0, 0, 1), b(0, 0, 0, -1);
    ExpectQuat(a, QuatSlerp(a, b, 0));
    ExpectQuat(c_VECTOR(0, 0, -1, 0), QuatSlerp(a, b, 0.5f)); // through (-y, x, -w, z) of a
    ExpectQuat(b, QuatSlerp(a, b, 1));
    // A slerp that stopped at the perpendicular would leave the segment half a turn from its key.
    spline_reference::c_Q stop = spline_reference::Slerp(ToReference(a), ToReference(b), 1);
    EXPECT_NEAR(180, DegreesApart(stop, ToReference(b)), 1e-3);
    c_SPLINE4D s;
    Fill(s, SPLINE_INTER_LINEAR, {{0, 0, 0, 1, 0, a}, {10, 0, 0, 1, 0, b}});
    ExpectQuat(b, s.GetKey(9.999f), 2e-3f);
}

TEST(Spline4D, NegativeDotProductGoesTheLongWay)
{
    const c_VECTOR a = AboutZ(0), b = AboutZ(3 * PI / 2); // dot = cos(135 degrees) < 0
    ExpectQuat(AboutZ(3 * PI / 4), QuatSlerp(a, b, 0.5f));
}

TEST(Spline4D, EaseChangesTheRotationTensionDoesNot)
{
    c_SPLINE4D plain, tense, eased;
    Fill(plain, SPLINE_INTER_TCB, {{0, 0, 0, 1, 0}, {10, 0, 0, 1, PI / 2}});
    Key4 t0{0, 0, 0, 1, 0}, t1{10, 0, 0, 1, PI / 2};
    t0.tension = t1.tension = 0.9f;
    Fill(tense, SPLINE_INTER_TCB, {t0, t1});
    Key4 e0{0, 0, 0, 1, 0}, e1{10, 0, 0, 1, PI / 2};
    e0.easeFrom = 1;
    Fill(eased, SPLINE_INTER_TCB, {e0, e1});
    ExpectQuat(AboutZ(PI / 4), plain.GetKey(5));
    ExpectQuat(AboutZ(PI / 4), tense.GetKey(5));
    ExpectQuat(AboutZ(PI / 8), eased.GetKey(5)); // u = 0.5 eased to 0.25
    ExpectQuat(AboutZ(PI / 2), eased.GetKey(10));
}

TEST(Spline4D, TcbTracksFollowTheRotationRulesOfTheirKeys)
{
    using spline_reference::c_KEY;
    auto Eased = [](c_KEY k, double easeTo, double easeFrom)
    {
        k.easeTo = easeTo, k.easeFrom = easeFrom;
        return k;
    };
    struct Case
    {
        const char* what;
        std::vector<c_KEY> keys;
    } cases[] = {
        {"90 degrees about z, three times",
         {{0, 0, 0, 1, PI / 2}, {10, 0, 0, 1, PI / 2}, {20, 0, 0, 1, PI / 2}, {30, 0, 0, 1, PI / 2}}},
        {"90 about x, then 90 about y", {{0, 1, 0, 0, 0}, {10, 1, 0, 0, PI / 2}, {25, 0, 1, 0, PI / 2}}},
        {"both ways, long axes and a zero axis",
         {{0, 0, 0, 5, 0.3},
          {8, 2, 0, 0, 1.2},
          {20, 0, 1, 0, -2},
          {26, 0, 0, 0, 1},
          {30, 1, 1, 0, 2.5},
          {33, 0, 0, 1, -0.4}}},
        {"ease to and from",
         {Eased({0, 1, 0, 0, 0.2}, 0, 0.6), Eased({12, 0, 0, 1, 2}, 0.3, 0.5),
          Eased({24, 0, 1, 0, 1}, 0.8, 0)}},
        {"over half a turn each (the long way)", {{0, 0, 1, 0, 0}, {10, 0, 1, 0, 3.3}, {20, 1, 0, 0, 3.3}}},
        // Angles a full turn or more apart, where the full-turn rules start and end at the keys.
        {"two full turns about one axis from rest", {{0, 0, 0, 1, 0}, {10, 0, 0, 1, 4 * PI}}},
        {"a full turn about a blended axis from rest", {{0, 1, 0, 0, 0}, {10, 0.6, 0.8, 0, 7}}},
        {"a full turn about a perpendicular axis from rest", {{0, 1, 0, 0, 0}, {10, 0, 0, 1, 7}}},
        {"spins that make the turn", {{0, 1, 0, 0, -0.5}, {10, 0, 0, 1, 13}}},
    };
    for (const Case& c : cases)
    {
        spline_reference::Track ref(c.keys);
        c_SPLINE4D s;
        FillFrom(s, c.keys);
        for (double t = c.keys.front().time - 1; t <= c.keys.back().time + 1; t += 0.37)
        {
            spline_reference::c_Q want = ref.At(t);
            c_VECTOR got = s.GetKey((float)t);
            EXPECT_NEAR(want.x, got.x, 1e-4) << c.what << " at " << t;
            EXPECT_NEAR(want.y, got.y, 1e-4) << c.what << " at " << t;
            EXPECT_NEAR(want.z, got.z, 1e-4) << c.what << " at " << t;
            EXPECT_NEAR(want.w, got.w, 1e-4) << c.what << " at " << t;
        }
    }
}

// Where a segment's rule jumps at its start or its end, turns the wrong way or makes whole turns
// the key does not, the track turns the second key's own angle about its own axis from the first
// key's rotation instead.
TEST(Spline4D, RotationRulesThatJumpOrMissTheTurnGiveWayToTheKeysOwnTurn)
{
    using spline_reference::c_KEY;
    enum
    {
        JUMPS_AT_START,
        JUMPS_AT_END,
        WRONG_WAY,
        ANOTHER_COUNT // continuous and the key's way round, but whole turns more or fewer
    };
    struct Case
    {
        const char* what;
        std::vector<c_KEY> keys;
        size_t segment;
        int fault;
    } cases[] = {
        {"a key over a full turn seen by the slerp", {{0, 0, 0, 1, 6}, {10, 0, 0, 1, 7}}, 0, WRONG_WAY},
        {"a slerp between opposite quaternions",
         {{0, 1, 0, 0, 1}, {10, 0, 0, 1, 2 * PI - 0.01f}},
         0,
         JUMPS_AT_END},
        {"turns about one axis from a key of its own angle",
         {{0, 0, 0, 1, 1}, {10, 0, 0, 1, 8}},
         0,
         JUMPS_AT_END},
        {"turns about one axis after another rotation",
         {{0, 1, 0, 0, PI / 2}, {10, 0, 0, 1, 0}, {20, 0, 0, 1, 4 * PI}},
         1,
         JUMPS_AT_START},
        {"spins counted from the angles' difference", {{0, 1, 0, 0, 0.5}, {10, 0, 0, 1, 7}}, 0, WRONG_WAY},
        {"spins between opposite quaternions",
         {{0, 1, 0, 0, -0.5}, {10, 0, 0, 1, 2 * PI}},
         0,
         JUMPS_AT_START},
        {"an axis blend after another rotation",
         {{0, 1, 0, 0, PI / 2}, {10, 0, 1, 0, 0}, {20, 0, 0, 1, 7}},
         1,
         JUMPS_AT_START},
        {"an axis blend between opposite axes", {{0, 0, 0, 1, 0}, {10, 0, 0, -1, 7}}, 0, JUMPS_AT_END},
        // Spins from the difference of two keys' own angles: a turn the second key does not make.
        {"spins that add a turn", {{0, 1, 0, 0, -7}, {10, 0, 0, 1, 1}}, 0, ANOTHER_COUNT},
        {"spins that lose a turn", {{0, 1, 0, 0, 0.5}, {10, 0, 0, 1, -10}}, 0, ANOTHER_COUNT},
    };
    for (const Case& c : cases)
    {
        spline_reference::Track ref(c.keys);
        c_SPLINE4D s;
        FillFrom(s, c.keys);
        const c_KEY &a = ref.keys[c.segment], &b = ref.keys[c.segment + 1];
        const double span = b.time - a.time;
        auto own = [&](double u)
        {
            return spline_reference::Multiply(
                a.q, spline_reference::Normalize(spline_reference::Rotation(b.x, b.y, b.z, u * b.angle)));
        };
        double wrongWay = 0;
        for (double u = 0.001; u < 1; u += 0.0125)
        {
            wrongWay = std::max(wrongWay, DegreesApart(ref.At(a.time + u * span), own(u)));
            EXPECT_LT(DegreesApart(ToReference(s.GetKey((float)(a.time + u * span))), own(u)), 0.05)
                << c.what << " at u " << u;
        }
        const double startJump = DegreesApart(ref.At(a.time + 0.001), a.q);
        const double endJump = DegreesApart(ref.At(b.time - 0.001), b.q);
        if (c.fault == ANOTHER_COUNT)
        {
            // Continuous, turning b's way about b's axis, by a whole turn more or less than b.
            EXPECT_LT(std::max(startJump, endJump), 0.5) << c.what;
            const double made = TurnMade(ref, c.segment);
            EXPECT_GT(made * b.angle, 0) << c.what << ": turns " << made;
            const double turns = (made - b.angle) / (2 * M_PI);
            EXPECT_NEAR(std::round(turns), turns, 0.01) << c.what << ": turns " << made;
            EXPECT_GE(std::fabs(turns), 0.99) << c.what << ": turns " << made;
        }
        else
        {
            const double seen[] = {startJump, endJump, wrongWay};
            EXPECT_GT(seen[c.fault], 30) << c.what << ": the rule's own rotation does not show the fault";
        }
        EXPECT_LT(DegreesApart(ToReference(s.GetKey((float)(a.time + 0.001))), a.q), 0.1) << c.what;
        EXPECT_LT(DegreesApart(ToReference(s.GetKey((float)(b.time - 0.001))), b.q), 0.1) << c.what;
    }
}

// Angles come from the file: one far beyond any count of turns an int or a float's precision holds
// turns the key's own way at unit length; one that is not a number adds no rotation.
TEST(Spline4D, AnglesOfAnySizeEvaluate)
{
    const float huge = 3e38f;
    c_SPLINE4D s;
    Fill(s, SPLINE_INTER_TCB, {{0, 1, 0, 0, 0.5f}, {10, 0, 0, 1, huge}});
    c_VECTOR q = s.GetKey(5);
    EXPECT_NEAR(1.0f, std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w), 1e-4f);
    c_SPLINE4D nan;
    Fill(nan, SPLINE_INTER_TCB, {{0, 1, 0, 0, 0.5f}, {10, 0, 0, 1, std::nanf("")}});
    ExpectQuat(nan.keys[0].quat, nan.GetKey(5));
}

TEST(QuatRules, NormalizeAndAxisAngle)
{
    ExpectQuat(c_VECTOR(0, 0, 0, 1), QuatNormalize(c_VECTOR(0, 0, 0.0001f, 0)));
    ExpectQuat(c_VECTOR(0, 0.6f, 0, 0.8f), QuatNormalize(c_VECTOR(0, 3, 0, 4)));
    ExpectQuat(c_VECTOR(0, 0, 0, 1), QuatFromAxisAngle(0, 0, 0.0004f, 1.0f));
    ExpectQuat(AboutZ(PI / 2), QuatFromAxisAngle(0, 0, 5, PI / 2));
    ExpectQuat(AboutZ(PI), QuatMultiply(AboutZ(PI / 2), AboutZ(PI / 2)));
}
} // namespace
