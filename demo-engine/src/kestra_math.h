// The maths of the 3DS scenes: 3-float vectors, affine 3 x 4 matrices (rows of the linear part
// with the translation in the fourth column), quaternions (w first), the ease curve of 3D Studio
// keys and the lens table. All single precision.
#pragma once

struct c_VEC3
{
    float x = 0, y = 0, z = 0;
};

struct c_QUAT
{
    float w = 1, x = 0, y = 0, z = 0;
};

struct c_MAT34
{
    float m[3][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}}; // identity
};

inline c_VEC3 VecAdd(c_VEC3 a, c_VEC3 b)
{
    return {a.x + b.x, a.y + b.y, a.z + b.z};
}
inline c_VEC3 VecSub(c_VEC3 a, c_VEC3 b)
{
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}
inline c_VEC3 VecScale(c_VEC3 a, float s)
{
    return {a.x * s, a.y * s, a.z * s};
}
inline c_VEC3 VecNegate(c_VEC3 a)
{
    return {-a.x, -a.y, -a.z};
}
inline float VecDot(c_VEC3 a, c_VEC3 b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}
inline c_VEC3 VecCross(c_VEC3 a, c_VEC3 b)
{
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
inline c_VEC3 VecLerp(c_VEC3 a, c_VEC3 b, float t)
{
    return VecAdd(a, VecScale(VecSub(b, a), t));
}
float VecLength(c_VEC3 a);     // 1 for the zero vector, so dividing by it is safe
c_VEC3 VecNormalize(c_VEC3 a); // the zero vector stays zero

c_MAT34 MatMultiply(const c_MAT34& a, const c_MAT34& b); // a x b
// Linear part only; inline, as it runs once per vertex and frame.
inline c_VEC3 MatRotate(const c_MAT34& m, c_VEC3 v)
{
    return {m.m[0][0] * v.x + m.m[0][1] * v.y + m.m[0][2] * v.z,
            m.m[1][0] * v.x + m.m[1][1] * v.y + m.m[1][2] * v.z,
            m.m[2][0] * v.x + m.m[2][1] * v.y + m.m[2][2] * v.z};
}
// M p + t.
inline c_VEC3 MatTransform(const c_MAT34& m, c_VEC3 p)
{
    const c_VEC3 r = MatRotate(m, p);
    return {r.x + m.m[0][3], r.y + m.m[1][3], r.z + m.m[2][3]};
}
c_MAT34 MatScale(c_VEC3 s);
c_MAT34 MatTranslate(const c_MAT34& m, c_VEC3 p); // M x translation(p)
c_MAT34 MatNormalizeRows(const c_MAT34& m);       // zero rows stay, translation kept
// Each row divided by its squared length; a zero row gives the identity and returns 13.
int MatAxisInverse(const c_MAT34& m, c_MAT34& out);
c_MAT34 QuatToMatrix(c_QUAT q); // of a unit quaternion, no translation

c_QUAT QuatFromAngleAxis(float angle, c_VEC3 axis);
c_QUAT QuatMultiply(c_QUAT a, c_QUAT b); // Hamilton product a b
float QuatLength(c_QUAT q);
float QuatDot(c_QUAT a, c_QUAT b);
float QuatDotNormalized(c_QUAT a, c_QUAT b);
c_QUAT QuatScale(c_QUAT q, float s);
c_QUAT QuatNormalize(c_QUAT q);
c_QUAT QuatInverse(c_QUAT q);
c_QUAT QuatUnitInverse(c_QUAT q);
c_QUAT QuatExp(c_QUAT q);
c_QUAT QuatLog(c_QUAT q);
c_QUAT QuatLnDif(c_QUAT a, c_QUAT b);
c_QUAT QuatSlerpShort(c_QUAT a, c_QUAT b, float spins, float u); // the short way; never through zero
c_QUAT QuatSlerpSpins(c_QUAT a, c_QUAT b, float spins, float u);

float Ease(float u, float easeFrom, float easeTo);
float LensToFov(float lens); // degrees
