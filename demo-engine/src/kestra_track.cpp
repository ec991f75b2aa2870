// Keyframer tracks: Kochanek-Bartels tangents computed once after a track is read, and the
// evaluation at a frame (cubic Hermite for vector and scalar tracks; for rotation tracks the
// quaternion spline of slerps with spins, or the turn each key describes where that spline would
// not make it or would leave the rotations). Keys on one frame and loops of zero length never
// divide by zero.
#include "kestra_3ds.h"

#include <cmath>

namespace
{
// fin, fout of a middle key with neighbours at frames pf and nf, adjusted by continuity.
void InOutFactors(float pf, float kf, float nf, float continuity, float& fin, float& fout)
{
    float half = (nf - pf) / 2;
    if (half <= 0)
    {
        fin = fout = 1;
        return;
    }
    fin = (kf - pf) / half;
    fout = (nf - kf) / half;
    float c = std::fabs(continuity);
    fin = c + fin - c * fin;
    fout = c + fout - c * fout;
}

void MiddleTangents(KfKey& k, const float* p, float pf, const float* n, float nf)
{
    float fin, fout;
    InOutFactors(pf, k.frame, nf, k.continuity, fin, fout);
    float T = k.tension, C = k.continuity, B = k.bias;
    for (int i = 0; i < 4; ++i)
    {
        float dp = k.value[i] - p[i], dn = n[i] - k.value[i];
        k.in[i] = (dp * (1 - T) * (1 - C) * (1 + B) / 2 + dn * (1 - T) * (1 + C) * (1 - B) / 2) * fin;
        k.out[i] = (dp * (1 - T) * (1 + C) * (1 + B) / 2 + dn * (1 - T) * (1 - C) * (1 - B) / 2) * fout;
    }
}

// The tangent at an end key e of an open track, from its neighbour n1 and second neighbour n2.
void EndTangent(const KfKey& e, const KfKey& n1, const KfKey& n2, float* out)
{
    float span = n2.frame - e.frame;
    float c = span == 0 ? 0 : 0.25f - (n1.frame - e.frame) / (2 * span);
    for (int i = 0; i < 4; ++i)
    {
        float D = n2.value[i] - e.value[i];
        out[i] = (1 - e.tension) * (D / 2 + 1.5f * (n1.value[i] - e.value[i] - D / 2) + c * D);
    }
}

void VectorTangents(KfTrack& t)
{
    std::vector<KfKey>& k = t.keys;
    size_t n = k.size();
    if (n < 2)
        return;
    if (n == 2)
    {
        for (int i = 0; i < 4; ++i)
        {
            float d = k[1].value[i] - k[0].value[i];
            k[0].in[i] = 0;
            k[0].out[i] = (1 - k[0].tension) * d;
            k[1].in[i] = (1 - k[1].tension) * d;
            k[1].out[i] = 0;
        }
        return;
    }
    for (size_t i = 1; i + 1 < n; ++i)
        MiddleTangents(k[i], k[i - 1].value, k[i - 1].frame, k[i + 1].value, k[i + 1].frame);
    if (t.flags & TRACK_LOOP)
    {
        MiddleTangents(k[0], k[n - 2].value, k[n - 2].frame - t.lastFrame, k[1].value, k[1].frame);
        MiddleTangents(k[n - 1], k[n - 2].value, k[n - 2].frame, k[1].value, k[1].frame + t.lastFrame);
    }
    else
    {
        EndTangent(k[0], k[1], k[2], k[0].out);
        // The last key walks back to its neighbours: the same form with every difference reversed.
        const KfKey &kn = k[n - 1], &k1 = k[n - 2], &k2 = k[n - 3];
        float span = kn.frame - k2.frame;
        float c = span == 0 ? 0 : 0.25f - (kn.frame - k1.frame) / (2 * span);
        for (int i = 0; i < 4; ++i)
        {
            float D = kn.value[i] - k2.value[i];
            k[n - 1].in[i] = (1 - kn.tension) * (D / 2 + 1.5f * (kn.value[i] - k1.value[i] - D / 2) + c * D);
        }
    }
}

c_VEC3 Axis(const KfKey& k)
{
    return {k.value[1], k.value[2], k.value[3]};
}

c_QUAT QuatAdd(c_QUAT a, c_QUAT b)
{
    return {a.w + b.w, a.x + b.x, a.y + b.y, a.z + b.z};
}

void RotationTangents(KfTrack& t)
{
    std::vector<KfKey>& k = t.keys;
    size_t n = k.size();
    constexpr float FULL_TURN = 6.2831845f;
    for (size_t i = 0; i < n; ++i)
    {
        KfKey& key = k[i];
        const KfKey* p = i > 0 ? &k[i - 1] : nullptr;
        const KfKey* nx = i + 1 < n ? &k[i + 1] : nullptr;
        c_QUAT g0, g1;
        if (p)
        {
            if (std::fabs(key.value[0] - p->value[0]) <= FULL_TURN)
            {
                c_QUAT P = p->absQuat;
                if (QuatDot(P, key.absQuat) < 0)
                    P = QuatUnitInverse(P);
                g0 = QuatLnDif(P, key.absQuat);
            }
            else
            {
                c_VEC3 a = Axis(key);
                g0 = QuatLog(c_QUAT{0, a.x, a.y, a.z});
            }
        }
        if (nx)
        {
            if (std::fabs(nx->value[0] - key.value[0]) <= FULL_TURN)
            {
                c_QUAT N = nx->absQuat;
                if (QuatDot(N, key.absQuat) < 0)
                    N = QuatUnitInverse(N);
                g1 = QuatLnDif(key.absQuat, N);
            }
            else
            {
                c_VEC3 a = Axis(*nx);
                g1 = QuatLog(c_QUAT{0, a.x, a.y, a.z});
            }
        }
        if (!p)
            g0 = g1;
        if (!nx)
            g1 = g0;
        float fin = 1, fout = 1;
        if (p && nx)
            InOutFactors(p->frame, key.frame, nx->frame, key.continuity, fin, fout);
        float h = (1 - key.tension) / 2, C = key.continuity, B = key.bias;
        float e = h * (1 - C), h2 = h * (1 + C);
        float a0 = 1 - e * (1 + B) * fin, a1 = -h2 * (1 - B) * fin;
        float b0 = h2 * (1 + B) * fout, b1 = e * (1 - B) * fout - 1;
        c_QUAT TA = QuatScale(QuatAdd(QuatScale(g0, b0), QuatScale(g1, b1)), 0.5f);
        c_QUAT TB = QuatScale(QuatAdd(QuatScale(g0, a0), QuatScale(g1, a1)), 0.5f);
        key.inQuat = QuatMultiply(key.absQuat, QuatExp(TA));
        key.outQuat = QuatMultiply(key.absQuat, QuatExp(TB));
    }
}

float Hermite(float u, float k, float n, float outK, float inN)
{
    float u2 = u * u, u3 = u2 * u;
    return (2 * u3 - 3 * u2 + 1) * k + (3 * u2 - 2 * u3) * n + (u3 - 2 * u2 + u) * outK + (u3 - u2) * inN;
}

constexpr float INV_TWO_PI = 0.15915494f;

float Spins(const KfKey& k, const KfKey& n)
{
    return std::trunc((n.value[0] - k.value[0]) * INV_TWO_PI);
}

// Whether slerp with spins from a to b, which lie `turn` radians apart about one axis, makes that
// turn. It runs along the arc the two quaternions span plus `spins` half circles, which is the
// turn itself for spins 0 and for some spin counts of larger turns only; between quaternions it
// finds nearly equal or opposite it runs straight, which makes no turn (and passes through zero
// for opposite ones).
bool SlerpSpinsMakesTurn(c_QUAT a, c_QUAT b, float spins, float turn)
{
    constexpr float PI = (float)M_PI;
    float c = QuatDot(a, b);
    if (1 - std::fabs(c) < 0.000001f)
        return c > 0 && std::fabs(turn) < PI;
    // The arc leaves a towards b's side of the turn's axis; a wrong count is off by whole turns.
    float side = std::sin(turn / 2) < 0 ? -1.0f : 1.0f;
    return std::fabs(2 * side * (std::acos(c) + spins * PI) - turn) < PI;
}

// The spline's last slerp joins its two slerps with the weight 2u(1 - u). Where those come within
// this of opposite, its path turns half round within a step, and at opposite it runs straight
// through zero, which is no rotation.
constexpr float NEARLY_OPPOSITE = -0.999f;

// The least normalised dot product of the spline's two slerps over the segment from k to n: the
// lowest of samples close enough to see every swing of the spins, then narrowed around it.
float LeastSlerpDot(const KfKey& k, const KfKey& n, float spins)
{
    // A slerp that ran through zero has no direction: as good as opposite.
    auto dotAt = [&](float u)
    {
        float d = QuatDotNormalized(QuatSlerpSpins(k.absQuat, n.absQuat, spins, u),
                                    QuatSlerpSpins(k.outQuat, n.inQuat, spins, u));
        return std::isfinite(d) ? d : -1.0f;
    };
    const int samples = 128 * (1 + (int)std::fabs(spins));
    int best = 1;
    float least = 2;
    for (int i = 1; i < samples; ++i)
    {
        float d = dotAt((float)i / samples);
        if (d < least)
            least = d, best = i;
    }
    float lo = (float)(best - 1) / samples, hi = (float)(best + 1) / samples;
    for (int i = 0; i < 24; ++i)
    {
        float a = lo + (hi - lo) / 3, b = hi - (hi - lo) / 3;
        if (dotAt(a) < dotAt(b))
            hi = b;
        else
            lo = a;
    }
    return std::fmin(least, dotAt((lo + hi) / 2));
}

// Whether the spline holds between k and n: its slerp of the keys makes the turn that n
// describes (a full turn or more, or nearly one, may turn the wrong way, lose turns or pass
// through zero), and its last slerp never meets opposite quaternions. Found once per segment.
bool SplineHolds(const KfKey& k, const KfKey& n)
{
    constexpr float MAX_SPINS = 256.0f; // beyond it float rounding loses the phase of the slerps
    const float spins = Spins(k, n);
    return std::fabs(spins) <= MAX_SPINS &&
           SlerpSpinsMakesTurn(k.absQuat, n.absQuat, spins, n.value[0] - k.value[0]) &&
           LeastSlerpDot(k, n, spins) > NEARLY_OPPOSITE;
}

// The unit quaternion q's rotation cut to the fraction w of its angle, the angle taken from 0 to a
// whole turn as q gives it, so the result follows q continuously.
c_QUAT PartOfTurn(c_QUAT q, float w)
{
    const float s = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z);
    if (s == 0)
        return {1, 0, 0, 0};
    const float half = std::atan2(s, q.w) * w;
    const float k = std::sin(half) / s;
    return {std::cos(half), q.x * k, q.y * k, q.z * k};
}

