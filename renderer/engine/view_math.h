// Pure geometry of the render engine's views and passes: the view record, the perspective and
// look-at builders, boxes under a matrix, point-to-box distances, box outcodes against a clip
// volume and the texture-generation matrices of the shadow and projector passes. No GL: every
// function works on c_MATRIX / c_VECTOR (column-major, OpenGL's conventions) and is tested alone.
#pragma once

#include "shared/math_matrix.h"
#include "shared/math_vector.h"

// A view: the camera as the caller set it, or what is being drawn (a shadow emitter's face).
struct c_VIEW
{
    c_VECTOR Eye, Target, Up;
    float Near = 1.0f, Far = 1024.0f, Fov = 45.0f, Aspect = 1.0f; // fov: full vertical angle, degrees
    float ViewportWidth = 0.0f, ViewportHeight = 0.0f;
    c_MATRIX Projection;
    c_MATRIX View; // world to eye (look-at)
    c_MATRIX Clip; // Projection × View
};

// glFrustum of the symmetric frustum of a full vertical field of view. Fatal with the values
// unless 0 < fov < 180, aspect != 0, near > 0, far > 0 and near < far.
void MakePerspectiveMatrix(c_MATRIX* out, float fov, float aspect, float near, float far);
// gluLookAt. When up is parallel to the view direction (or zero), the world axis least parallel
// to it serves as up, so views aimed straight up or down stay valid.
void MakeLookAtMatrix(c_MATRIX* out, float ex, float ey, float ez, float tx, float ty, float tz, float ux,
                      float uy, float uz);
// Both matrices of a view and their product, from its eye, target, up and planes.
void BuildViewMatrices(c_VIEW* view);

// The axis-aligned box around the eight corners of [min, max] (each with w = 1) under m.
void TransformBox(const c_VECTOR& min, const c_VECTOR& max, const c_MATRIX& m, c_VECTOR* outMin,
                  c_VECTOR* outMax);
// Squared distance from p to the box: per axis (p - min)² below, (p - max)² above, else 0.
float PointBoxDistanceSquared(const c_VECTOR& p, const c_VECTOR& min, const c_VECTOR& max);
// Clip-space outcode of a homogeneous point: 1 x > w, 2 x < -w, 4 y > w, 8 y < -w, 16 z > w,
// 32 z < -w.
int ClipOutcode(const c_VECTOR& clip);
// 0 when every corner of the box lies beyond one plane of clip's volume, else 1 (conservative:
// a box straddling two planes without touching the volume counts as inside).
int IsBoxInClipVolume(const c_VECTOR& min, const c_VECTOR& max, const c_MATRIX& clip);

// Texture-generation matrices; the rows of a product are the S, T, R and Q eye planes.
// Bias: s = 0.5·(x + w), t = 0.5·(y + w), r = z, q = w.
c_MATRIX TexgenBias();
// W: the new w is w - z.
c_MATRIX TexgenW();
// Uniform scale of x, y, z by k.
c_MATRIX TexgenScale(float k);
// Translation by v.
c_MATRIX TexgenTranslate(const c_VECTOR& v);
// Direction from p scaled by 1 / far, with w - z: W × S(1 / far) × T(-p) (cube lookups).
c_MATRIX CubeTexgen(const c_VECTOR& p, float far);
// a × b, as a value.
c_MATRIX MatrixProduct(const c_MATRIX& a, const c_MATRIX& b);

// Clip planes (a, b, c, d: kept where a·x + b·y + c·z + d >= 0), in world space.
// The plane through eye facing target: what lies in front of an emitter or projector.
void FrontPlane(float out[4], const c_VECTOR& eye, const c_VECTOR& target);
// The four planes through p that bound the pyramid of cube side `side` (+X, -X, +Y, -Y, +Z, -Z).
void CubeSidePlanes(float out[4][4], const c_VECTOR& p, int side);
