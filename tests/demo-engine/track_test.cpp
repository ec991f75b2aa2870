// Keyframer tracks as numeric tables: Hermite positions, ease, loops, hide and morph keys, and
// rotation tracks: the quaternion spline compared with a reference written apart from the engine
// (tension, continuity and bias at their limits too), keys turning by a full turn or more (spins),
// where that spline turns the wrong way, and tangents that bring its last slerp to opposite
// quaternions, where it runs through zero.
#include "kestra_3ds.h"
#include "rotation_track_reference.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
constexpr float PI = 3.14159265f;

KfKey Key(float frame, float a, float b = 0, float c = 0, float d = 0)
{
    KfKey k;
    k.frame = frame;
    k.value[0] = a;
    k.value[1] = b;
    k.value[2] = c;
    k.value[3] = d;
    return k;
}

KfTrack Make(int type, std::vector<KfKey> keys, int flags = TRACK_SINGLE)
{
    KfTrack t;
    t.type = type;
    t.flags = flags;
    t.keys = std::move(keys);
    t.lastFrame = t.keys.empty() ? 0 : t.keys.back().frame;
    TrackTangents(t);
    return t;
}

// A rotation track as the reader builds it from (frame, own angle, axis) keys.
KfTrack Rotation(std::vector<std::array<float, 5>> keys)
{
    std::vector<KfKey> out;
    float sum = 0;
    c_QUAT previous;
    for (size_t i = 0; i < keys.size(); ++i)
    {
        auto [frame, angle, x, y, z] = keys[i];
        sum = i == 0 ? angle : sum + angle;
        KfKey k = Key(frame, sum, x, y, z);
        k.absQuat = QuatMultiply(QuatFromAngleAxis(angle, {x, y, z}), previous);
        previous = k.absQuat;
        out.push_back(k);
    }
    return Make(TRACK_ROTATION, out);
}

float Eval(KfTrack& t, float frame, int component = 0)
{
    float v[4] = {-99, -99, -99, -99};
    EXPECT_EQ(0, TrackEvaluate(t, frame, v));
    return v[component];
}

c_QUAT EvalQuat(KfTrack& t, float frame)
{
    float v[4];
    EXPECT_EQ(0, TrackEvaluate(t, frame, v));
    return {v[0], v[1], v[2], v[3]};
}

// The engine's track of the reference's keys: the same running angles, axes and absolute
// quaternions, with the engine's own tangents.
KfTrack FromReference(const rotation_reference::Track& ref)
{
    std::vector<KfKey> keys;
    for (const rotation_reference::c_KEY& k : ref.keys)
    {
        KfKey key = Key((float)k.frame, (float)k.running, (float)k.x, (float)k.y, (float)k.z);
        key.tension = (float)k.tension;
        key.continuity = (float)k.continuity;
        key.bias = (float)k.bias;
        key.easeTo = (float)k.easeTo;
        key.easeFrom = (float)k.easeFrom;
        key.absQuat = {(float)k.absolute.w, (float)k.absolute.x, (float)k.absolute.y, (float)k.absolute.z};
        keys.push_back(key);
    }
    return Make(TRACK_ROTATION, keys);
}

// The angle between the rotations of two quaternions (of any length), in degrees.
double DegreesApart(rotation_reference::c_Q a, rotation_reference::c_Q b)
{
    double c = std::fabs(rotation_reference::Dot(a, b)) /
               (rotation_reference::Length(a) * rotation_reference::Length(b));
    return 2 * std::acos(std::min(1.0, c)) * 180 / M_PI;
}

rotation_reference::c_Q ToReference(c_QUAT q)
{
    return {q.w, q.x, q.y, q.z};
}

// The angle of a unit quaternion's turn about `axis` (signed, in -2pi..2pi).
float TurnAbout(c_QUAT q, float ax, float ay, float az)
{
    float s = q.x * ax + q.y * ay + q.z * az;
    return 2 * std::atan2(s, q.w);
}
} // namespace

