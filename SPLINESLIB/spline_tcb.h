// c_SPLINE_TCB: a float or vector track evaluated by Kochanek-Bartels (tension, continuity, bias)
// Hermite interpolation with ease, or linearly. The base of c_SPLINE1D and c_SPLINE3D, which fix
// the key record and the value type. A vector track interpolates x, y and z and returns w = 1
// between keys, the key's whole stored vector at and beyond the ends.
//
// Order of use: Load (or SetNumOfKeys and fill the keys), Finalize once, then GetKey.
#pragma once

#include "SPLINESLIB/spline_track.h"

template <class KEY, class VALUE> class c_SPLINE_TCB : public c_SPLINE_TRACK<KEY>
{
  public:
    ~c_SPLINE_TCB();

    // Sorts the keys, builds the tangents (TCB with two keys or more) and evaluates at time 0.
    // Runs once; later calls do nothing.
    void Finalize();
    // The value at time t; a time within SPLINE_TIME_EPSILON of the previous call returns the
    // previous value. No keys: the empty value. Fatal before Finalize.
    VALUE GetKey(float t);

    VALUE* outgoing = nullptr; // tangent leaving key i (start of segment i)
    VALUE* incoming = nullptr; // tangent arriving at key i (end of segment i - 1)
    float lastTime = -1.0f;
    VALUE lastValue;

  protected:
    explicit c_SPLINE_TCB(const VALUE& empty) : lastValue(empty), emptyValue(empty) {}

  private:
    // Both tangents of key k from its neighbours p and n; the times are unwrapped by `period`
    // where the neighbours lie across the loop.
    void KeyTangents(int p, int k, int n, float period);
    void BuildTangents();
    VALUE EvaluateTcb(float t) const;
    VALUE EvaluateLinear(float t) const;

    VALUE emptyValue;
};
