// The view geometry as pure functions: perspective and look-at against hand values, boxes under
// matrices, point-to-box distances, box outcodes against a clip volume and the texgen and clip
// plane builders.
#include "renderer/engine/view_math.h"
#include "support/expect_vector.h"
#include "support/fatal_trap.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
// Compares the view geometry functions with results worked out by hand, mostly by sending a few
// chosen points through the matrices they build. Points made here have w = 1, so translations
// apply to them; the outcode and texgen bias tests build clip-space vectors directly. The
// functions come together in the camera volume test, where a perspective and a look-at matrix are
// multiplied into the clip matrix that boxes are tested against. Plane builders are judged only by
// the sign a point gets, with the kept side positive.
c_VECTOR V(float x, float y, float z)
{
    return c_VECTOR(x, y, z, 1.0f);
}

c_VECTOR Apply(const c_MATRIX& m, const c_VECTOR& p)
{
    c_VECTOR out;
    m.TransformPoint(&p, &out);
    return out;
}
} // namespace

TEST(ViewMath, PerspectiveOfNinetyDegreesHasUnitScales)
{
    c_MATRIX m;
    MakePerspectiveMatrix(&m, 90.0f, 1.0f, 1.0f, 100.0f);
    EXPECT_NEAR(1.0f, m.m[0], 1e-6f);
    EXPECT_NEAR(1.0f, m.m[5], 1e-6f);
    // With near 1 and far 100 these are -(far + near) / (far - near) and -2 * far * near / (far -
    // near). At z = -1 the depth is (101 - 200) / 99 = -1 with w = 1; at z = -100 it is (10100 -
    // 200) / 99 = 100 with w = 100, hence +1 after the division.
    EXPECT_FLOAT_EQ(-101.0f / 99.0f, m.m[10]);
    EXPECT_FLOAT_EQ(-200.0f / 99.0f, m.m[14]);
    EXPECT_EQ(-1.0f, m.m[11]);
    EXPECT_EQ(0.0f, m.m[15]);
    // The near plane maps to depth -1 and the far plane to +1.
    const c_VECTOR n = Apply(m, V(0, 0, -1)), f = Apply(m, V(0, 0, -100));
    EXPECT_NEAR(-1.0f, n.z / n.w, 1e-5f);
    EXPECT_NEAR(1.0f, f.z / f.w, 1e-5f);
}

TEST(ViewMath, PerspectiveWidensByTheAspect)
{
    c_MATRIX m;
    MakePerspectiveMatrix(&m, 60.0f, 2.0f, 0.5f, 10.0f);
    // This is half the height of the near plane, about 0.289. The near distance cancels out again,
    // leaving about 1.732 for the y scale and, at aspect 2, half of that for x.
    const float top = std::tan(30.0f * float(M_PI) / 180.0f) * 0.5f;
    EXPECT_NEAR(0.5f / top, m.m[5], 1e-5f);
    EXPECT_NEAR(0.5f / (top * 2.0f), m.m[0], 1e-5f);
    EXPECT_EQ(0.0f, m.m[8]);
    EXPECT_EQ(0.0f, m.m[9]);
}

TEST(ViewMath, BadPerspectiveParametersAreFatalWithTheirValues)
{
    // Each row spoils one condition: the angle must lie strictly between 0 and 180, aspect and
    // near must be above zero, and far must differ from near, since the depth terms divide by
    // their difference.
    struct Case
    {
        float fov, aspect, near, far;
        const char* message;
    } cases[] = {
        {0.0f, 1, 1, 10, "Invalid perspective [fov 0 aspect 1 near 1 far 10] !"},
        {180.0f, 1, 1, 10, "Invalid perspective [fov 180 aspect 1 near 1 far 10] !"},
        {-5.0f, 1, 1, 10, "Invalid perspective [fov -5 aspect 1 near 1 far 10] !"},
        {45.0f, 0, 1, 10, "Invalid perspective [fov 45 aspect 0 near 1 far 10] !"},
        {45.0f, 1, 0, 10, "Invalid perspective [fov 45 aspect 1 near 0 far 10] !"},
        {45.0f, 1, 10, 10, "Invalid perspective [fov 45 aspect 1 near 10 far 10] !"},
        {45.0f, 1, 1, -10, "Invalid perspective [fov 45 aspect 1 near 1 far -10] !"},
    };
    for (const Case& c : cases)
    {
        c_MATRIX m;
        EXPECT_FATAL(MakePerspectiveMatrix(&m, c.fov, c.aspect, c.near, c.far), c.message);
    }
}

