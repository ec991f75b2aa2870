// c_SPLINE3D: a vector track (positions, target points, up vectors, colours) of a scene object.
// With no keys it evaluates to (0, 0, 0, 1).
#pragma once

#include "SPLINESLIB/spline_keys.h"
#include "SPLINESLIB/spline_tcb.h"

class c_SPLINE3D : public c_SPLINE_TCB<s_SPLINE3D_KEY, c_VECTOR>
{
  public:
    c_SPLINE3D() : c_SPLINE_TCB(c_VECTOR(0, 0, 0, 1)) {}
    // Reads the track from child block `token` ("SplineType" 3, keys in "Keys3D") and leaves it.
    void Load(c_SCRIPT_PARSER* parser, int token);
};
