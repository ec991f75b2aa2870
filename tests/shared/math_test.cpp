/*
 * Pins down the conventions of the vector and matrix code. The 16 floats are stored column by
 * column, so element (r, c) is m[c * 4 + r] and the translation sits in m[12] to m[14]. Results
 * are compared with values worked out by hand or by a plain reference loop. A default-constructed
 * matrix serves as the identity, and Sample gives an invertible matrix without symmetry, so
 * swapped rows and columns show up.
 */
#include "shared/math_matrix.h"
#include "shared/math_vector.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

namespace
{
c_MATRIX Sample()
{
    c_MATRIX m;
    const float v[16] = {2, 1, 0, 0, -1, 3, 1, 0, 0.5f, 0, 4, 0, 7, -2, 5, 1};
    std::memcpy(m.m, v, sizeof v);
    return m;
}

void ExpectNear(const c_MATRIX& a, const c_MATRIX& b, float eps)
{
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(a.m[i], b.m[i], eps) << "float " << i;
}
} // namespace

TEST(Vector, NormalizeThresholdIsOnTheSquaredLength)
{
    // The limit lies between 0.02 squared = 0.0004 and 0.03 squared = 0.0009. A refused vector
    // becomes all zero. The last row shows that w does not count towards the length, and w ends as
    // 0 in each case.
    struct Row
    {
        c_VECTOR in;
        int result;
        c_VECTOR out;
    } rows[] = {
        {{0, 0, 0.02f, 1}, 0, {0, 0, 0, 0}},
        {{0, 0, 0.03f, 1}, 1, {0, 0, 1, 0}},
        {{3, 4, 0, 1}, 1, {0.6f, 0.8f, 0, 0}},
        {{0, 0, 0, 7}, 0, {0, 0, 0, 0}},
    };
    for (Row& r : rows)
    {
        EXPECT_EQ(r.result, r.in.Normalize());
        EXPECT_FLOAT_EQ(r.out.x, r.in.x);
        EXPECT_FLOAT_EQ(r.out.y, r.in.y);
        EXPECT_FLOAT_EQ(r.out.z, r.in.z);
        EXPECT_FLOAT_EQ(r.out.w, r.in.w);
    }
    // Comparisons with NaN are false, so a "too short" test does not catch it and the result is 1.
    c_VECTOR nan(std::numeric_limits<float>::quiet_NaN(), 0, 0, 1);
    EXPECT_EQ(1, nan.Normalize());
}

TEST(Matrix, ColumnMajorLayoutAndTransform)
{
    c_MATRIX t; // a script's ROW3 is the translation
    t.m[12] = 10;
    t.m[13] = 20;
    t.m[14] = 30;
    c_VECTOR p(1, 2, 3, 5); // w is ignored
    // Input and output are the same vector, so x, y and z must be read before they are
    // overwritten. Using w = 5 would give x = 1 + 5 * 10 = 51 instead of 11.
    t.TransformPoint(&p, &p);
    EXPECT_FLOAT_EQ(11, p.x);
    EXPECT_FLOAT_EQ(22, p.y);
    EXPECT_FLOAT_EQ(33, p.z);
    EXPECT_FLOAT_EQ(1, p.w);
    EXPECT_FLOAT_EQ(t.m[13], t.At(1, 3));
}

TEST(Matrix, MultiplyIsColumnMajorAndAliasSafe)
{
    c_MATRIX a = Sample(), b = Sample();
    // b must differ from a: with equal operands, a product taken in the wrong order would look
    // right.
    b.m[12] = 1;
    b.m[1] = 0.25f;
    c_MATRIX ref;
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r)
        {
            float s = 0;
            for (int k = 0; k < 4; ++k)
                s += a.At(r, k) * b.At(k, c);
            ref.At(r, c) = s;
        }
    c_MATRIX out;
    out.Multiply(&a, &b);
    ExpectNear(ref, out, 1e-5f);
    c_MATRIX a2 = a;
    // The output is also an operand, here the left and below the right one. Writing elements
    // straight into it would spoil values that later sums still need.
    a2.Multiply(&a2, &b);
    ExpectNear(ref, a2, 1e-5f);
    c_MATRIX b2 = b;
    b2.Multiply(&a, &b2);
    ExpectNear(ref, b2, 1e-5f);
}