// The rotation between keys k and n. The spline of the two keys' slerps with spins wherever it
// holds (SplineHolds); elsewhere the turn that n describes itself, n's own angle about n's own axis
// applied to k's rotation, with the spline's tangent offsets blended in. Both give exactly k's and
// n's rotation at u = 0 and u = 1.
c_QUAT RotationBetween(const KfKey& k, const KfKey& n, float u)
{
    if (sceneFlags & SCENE_SLERP)
        return QuatSlerpShort(k.absQuat, n.absQuat, 0, u);
    if (k.spline)
    {
        const float spins = Spins(k, n);
        c_QUAT qa = QuatSlerpSpins(k.absQuat, n.absQuat, spins, u);
        c_QUAT qb = QuatSlerpSpins(k.outQuat, n.inQuat, spins, u);
        return QuatSlerpSpins(qa, qb, 0, 2 * u * (1 - u));
    }
    const float turn = n.value[0] - k.value[0];
    c_QUAT path = QuatMultiply(QuatFromAngleAxis(turn * u, Axis(n)), k.absQuat);
    // Tangent offsets relative to each key, blended the short way (one choice for the whole
    // segment) and applied by a fraction of their own angle: continuous however far tension,
    // continuity and bias turn them, where a slerp towards the offset would flip at half a turn.
    c_QUAT d0 = QuatMultiply(QuatUnitInverse(k.absQuat), k.outQuat);
    c_QUAT d1 = QuatMultiply(QuatUnitInverse(n.absQuat), n.inQuat);
    c_QUAT offset = QuatNormalize(QuatSlerpShort(QuatNormalize(d0), QuatNormalize(d1), 0, u));
    return QuatNormalize(QuatMultiply(path, PartOfTurn(offset, 2 * u * (1 - u))));
}
} // namespace

