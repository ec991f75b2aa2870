// c_VECTOR: four floats, the position, direction and colour type of every renderer interface.
// As a colour the components are red, green, blue, alpha in 0..1; a position has w = 1; a
// normalised direction has w = 0.
#pragma once

#include <cmath>

class c_VECTOR
{
  public:
    float x, y, z, w;

    c_VECTOR() : x(0), y(0), z(0), w(0) {}
    c_VECTOR(float ax, float ay, float az, float aw) : x(ax), y(ay), z(az), w(aw) {}

    void Zero() { x = y = z = w = 0.0f; }

    // Returns 1 and sets w = 0 with (x, y, z) of unit length; a squared length below 0.0005
    // zeroes all four components and returns 0. A NaN length takes the normalising branch.
    int Normalize()
    {
        long double s = (long double)x * x + (long double)y * y + (long double)z * z;
        if (s < 0.0005L)
        {
            Zero();
            return 0;
        }
        w = 0.0f;
        long double f = 1.0L / std::sqrt(s);
        x = (float)(x * f);
        y = (float)(y * f);
        z = (float)(z * f);
        return 1;
    }
};
static_assert(sizeof(c_VECTOR) == 16, "c_VECTOR is four packed floats");
