// A vector's four components checked against the expected ones, each to GoogleTest's float
// equality (within 4 units in the last place).
#pragma once

#include "shared/math_vector.h"

#include <gtest/gtest.h>

inline void ExpectVector(const c_VECTOR& v, float x, float y, float z, float w)
{
    EXPECT_FLOAT_EQ(x, v.x);
    EXPECT_FLOAT_EQ(y, v.y);
    EXPECT_FLOAT_EQ(z, v.z);
    EXPECT_FLOAT_EQ(w, v.w);
}