TEST(KestraTracks, TwoPositionKeysMoveInAStraightLine)
{
    KfTrack t = Make(TRACK_POSITION, {Key(10, 0, 4, -2), Key(30, 10, 4, 2)});
    const float table[][4] = {{0, 0, 4, -2},    {10, 0, 4, -2}, {15, 2.5f, 4, -1}, {20, 5, 4, 0},
                              {25, 7.5f, 4, 1}, {30, 10, 4, 2}, {99, 10, 4, 2}};
    for (const auto& row : table)
        for (int c = 0; c < 3; ++c)
            EXPECT_NEAR(row[c + 1], Eval(t, row[0], c), 1e-4) << "frame " << row[0] << " component " << c;
}

TEST(KestraTracks, MiddleKeysAreInterpolatedSmoothlyThroughEveryKey)
{
    KfTrack t = Make(TRACK_POSITION, {Key(0, 0), Key(10, 10), Key(20, 0), Key(30, 10)});
    for (const KfKey& k : t.keys)
        EXPECT_NEAR(k.value[0], Eval(t, k.frame), 1e-4);
    EXPECT_GT(Eval(t, 9), 9.0f);
    EXPECT_LT(Eval(t, 11), 10.0f + 1e-3);
    // Catmull-Rom at the middle keys: the tangent of key 1 is (k2 - k0) / 2 scaled by its frames.
    EXPECT_NEAR(0, t.keys[1].out[0], 1e-5);
}

TEST(KestraTracks, EaseBendsTheParameter)
{
    KfTrack plain = Make(TRACK_POSITION, {Key(0, 0), Key(100, 100)});
    std::vector<KfKey> keys = {Key(0, 0), Key(100, 100)};
    keys[0].easeFrom = 0.5f;
    KfTrack eased = Make(TRACK_POSITION, keys);
    EXPECT_NEAR(25, Eval(plain, 25), 1e-3);
    // ease(0.25, 0.5, 0) = 0.0833..., and the Hermite of two keys with no tension is linear in it.
    EXPECT_NEAR(8.3333f, Eval(eased, 25), 1e-2);
}

TEST(KestraTracks, LoopsRepeatAndZeroLengthLoopsOrKeysOnOneFrameNeverDivideByZero)
{
    KfTrack loop = Make(TRACK_POSITION, {Key(0, 0), Key(20, 20)}, TRACK_REPEAT);
    EXPECT_NEAR(5, Eval(loop, 45), 1e-4);
    KfTrack zero = Make(TRACK_POSITION, {Key(0, 3), Key(0, 7)}, TRACK_LOOP);
    float v = Eval(zero, 12);
    EXPECT_TRUE(std::isfinite(v));
    EXPECT_FLOAT_EQ(7, v);
    KfTrack same =
        Make(TRACK_POSITION, {Key(0, 0), Key(10, 1), Key(10, 5), Key(20, 6), Key(20, 9), Key(30, 9)});
    for (float f = 0; f <= 31; f += 0.5f)
        EXPECT_TRUE(std::isfinite(Eval(same, f))) << f;
    float out[4] = {1, 2, 3, 4};
    EXPECT_EQ(S3DS_INVALID_FRAME, TrackEvaluate(same, -1, out));
    EXPECT_FLOAT_EQ(1, out[0]) << "a negative frame leaves the target";
}

TEST(KestraTracks, OneKeyGivesThatKey)
{
    KfTrack t = Make(TRACK_SCALE, {Key(5, 2, 3, 4)});
    EXPECT_FLOAT_EQ(3, Eval(t, 0, 1));
    EXPECT_FLOAT_EQ(4, Eval(t, 500, 2));
}

TEST(KestraTracks, HideAndMorphTracks)
{
    KfTrack hide = Make(TRACK_HIDE, {Key(10, 1), Key(20, 0), Key(30, 1)});
    const float table[][2] = {{0, 0}, {10, 1}, {15, 1}, {20, 0}, {29, 0}, {30, 1}, {99, 1}};
    for (const auto& row : table)
        EXPECT_FLOAT_EQ(row[1], Eval(hide, row[0])) << row[0];
    KfTrack morph = Make(TRACK_MORPH, {Key(0, 4), Key(10, 7)});
    EXPECT_FLOAT_EQ(4, Eval(morph, 5, 0));
    EXPECT_FLOAT_EQ(7, Eval(morph, 5, 1));
    EXPECT_NEAR(0.5f, Eval(morph, 5, 2), 1e-5);
    EXPECT_FLOAT_EQ(4, Eval(morph, 15, 0)) << "past the last key: (previous id, last id, 1)";
    EXPECT_FLOAT_EQ(7, Eval(morph, 15, 1));
    EXPECT_FLOAT_EQ(1, Eval(morph, 15, 2));
}