void TrackTangents(KfTrack& track)
{
    if (track.type == TRACK_MORPH || track.type == TRACK_HIDE)
        return;
    if (track.type == TRACK_ROTATION)
    {
        RotationTangents(track);
        for (size_t i = 0; i + 1 < track.keys.size(); ++i)
            track.keys[i].spline = SplineHolds(track.keys[i], track.keys[i + 1]);
    }
    else
        VectorTangents(track);
}

int TrackEvaluate(KfTrack& track, float t, float* out)
{
    if (t < 0)
        return S3DS_INVALID_FRAME;
    std::vector<KfKey>& keys = track.keys;
    if (keys.empty())
        return 0;
    if ((track.flags & (TRACK_REPEAT | TRACK_LOOP)) && track.type != TRACK_MORPH && track.lastFrame > 0)
        t = std::fmod(t, track.lastFrame);
    if (track.type == TRACK_HIDE)
    {
        out[0] = 0;
        for (const KfKey& k : keys)
            if (k.frame <= t)
                out[0] = k.value[0];
        return 0;
    }
    auto set = [&](const KfKey& k)
    {
        if (track.type == TRACK_ROTATION)
        {
            out[0] = k.absQuat.w;
            out[1] = k.absQuat.x;
            out[2] = k.absQuat.y;
            out[3] = k.absQuat.z;
        }
        else
            for (int i = 0; i < 4; ++i)
                out[i] = k.value[i];
    };
    size_t last = keys.size() - 1;
    if (track.type == TRACK_MORPH && t >= keys[last].frame)
    {
        out[0] = last > 0 ? keys[last - 1].value[0] : keys[last].value[0];
        out[1] = keys[last].value[0];
        out[2] = 1.0f;
        return 0;
    }
    if (keys.size() == 1 || t <= keys[0].frame)
    {
        if (track.type == TRACK_MORPH)
        {
            out[0] = out[1] = keys[0].value[0];
            out[2] = 0;
            return 0;
        }
        set(keys[0]);
        return 0;
    }
    if (t >= keys[last].frame)
    {
        set(keys[last]);
        return 0;
    }
    size_t i = track.current < last && keys[track.current].frame <= t ? track.current : 0;
    while (i + 1 < last && keys[i + 1].frame <= t)
        ++i;
    track.current = i;
    const KfKey& k = keys[i];
    const KfKey& n = keys[i + 1];
    float span = n.frame - k.frame;
    float u = Ease(span > 0 ? (t - k.frame) / span : 1.0f, k.easeFrom, n.easeTo);
    switch (track.type)
    {
    case TRACK_ROTATION:
    {
        c_QUAT q = RotationBetween(k, n, u);
        out[0] = q.w;
        out[1] = q.x;
        out[2] = q.y;
        out[3] = q.z;
        break;
    }
    case TRACK_MORPH:
        out[0] = k.value[0];
        out[1] = n.value[0];
        out[2] = u;
        break;
    default:
        for (int c = 0; c < 4; ++c)
            out[c] = Hermite(u, k.value[c], n.value[c], k.out[c], n.in[c]);
        break;
    }
    return 0;
}
