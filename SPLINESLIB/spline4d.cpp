// Rotation tracks: quaternion rules, TCB (eased, with full turns) and linear slerp evaluation.
#include "SPLINESLIB/spline4d.h"

#include "hubrik.h"

#include <cmath>

namespace
{
constexpr float TWO_PI = 6.283185307179586f;
constexpr float PI = 3.14159265358979f;

float Dot4(const c_VECTOR& a, const c_VECTOR& b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
}

c_VECTOR Blend(const c_VECTOR& a, float wa, const c_VECTOR& b, float wb)
{
    return c_VECTOR(wa * a.x + wb * b.x, wa * a.y + wb * b.y, wa * a.z + wb * b.z, wa * a.w + wb * b.w);
}

c_VECTOR KeyRotation(const s_SPLINE4D_KEY& k, float angle)
{
    return QuatNormalize(QuatFromAxisAngle(k.axis[0], k.axis[1], k.axis[2], angle));
}
} // namespace

c_VECTOR QuatFromAxisAngle(float ax, float ay, float az, float angle)
{
    const float len = std::sqrt(ax * ax + ay * ay + az * az);
    if (!(len > SPLINE_TIME_EPSILON))
        return c_VECTOR(0, 0, 0, 1);
    const float s = std::sin(angle * 0.5f) / len;
    return c_VECTOR(ax * s, ay * s, az * s, std::cos(angle * 0.5f));
}

c_VECTOR QuatNormalize(c_VECTOR q)
{
    const float n = std::sqrt(Dot4(q, q));
    if (!(n >= SPLINE_TIME_EPSILON))
        return c_VECTOR(0, 0, 0, 1);
    q = Blend(q, 1.0f / n, q, 0.0f);
    if (q.w < -1.0f)
        q.w = -1.0f;
    if (q.w > 1.0f)
        q.w = 1.0f;
    return q;
}

c_VECTOR QuatMultiply(const c_VECTOR& a, const c_VECTOR& b)
{
    return c_VECTOR(
        a.w * b.x + b.w * a.x + a.y * b.z - a.z * b.y, a.w * b.y + b.w * a.y + a.z * b.x - a.x * b.z,
        a.w * b.z + b.w * a.z + a.x * b.y - a.y * b.x, a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z);
}

c_VECTOR QuatSlerp(const c_VECTOR& a, const c_VECTOR& b, float u)
{
    float c = Dot4(a, b);
    if (c + 1.0f <= SPLINE_TIME_EPSILON)
    {
        // Half a great circle from a through its perpendicular p to b = -a: it ends at b.
        const c_VECTOR p(-a.y, a.x, -a.w, a.z);
        return Blend(a, std::cos(u * PI), p, std::sin(u * PI));
    }
    if (std::fabs(c) > 1.0f)
        c = c / std::fabs(c);
    const float theta = std::acos(c);
    const float s = std::sin(theta);
    if (std::fabs(s) <= SPLINE_TIME_EPSILON)
        return Blend(a, 1.0f - u, b, u);
    return Blend(a, std::sin((1.0f - u) * theta) / s, b, std::sin(u * theta) / s);
}

void c_SPLINE4D::Load(c_SCRIPT_PARSER* parser, int token)
{
    LoadBlock(parser, token, 4, "Keys4D");
}

void c_SPLINE4D::Finalize()
{
    if (!BeginFinalize())
        return;
    if (NumOfKeys == 0)
        return;
    if (InterType == SPLINE_INTER_TCB)
    {
        c_VECTOR acc(0, 0, 0, 1);
        for (int i = 0; i < NumOfKeys; ++i)
        {
            acc = QuatMultiply(acc, KeyRotation(keys[i], keys[i].angle));
            keys[i].quat = acc;
        }
    }
    CheckEvaluable();
    GetKey(0.0f);
}

c_VECTOR c_SPLINE4D::GetKey(float t)
{
    if (!finalized)
        ZV_FATAL("Spline is not finalized -- cannot get key !");
    if (NumOfKeys == 0)
        return c_VECTOR(0, 0, 0, 1);
    if (std::fabs(t - lastTime) < SPLINE_TIME_EPSILON)
        return lastValue;
    lastTime = t;
    CheckEvaluable();
    lastValue = InterType == SPLINE_INTER_TCB ? EvaluateTcb(t) : EvaluateLinear(t);
    return lastValue;
}

c_VECTOR c_SPLINE4D::EvaluateTcb(float t) const
{
    const int n = NumOfKeys;
    if (n == 1)
        return keys[0].quat;
    t = LoopedTime(t);
    if (t < keys[0].time)
        return keys[0].quat;
    if (t > keys[n - 1].time)
        return keys[n - 1].quat;
    const int i = TcbSegment(t);
    const float span = keys[i + 1].time - keys[i].time;
    if (std::fabs(span) < SPLINE_TIME_EPSILON)
        return keys[i].quat;
    const float u = SplineEase((t - keys[i].time) / span, keys[i].easeFrom, keys[i + 1].easeTo);
    // A segment turning a full turn or more cannot be told from its end quaternions, nor one so
    // near a full turn that they are opposite (slerp then picks an arbitrary axis): it continues
    // the accumulated rotation of key i by the growing part of key i + 1's own turn, which starts
    // at key i's quaternion and ends at key i + 1's.
    if (std::fabs(keys[i + 1].angle) >= TWO_PI ||
        Dot4(keys[i].quat, keys[i + 1].quat) + 1.0f <= SPLINE_TIME_EPSILON)
        return QuatMultiply(keys[i].quat, KeyRotation(keys[i + 1], u * keys[i + 1].angle));
    return QuatSlerp(keys[i].quat, keys[i + 1].quat, u);
}

c_VECTOR c_SPLINE4D::EvaluateLinear(float t) const
{
    const int n = NumOfKeys;
    if (n == 1)
        return keys[0].quat;
    t = LoopedTime(t);
    if (t <= keys[0].time)
        return keys[0].quat;
    if (t >= keys[n - 1].time)
        return keys[n - 1].quat;
    const int i = LinearSegment(t);
    if (std::fabs(keys[i + 1].time - keys[i].time) < SPLINE_TIME_EPSILON ||
        std::fabs(keys[i].time - t) < SPLINE_TIME_EPSILON)
        return keys[i].quat;
    if (std::fabs(keys[i + 1].time - t) < SPLINE_TIME_EPSILON)
        return keys[i + 1].quat;
    return QuatSlerp(keys[i].quat, keys[i + 1].quat, (t - keys[i].time) / (keys[i + 1].time - keys[i].time));
}