TEST(ViewMath, LookAtPutsTheTargetOnTheNegativeZAxis)
{
    c_MATRIX m;
    // The eye at (1, 2, 3) looks along +x at a target 10 units away, with +z as up. The target
    // must land at (0, 0, -10), and a point one unit above the eye at y = 1.
    MakeLookAtMatrix(&m, 1, 2, 3, 11, 2, 3, 0, 0, 1);
    const c_VECTOR eye = Apply(m, V(1, 2, 3)), target = Apply(m, V(11, 2, 3)), above = Apply(m, V(1, 2, 4));
    EXPECT_NEAR(0.0f, eye.x, 1e-5f);
    EXPECT_NEAR(0.0f, eye.z, 1e-5f);
    EXPECT_NEAR(-10.0f, target.z, 1e-5f);
    EXPECT_NEAR(0.0f, target.x, 1e-5f);
    EXPECT_NEAR(1.0f, above.y, 1e-5f); // up stays up
}

// Up parallel to the view direction: another up is chosen and the view still looks at the target.
TEST(ViewMath, LookAtStraightDownOrUpStaysValid)
{
    // With the view along z, these ups are parallel, opposite and of zero length. Each has a zero
    // cross product with the view direction, and normalising that would fill the matrix with NaN.
    const float ups[][3] = {{0, 0, 1}, {0, 0, -1}, {0, 0, 0}};
    for (const auto& up : ups)
        for (float dz : {-5.0f, 5.0f})
        {
            c_MATRIX m;
            MakeLookAtMatrix(&m, 0, 0, 0, 0, 0, dz, up[0], up[1], up[2]);
            const c_VECTOR t = Apply(m, V(0, 0, dz));
            EXPECT_NEAR(0.0f, t.x, 1e-5f);
            EXPECT_NEAR(0.0f, t.y, 1e-5f);
            EXPECT_NEAR(-5.0f, t.z, 1e-5f);
            for (int i = 0; i < 16; ++i)
                EXPECT_TRUE(std::isfinite(m.m[i]));
            // The rotation stays orthonormal: lengths are kept.
            const c_VECTOR a = Apply(m, V(3, 4, 0));
            // The eye is at the origin, so only the rotation acts on (3, 4, 0), and its squared
            // length must stay 25.
            EXPECT_NEAR(25.0f, a.x * a.x + a.y * a.y + a.z * a.z, 1e-3f);
        }
}

TEST(ViewMath, TransformBoxBoundsTheMovedCorners)
{
    c_MATRIX rotate; // 90 degrees about z, then moved by (10, 0, 0)
    // At takes row, then column, so x becomes 10 - y and y becomes x. Elements not set here rely
    // on a new matrix being the identity.
    rotate.At(0, 0) = 0;
    rotate.At(0, 1) = -1;
    rotate.At(1, 0) = 1;
    rotate.At(1, 1) = 0;
    rotate.At(0, 3) = 10;
    c_VECTOR lo, hi;
    // Since y runs from 0 to 1, the new x runs from 9 to 10, and the new y takes over the old x
    // range 0 to 2. The minus sign swaps which corner gives the smallest x, so moving only lo and
    // hi would not do.
    TransformBox(V(0, 0, 0), V(2, 1, 3), rotate, &lo, &hi);
    EXPECT_EQ(9.0f, lo.x);
    EXPECT_EQ(10.0f, hi.x);
    EXPECT_EQ(0.0f, lo.y);
    EXPECT_EQ(2.0f, hi.y);
    EXPECT_EQ(0.0f, lo.z);
    EXPECT_EQ(3.0f, hi.z);
}

TEST(ViewMath, PointBoxDistances)
{
    // Only the excess beyond the unit box counts on each axis. For (-1, -1, 3) that is 1, 1 and 2,
    // so the squares add up to 6; a point on a face gives 0.
    struct Case
    {
        c_VECTOR p;
        float expected;
    } cases[] = {
        {V(0.5f, 0.5f, 0.5f), 0.0f}, {V(1, 0.5f, 0.5f), 0.0f}, {V(4, 0.5f, 0.5f), 9.0f},
        {V(-2, 0.5f, 0.5f), 4.0f},   {V(2, 2, 2), 3.0f},       {V(-1, -1, 3), 1 + 1 + 4.0f},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.expected, PointBoxDistanceSquared(c.p, V(0, 0, 0), V(1, 1, 1))) << c.p.x << " " << c.p.y;
}

TEST(ViewMath, OutcodesNameEveryPlane)
{
    EXPECT_EQ(0, ClipOutcode(c_VECTOR(0, 0, 0, 1)));
    EXPECT_EQ(1, ClipOutcode(c_VECTOR(2, 0, 0, 1)));
    EXPECT_EQ(2, ClipOutcode(c_VECTOR(-2, 0, 0, 1)));
    EXPECT_EQ(4 | 16, ClipOutcode(c_VECTOR(0, 2, 2, 1)));
    EXPECT_EQ(8 | 32, ClipOutcode(c_VECTOR(0, -2, -2, 1)));
    // With w = -1, the value 0 is both above w and below -w on each axis, so all six bits are set.
    EXPECT_EQ(1 | 2 | 4 | 8 | 16 | 32, ClipOutcode(c_VECTOR(0, 0, 0, -1))) << "behind the eye: w < 0";
}

