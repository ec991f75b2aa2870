// Vector, matrix and quaternion operations of the 3DS scenes.
#include "kestra_math.h"

#include <cmath>

namespace
{
// The angle taken where a cosine is exactly zero and atan's quotient would divide by zero.
constexpr float HALF_PI = 1.5707964f;
} // namespace

float VecLength(c_VEC3 a)
{
    float l = std::sqrt(VecDot(a, a));
    return l == 0 ? 1.0f : l;
}

c_VEC3 VecNormalize(c_VEC3 a)
{
    float l = std::sqrt(VecDot(a, a));
    return l == 0 ? a : VecScale(a, 1.0f / l);
}

c_MAT34 MatMultiply(const c_MAT34& a, const c_MAT34& b)
{
    c_MAT34 r;
    for (int i = 0; i < 3; ++i)
    {
        for (int j = 0; j < 4; ++j)
            r.m[i][j] = a.m[i][0] * b.m[0][j] + a.m[i][1] * b.m[1][j] + a.m[i][2] * b.m[2][j];
        // The unstored fourth row of b counts as 0 0 0 1, so the translation of a reaches this
        // column only.
        r.m[i][3] += a.m[i][3];
    }
    return r;
}

c_MAT34 MatScale(c_VEC3 s)
{
    c_MAT34 r;
    r.m[0][0] = s.x;
    r.m[1][1] = s.y;
    r.m[2][2] = s.z;
    return r;
}

c_MAT34 MatTranslate(const c_MAT34& m, c_VEC3 p)
{
    c_MAT34 r = m;
    c_VEC3 t = MatTransform(m, p);
    r.m[0][3] = t.x;
    r.m[1][3] = t.y;
    r.m[2][3] = t.z;
    return r;
}

c_MAT34 MatNormalizeRows(const c_MAT34& m)
{
    c_MAT34 r = m;
    for (auto& row : r.m)
    {
        float l = std::sqrt(row[0] * row[0] + row[1] * row[1] + row[2] * row[2]);
        if (l != 0)
            for (int j = 0; j < 3; ++j)
                row[j] /= l;
    }
    return r;
}

// For mutually perpendicular rows the result is the transposed inverse: a row (2, 0, 0) becomes
// (0.5, 0, 0). The fourth column is copied unscaled. Working on a copy lets `out` be the same
// object as `m`.
int MatAxisInverse(const c_MAT34& m, c_MAT34& out)
{
    c_MAT34 r = m;
    for (auto& row : r.m)
    {
        float l2 = row[0] * row[0] + row[1] * row[1] + row[2] * row[2];
        if (l2 == 0)
        {
            out = c_MAT34{};
            return 13;
        }
        for (int j = 0; j < 3; ++j)
            row[j] /= l2;
    }
    out = r;
    return 0;
}

c_MAT34 QuatToMatrix(c_QUAT q)
{
    c_MAT34 r;
    float w = q.w, x = q.x, y = q.y, z = q.z;
    r.m[0][0] = 1 - 2 * (y * y + z * z);
    r.m[0][1] = 2 * (x * y - w * z);
    r.m[0][2] = 2 * (x * z + w * y);
    r.m[1][0] = 2 * (x * y + w * z);
    r.m[1][1] = 1 - 2 * (x * x + z * z);
    r.m[1][2] = 2 * (y * z - w * x);
    r.m[2][0] = 2 * (x * z - w * y);
    r.m[2][1] = 2 * (y * z + w * x);
    r.m[2][2] = 1 - 2 * (x * x + y * y);
    return r;
}

// The angle is in radians, and the axis must have length 1 for the result to be a unit quaternion.
c_QUAT QuatFromAngleAxis(float angle, c_VEC3 axis)
{
    float s = std::sin(angle / 2);
    return {std::cos(angle / 2), axis.x * s, axis.y * s, axis.z * s};
}

c_QUAT QuatMultiply(c_QUAT a, c_QUAT b)
{
    return {a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z, a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y,
            a.w * b.y - a.x * b.z + a.y * b.w + a.z * b.x, a.w * b.z + a.x * b.y - a.y * b.x + a.z * b.w};
}

float QuatLength(c_QUAT q)
{
    return std::sqrt(QuatDot(q, q));
}

float QuatDot(c_QUAT a, c_QUAT b)
{
    return a.w * b.w + a.x * b.x + a.y * b.y + a.z * b.z;
}

float QuatDotNormalized(c_QUAT a, c_QUAT b)
{
    float l = QuatLength(a) * QuatLength(b);
    return l == 0 ? 0 : QuatDot(a, b) / l;
}

c_QUAT QuatScale(c_QUAT q, float s)
{
    return {q.w * s, q.x * s, q.y * s, q.z * s};
}

c_QUAT QuatNormalize(c_QUAT q)
{
    float l = QuatLength(q);
    return l == 0 ? q : QuatScale(q, 1 / l);
}

