// TCB and linear evaluation of float and vector tracks.
#include "SPLINESLIB/spline_tcb.h"

#include "SPLINESLIB/spline_keys.h"
#include "hubrik.h"

#include <cmath>

namespace
{
// Arithmetic over the interpolated part of a value: the float itself, or x, y, z of a vector
// (its w is set apart: 0 in a tangent, 1 in an interpolated value).
float Combine(float a, float wa, float b, float wb)
{
    return wa * a + wb * b;
}
c_VECTOR Combine(const c_VECTOR& a, float wa, const c_VECTOR& b, float wb)
{
    return c_VECTOR(wa * a.x + wb * b.x, wa * a.y + wb * b.y, wa * a.z + wb * b.z, 0.0f);
}
float Interpolated(float v)
{
    return v;
}
c_VECTOR Interpolated(c_VECTOR v)
{
    v.w = 1.0f;
    return v;
}
// Going through Combine leaves w at 0 in a vector result, so differences and scaled differences
// can be used directly as tangents.
template <class VALUE> VALUE Minus(const VALUE& a, const VALUE& b)
{
    return Combine(a, 1.0f, b, -1.0f);
}
template <class VALUE> VALUE Scaled(const VALUE& a, float s)
{
    return Combine(a, s, a, 0.0f);
}
// The tangent at the end of an open track: d spans the three end keys (later minus earlier),
// chord is the end segment (later minus earlier key), its length `near` of the three keys' `span`.
template <class VALUE>
VALUE EndTangent(const VALUE& later, const VALUE& earlier, const VALUE& chord, float near, float span,
                 float tension)
{
    const VALUE d = Minus(later, earlier);
    // Evenly spaced keys give r = 0.25, which cancels the first d term below; a span near zero is
    // treated the same way instead of being divided by.
    const float r = std::fabs(span) >= SPLINE_TIME_EPSILON ? near / (2.0f * span) : 0.25f;
    // With even spacing this comes to 1.5 * chord - 0.25 * d. Values 0, 10, 20 give 15 - 5 = 10,
    // the slope of the straight line; values 0, 10, 40 give 15 - 10 = 5, a gentler start.
    const VALUE t = Combine(Combine(d, 0.25f - r, Combine(chord, 1.0f, d, -0.5f), 1.5f), 1.0f, d, 0.5f);
    return Scaled(t, 1.0f - tension);
}
} // namespace

template <class KEY, class VALUE> c_SPLINE_TCB<KEY, VALUE>::~c_SPLINE_TCB()
{
    // The track owns both arrays, which BuildTangents allocates.
    ZV_FREE(outgoing);
    ZV_FREE(incoming);
}

template <class KEY, class VALUE>
void c_SPLINE_TCB<KEY, VALUE>::KeyTangents(int p, int k, int n, float period)
{
    const KEY* K = this->keys;
    float tp = K[p].time, tk = K[k].time, tn = K[n].time;
    // Across the seam of a loop the times are unrolled by one period so that they rise. For keys
    // at 0, 10, 30 and period 30, key 0 sees 10, 30, 40, and so does the last key, so both ends
    // get the same time scales. Inner keys are already in order and take neither branch.
    if (tp > tk)
    {
        tk += period;
        tn += period;
    }
    else if (tk > tn)
        tn += period;
    const float ten = K[k].tension, con = K[k].continuity, bias = K[k].bias;
    const VALUE g1 = Minus(K[k].value, K[p].value);
    const VALUE g2 = Minus(K[n].value, K[k].value);
    const float D = tn - tp;
    if (!(std::fabs(D) >= SPLINE_TIME_EPSILON))
    {
        // Three keys at one time: both segments are empty and never interpolated.
        incoming[k] = outgoing[k] = Scaled(g1, 0.0f);
        return;
    }
    // Each tangent is scaled by its own segment's share of the time, since the curve runs on u
    // from 0 to 1 in segments of any length. With zero tension, continuity and bias and even
    // spacing, both tangents are (g1 + g2) / 2.
    const float inScale = (tk - tp) / D, outScale = (tn - tk) / D;
    incoming[k] = Scaled(
        Combine(g1, (1 - ten) * (1 - con) * (1 + bias), g2, (1 - ten) * (1 + con) * (1 - bias)), inScale);
    outgoing[k] = Scaled(
        Combine(g1, (1 - ten) * (1 + con) * (1 + bias), g2, (1 - ten) * (1 - con) * (1 - bias)), outScale);
}

