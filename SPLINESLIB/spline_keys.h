// Key records of the spline tracks, as scene files store them (little-endian floats, packed) and
// as the tracks hold them in memory.
#pragma once

#include "shared/math_vector.h"

#include <cstddef>

struct s_SPLINE1D_KEY
{
    float time;
    float tension, continuity, bias;
    float easeTo, easeFrom;
    float value;
};

struct s_SPLINE3D_KEY
{
    float time;
    float tension, continuity, bias;
    float easeTo, easeFrom;
    c_VECTOR value;
};

// A rotation key: the axis and angle (radians) of the rotation relative to the previous key, and
// the quaternion (x, y, z, w) of the whole rotation at this key.
struct s_SPLINE4D_KEY
{
    float time;
    float tension, continuity, bias; // carried and sorted with the key; no effect on the rotation
    float easeTo, easeFrom;
    float axis[3];
    float angle;
    c_VECTOR quat;
};

static_assert(sizeof(s_SPLINE1D_KEY) == 28, "1D key record is 28 bytes");
static_assert(sizeof(s_SPLINE3D_KEY) == 40, "3D key record is 40 bytes");
static_assert(sizeof(s_SPLINE4D_KEY) == 56, "4D key record is 56 bytes");
static_assert(offsetof(s_SPLINE3D_KEY, value) == 24 && offsetof(s_SPLINE4D_KEY, quat) == 40,
              "values follow the six key parameters");
