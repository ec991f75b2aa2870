/*
 * Turns optional key-framed tracks into a node's local matrix and keeps a separate object offset
 * that does not depend on time. Load reads the tracks and offset keys, NodeMatrix refreshes the
 * sampled fields through Evaluate and composes them, and OffsetMatrix multiplies a world matrix by
 * the offset. A component without a track keeps its initial value.
 */
#include "framer/movctrl.h"

#include "SPLINESLIB/spline_track.h"
#include "hubrik.h"

#include <cmath>

namespace
{
enum
{
    TOKEN_POSITION = 0x0FFFFF0F,
    TOKEN_ROTATION = 0x0FFFFF0E,
    TOKEN_SCALE = 0x0FFFFF0D,
    TOKEN_SCALE_AXIS = 0x0FFFFF0C
};

// T(p) x R x S(s), built directly: columns of R scaled by s, translation p.
c_MATRIX Compose(const c_VECTOR& p, const c_MATRIX& r, const c_VECTOR& s)
{
    c_MATRIX m = r;
    const float f[3] = {s.x, s.y, s.z};
    for (int c = 0; c < 3; ++c)
        for (int row = 0; row < 3; ++row)
            m.m[4 * c + row] *= f[c];
    m.m[12] = p.x;
    m.m[13] = p.y;
    m.m[14] = p.z;
    return m;
}
} // namespace

c_MATRIX QuatMatrix(c_VECTOR q)
{
    // The formulas below give a pure rotation only for a unit quaternion. For q = (0, 0, 0.7071,
    // 0.7071), m[0] is 0, m[1] is -1 and m[4] is 1.
    q = QuatNormalize(q);
    const float x = q.x, y = q.y, z = q.z, w = q.w;
    c_MATRIX m;
    m.m[0] = 1 - 2 * y * y - 2 * z * z;
    m.m[1] = 2 * (x * y - w * z);
    m.m[2] = 2 * (x * z + w * y);
    m.m[4] = 2 * (x * y + w * z);
    m.m[5] = 1 - 2 * x * x - 2 * z * z;
    m.m[6] = 2 * (y * z - w * x);
    m.m[8] = 2 * (x * z - w * y);
    m.m[9] = 2 * (y * z + w * x);
    m.m[10] = 1 - 2 * x * x - 2 * y * y;
    return m;
}

void c_MOVCTRL::Load(c_SCRIPT_PARSER* parser, int token)
{
    if (!parser->EnterBlock(token))
        ZV_FATAL_NOMSG();
    positionTrack = LoadTrack<c_SPLINE3D>(parser, TOKEN_POSITION);
    rotationTrack = LoadTrack<c_SPLINE4D>(parser, TOKEN_ROTATION);
    scaleTrack = LoadTrack<c_SPLINE3D>(parser, TOKEN_SCALE);
    scaleAxisTrack = LoadTrack<c_SPLINE4D>(parser, TOKEN_SCALE_AXIS);
    parser->GetVector("ObjOffPos", &ObjOffPos, 0);
    parser->GetVector("ObjOffRot", &ObjOffRot, 0);
    parser->GetVector("ObjOffSclVal", &ObjOffSclVal, 0);
    parser->GetVector("ObjOffSclQt", &ObjOffSclQt, 0);
    parser->LeaveBlock();
    // lastTime starts at -1, so this call passes the cache test and really samples.
    Evaluate(0.0f);
}

void c_MOVCTRL::Evaluate(float t)
{
    // lastTime moves only when a sample is taken, so small steps add up: after 0, time 0.0003 is
    // skipped and 0.0006 is evaluated.
    if (std::fabs(lastTime - t) < SPLINE_TIME_EPSILON)
        return;
    lastTime = t;
    SampleTrack(positionTrack, t, &position);
    SampleTrack(scaleTrack, t, &scale);
    SampleTrack(scaleAxisTrack, t, &scaleAxis);
    if (rotationTrack)
    {
        rotation = rotationTrack->GetKey(t);
        rotationMatrix = QuatMatrix(rotation);
    }
}

c_MATRIX c_MOVCTRL::NodeMatrix(float t)
{
    Evaluate(t);
    return Compose(position, rotationMatrix, scale);
}

c_MATRIX c_MOVCTRL::OffsetMatrix(const c_MATRIX* world)
{
    // Built once: a later change to the ObjOff fields has no effect while offsetBuilt is set.
    if (!offsetBuilt)
    {
        offset = Compose(ObjOffPos, QuatMatrix(ObjOffRot), ObjOffSclVal);
        offsetBuilt = 1;
    }
    c_MATRIX result;
    result.Multiply(world, &offset);
    return result;
}
