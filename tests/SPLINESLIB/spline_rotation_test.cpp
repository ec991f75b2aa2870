// Rotation tracks: accumulated TCB keys, full turns continuous at both segment ends, slerp of
// opposite quaternions, linear tracks on the file's quaternions, ease and tension.
#include "spline_fixture.h"

#include <cmath>

namespace
{
const float PI = 3.14159265358979f;
const float S45 = 0.70710678f;

c_VECTOR AboutZ(float angle)
{
    return c_VECTOR(0, 0, std::sin(angle / 2), std::cos(angle / 2));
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

TEST(QuatRules, NormalizeAndAxisAngle)
{
    ExpectQuat(c_VECTOR(0, 0, 0, 1), QuatNormalize(c_VECTOR(0, 0, 0.0001f, 0)));
    ExpectQuat(c_VECTOR(0, 0.6f, 0, 0.8f), QuatNormalize(c_VECTOR(0, 3, 0, 4)));
    ExpectQuat(c_VECTOR(0, 0, 0, 1), QuatFromAxisAngle(0, 0, 0.0004f, 1.0f));
    ExpectQuat(AboutZ(PI / 2), QuatFromAxisAngle(0, 0, 5, PI / 2));
    ExpectQuat(AboutZ(PI), QuatMultiply(AboutZ(PI / 2), AboutZ(PI / 2)));
}
} // namespace