TEST(KestraTracks, RotationKeysTurnThePathTheyDescribeIncludingSpins)
{
    struct Case
    {
        const char* what;
        float angle; // the second key's own turn about y
    } cases[] = {{"quarter turn", PI / 2},     {"+7 rad", 7},           {"-7 rad", -7},
                 {"exactly one turn", 2 * PI}, {"three turns", 6 * PI}, {"half turn", PI}};
    for (const Case& c : cases)
    {
        KfTrack t = Rotation({{0, 0, 0, 1, 0}, {30, c.angle, 0, 1, 0}});
        for (int i = 0; i <= 30; ++i)
        {
            c_QUAT q = EvalQuat(t, (float)i);
            ASSERT_NEAR(1, QuatLength(q), 1e-4) << c.what << " frame " << i << ": never through zero";
            // The turn so far, as a rotation of the x axis about y.
            float expected = c.angle * i / 30;
            c_MAT34 m = QuatToMatrix(q);
            c_MAT34 e = QuatToMatrix(QuatFromAngleAxis(expected, {0, 1, 0}));
            EXPECT_NEAR(e.m[0][0], m.m[0][0], 2e-3) << c.what << " frame " << i;
            EXPECT_NEAR(e.m[0][2], m.m[0][2], 2e-3) << c.what << " frame " << i;
        }
        // Half-way the path has turned half of the key's angle (mod 2 pi on the quaternion's 4 pi).
        c_QUAT mid = EvalQuat(t, 15);
        float turned = TurnAbout(mid, 0, 1, 0);
        float want = std::remainder(c.angle / 2, 4 * PI);
        EXPECT_NEAR(std::cos(want / 2), std::cos(turned / 2), 2e-3) << c.what;
    }
}

TEST(KestraTracks, ThreeRotationKeysPassThroughEachKey)
{
    KfTrack t = Rotation({{0, 0.5f, 0, 0, 1}, {10, 7, 0, 0, 1}, {20, -1, 1, 0, 0}});
    for (const KfKey& k : t.keys)
    {
        c_QUAT q = EvalQuat(t, k.frame);
        EXPECT_NEAR(1, std::fabs(QuatDot(q, k.absQuat)), 1e-4) << "frame " << k.frame;
    }
    for (float f = 0; f <= 20; f += 0.25f)
        EXPECT_NEAR(1, QuatLength(EvalQuat(t, f)), 1e-4) << f;
}

