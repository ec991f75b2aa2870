// The eye-plane matrices of the range-map and the attenuated-omni passes.
#include "renderer/materials/material_planes.h"

c_MATRIX RangeMapPlanes(const c_MATRIX& clip, float bias)
{
    c_MATRIX r;
    for (float& v : r.m)
        v = 0.0f;
    r.At(0, 2) = 0.5f;
    r.At(0, 3) = bias + 0.5f;
    r.At(1, 2) = 128.0f;
    r.At(1, 3) = 128.0f;
    r.At(3, 3) = 1.0f;
    c_MATRIX out;
    out.Multiply(&r, &clip);
    return out;
}

c_MATRIX AttenuationPlanes(const c_VECTOR& p, float far)
{
    c_MATRIX t; // translate by -p
    t.m[12] = -p.x;
    t.m[13] = -p.y;
    t.m[14] = -p.z;
    c_MATRIX s; // scale by 1 / far
    s.m[0] = s.m[5] = s.m[10] = 1.0f / far;
    c_MATRIX proj; // w = 1 - z
    proj.At(3, 2) = -1.0f;
    c_MATRIX b; // x, y: (v + w) * 0.5
    b.At(0, 0) = 0.5f;
    b.At(0, 3) = 0.5f;
    b.At(1, 1) = 0.5f;
    b.At(1, 3) = 0.5f;
    c_MATRIX out;
    out.Multiply(&s, &t);
    out.Multiply(&proj, &out);
    out.Multiply(&b, &out);
    return out;
}

void PlaneRow(const c_MATRIX& m, int row, float out[4])
{
    for (int c = 0; c < 4; ++c)
        out[c] = m.At(row, c);
}
