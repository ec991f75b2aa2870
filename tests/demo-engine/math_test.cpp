// The scene maths: quaternions, matrices, ease and the lens table.
#include "kestra_math.h"

#include <gtest/gtest.h>

#include <cmath>

// Components are listed w, x, y, z: {1, 2, 3, 4} has length sqrt(30), and its third value comes
// back as y.
TEST(KestraMath, QuaternionsNormaliseMultiplyAndInvert)
{
    c_QUAT n = QuatNormalize({1, 2, 3, 4});
    EXPECT_NEAR(1, QuatLength(n), 1e-6);
    EXPECT_NEAR(3 / std::sqrt(30.0f), n.y, 1e-6);
    EXPECT_NEAR(4 / std::sqrt(30.0f), n.z, 1e-6);
    c_QUAT q = QuatFromAngleAxis(1.2f, {0, 0, 1});
    c_QUAT id = QuatMultiply(q, QuatInverse(q));
    EXPECT_NEAR(1, id.w, 1e-6);
    EXPECT_NEAR(0, id.z, 1e-6);
    // With q = (cos 0.6, 0, 0, sin 0.6), the product's w is cos² 0.6 - sin² 0.6 = cos 1.2, half of
    // the 2.4 rad turned.
    c_QUAT two = QuatMultiply(q, q);
    EXPECT_NEAR(std::cos(1.2f), two.w, 1e-6) << "two turns of 1.2 rad make 2.4 rad";
    c_QUAT l = QuatLog({0, 0, 1, 0}); // w = 0: a quarter turn's angle
    EXPECT_NEAR(1.5707964f, l.y, 1e-6);
    c_QUAT e = QuatExp({0, 0, 0, 0.6f});
    EXPECT_NEAR(q.w, e.w, 1e-5) << "exp of half the angle about the axis is the rotation";
    EXPECT_NEAR(q.z, e.z, 1e-5);
}

TEST(KestraMath, SlerpOfNearlyEqualQuaternionsIsLinear)
{
    c_QUAT a{1, 0, 0, 0}, b = QuatNormalize({1, 0.0001f, 0, 0});
    c_QUAT m = QuatSlerpShort(a, b, 0, 0.5f);
    EXPECT_NEAR(0.00005f, m.x, 1e-7);
    // q and -q are the same rotation, but a plain average of the two is the zero quaternion, so
    // the length shows that one sign was flipped first.
    c_QUAT opposite = QuatSlerpShort(a, {-1, 0, 0, 0}, 0, 0.5f);
    EXPECT_NEAR(1, QuatLength(opposite), 1e-6) << "the short way between q and -q stays at q";
    c_QUAT h = QuatSlerpShort(a, QuatFromAngleAxis(1, {1, 0, 0}), 0, 0.5f);
    EXPECT_NEAR(std::cos(0.25f), h.w, 1e-6);
}

TEST(KestraMath, MatricesMultiplyTransformAndInvertTheirAxes)
{
    c_MAT34 r = QuatToMatrix(QuatFromAngleAxis(3.14159265f / 2, {0, 1, 0}));
    c_VEC3 p = MatRotate(r, {1, 0, 0});
    EXPECT_NEAR(0, p.x, 1e-6);
    EXPECT_NEAR(-1, p.z, 1e-6);
    // The translation happens inside the scale: the origin goes to 2 * (1, 2, 3) = (2, 4, 6).
    c_MAT34 t = MatTranslate(MatScale({2, 2, 2}), {1, 2, 3});
    c_VEC3 moved = MatTransform(t, {0, 0, 0});
    EXPECT_FLOAT_EQ(2, moved.x);
    EXPECT_FLOAT_EQ(6, moved.z);
    // The right-hand matrix acts first: r takes (1, 0, 0) to (0, 0, -1), then t gives 2 * (1, 2,
    // 2) = (2, 4, 4). The other order would give (6, 4, -4).
    c_MAT34 both = MatMultiply(t, r);
    c_VEC3 q = MatTransform(both, {1, 0, 0});
    EXPECT_NEAR(2, q.x, 1e-5);
    EXPECT_NEAR(4, q.y, 1e-5);
    EXPECT_NEAR(4, q.z, 1e-5);
    c_MAT34 inv;
    EXPECT_EQ(0, MatAxisInverse(MatScale({2, 4, 8}), inv));
    EXPECT_FLOAT_EQ(0.25f, inv.m[1][1]);
    // inv still holds 0.25 from the call above, so the 1 below proves that a failed inversion
    // overwrites its output.
    EXPECT_EQ(13, MatAxisInverse(MatScale({2, 0, 8}), inv));
    EXPECT_FLOAT_EQ(1, inv.m[1][1]) << "a singular matrix gives the identity";
    c_MAT34 rows = MatNormalizeRows(MatScale({3, 0, 5}));
    EXPECT_FLOAT_EQ(1, rows.m[0][0]);
    EXPECT_FLOAT_EQ(0, rows.m[1][1]);
}

TEST(KestraMath, EaseAndLensTables)
{
    const float ease[][4] = {{0.5f, 0, 0, 0.5f},       {0.25f, 0.5f, 0, 0.083333f}, {1, 0.5f, 0.5f, 1},
                             {0.5f, 0.5f, 0.5f, 0.5f}, {0.75f, 0, 0.5f, 0.916667f}, {0.5f, 2, 2, 0.5f}};
    for (const auto& row : ease)
        EXPECT_NEAR(row[3], Ease(row[0], row[1], row[2]), 1e-5) << row[0] << " " << row[1] << " " << row[2];
    // The last two rows equal 2400 / lens; at 50 that quotient would be 48, not the listed 46.
    const float lens[][2] = {{15, 115}, {20, 94.28571f}, {24, 84},  {28, 76.36364f}, {35, 63}, {50, 46},
                             {85, 28},  {135, 18},       {200, 12}, {60, 40},        {80, 30}};
    for (const auto& row : lens)
        EXPECT_FLOAT_EQ(row[1], LensToFov(row[0])) << row[0];
    // A zero vector reports length 1, so dividing by it yields 0 instead of NaN.
    EXPECT_FLOAT_EQ(1, VecLength({0, 0, 0}));
    c_VEC3 z = VecNormalize({0, 0, 0});
    EXPECT_FLOAT_EQ(0, z.x);
}
