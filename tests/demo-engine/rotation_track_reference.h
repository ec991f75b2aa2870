// A reference for the keyframer's rotation tracks, written from the formulas the engine's design
// gives and sharing no code with the engine: keys as the 3DS reader builds them (running angle,
// absolute quaternion), Kochanek-Bartels rotation tangents, and the evaluation as the spline of
// three slerps with spins. Double precision, quaternions w first. The tests compare the engine's
// tracks with it, and show with it where those formulas fail.
#pragma once

#include "support/ease_reference.h"

#include <cmath>
#include <vector>

namespace rotation_reference
{
// Defaults to the identity rotation, so the first key in Track multiplies onto no turn, and a
// tangent with no neighbour has a zero vector part.
struct c_Q
{
    double w = 1, x = 0, y = 0, z = 0;
};

inline c_Q Add(c_Q a, c_Q b)
{
    return {a.w + b.w, a.x + b.x, a.y + b.y, a.z + b.z};
}
inline c_Q Scale(c_Q q, double s)
{
    return {q.w * s, q.x * s, q.y * s, q.z * s};
}
inline double Dot(c_Q a, c_Q b)
{
    return a.w * b.w + a.x * b.x + a.y * b.y + a.z * b.z;
}
inline double Length(c_Q q)
{
    return std::sqrt(Dot(q, q));
}
// The order matters: with rotations, the right factor turns first and the left one after it.
inline c_Q Multiply(c_Q a, c_Q b)
{
    return {a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z, a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y,
            a.w * b.y - a.x * b.z + a.y * b.w + a.z * b.x, a.w * b.z + a.x * b.y - a.y * b.x + a.z * b.w};
}
// The angle is in radians and is halved here. The axis isn't normalised, so it must have unit
// length for the result to be a unit quaternion.
inline c_Q AngleAxis(double a, double x, double y, double z)
{
    return {std::cos(a / 2), x * std::sin(a / 2), y * std::sin(a / 2), z * std::sin(a / 2)};
}
inline c_Q Inverse(c_Q q)
{
    double n = Dot(q, q);
    c_Q c{q.w, -q.x, -q.y, -q.z};
    return n == 1 ? c : Scale(c, 1 / n);
}
inline c_Q UnitInverse(c_Q q)
{
    c_Q n = Scale(q, 1 / Length(q));
    return {n.w, -n.x, -n.y, -n.z};
}
// Reads only the vector part and ignores w. The zero case avoids 0 / 0 and gives the identity.
inline c_Q Exp(c_Q q)
{
    double r = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z);
    if (r == 0)
        return {std::cos(r), q.x, q.y, q.z};
    return {std::cos(r), q.x * std::sin(r) / r, q.y * std::sin(r) / r, q.z * std::sin(r) / r};
}
inline c_Q Log(c_Q q)
{
    double theta = q.w == 0 ? M_PI / 2 : std::atan(std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z) / q.w);
    return {0, q.x * theta, q.y * theta, q.z * theta};
}
// The logarithm of the step from a to b. A zero dot product takes the quarter-turn limit instead
// of dividing by it, and equal inputs keep a zero vector.
inline c_Q LnDif(c_Q a, c_Q b)
{
    c_Q p = Multiply(Inverse(a), b);
    double d = Dot(a, b) / (Length(a) * Length(b));
    double h = std::sqrt(p.x * p.x + p.y * p.y + p.z * p.z);
    double m = d == 0 ? M_PI / 2 : std::atan(h / d);
    if (h != 0)
        m /= h;
    return {0, p.x * m, p.y * m, p.z * m};
}
inline c_Q SlerpSpins(c_Q a, c_Q b, double spins, double u)
{
    double c = Dot(a, b), k0 = 1 - u, k1 = u;
    // Nearly parallel or opposite inputs keep the linear weights, because sin(theta) would be
    // close to zero; spins then have no effect.
    if (1 - std::fabs(c) >= 0.000001)
    {
        // Each spin adds pi to the quaternion angle, a full turn of the rotation. With one spin, u
        // = 1 gives weights 0 and -1, so the path ends at -b, the same rotation as b.
        double theta = std::acos(c), phi = (theta + spins * M_PI) * u;
        k1 = std::sin(phi) / std::sin(theta);
        k0 = std::sin(theta - phi) / std::sin(theta);
    }
    return Add(Scale(a, k0), Scale(b, k1));
}
// A key as a 3DS file gives it: its own angle about its own axis, relative to the key before.
struct c_KEY
{
    c_KEY(double f, double a, double ax, double ay, double az) : frame(f), angle(a), x(ax), y(ay), z(az) {}
    double frame, angle, x, y, z;
    double tension = 0, continuity = 0, bias = 0, easeTo = 0, easeFrom = 0;
    // Filled by Track.
    double running = 0;
    c_Q absolute, in, out;
};

