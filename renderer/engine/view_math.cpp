// The render engine's view geometry (see view_math.h).
#include "renderer/engine/view_math.h"
#include "hubrik.h"
#include "renderer-shared/record_values.h"

#include <cmath>

namespace
{
struct c_V3
{
    float x, y, z;
};

c_V3 Cross(const c_V3& a, const c_V3& b)
{
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

float Dot(const c_V3& a, const c_V3& b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

// Normalised unless the length is 0.
c_V3 Normalised(const c_V3& v)
{
    const float l = std::sqrt(Dot(v, v));
    return l > 0.0f ? c_V3{v.x / l, v.y / l, v.z / l} : v;
}

// Parallel (or zero) vectors give a cross product this small relative to their lengths.
constexpr float PARALLEL_SINE = 1e-4f;
} // namespace

// The condition is written as a negated list of requirements so that a NaN, which fails every
// comparison, is rejected too.
void MakePerspectiveMatrix(c_MATRIX* out, float fov, float aspect, float near, float far)
{
    if (!(fov > 0.0f && fov < 180.0f && aspect != 0.0f && near > 0.0f && far > 0.0f && near < far))
        ZV_FATAL("Invalid perspective [fov %g aspect %g near %g far %g] !", fov, aspect, near, far);
    // The fov is the full vertical angle in degrees; dividing by 360 instead of 180 halves it. A
    // fov of 90 with near 1 gives top = 1, and so m[5] = 1.
    const float top = static_cast<float>(std::tan(fov * M_PI / 360.0) * near);
    const float right = top * aspect;
    const float left = -top * aspect;
    const float bottom = -top;
    for (float& v : out->m)
        v = 0.0f;
    out->m[0] = 2.0f * near / (right - left);
    out->m[8] = (right + left) / (right - left);
    out->m[5] = 2.0f * near / (top - bottom);
    out->m[9] = (top + bottom) / (top - bottom);
    // Depth runs from -1 at the near plane to 1 at the far plane after the division by w, which
    // m[11] sets to -z. With near 1 and far 3, m[10] is -2 and m[14] is -3: z = -1 gives -1 / 1,
    // and z = -3 gives 3 / 3.
    out->m[10] = -(far + near) / (far - near);
    out->m[14] = -2.0f * far * near / (far - near);
    out->m[11] = -1.0f;
}

void MakeLookAtMatrix(c_MATRIX* out, float ex, float ey, float ez, float tx, float ty, float tz, float ux,
                      float uy, float uz)
{
    // f points from the target back to the eye, because the view looks along its own negative z
    // axis. Eye and target must differ, or f has no direction.
    const c_V3 f = Normalised({ex - tx, ey - ty, ez - tz});
    c_V3 up{ux, uy, uz};
    const float upLength = std::sqrt(Dot(up, up));
    c_V3 s = Cross(up, f);
    // f has length 1, so the length of s is the length of up times the sine of the angle between
    // them. Comparing against upLength makes the test independent of how long the given up vector
    // is.
    if (std::sqrt(Dot(s, s)) <= PARALLEL_SINE * upLength || upLength == 0.0f)
    {
        // The world axis with the smallest share of f is never parallel to it.
        const float ax = std::fabs(f.x), ay = std::fabs(f.y), az = std::fabs(f.z);
        // Looking down from (0, 0, 10) at the origin gives f = (0, 0, 1). The tie between x and y
        // goes to y, so s becomes (1, 0, 0) and u becomes (0, 1, 0).
        up = (ay <= ax && ay <= az) ? c_V3{0, 1, 0} : (ax <= az ? c_V3{1, 0, 0} : c_V3{0, 0, 1});
        s = Cross(up, f);
    }
    s = Normalised(s);
    const c_V3 u = Normalised(Cross(f, s));
    out->Identity();
    out->At(0, 0) = s.x;
    out->At(0, 1) = s.y;
    out->At(0, 2) = s.z;
    out->At(1, 0) = u.x;
    out->At(1, 1) = u.y;
    out->At(1, 2) = u.z;
    out->At(2, 0) = f.x;
    out->At(2, 1) = f.y;
    out->At(2, 2) = f.z;
    const c_V3 e{ex, ey, ez};
    // The last column is the rotated eye position negated, which moves the eye to the origin of
    // view space.
    out->At(0, 3) = -Dot(s, e);
    out->At(1, 3) = -Dot(u, e);
    out->At(2, 3) = -Dot(f, e);
}

void BuildViewMatrices(c_VIEW* view)
{
    MakeLookAtMatrix(&view->View, view->Eye.x, view->Eye.y, view->Eye.z, view->Target.x, view->Target.y,
                     view->Target.z, view->Up.x, view->Up.y, view->Up.z);
    MakePerspectiveMatrix(&view->Projection, view->Fov, view->Aspect, view->Near, view->Far);
    // The product takes world points to clip space in one step: the view is applied first, then
    // the projection.
    view->Clip.Multiply(&view->Projection, &view->View);
}

void TransformBox(const c_VECTOR& min, const c_VECTOR& max, const c_MATRIX& m, c_VECTOR* outMin,
                  c_VECTOR* outMax)
{
    // The limits start inverted so that the first corner replaces them. Only x, y and z are
    // updated; the w of both results keeps its starting value and means nothing.
    c_VECTOR lo(ZV_UNLIMITED, ZV_UNLIMITED, ZV_UNLIMITED, ZV_UNLIMITED);
    c_VECTOR hi(-ZV_UNLIMITED, -ZV_UNLIMITED, -ZV_UNLIMITED, -ZV_UNLIMITED);
    for (int i = 0; i < 8; ++i)
    {
        // The bits of i choose the corner: i = 5 takes max x, min y and max z.
        const c_VECTOR corner((i & 1) ? max.x : min.x, (i & 2) ? max.y : min.y, (i & 4) ? max.z : min.z,
                              1.0f);
        c_VECTOR p;
        m.TransformPoint(&corner, &p);
        lo.x = p.x < lo.x ? p.x : lo.x;
        lo.y = p.y < lo.y ? p.y : lo.y;
        lo.z = p.z < lo.z ? p.z : lo.z;
        hi.x = p.x > hi.x ? p.x : hi.x;
        hi.y = p.y > hi.y ? p.y : hi.y;
        hi.z = p.z > hi.z ? p.z : hi.z;
    }
    *outMin = lo;
    *outMax = hi;
}

// Each axis on which the point lies outside the box adds its squared overshoot. For a box from -1
// to 1 on each axis, the point (5, 3, 0) gives 16 + 4 + 0 = 20; a point inside gives 0.
float PointBoxDistanceSquared(const c_VECTOR& p, const c_VECTOR& min, const c_VECTOR& max)
{
    float d = 0.0f;
    const float pv[3] = {p.x, p.y, p.z}, lo[3] = {min.x, min.y, min.z}, hi[3] = {max.x, max.y, max.z};
    for (int a = 0; a < 3; ++a)
    {
        if (pv[a] < lo[a])
            d += (pv[a] - lo[a]) * (pv[a] - lo[a]);
        else if (pv[a] > hi[a])
            d += (pv[a] - hi[a]) * (pv[a] - hi[a]);
    }
    return d;
}

// One bit for each clip plane the point lies beyond, 0 when it is inside the volume. The point (3,
// 0, -2) with w = 1 gives 1 + 32 = 33. Comparing with w instead of dividing by it keeps the test
// usable for points behind the eye, where w is negative.
int ClipOutcode(const c_VECTOR& c)
{
    return (c.x > c.w ? 1 : 0) | (c.x < -c.w ? 2 : 0) | (c.y > c.w ? 4 : 0) | (c.y < -c.w ? 8 : 0) |
           (c.z > c.w ? 16 : 0) | (c.z < -c.w ? 32 : 0);
}

// Returns 0 only when all eight corners lie beyond the same plane. The test errs towards visible:
// a box whose corners are outside different planes is kept, which a large box around the whole
// view needs, though some boxes just outside the volume pass too.
int IsBoxInClipVolume(const c_VECTOR& min, const c_VECTOR& max, const c_MATRIX& clip)
{
    int all = 63;
    for (int i = 0; i < 8; ++i)
    {
        const c_VECTOR corner((i & 1) ? max.x : min.x, (i & 2) ? max.y : min.y, (i & 4) ? max.z : min.z,
                              1.0f);
        c_VECTOR c;
        clip.TransformPoint(&corner, &c);
        // Keeps the planes that every corner so far lies beyond. Corners with codes 1 and 2 leave
        // 0, so the loop can stop after the second.
        all &= ClipOutcode(c);
        if (all == 0)
            return 1;
    }
    return 0;
}

// Maps x and y from the clip range -w..w to the texture range 0..w: x = -w gives 0 and x = w gives
// w.
c_MATRIX TexgenBias()
{
    c_MATRIX b;
    b.At(0, 0) = 0.5f;
    b.At(0, 3) = 0.5f;
    b.At(1, 1) = 0.5f;
    b.At(1, 3) = 0.5f;
    return b;
}

c_MATRIX TexgenW()
{
    c_MATRIX w;
    w.At(3, 2) = -1.0f;
    return w;
}

c_MATRIX TexgenScale(float k)
{
    c_MATRIX s;
    s.m[0] = s.m[5] = s.m[10] = k;
    return s;
}

c_MATRIX TexgenTranslate(const c_VECTOR& v)
{
    c_MATRIX t;
    t.m[12] = v.x;
    t.m[13] = v.y;
    t.m[14] = v.z;
    return t;
}

c_MATRIX CubeTexgen(const c_VECTOR& p, float far)
{
    // The factors apply from right to left: move p to the origin, scale so that a distance of far
    // becomes 1, then feed minus z into w. With p = (10, 0, 0) and far = 100, the point (60, 0, 0)
    // becomes (0.5, 0, 0) before the last step. far must not be 0.
    return MatrixProduct(
        TexgenW(), MatrixProduct(TexgenScale(1.0f / far), TexgenTranslate(c_VECTOR(-p.x, -p.y, -p.z, 0))));
}

// Points are multiplied on the right, so b acts on them first and a second.
c_MATRIX MatrixProduct(const c_MATRIX& a, const c_MATRIX& b)
{
    c_MATRIX r;
    r.Multiply(&a, &b);
    return r;
}

namespace
{
// The world plane through p facing along n (kept side: in front).
void PlaneFacing(float out[4], const c_VECTOR& p, float nx, float ny, float nz)
{
    out[0] = nx;
    out[1] = ny;
    out[2] = nz;
    // This offset makes the plane equation 0 at p and positive on the side n points to.
    out[3] = -(nx * p.x + ny * p.y + nz * p.z);
}
} // namespace

// The plane through an emitter or projector at `eye`, keeping what lies towards `target`.
void FrontPlane(float out[4], const c_VECTOR& eye, const c_VECTOR& target)
{
    float nx = target.x - eye.x, ny = target.y - eye.y, nz = target.z - eye.z;
    const float l = std::sqrt(nx * nx + ny * ny + nz * nz);
    // When eye and target coincide the normal stays zero, which avoids a division by zero but
    // leaves a plane that separates nothing.
    if (l > 0.0f)
        nx /= l, ny /= l, nz /= l;
    PlaneFacing(out, eye, nx, ny, nz);
}

// The four planes through p bounding the pyramid of cube side `side` (+X, -X, +Y, -Y, +Z, -Z).
void CubeSidePlanes(float out[4][4], const c_VECTOR& p, int side)
{
    // Sides come in pairs per axis, the odd one being negative: side 3 gives axis 1 and sign -1,
    // which is -Y.
    const int axis = side / 2;
    const float sign = (side & 1) ? -1.0f : 1.0f;
    int k = 0;
    for (int other = 0; other < 3; ++other)
    {
        if (other == axis)
            continue;
        // Each plane leans 45 degrees between the side's axis and one other axis. For side 0 the
        // normals are (1, -1, 0), (1, 1, 0), (1, 0, -1) and (1, 0, 1), which together keep the
        // points whose x offset from p is at least as large as their y and z offsets in absolute
        // value. The normals have length sqrt(2), so only the sign of a plane distance is
        // meaningful as it stands.
        for (float s = -1.0f; s <= 1.0f; s += 2.0f)
        {
            float n[3] = {0, 0, 0};
            n[axis] = sign;
            n[other] = s;
            PlaneFacing(out[k++], p, n[0], n[1], n[2]);
        }
    }
}
