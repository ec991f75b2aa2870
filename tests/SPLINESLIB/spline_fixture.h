// Tracks built in memory for the spline tests: keys given as (time, value) with optional TCB and
// ease parameters.
#pragma once

#include "SPLINESLIB/spline1d.h"
#include "SPLINESLIB/spline3d.h"
#include "SPLINESLIB/spline4d.h"

#include <gtest/gtest.h>

#include <initializer_list>

// Turns literal key lists into finalized splines held in memory. Each Fill sets the mode and
// flags, sizes the key array, copies the keys in list order and finalizes last. ExpectQuat
// compares rotations sampled from such tracks.
struct Key1
{
    float time, value;
    float tension = 0, continuity = 0, bias = 0, easeTo = 0, easeFrom = 0;
};

inline void Fill(c_SPLINE1D& s, int inter, std::initializer_list<Key1> keys, int loop = 0, int repeat = 0)
{
    s.InterType = inter;
    s.LoopFlag = loop;
    s.RepeatFlag = repeat;
    s.SetNumOfKeys((int)keys.size());
    int i = 0;
    // The value moves from second place to last: {2, 5} is stored as time 2, five zeros, value 5.
    for (const Key1& k : keys)
        s.keys[i++] = s_SPLINE1D_KEY{k.time, k.tension, k.continuity, k.bias, k.easeTo, k.easeFrom, k.value};
    s.Finalize();
}

struct Key4
{
    float time;
    float ax, ay, az, angle;
    c_VECTOR quat = c_VECTOR(0, 0, 0, 1);
    float easeTo = 0, easeFrom = 0, tension = 0;
};

// Leaves RepeatFlag as the spline already had it; there is no parameter for it.
inline void Fill(c_SPLINE4D& s, int inter, std::initializer_list<Key4> keys, int loop = 0)
{
    s.InterType = inter;
    s.LoopFlag = loop;
    s.SetNumOfKeys((int)keys.size());
    int i = 0;
    for (const Key4& k : keys)
        s.keys[i++] = s_SPLINE4D_KEY{k.time,     k.tension,          0,       0,     k.easeTo,
                                     k.easeFrom, {k.ax, k.ay, k.az}, k.angle, k.quat};
    s.Finalize();
}

// Compares by component, so q and -q mismatch though they are the same rotation.
inline void ExpectQuat(const c_VECTOR& expected, const c_VECTOR& got, float tol = 1e-4f)
{
    EXPECT_NEAR(expected.x, got.x, tol);
    EXPECT_NEAR(expected.y, got.y, tol);
    EXPECT_NEAR(expected.z, got.z, tol);
    EXPECT_NEAR(expected.w, got.w, tol);
}
