// Shared spline machinery: loading, sorting, wrapping, segment search, ease. Instantiated for the
// three key records of spline_keys.h.
#include "SPLINESLIB/spline_track.h"

#include "SPLINESLIB/spline_keys.h"
#include "hubrik.h"

#include <algorithm>
#include <cmath>

float SplineEase(float u, float a, float b)
{
    const float s = a + b;
    if (s == 0.0f)
        return u;
    if (s > 1.0f)
    {
        a /= s;
        b /= s;
    }
    const float k = 1.0f / (2.0f - a - b);
    // An ease of 0 on one side has no curved part there: the straight middle part reaches the key,
    // where the curved formula would divide 0 by 0.
    if (u < a && a > 0.0f)
        return (k / a) * u * u;
    if (u < 1.0f - b || b <= 0.0f)
        return k * (2.0f * u - a);
    const float v = 1.0f - u;
    return 1.0f - (k / b) * v * v;
}

float SplineWrapTime(float t, float t0, float t1)
{
    const float range = t1 - t0;
    if (!(range >= SPLINE_TIME_EPSILON))
        return t0;
    float r = std::fmod(t - t0, range);
    if (r < 0.0f)
        r += range;
    // fmod of a value just below 0 can round up to the range itself.
    if (r >= range)
        r = 0.0f;
    return t0 + r;
}

template <class KEY> c_SPLINE_TRACK<KEY>::~c_SPLINE_TRACK()
{
    ZV_FREE(keys);
}

template <class KEY> void c_SPLINE_TRACK<KEY>::SetNumOfKeys(int n)
{
    if (finalized)
        ZV_FATAL("Spline is finalized -- cannot change number of keys !");
    if (n == NumOfKeys)
        return;
    if (n < 0)
        ZV_FATAL("Spline key count [%i] is negative !", n);
    ZV_FREE(keys);
    keys = nullptr;
    NumOfKeys = n;
    if (n > 0)
        keys = static_cast<KEY*>(ZV_MALLOC(sizeof(KEY) * (size_t)n));
}

template <class KEY>
void c_SPLINE_TRACK<KEY>::LoadBlock(c_SCRIPT_PARSER* parser, int token, int splineType, const char* dataKey)
{
    if (finalized)
        ZV_FATAL("Spline is finalized -- cannot preload !");
    if (!parser->EnterBlock(token))
        ZV_FATAL_NOMSG();
    int type = 0;
    parser->GetInt("SplineType", &type, 1);
    if (type != splineType)
        ZV_FATAL("Wrong spline type -- cannot load !");
    int inter = 0;
    parser->GetInt("InterType", &inter, 1);
    if (inter < SPLINE_INTER_TCB || inter > SPLINE_INTER_LINEAR)
        ZV_FATAL("Unknown interpolation type !");
    InterType = inter;
    int count = 0;
    parser->GetInt("NumOfKeys", &count, 0);
    // The key array is sized from the file, which bounds the key arrays of all its tracks
    // together; a DATA value shorter than the keys fills only its own length and leaves the rest
    // of the keys zero.
    if (count > 0 && !parser->ClaimTableBytes((long long)count * (long long)sizeof(KEY)))
        ZV_FATAL("Spline key count [%i] is more than [%s] can hold !", count, parser->Path());
    SetNumOfKeys(count < 0 ? 0 : count);
    if (NumOfKeys > 0)
        parser->GetData(dataKey, keys, (int)(sizeof(KEY) * (size_t)NumOfKeys), 1);
    parser->GetBool("LoopFlag", &LoopFlag, 0);
    parser->GetBool("RepeatFlag", &RepeatFlag, 0);
    parser->LeaveBlock();
}

template <class KEY> bool c_SPLINE_TRACK<KEY>::BeginFinalize()
{
    if (InterType < SPLINE_INTER_TCB || InterType > SPLINE_INTER_LINEAR)
        ZV_FATAL("Unknown interpolation type !");
    if (finalized)
        return false;
    finalized = 1;
    // A stable sort, so keys of equal time keep their file order; NaN times go last, which keeps
    // the order strict for any bytes a file holds.
    const auto earlier = [](const KEY& a, const KEY& b)
    { return std::isnan(b.time) ? !std::isnan(a.time) : a.time < b.time; };
    // Files normally store their keys in order: one pass tells.
    if (!std::is_sorted(keys, keys + NumOfKeys, earlier))
        std::stable_sort(keys, keys + NumOfKeys, earlier);
    return true;
}

template <class KEY> void c_SPLINE_TRACK<KEY>::CheckEvaluable() const
{
    if (InterType == SPLINE_INTER_TODO2 || InterType == SPLINE_INTER_TODO3)
        ZV_FATAL("!::TODO::!");
}

template <class KEY> float c_SPLINE_TRACK<KEY>::LoopedTime(float t) const
{
    if (LoopFlag || RepeatFlag)
        return SplineWrapTime(t, keys[0].time, keys[NumOfKeys - 1].time);
    return t;
}

template <class KEY> int c_SPLINE_TRACK<KEY>::TcbSegment(float t) const
{
    for (int i = 0; i + 1 < NumOfKeys; ++i)
        if (keys[i + 1].time >= t)
            return i;
    return NumOfKeys - 2;
}

template <class KEY> int c_SPLINE_TRACK<KEY>::LinearSegment(float t) const
{
    for (int i = 0; i + 1 < NumOfKeys; ++i)
        if (keys[i].time <= t && t <= keys[i + 1].time)
            return i;
    ZV_FATAL_NOMSG();
}

template class c_SPLINE_TRACK<s_SPLINE1D_KEY>;
template class c_SPLINE_TRACK<s_SPLINE3D_KEY>;
template class c_SPLINE_TRACK<s_SPLINE4D_KEY>;
