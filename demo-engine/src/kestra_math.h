// The maths of the 3DS scenes: 3-float vectors, affine 3 x 4 matrices (rows of the linear part
// with the translation in the fourth column), quaternions (w first), the ease curve of 3D Studio
// keys and the lens table. All single precision.
#pragma once

struct Vec3
{
    float x = 0, y = 0, z = 0;
};

struct Quat
{
    float w = 1, x = 0, y = 0, z = 0;
};

struct Mat34
{
    float m[3][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}}; // identity
};

inline Vec3 VecAdd(Vec3 a, Vec3 b)
{
    return {a.x + b.x, a.y + b.y, a.z + b.z};
}
inline Vec3 VecSub(Vec3 a, Vec3 b)
{
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}
inline Vec3 VecScale(Vec3 a, float s)
{
    return {a.x * s, a.y * s, a.z * s};
}
inline Vec3 VecNegate(Vec3 a)
{
    return {-a.x, -a.y, -a.z};
}
inline float VecDot(Vec3 a, Vec3 b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}
inline Vec3 VecCross(Vec3 a, Vec3 b)
{
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
inline Vec3 VecLerp(Vec3 a, Vec3 b, float t)
{
    return VecAdd(a, VecScale(VecSub(b, a), t));
}
float VecLength(Vec3 a);   // 1 for the zero vector, so dividing by it is safe
Vec3 VecNormalize(Vec3 a); // the zero vector stays zero

Mat34 MatMultiply(const Mat34& a, const Mat34& b); // a x b
Vec3 MatTransform(const Mat34& m, Vec3 p);         // M p + t
Vec3 MatRotate(const Mat34& m, Vec3 v);            // linear part only
Mat34 MatScale(Vec3 s);
Mat34 MatTranslate(const Mat34& m, Vec3 p); // M x translation(p)
Mat34 MatNormalizeRows(const Mat34& m);     // zero rows stay, translation kept
// Each row divided by its squared length; a zero row gives the identity and returns 13.
int MatAxisInverse(const Mat34& m, Mat34& out);
Mat34 QuatToMatrix(Quat q); // of a unit quaternion, no translation

Quat QuatFromAngleAxis(float angle, Vec3 axis);
Quat QuatMultiply(Quat a, Quat b); // Hamilton product a b
float QuatLength(Quat q);
float QuatDot(Quat a, Quat b);
float QuatDotNormalized(Quat a, Quat b);
Quat QuatScale(Quat q, float s);
Quat QuatNormalize(Quat q);
Quat QuatInverse(Quat q);
Quat QuatUnitInverse(Quat q);
Quat QuatExp(Quat q);
Quat QuatLog(Quat q);
Quat QuatLnDif(Quat a, Quat b);
Quat QuatSlerpShort(Quat a, Quat b, float spins, float u); // the short way; never through zero
Quat QuatSlerpSpins(Quat a, Quat b, float spins, float u);

float Ease(float u, float easeFrom, float easeTo);
float LensToFov(float lens); // degrees
