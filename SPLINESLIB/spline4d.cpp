// Rotation tracks: quaternion rules, TCB (eased, with full turns) and linear slerp evaluation.
// A TCB segment takes the slerp, or for neighbouring angles a full turn or more apart the full-turn
// branches (the angle itself about a shared axis, the slerp with spins, or the blend of the two
// axes), wherever that rotation starts at the segment's first key, ends at its second and turns
// the second key's own turn. Where it would not (a key of a full turn or more seen by the plain
// slerp, opposite quaternions, branches that ignore the rotation accumulated so far or count the
// spins wrong) the segment turns the second key's own angle about its own axis instead.
#include "SPLINESLIB/spline4d.h"

#include "hubrik.h"

#include <cmath>

namespace
{
constexpr float TWO_PI = 6.283185307179586f;
constexpr float PI = 3.14159265358979f;
constexpr float NEARLY_ONE = 0.9995f; // dot products beyond it are treated as parallel
constexpr float REST = 0.000001f;     // a quaternion whose |w| is within it of 1 is no rotation
constexpr float MAX_SPINS = 256.0f;   // beyond it float rounding loses the phase of a slerp with spins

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

bool SameAxis(const s_SPLINE4D_KEY& a, const s_SPLINE4D_KEY& b)
{
    return a.axis[0] == b.axis[0] && a.axis[1] == b.axis[1] && a.axis[2] == b.axis[2];
}

bool AtRest(const c_VECTOR& q)
{
    return std::fabs(q.w) >= 1.0f - REST;
}

float AxisDot(const s_SPLINE4D_KEY& a, const s_SPLINE4D_KEY& b)
{
    return a.axis[0] * b.axis[0] + a.axis[1] * b.axis[1] + a.axis[2] * b.axis[2];
}

// Whether a path along the great circle from a to b (dot product c), run `spins` half circles past
// the arc the two span, makes the turn `angle` that takes a to b: it leaves a on b's side of the
// turn's axis, and a wrong spin count is whole turns off.
bool ArcMakesTurn(float c, float spins, float angle)
{
    const float side = std::sin(0.5f * angle) < 0.0f ? -1.0f : 1.0f;
    return std::fabs(2.0f * side * (std::acos(c) + spins * PI) - angle) < PI;
}

// The slerp of a to b that runs `spins` half circles further.
c_VECTOR SpinSlerp(const c_VECTOR& a, const c_VECTOR& b, float u, float spins)
{
    const float c = Dot4(a, b);
    if (c < -NEARLY_ONE)
    {
        const float k = spins * u * PI;
        return Blend(a, std::sin((1.0f - u) * PI - k), b, std::sin(u * PI + k));
    }
    if (c > NEARLY_ONE)
        return Blend(a, 1.0f - u, b, u);
    const float theta = std::acos(c);
    const float s = std::sin(theta);
    if (std::fabs(s) < SPLINE_TIME_EPSILON)
        return Blend(a, 1.0f - u, b, u);
    const float k = spins * u * PI;
    return Blend(a, std::sin((1.0f - u) * theta - k) / s, b, std::sin(u * theta + k) / s);
}

// The angle of the segment growing about an axis that swings from key a's to key b's.
c_VECTOR AxisBlend(const s_SPLINE4D_KEY& a, const s_SPLINE4D_KEY& b, float u)
{
    const float angle = (1.0f - u) * a.angle + u * b.angle;
    const float c = AxisDot(a, b);
    float wa = 0.0f, wb = 1.0f;
    if (c < -NEARLY_ONE)
        wa = 1.0f, wb = 0.0f;
    else if (c <= NEARLY_ONE && std::fabs(c) >= SPLINE_TIME_EPSILON)
    {
        const float theta = std::acos(c);
        const float s = std::sin(theta);
        if (std::fabs(s) < SPLINE_TIME_EPSILON)
            wa = 1.0f - u, wb = u;
        else
            wa = std::sin((1.0f - u) * theta) / s, wb = std::sin(u * theta) / s;
    }
    return QuatNormalize(QuatFromAxisAngle(wa * a.axis[0] + wb * b.axis[0], wa * a.axis[1] + wb * b.axis[1],
                                           wa * a.axis[2] + wb * b.axis[2], angle));
}

// Neighbouring angles a full turn or more apart: the angle itself about a shared axis, the slerp
// with spins, or, from a key of no angle, the blend of the two axes.
c_VECTOR FullTurn(const s_SPLINE4D_KEY& a, const s_SPLINE4D_KEY& b, float u, float spins)
{
    if (SameAxis(a, b))
        return KeyRotation(a, (1.0f - u) * a.angle + u * b.angle);
    if (a.angle != 0.0f)
        return SpinSlerp(a.quat, b.quat, u, spins);
    return AxisBlend(a, b, u);
}

// Whether FullTurn starts at a's quaternion and turns b's own angle to b's. The angle about a
// shared axis and the axis blend build the rotation from the keys' angles alone, so they hold only
// from a segment that starts at rest with no angle of its own; the slerp with spins holds where
// its spin count makes b's turn, its end quaternions are not opposite and the count is one that
// float arithmetic still follows.
bool FullTurnHolds(const s_SPLINE4D_KEY& a, const s_SPLINE4D_KEY& b, float spins)
{
    if (SameAxis(a, b))
        return a.angle == 0.0f && AtRest(a.quat);
    if (a.angle == 0.0f)
        return AtRest(a.quat) && AxisDot(a, b) >= -NEARLY_ONE;
    const float c = Dot4(a.quat, b.quat);
    if (c < -NEARLY_ONE || std::fabs(spins) > MAX_SPINS)
        return false;
    if (c > NEARLY_ONE) // runs straight: no turn
        return std::fabs(b.angle) < PI;
    return ArcMakesTurn(c, spins, b.angle);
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
    const s_SPLINE4D_KEY &a = keys[i], &b = keys[i + 1];
    const float d = b.angle - a.angle;
    if (std::fabs(d) < TWO_PI)
    {
        // The slerp is b's own turn while that is under a full turn and does not end opposite.
        if (std::fabs(b.angle) < TWO_PI && Dot4(a.quat, b.quat) + 1.0f > SPLINE_TIME_EPSILON)
            return QuatSlerp(a.quat, b.quat, u);
    }
    else
    {
        // A whole number of turns, kept in a float: the angles are the file's, of any size.
        const float spins = std::trunc(d / TWO_PI);
        if (FullTurnHolds(a, b, spins))
            return FullTurn(a, b, u, spins);
    }
    // b's own turn continuing a's rotation: from a's quaternion to b's, the way b turns.
    return QuatMultiply(a.quat, KeyRotation(b, u * b.angle));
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