c_QUAT QuatInverse(c_QUAT q)
{
    float n = QuatDot(q, q);
    c_QUAT c{q.w, -q.x, -q.y, -q.z};
    // Division is needed only off unit length: (2, 0, 0, 0) has n = 4 and gives (0.5, 0, 0, 0).
    // Zero skips it too.
    return n == 1 || n == 0 ? c : QuatScale(c, 1 / n);
}

// Normalizes first, so the result has unit length: (2, 0, 0, 0) gives (1, 0, 0, 0), unlike
// QuatInverse.
c_QUAT QuatUnitInverse(c_QUAT q)
{
    c_QUAT n = QuatNormalize(q);
    return {n.w, -n.x, -n.y, -n.z};
}

// Reads only the vector part; w is ignored. The zero vector returns early, as sin(r) / r would be
// 0 / 0.
c_QUAT QuatExp(c_QUAT q)
{
    float r = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z);
    if (r == 0)
        return {std::cos(r), q.x, q.y, q.z};
    float s = std::sin(r) / r;
    return {std::cos(r), q.x * s, q.y * s, q.z * s};
}

c_QUAT QuatLog(c_QUAT q)
{
    float len = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z);
    float theta = q.w == 0 ? HALF_PI : std::atan(len / q.w);
    return {0, q.x * theta, q.y * theta, q.z * theta};
}

c_QUAT QuatLnDif(c_QUAT a, c_QUAT b)
{
    c_QUAT p = QuatMultiply(QuatInverse(a), b);
    float d = QuatDotNormalized(a, b);
    float h = std::sqrt(p.x * p.x + p.y * p.y + p.z * p.z);
    // A negative d gives a negative angle, which leads to -b, the same rotation by the shorter
    // way: 120 degrees becomes -60.
    float m = d == 0 ? HALF_PI : std::atan(h / d);
    if (h != 0)
        m /= h;
    return {0, p.x * m, p.y * m, p.z * m};
}

c_QUAT QuatSlerpShort(c_QUAT a, c_QUAT b, float spins, float u)
{
    float c = QuatDot(a, b);
    float k0, k1;
    // Near-parallel inputs would divide by a sine close to zero, so they are blended linearly and
    // spins has no effect. A cosine rounded above 1 also lands there and never reaches acos. Both
    // inputs must be unit quaternions.
    if (1 - std::fabs(c) >= 0.000001f)
    {
        float theta = std::acos(std::fabs(c));
        float phi = u * (theta + spins * (float)M_PI);
        k1 = std::sin(phi) / std::sin(theta);
        k0 = std::sin(theta - phi) / std::sin(theta);
    }
    else
    {
        k0 = 1 - u;
        k1 = u;
    }
    // theta came from |c|, so b must be negated to match: c = -0.5 travels 60 degrees to -b, not
    // 120 to b.
    if (c < 0)
        k1 = -k1;
    return {k0 * a.w + k1 * b.w, k0 * a.x + k1 * b.x, k0 * a.y + k1 * b.y, k0 * a.z + k1 * b.z};
}

c_QUAT QuatSlerpSpins(c_QUAT a, c_QUAT b, float spins, float u)
{
    float c = QuatDot(a, b);
    float k0, k1;
    if (1 - std::fabs(c) >= 0.000001f)
    {
        // The sign of c is kept here, so c = -0.5 travels the full 120 degrees to b.
        float theta = std::acos(c);
        float phi = (theta + spins * (float)M_PI) * u;
        k1 = std::sin(phi) / std::sin(theta);
        k0 = std::sin(theta - phi) / std::sin(theta);
    }
    else
    {
        k0 = 1 - u;
        k1 = u;
    }
    return {k0 * a.w + k1 * b.w, k0 * a.x + k1 * b.x, k0 * a.y + k1 * b.y, k0 * a.z + k1 * b.z};
}

// a and b are the shares of the 0 to 1 range spent speeding up and slowing down, with constant
// speed between.
float Ease(float u, float a, float b)
{
    float s = a + b;
    if (s == 0)
        return u;
    // Overlapping shares are shrunk to sum to 1: 1 and 1 become 0.5 each.
    if (s > 1)
    {
        a /= s;
        b /= s;
    }
    // Must precede the last formula, which would divide by zero at b = 0.
    if (u >= 1)
        return 1;
    // Makes the curve end at exactly 1. With a = b = 0.5, k is 1 and u = 0.25 gives 2 * 0.0625 =
    // 0.125.
    float k = 1 / (2 - a - b);
    if (u < a)
        return (k / a) * u * u;
    if (u < 1 - b)
        return k * (2 * u - a);
    u = 1 - u;
    return 1 - (k / b) * u * u;
}

float LensToFov(float lens)
{
    static const float table[][2] = {{15, 115}, {20, 94.28571f}, {24, 84},  {28, 76.36364f}, {35, 63},
                                     {50, 46},  {85, 28},        {135, 18}, {200, 12}};
    for (const auto& e : table)
        if (lens == e[0])
            return e[1];
    // Lenses not in the table get 2400 / lens, so 100 gives 24 degrees; zero gets a fixed 45
    // instead of a division.
    return lens == 0 ? 45.0f : 15.0f / lens * 160.0f;
}
