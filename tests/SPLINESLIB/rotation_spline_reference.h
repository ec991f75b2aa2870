// A reference for the TCB rotation tracks, written from the rules the library's design gives and
// sharing no code with it: keys accumulated into quaternions, the eased segment parameter, and the
// segment rotation (the slerp, or for angles a full turn or more apart the angle about a shared
// axis, the slerp with spins, or the axis blend). Double precision, quaternions (x, y, z, w). The
// tests compare the library with it, and show with it where those rules jump or turn the wrong
// way.
#pragma once

#include "support/ease_reference.h"

#include <cmath>
#include <vector>

namespace spline_reference
{
struct c_Q
{
    double x = 0, y = 0, z = 0, w = 1;
};

inline double Dot(c_Q a, c_Q b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
}
inline double Length(c_Q q)
{
    return std::sqrt(Dot(q, q));
}
inline c_Q Blend(c_Q a, double wa, c_Q b, double wb)
{
    return {wa * a.x + wb * b.x, wa * a.y + wb * b.y, wa * a.z + wb * b.z, wa * a.w + wb * b.w};
}
inline c_Q Rotation(double x, double y, double z, double angle)
{
    double len = std::sqrt(x * x + y * y + z * z);
    if (len <= 0.0005)
        return {};
    double s = std::sin(angle * 0.5) / len;
    return {x * s, y * s, z * s, std::cos(angle * 0.5)};
}
inline c_Q Normalize(c_Q q)
{
    double n = Length(q);
    if (n < 0.0005)
        return {};
    q = Blend(q, 1 / n, q, 0);
    q.w = std::fmin(1.0, std::fmax(-1.0, q.w));
    return q;
}
inline c_Q Multiply(c_Q a, c_Q b)
{
    return {a.w * b.x + b.w * a.x + a.y * b.z - a.z * b.y, a.w * b.y + b.w * a.y + a.z * b.x - a.x * b.z,
            a.w * b.z + b.w * a.z + a.x * b.y - a.y * b.x, a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z};
}
inline c_Q Slerp(c_Q a, c_Q b, double u)
{
    double c = Dot(a, b);
    if (c + 1 <= 0.0005)
        return Blend(a, std::sin((1 - u) * M_PI / 2), c_Q{-a.y, a.x, -a.w, a.z}, std::sin(u * M_PI / 2));
    if (std::fabs(c) > 1)
        c /= std::fabs(c);
    double theta = std::acos(c), s = std::sin(theta);
    if (std::fabs(s) <= 0.0005)
        return Blend(a, 1 - u, b, u);
    return Blend(a, std::sin((1 - u) * theta) / s, b, std::sin(u * theta) / s);
}
inline c_Q SpinSlerp(c_Q a, c_Q b, double u, int spins)
{
    double c = Dot(a, b), k = spins * u * M_PI;
    if (c < -0.9995)
        return Blend(a, std::sin((1 - u) * M_PI - k), b, std::sin(u * M_PI + k));
    if (c > 0.9995)
        return Blend(a, 1 - u, b, u);
    double theta = std::acos(c), s = std::sin(theta);
    if (std::fabs(s) < 0.0005)
        return Blend(a, 1 - u, b, u);
    return Blend(a, std::sin((1 - u) * theta - k) / s, b, std::sin(u * theta + k) / s);
}

// A key as the file gives it: its axis and angle relative to the key before.
struct c_KEY
{
    c_KEY(double t, double ax, double ay, double az, double a) : time(t), x(ax), y(ay), z(az), angle(a) {}
    double time, x, y, z, angle;
    double easeTo = 0, easeFrom = 0;
    c_Q q; // filled by Track
};

inline c_Q AxisBlend(const c_KEY& a, const c_KEY& b, double u)
{
    double angle = (1 - u) * a.angle + u * b.angle;
    double c = a.x * b.x + a.y * b.y + a.z * b.z, wi, wn;
    if (c < -0.9995)
        wi = 1, wn = 0;
    else if (c > 0.9995 || std::fabs(c) < 0.0005)
        wi = 0, wn = 1;
    else
    {
        double theta = std::acos(c), s = std::sin(theta);
        if (std::fabs(s) < 0.0005)
            wi = 1 - u, wn = u;
        else
            wi = std::sin((1 - u) * theta) / s, wn = std::sin(u * theta) / s;
    }
    return Normalize(Rotation(wi * a.x + wn * b.x, wi * a.y + wn * b.y, wi * a.z + wn * b.z, angle));
}

class Track
{
  public:
    explicit Track(std::vector<c_KEY> k) : keys(std::move(k))
    {
        c_Q acc;
        for (c_KEY& key : keys)
        {
            acc = Multiply(acc, Normalize(Rotation(key.x, key.y, key.z, key.angle)));
            key.q = acc;
        }
    }

    c_Q At(double t) const
    {
        const size_t n = keys.size();
        if (t < keys[0].time)
            return keys[0].q;
        if (t > keys[n - 1].time)
            return keys[n - 1].q;
        size_t i = 0;
        while (i + 2 < n && keys[i + 1].time < t)
            ++i;
        const c_KEY &a = keys[i], &b = keys[i + 1];
        if (std::fabs(b.time - a.time) < 0.0005)
            return a.q;
        double u = EaseReference((t - a.time) / (b.time - a.time), a.easeFrom, b.easeTo);
        double d = b.angle - a.angle;
        if (std::fabs(d) < 6.283185307179586)
            return Slerp(a.q, b.q, u);
        int spins = (int)(d / 6.283185307179586);
        if (a.x == b.x && a.y == b.y && a.z == b.z)
            return Normalize(Rotation(a.x, a.y, a.z, (1 - u) * a.angle + u * b.angle));
        if (a.angle != 0)
            return SpinSlerp(a.q, b.q, u, spins);
        return AxisBlend(a, b, u);
    }

    std::vector<c_KEY> keys;
};
} // namespace spline_reference
