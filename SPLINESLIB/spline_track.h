// c_SPLINE_TRACK: what every spline track shares: the interpolation type and flags, the sorted key
// array, loading from a scene-script block, the time wrap of looping tracks, the segment searches
// and the ease curve. c_SPLINE1D, c_SPLINE3D and c_SPLINE4D build their evaluation on it.
//
// Times carry no unit; two times within SPLINE_TIME_EPSILON are the same time. Every failure is
// fatal through Hubrik. A track belongs to one scene object and one thread.
#pragma once

#include "PARSER/script_parser.h"

#include <cstddef>

constexpr float SPLINE_TIME_EPSILON = 0.0005f;

enum
{
    SPLINE_INTER_TCB = 1,   // Kochanek-Bartels Hermite with ease
    SPLINE_INTER_TODO2 = 2, // accepted by the loader, not implemented
    SPLINE_INTER_TODO3 = 3,
    SPLINE_INTER_LINEAR = 4
};

// The ease curve of a segment: u in 0..1 remapped with the ease from of its first key (a) and the
// ease to of its second key (b); sums above 1 are scaled down to 1. Never NaN for u in 0..1.
float SplineEase(float u, float a, float b);

// A time wrapped into the key range [t0, t1): t0 + rem(t - t0, t1 - t0), plus the range when the
// remainder is negative. A range shorter than SPLINE_TIME_EPSILON wraps every time to t0.
float SplineWrapTime(float t, float t0, float t1);

template <class KEY> class c_SPLINE_TRACK
{
  public:
    c_SPLINE_TRACK() = default;
    ~c_SPLINE_TRACK();
    c_SPLINE_TRACK(const c_SPLINE_TRACK&) = delete;
    c_SPLINE_TRACK& operator=(const c_SPLINE_TRACK&) = delete;

    // Reallocates the key array for n keys when n differs from NumOfKeys (zeroed; none for 0).
    // Fatal once finalized.
    void SetNumOfKeys(int n);

    int InterType = 0;  // SPLINE_INTER_*
    int finalized = 0;  // 1 once Finalize has run
    int LoopFlag = 0;   // the time is wrapped into the key range
    int RepeatFlag = 0; // wrapped, and TCB end tangents are built cyclically
    int NumOfKeys = 0;
    KEY* keys = nullptr; // NumOfKeys records, sorted by time once finalized

  protected:
    // Reads the track from child block `token` of the parser's current block: "SplineType" must
    // be splineType, then "InterType", "NumOfKeys", the DATA key dataKey, "LoopFlag", "RepeatFlag".
    void LoadBlock(c_SCRIPT_PARSER* parser, int token, int splineType, const char* dataKey);
    // The once-only part of Finalize: checks the type and sorts the keys. Returns false when the
    // track was already finalized.
    bool BeginFinalize();
    // Fatal for the unimplemented interpolation types.
    void CheckEvaluable() const;
    // Time wrapped for a looping or repeating track, else t.
    float LoopedTime(float t) const;
    // TCB: the smallest i in 0..n-2 with keys[i + 1].time >= t (n-2 when none).
    int TcbSegment(float t) const;
    // Linear: the first i with keys[i].time <= t <= keys[i + 1].time; fatal when none.
    int LinearSegment(float t) const;
    // The period of cyclic tangents: the key range.
    float Range() const { return keys[NumOfKeys - 1].time - keys[0].time; }
};