TEST(KestraTracks, RotationTracksFollowTheQuaternionSplineOfTheirKeys)
{
    using rotation_reference::c_KEY;
    const float S = 0.70710678f;
    auto Tcb = [](c_KEY k, double t, double c, double b, double easeTo = 0, double easeFrom = 0)
    {
        k.tension = t, k.continuity = c, k.bias = b, k.easeTo = easeTo, k.easeFrom = easeFrom;
        return k;
    };
    struct Case
    {
        const char* what;
        std::vector<c_KEY> keys;
    } cases[] = {
        {"90 degrees about z", {{0, 0, 0, 0, 1}, {10, PI / 2, 0, 0, 1}}},
        {"90 about x, then 90 about y", {{0, 0, 1, 0, 0}, {10, PI / 2, 1, 0, 0}, {20, PI / 2, 0, 1, 0}}},
        {"90 about x, then twice 90 about y",
         {{0, PI / 2, 1, 0, 0}, {10, PI / 2, 0, 1, 0}, {20, PI / 2, 0, 1, 0}}},
        {"turns both ways about changing axes",
         {{0, 0.3, 0, 0, 1}, {8, 1.2, 1, 0, 0}, {20, -2, 0, 1, 0}, {30, 2.5, S, S, 0}, {33, -0.4, 0, 0, 1}}},
        {"tension, continuity and bias",
         {{0, 0.5, 0, 1, 0},
          Tcb({10, 1.0, 1, 0, 0}, 0.3, -0.2, 0.4),
          Tcb({15, -1.5, 0, S, S}, -0.5, 0.5, -0.3),
          Tcb({40, 0.8, 0, 0, 1}, 0.6, 0.1, 0.9)}},
        {"ease to and from",
         {Tcb({0, 0.2, 1, 0, 0}, 0, 0, 0, 0, 0.6), Tcb({12, 2.0, 0, 0, 1}, 0, 0, 0, 0.3, 0.5),
          Tcb({24, 1.0, 0, 1, 0}, 0, 0, 0, 0.8, 0)}},
        {"just over half a turn each", {{0, 0, 0, 1, 0}, {10, 3.3, 0, 1, 0}, {20, 3.3, 1, 0, 0}}},
        // Tension, continuity and bias at their limits: tangents so far out that their slerp runs
        // the long way round, which the spline follows as its keys give it.
        {"tangents at their limits",
         {Tcb({0, 0.5, 0, 1, 0}, 0.5, 0.5, -1), Tcb({10, 0.5, 0, 0, 1}, 0, 0.5, 1),
          Tcb({20, 2.5, 0, 1, 0}, -1, 1, 1)}},
        {"tangents at their limits, a negative turn",
         {Tcb({0, 0.5, 0, 0, 1}, 1, 0, 0.5), Tcb({10, -3, 0.6, 0.8, 0}, -1, 1, 0.5),
          Tcb({20, 0.5, 0, 1, 0}, 0.5, -1, -1)}},
        // Two full turns and more: here the slerps' spins make the key's turn.
        {"13 rad about z", {{0, 0.4, 1, 0, 0}, {20, 13, 0, 0, 1}, {30, 0.5, 0, 0, 1}}},
    };
    for (const Case& c : cases)
    {
        rotation_reference::Track ref(c.keys);
        KfTrack t = FromReference(ref);
        const float end = (float)c.keys.back().frame + 2;
        // Up and then down again: the search starts from the pair found last, or from the first key.
        for (float f = 0; f <= end; f += 0.25f)
        {
            rotation_reference::c_Q want = ref.At(f);
            c_QUAT got = EvalQuat(t, f);
            EXPECT_NEAR(want.w, got.w, 1e-4) << c.what << " frame " << f;
            EXPECT_NEAR(want.x, got.x, 1e-4) << c.what << " frame " << f;
            EXPECT_NEAR(want.y, got.y, 1e-4) << c.what << " frame " << f;
            EXPECT_NEAR(want.z, got.z, 1e-4) << c.what << " frame " << f;
        }
        for (float f = end; f >= 0; f -= 1.5f)
            EXPECT_NEAR(0, DegreesApart(ref.At(f), ToReference(EvalQuat(t, f))), 0.02)
                << c.what << " frame " << f;
    }
}

// Where a key turns a full turn or more, or so nearly one that its quaternions are opposite, the
// slerps with spins turn the wrong way, lose the turns or pass through zero; the engine turns the
// key's own angle about its own axis there.
TEST(KestraTracks, TurnsTheSplineCannotMakeFollowTheKeysOwnAngle)
{
    struct Case
    {
        const char* what;
        float angle;      // the second key's own turn about y
        bool wrongWay;    // the spline's path is a right angle or more off the turn (or a turn short)
        bool throughZero; // the spline's path passes through (near) zero
    } cases[] = {{"+7 rad", 7, true, false},
                 {"-7 rad", -7, true, false},
                 {"nearly one turn", 6.2831f, false, true},
                 {"three turns", 6 * PI, false, true},
                 {"-2.5 turns", -5 * PI, true, false},
                 // Spins of one for a turn and a half: the slerps make half a turn, a turn short.
                 {"+9.7 rad", 9.7f, true, false},
                 {"-9.7 rad", -9.7f, true, false}};
    for (const Case& c : cases)
    {
        rotation_reference::Track ref({{0, 0, 0, 1, 0}, {30, c.angle, 0, 1, 0}});
        KfTrack t = FromReference(ref);
        double worstTurn = 0, shortest = 1;
        c_QUAT before = EvalQuat(t, 0);
        for (int i = 0; i <= 30; ++i)
        {
            const float f = (float)i;
            rotation_reference::c_Q own = rotation_reference::AngleAxis(c.angle * f / 30, 0, 1, 0);
            rotation_reference::c_Q spline = ref.At(f);
            worstTurn = std::max(worstTurn, DegreesApart(spline, own));
            shortest = std::min(shortest, rotation_reference::Length(spline));

            c_QUAT q = EvalQuat(t, f);
            ASSERT_NEAR(1, QuatLength(q), 1e-4) << c.what << " frame " << i;
            EXPECT_NEAR(0, DegreesApart(ToReference(q), own), 0.05) << c.what << " frame " << i;
            // Continuous: a frame turns no more than a thirtieth of the key's angle.
            EXPECT_LE(DegreesApart(ToReference(before), ToReference(q)),
                      std::fabs(c.angle) / 30 * 180 / PI + 0.05)
                << c.what << " frame " << i;
            before = q;
        }
        if (c.wrongWay)
        {
            EXPECT_GE(worstTurn, 90) << c.what << ": the spline's slerps turn another way";
        }
        if (c.throughZero)
        {
            EXPECT_LT(shortest, 0.1) << c.what << ": the spline's slerp runs straight through zero";
        }
    }
    // A turn beyond what float arithmetic can count still gives a rotation.
    KfTrack huge = FromReference(rotation_reference::Track({{0, 0.5, 1, 0, 0}, {30, 3e38, 0, 0, 1}}));
    EXPECT_NEAR(1, QuatLength(EvalQuat(huge, 15)), 1e-4);
}