TEST(ViewMath, BoxesAgainstACameraVolume)
{
    c_MATRIX projection, view;
    MakePerspectiveMatrix(&projection, 90.0f, 1.0f, 1.0f, 100.0f);
    MakeLookAtMatrix(&view, 0, 0, 0, 0, 0, -1, 0, 1, 0); // looking down -z
    // The view stands on the right because it is applied to a point first, and the projection
    // second.
    const c_MATRIX clip = MatrixProduct(projection, view);
    struct Case
    {
        // A box is rejected when all its corners lie outside one and the same plane. The one from
        // x = -50 to 50 has no corner inside, yet is visible because its corners fall outside on
        // different sides.
        c_VECTOR lo, hi;
        int visible;
        const char* what;
    } cases[] = {
        {V(-1, -1, -11), V(1, 1, -9), 1, "in front"},
        {V(-1, -1, 9), V(1, 1, 11), 0, "behind"},
        {V(-30, -1, -11), V(-20, 1, -9), 0, "wholly to the left"},
        {V(-1, -1, -300), V(1, 1, -200), 0, "beyond the far plane"},
        {V(-1, -1, -2), V(1, 1, 5), 1, "the near corners beyond the near plane, the rest behind the eye"},
        {V(-1, -1, -0.5f), V(1, 1, 5), 0, "nothing beyond the near plane"},
        {V(-50, -1, -11), V(50, 1, -9), 1, "straddling the volume"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.visible, IsBoxInClipVolume(c.lo, c.hi, clip)) << c.what;
}

TEST(ViewMath, TexgenBiasMapsClipSpaceToZeroOne)
{
    const c_MATRIX b = TexgenBias();
    // The bias computes 0.5 * x + 0.5 * w, and the same for y, so -1 becomes 0 and 1 stays 1.
    // Depth passes through unchanged.
    const c_VECTOR lo = Apply(b, c_VECTOR(-1, -1, 0.3f, 1)), hi = Apply(b, c_VECTOR(1, 1, 0.3f, 1));
    EXPECT_EQ(0.0f, lo.x);
    EXPECT_EQ(0.0f, lo.y);
    EXPECT_EQ(1.0f, hi.x);
    EXPECT_EQ(1.0f, hi.y);
    EXPECT_EQ(0.3f, hi.z);
}

TEST(ViewMath, CubeTexgenGivesTheScaledDirectionWithWMinusZ)
{
    const c_MATRIX m = CubeTexgen(c_VECTOR(1, 2, 3, 1), 10.0f);
    // The point is (5, 0, 5) away from the centre (1, 2, 3), and dividing by 10 gives (0.5, 0,
    // 0.5).
    const c_VECTOR d = Apply(m, V(6, 2, 8));
    ExpectVector(d, 0.5f, 0.0f, 0.5f, 0.5f);
}

TEST(ViewMath, FrontPlaneKeepsWhatLiesBeforeTheEmitter)
{
    float plane[4];
    FrontPlane(plane, V(0, 0, 10), V(0, 0, 0)); // aimed straight down
    // Only the sign of this sum is tested, so the plane's normal may have any length.
    auto side = [&](float x, float y, float z)
    { return plane[0] * x + plane[1] * y + plane[2] * z + plane[3]; };
    EXPECT_GT(side(5, 5, 0), 0.0f);
    EXPECT_LT(side(0, 0, 11), 0.0f);
}

TEST(ViewMath, CubeSidePlanesKeepOnlyTheirPyramid)
{
    const c_VECTOR p = V(1, 1, 1);
    // The order +x, -x, +y, -y, +z, -z has to match the side numbers of CubeSidePlanes, because
    // the check below compares the two indexes.
    const c_VECTOR directions[6] = {V(1, 0, 0),  V(-1, 0, 0), V(0, 1, 0),
                                    V(0, -1, 0), V(0, 0, 1),  V(0, 0, -1)};
    for (int side = 0; side < 6; ++side)
    {
        float planes[4][4];
        CubeSidePlanes(planes, p, side);
        for (int probe = 0; probe < 6; ++probe)
        {
            // A point along each axis direction, slightly off-axis.
            const c_VECTOR d = directions[probe];
            // The 5 units along one axis outweigh the small offsets, so the point is clearly in
            // one pyramid and on no boundary. Side 0 gets (5.3, 0.2, -0.1) relative to p.
            const c_VECTOR q(p.x + 5 * d.x + 0.3f, p.y + 5 * d.y + 0.2f, p.z + 5 * d.z - 0.1f, 1);
            bool inside = true;
            for (const auto& pl : planes)
                inside = inside && pl[0] * q.x + pl[1] * q.y + pl[2] * q.z + pl[3] >= 0.0f;
            // Of the 36 pairs only the six with equal indexes may be inside, so the pyramids must
            // neither miss their own probe nor take in another's.
            EXPECT_EQ(probe == side, inside) << "side " << side << " probe " << probe;
        }
    }
}