class Track
{
  public:
    explicit Track(std::vector<c_KEY> k) : keys(std::move(k))
    {
        c_Q previous;
        for (size_t i = 0; i < keys.size(); ++i)
        {
            c_KEY& key = keys[i];
            // Angles 1, 2 and -0.5 run to 1, 3 and 2.5. This sum keeps the whole turns that the
            // absolute quaternion loses.
            key.running = i == 0 ? key.angle : keys[i - 1].running + key.angle;
            key.absolute = Multiply(AngleAxis(key.angle, key.x, key.y, key.z), previous);
            previous = key.absolute;
        }
        // Needs its own pass, since a key's tangents read the absolute rotation and running angle
        // of the key after it.
        for (size_t i = 0; i < keys.size(); ++i)
            Tangents(i);
    }

    // Needs at least one key, with frames in ascending order. Times outside the track hold the end
    // keys.
    c_Q At(double t) const
    {
        if (t <= keys.front().frame)
            return keys.front().absolute;
        if (t >= keys.back().frame)
            return keys.back().absolute;
        size_t i = 0;
        // Stops before the last key because t is below its frame. Keys sharing a frame are passed
        // over, so the division below has a positive span.
        while (keys[i + 1].frame <= t)
            ++i;
        const c_KEY &k = keys[i], &n = keys[i + 1];
        double u = EaseReference((t - k.frame) / (n.frame - k.frame), k.easeFrom, n.easeTo);
        // Whole turns between the keys, cut toward zero: a difference of 7 radians gives 1, and -7
        // gives -1.
        double spins = std::trunc((n.running - k.running) * 0.15915494);
        c_Q qa = SlerpSpins(k.absolute, n.absolute, spins, u);
        c_Q qb = SlerpSpins(k.out, n.in, spins, u);
        // The weight is 0 at both ends, so the curve meets the keys there, and peaks at 0.5
        // halfway, where the tangent quaternions pull most.
        return SlerpSpins(qa, qb, 0, 2 * u * (1 - u));
    }

    std::vector<c_KEY> keys;

  private:
    void Tangents(size_t i)
    {
        c_KEY& k = keys[i];
        const c_KEY* p = i > 0 ? &keys[i - 1] : nullptr;
        const c_KEY* n = i + 1 < keys.size() ? &keys[i + 1] : nullptr;
        c_Q g0, g1;
        if (p)
        {
            c_Q P = p->absolute;
            if (Dot(P, k.absolute) < 0)
                P = UnitInverse(P);
            // Beyond about one turn the quaternions can't show the full angle, so the key's own
            // axis scaled by pi / 2 stands in for the difference.
            g0 = std::fabs(k.running - p->running) <= 6.2831845 ? LnDif(P, k.absolute)
                                                                : Log({0, k.x, k.y, k.z});
        }
        if (n)
        {
            c_Q N = n->absolute;
            if (Dot(N, k.absolute) < 0)
                N = UnitInverse(N);
            g1 = std::fabs(n->running - k.running) <= 6.2831845 ? LnDif(k.absolute, N)
                                                                : Log({0, n->x, n->y, n->z});
        }
        // An end key borrows its only neighbour's difference for both sides.
        if (!p)
            g0 = g1;
        if (!n)
            g1 = g0;
        double fin = 1, fout = 1;
        if (p && n)
        {
            // Corrects for uneven spacing: frames 0, 10 and 40 give fin 0.5 and fout 1.5. A
            // continuity of 1 or -1 brings both back to 1.
            double half = (n->frame - p->frame) / 2, c = std::fabs(k.continuity);
            fin = (k.frame - p->frame) / half;
            fout = (n->frame - k.frame) / half;
            fin = c + fin - c * fin;
            fout = c + fout - c * fout;
        }
        // With all parameters zero and even spacing, both tangents come to (g0 - g1) / 4, so equal
        // differences leave in and out at the key itself.
        double h = (1 - k.tension) / 2, e = h * (1 - k.continuity), h2 = h * (1 + k.continuity);
        double a0 = 1 - e * (1 + k.bias) * fin, a1 = -h2 * (1 - k.bias) * fin;
        double b0 = h2 * (1 + k.bias) * fout, b1 = e * (1 - k.bias) * fout - 1;
        c_Q TA = Scale(Add(Scale(g0, b0), Scale(g1, b1)), 0.5);
        c_Q TB = Scale(Add(Scale(g0, a0), Scale(g1, a1)), 0.5);
        k.in = Multiply(k.absolute, Exp(TA));
        k.out = Multiply(k.absolute, Exp(TB));
    }
};
} // namespace rotation_reference