template <class KEY, class VALUE> void c_SPLINE_TCB<KEY, VALUE>::BuildTangents()
{
    const int n = this->NumOfKeys;
    const KEY* K = this->keys;
    outgoing = static_cast<VALUE*>(ZV_MALLOC(sizeof(VALUE) * (size_t)n));
    incoming = static_cast<VALUE*>(ZV_MALLOC(sizeof(VALUE) * (size_t)n));
    // With two keys the tangents are the plain difference, so at zero tension and without easing
    // the curve is a straight line. This also covers a repeating track, and the code below needs a
    // third key.
    if (n == 2)
    {
        const VALUE d = Minus(K[1].value, K[0].value);
        outgoing[0] = Scaled(d, 1.0f - K[0].tension);
        incoming[1] = Scaled(d, 1.0f - K[1].tension);
        return;
    }
    for (int k = 1; k <= n - 2; ++k)
        KeyTangents(k - 1, k, k + 1, 0.0f);
    if (this->RepeatFlag)
    {
        const float period = this->Range();
        // The last key and key 0 are the same point of the loop, so the neighbour before the seam
        // is n - 2 and the one after it is 1.
        KeyTangents(n - 2, 0, 1, period);
        KeyTangents(n - 2, n - 1, 1, period);
        return;
    }
    // End tangents of an open track, each from the three keys at its end.
    outgoing[0] = EndTangent(K[2].value, K[0].value, Minus(K[1].value, K[0].value), K[1].time - K[0].time,
                             K[2].time - K[0].time, K[0].tension);
    incoming[n - 1] =
        EndTangent(K[n - 1].value, K[n - 3].value, Minus(K[n - 1].value, K[n - 2].value),
                   K[n - 1].time - K[n - 2].time, K[n - 1].time - K[n - 3].time, K[n - 1].tension);
}

template <class KEY, class VALUE> void c_SPLINE_TCB<KEY, VALUE>::Finalize()
{
    if (!this->BeginFinalize())
        return;
    if (this->NumOfKeys == 0)
        return;
    // Tangents depend on neighbouring keys, so they are built after BeginFinalize and before the
    // GetKey below reads them. A single key needs none, as EvaluateTcb returns it directly.
    if (this->InterType == SPLINE_INTER_TCB && this->NumOfKeys >= 2)
        BuildTangents();
    this->CheckEvaluable();
    GetKey(0.0f);
}

template <class KEY, class VALUE> VALUE c_SPLINE_TCB<KEY, VALUE>::GetKey(float t)
{
    if (!this->finalized)
        ZV_FATAL("Spline is not finalized -- cannot get key !");
    if (this->NumOfKeys == 0)
        return emptyValue;
    // Compared with the last evaluated time, not the last requested one, so a run of tiny steps
    // adds up until the track is evaluated again.
    if (std::fabs(t - lastTime) < SPLINE_TIME_EPSILON)
        return lastValue;
    lastTime = t;
    this->CheckEvaluable();
    lastValue = this->InterType == SPLINE_INTER_TCB ? EvaluateTcb(t) : EvaluateLinear(t);
    return lastValue;
}

template <class KEY, class VALUE> VALUE c_SPLINE_TCB<KEY, VALUE>::EvaluateTcb(float t) const
{
    const int n = this->NumOfKeys;
    const KEY* K = this->keys;
    if (n == 1)
        return K[0].value;
    t = this->LoopedTime(t);
    // Outside the keys the end value is held as stored, without passing through Interpolated.
    if (t < K[0].time)
        return K[0].value;
    if (t > K[n - 1].time)
        return K[n - 1].value;
    const int i = this->TcbSegment(t);
    const float span = K[i + 1].time - K[i].time;
    if (std::fabs(span) < SPLINE_TIME_EPSILON)
        return K[i].value;
    // Easing bends time within the segment: the key being left supplies easeFrom, the key being
    // approached easeTo.
    const float u = SplineEase((t - K[i].time) / span, K[i].easeFrom, K[i + 1].easeTo);
    const float u2 = u * u, u3 = u2 * u;
    // Cubic Hermite weights: u = 0 gives exactly the first key and u = 1 the second. At u = 0.5
    // they are 0.5, 0.5, 0.125 and -0.125, so equal tangents cancel and the value is the midpoint.
    const float h00 = 2 * u3 - 3 * u2 + 1, h01 = 3 * u2 - 2 * u3, h10 = u3 - 2 * u2 + u, h11 = u3 - u2;
    return Interpolated(Combine(Combine(K[i].value, h00, K[i + 1].value, h01), 1.0f,
                                Combine(outgoing[i], h10, incoming[i + 1], h11), 1.0f));
}

template <class KEY, class VALUE> VALUE c_SPLINE_TCB<KEY, VALUE>::EvaluateLinear(float t) const
{
    const int n = this->NumOfKeys;
    const KEY* K = this->keys;
    if (n == 1)
        return K[0].value;
    t = this->LoopedTime(t);
    if (t <= K[0].time)
        return K[0].value;
    if (t >= K[n - 1].time)
        return K[n - 1].value;
    const int i = this->LinearSegment(t);
    // An empty segment must be caught before the division below; a time close to either key
    // returns that key's stored value.
    if (std::fabs(K[i + 1].time - K[i].time) < SPLINE_TIME_EPSILON ||
        std::fabs(K[i].time - t) < SPLINE_TIME_EPSILON)
        return K[i].value;
    if (std::fabs(K[i + 1].time - t) < SPLINE_TIME_EPSILON)
        return K[i + 1].value;
    const float u = (t - K[i].time) / (K[i + 1].time - K[i].time);
    return Interpolated(Combine(K[i].value, 1.0f - u, K[i + 1].value, u));
}

// The template bodies are in this source file, so other files can link only to the instantiations
// listed here. A new value type needs a line here and its own Combine and Interpolated overloads.
template class c_SPLINE_TCB<s_SPLINE1D_KEY, float>;
template class c_SPLINE_TCB<s_SPLINE3D_KEY, c_VECTOR>;