// With tangents far enough out, the spline's last slerp meets two quaternions that are (nearly)
// opposite: its path turns half round within a step or runs straight through zero, which is no
// rotation at all. The track turns the key's own way there, a rotation at every frame.
TEST(KestraTracks, WhereTheSplineMeetsOppositeQuaternionsTheTrackKeepsTurning)
{
    using rotation_reference::c_KEY;
    auto Tcb = [](c_KEY k, double t, double c, double b)
    {
        k.tension = t, k.continuity = c, k.bias = b;
        return k;
    };
    const std::vector<c_KEY> tracks[] = {
        {Tcb({0, 0.5, 0, 1, 0}, -1, -1, 0.5), Tcb({10, 2, 1, 0, 0}, -1, 0.5, 1),
         Tcb({20, -1, 1, 0, 0}, -1, 0, 1)},
        {Tcb({0, 0.5, 1, 0, 0}, -1, -0.5, 0.5), Tcb({10, -3, 0, 1, 0}, -1, 0.5, 0),
         Tcb({20, 1, 0, 1, 0}, 0.5, 1, 0)},
        {Tcb({0, 0.5, 1, 0, 0}, -1, -1, 0), Tcb({10, 3, 1, 0, 0}, -1, -0.5, 1),
         Tcb({20, -2.5, 1, 0, 0}, -0.5, 0, 1)},
    };
    for (size_t c = 0; c < std::size(tracks); ++c)
    {
        rotation_reference::Track ref(tracks[c]);
        KfTrack t = FromReference(ref);
        double shortest = 1, widestStep = 0, engineStep = 0;
        rotation_reference::c_Q before = ref.At(0);
        c_QUAT engineBefore = EvalQuat(t, 0);
        for (float f = 0.01f; f <= 10; f += 0.01f)
        {
            rotation_reference::c_Q spline = ref.At(f);
            shortest = std::min(shortest, rotation_reference::Length(spline));
            widestStep = std::max(widestStep, DegreesApart(before, spline));
            before = spline;

            c_QUAT q = EvalQuat(t, f);
            ASSERT_NEAR(1, QuatLength(q), 1e-4) << "track " << c << " frame " << f;
            engineStep = std::max(engineStep, DegreesApart(ToReference(engineBefore), ToReference(q)));
            engineBefore = q;
        }
        EXPECT_TRUE(shortest < 0.1 || widestStep > 90)
            << "track " << c << ": the spline's own path stays a rotation (shortest " << shortest << ", step "
            << widestStep << " degrees)";
        EXPECT_LT(engineStep, 5) << "track " << c << ": the track jumps";
        EXPECT_NEAR(0, DegreesApart(ref.keys[1].absolute, ToReference(EvalQuat(t, 10))), 0.01)
            << "track " << c;
    }
}