TEST(Matrix, InvertGivesTheInverseOrLeavesASingularMatrixAlone)
{
    c_MATRIX a = Sample(), inv = Sample();
    ASSERT_EQ(1, inv.Invert());
    c_MATRIX product;
    product.Multiply(&a, &inv);
    ExpectNear(c_MATRIX(), product, 1e-5f);

    c_MATRIX t;
    t.m[12] = 3;
    t.m[13] = -4;
    t.m[14] = 5;
    ASSERT_EQ(1, t.Invert());
    EXPECT_FLOAT_EQ(-3, t.m[12]);
    EXPECT_FLOAT_EQ(4, t.m[13]);
    EXPECT_FLOAT_EQ(-5, t.m[14]);

    c_MATRIX s = Sample();
    s.m[4] = s.m[5] = s.m[6] = s.m[7] = 0; // a zero column
    c_MATRIX before = s;
    EXPECT_EQ(0, s.Invert());
    // Compared as bytes, so even a partly finished elimination or a changed sign of zero is
    // noticed.
    EXPECT_EQ(0, std::memcmp(before.m, s.m, sizeof s.m));
}

TEST(Matrix, InvertRefusesEverySingularShapeWithoutTouchingTheMatrix)
{
    // Exact small integers, so each case reaches its exact 0.0 pivot: in column 0, in column 1
    // after elimination (two equal rows), in column 2, and in row 3's last element.
    struct Case
    {
        const char* what;
        float rows[4][4]; // rows[r][c] is element (r, c)
    } cases[] = {
        {"zero column 0", {{0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}, {0, 1, 1, 1}}},
        {"rows 0 and 1 equal", {{1, 2, 3, 4}, {1, 2, 3, 4}, {0, 1, 0, 0}, {0, 0, 1, 1}}},
        {"row 2 = row 0 + row 1", {{1, 0, 0, 2}, {0, 1, 0, 3}, {1, 1, 0, 5}, {0, 0, 0, 1}}},
        {"last diagonal element 0", {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 0}}},
        {"row 3 = row 1 - row 2", {{2, 0, 0, 0}, {0, 1, 1, 1}, {0, 1, 2, 3}, {0, 0, -1, -2}}},
    };
    for (const Case& c : cases)
    {
        c_MATRIX m;
        // The table is written by rows but m is stored by columns, so At() does the conversion; a
        // memcpy would transpose each case.
        for (int r = 0; r < 4; ++r)
            for (int col = 0; col < 4; ++col)
                m.At(r, col) = c.rows[r][col];
        const c_MATRIX before = m;
        EXPECT_EQ(0, m.Invert()) << c.what;
        EXPECT_EQ(0, std::memcmp(before.m, m.m, sizeof m.m)) << c.what;
    }
}

TEST(Matrix, InvertNeedsPivoting)
{
    c_MATRIX p; // a permutation: zero on the first diagonal element
    // Clears the default diagonal, since only the four ones are set below.
    std::memset(p.m, 0, sizeof p.m);
    p.At(0, 1) = 1;
    p.At(1, 0) = 1;
    p.At(2, 2) = 1;
    p.At(3, 3) = 1;
    c_MATRIX inv = p;
    ASSERT_EQ(1, inv.Invert());
    // Swapping rows 0 and 1 twice restores them, so p is its own inverse. Its elements are 0 and
    // 1, which allows a tolerance of 0.
    ExpectNear(p, inv, 0);
}

TEST(Matrix, AxesFromColumnsAreNormalised)
{
    c_MATRIX m;
    m.m[4] = 0;
    m.m[5] = 2;
    m.m[6] = 0;
    m.m[8] = 0;
    m.m[9] = 0;
    m.m[10] = -5;
    c_VECTOR y, z, zr;
    // With 1, 1 the axis is a column scaled to unit length: (0, 2, 0) becomes (0, 1, 0) and (0, 0,
    // -5) becomes (0, 0, -1).
    m.GetYAxis(&y, 1, 1);
    m.GetZAxis(&z, 1, 1);
    EXPECT_FLOAT_EQ(1, y.y);
    EXPECT_FLOAT_EQ(0, y.w);
    EXPECT_FLOAT_EQ(-1, z.z);
    m.m[2] = 9;
    // With 0, 0 the values come unscaled from the row, and w is 1 although m14 is 0.
    m.GetZAxis(&zr, 0, 0); // row 2: m2, m6, m10
    EXPECT_FLOAT_EQ(9, zr.x);
    EXPECT_FLOAT_EQ(-5, zr.z);
    EXPECT_FLOAT_EQ(1, zr.w);
}
