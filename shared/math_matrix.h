// c_MATRIX: sixteen floats in OpenGL's column-major order (element (row r, column c) is m[4c + r],
// the translation is m[12..14]). Scripts store the floats in this memory order.
#pragma once

#include "shared/math_vector.h"

#include <cmath>
#include <cstring>

class c_MATRIX
{
  public:
    float m[16];

    c_MATRIX() { Identity(); }

    void Identity()
    {
        std::memset(m, 0, sizeof m);
        m[0] = m[5] = m[10] = m[15] = 1.0f;
    }

    float& At(int row, int col) { return m[4 * col + row]; }
    float At(int row, int col) const { return m[4 * col + row]; }

    // this = a × b; a or b may be this.
    void Multiply(const c_MATRIX* a, const c_MATRIX* b)
    {
        float r[16];
        for (int c = 0; c < 4; ++c)
            for (int row = 0; row < 4; ++row)
            {
                float s = 0.0f;
                for (int k = 0; k < 4; ++k)
                    s += a->m[4 * k + row] * b->m[4 * c + k];
                r[4 * c + row] = s;
            }
        std::memcpy(m, r, sizeof m);
    }

    // out = M × (in.x, in.y, in.z, 1); in.w is ignored and in may be out.
    void TransformPoint(const c_VECTOR* in, c_VECTOR* out) const
    {
        const float x = in->x, y = in->y, z = in->z;
        out->x = m[0] * x + m[4] * y + m[8] * z + m[12];
        out->y = m[1] * x + m[5] * y + m[9] * z + m[13];
        out->z = m[2] * x + m[6] * y + m[10] * z + m[14];
        out->w = m[3] * x + m[7] * y + m[11] * z + m[15];
    }

    // The Y axis: column 1 when fromColumn is non-zero, else row 1; w = 1 unless normalised.
    void GetYAxis(c_VECTOR* out, int normalise, int fromColumn) const
    {
        if (fromColumn)
            *out = c_VECTOR(m[4], m[5], m[6], 1.0f);
        else
            *out = c_VECTOR(m[1], m[5], m[9], 1.0f);
        if (normalise)
            out->Normalize();
    }

    // The Z axis: column 2 when fromColumn is non-zero, else row 2; w = 1 unless normalised.
    void GetZAxis(c_VECTOR* out, int normalise, int fromColumn) const
    {
        if (fromColumn)
            *out = c_VECTOR(m[8], m[9], m[10], 1.0f);
        else
            *out = c_VECTOR(m[2], m[6], m[10], 1.0f);
        if (normalise)
            out->Normalize();
    }

    // Gauss-Jordan with partial pivoting. Returns 0 and leaves this untouched when singular.
    int Invert()
    {
        float rows[4][8];
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c < 4; ++c)
            {
                rows[r][c] = At(r, c);
                rows[r][4 + c] = (r == c) ? 1.0f : 0.0f;
            }
        float* p[4] = {rows[0], rows[1], rows[2], rows[3]};
        auto swapIfGreater = [&](int lower, int upper, int col)
        {
            if (std::fabs(p[lower][col]) > std::fabs(p[upper][col]))
            {
                float* t = p[lower];
                p[lower] = p[upper];
                p[upper] = t;
            }
        };
        for (int col = 0; col < 3; ++col)
        {
            // Bubble from the bottom up, so among equal magnitudes the upper row stays the pivot.
            for (int r = 3; r > col; --r)
                swapIfGreater(r, r - 1, col);
            const float pivot = p[col][col];
            if (pivot == 0.0f)
                return 0;
            for (int r = col + 1; r < 4; ++r)
            {
                const float f = p[r][col] / pivot;
                for (int k = col + 1; k < 8; ++k)
                    p[r][k] -= f * p[col][k];
            }
        }
        if (p[3][3] == 0.0f)
            return 0;
        for (int r = 3; r >= 0; --r)
        {
            const float inv = 1.0f / p[r][r];
            for (int k = 4; k < 8; ++k)
                p[r][k] *= inv;
            for (int above = r - 1; above >= 0; --above)
            {
                const float f = p[above][r];
                for (int k = 4; k < 8; ++k)
                    p[above][k] -= f * p[r][k];
            }
        }
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c < 4; ++c)
                At(r, c) = p[r][4 + c];
        return 1;
    }
};
static_assert(sizeof(c_MATRIX) == 64, "c_MATRIX is sixteen packed floats");
