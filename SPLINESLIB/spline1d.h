// c_SPLINE1D: a float track (field of view, roll, planes, angles, brightness) of a scene object.
#pragma once

#include "SPLINESLIB/spline_keys.h"
#include "SPLINESLIB/spline_tcb.h"

class c_SPLINE1D : public c_SPLINE_TCB<s_SPLINE1D_KEY, float>
{
  public:
    c_SPLINE1D() : c_SPLINE_TCB(0.0f) {}
    // Reads the track from child block `token` ("SplineType" 1, keys in "Keys1D") and leaves it.
    void Load(c_SCRIPT_PARSER* parser, int token);
};
