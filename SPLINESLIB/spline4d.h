// c_SPLINE4D: a rotation track. Its value is a unit quaternion (x, y, z, w) in a c_VECTOR.
// A TCB track rebuilds each key's quaternion at Finalize as the product of the axis-angle
// rotations of all keys so far (each key turns relative to the previous one) and slerps between
// them, with rules of its own for neighbouring angles a full turn or more apart; where those would
// jump or turn the wrong way a segment follows its second key's own turn (spline4d.cpp). A linear
// track slerps between the quaternions of the file.
// With no keys it evaluates to (0, 0, 0, 1).
#pragma once

#include "SPLINESLIB/spline_keys.h"
#include "SPLINESLIB/spline_track.h"

class c_SPLINE4D : public c_SPLINE_TRACK<s_SPLINE4D_KEY>
{
  public:
    // Reads the track from child block `token` ("SplineType" 4, keys in "Keys4D") and leaves it.
    void Load(c_SCRIPT_PARSER* parser, int token);
    // Sorts the keys, rebuilds the quaternions of a TCB track and evaluates at time 0. Runs once.
    void Finalize();
    // The rotation at time t (cached within SPLINE_TIME_EPSILON). Fatal before Finalize.
    c_VECTOR GetKey(float t);

    float lastTime = -1.0f;
    c_VECTOR lastValue = c_VECTOR(0, 0, 0, 1);

  private:
    c_VECTOR EvaluateTcb(float t) const;
    c_VECTOR EvaluateLinear(float t) const;
};

// Quaternion rules of the rotation tracks, shared with the framer's movement controller.
// The rotation of `angle` radians about `axis`; the identity for an axis shorter than 0.0005.
c_VECTOR QuatFromAxisAngle(float ax, float ay, float az, float angle);
// q of unit length (the identity when |q| < 0.0005), w kept within -1..1.
c_VECTOR QuatNormalize(c_VECTOR q);
// The Hamilton product a ⊗ b (b applied first).
c_VECTOR QuatMultiply(const c_VECTOR& a, const c_VECTOR& b);
// Spherical interpolation from a (u = 0) to b (u = 1) along the arc the two span as given (no sign
// flip, so a negative dot product takes the long way). Exact opposites are joined through the
// quaternion perpendicular to a, half way, and the path goes on to end at b. Not normalised.
c_VECTOR QuatSlerp(const c_VECTOR& a, const c_VECTOR& b, float u);
