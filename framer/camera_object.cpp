/*
 * Loads a camera's values and tracks, samples them at a given time and, unless the camera is
 * hidden, hands the renderer an eye, a look-at point, an up vector and the lens values. Update
 * settles the target and the lens tracks, Transform the position, look offset and up vector, and
 * Render reads what both left behind, so it has to come last. RolledUp turns the chosen up vector
 * just before SetCamera.
 */
#include "framer/camera_object.h"

#include "framer/framer_scene.h"

#include <cmath>

namespace
{
c_VECTOR Cross(const c_VECTOR& a, const c_VECTOR& b)
{
    return c_VECTOR(a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x, 0.0f);
}
float Dot3(const c_VECTOR& a, const c_VECTOR& b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}
} // namespace

c_VECTOR RolledUp(const c_VECTOR& eye, const c_VECTOR& lookAt, c_VECTOR up, float roll)
{
    c_VECTOR view(lookAt.x - eye.x, lookAt.y - eye.y, lookAt.z - eye.z, 0.0f);
    if (!view.Normalize())
        return up; // no view direction: nothing to roll about
    c_VECTOR dir = up;
    // Only the copy `dir` is normalized, so a usable up keeps its length. Unit vectors with a dot
    // product of 0.9995 are about 1.8 degrees apart; closer than that, up and view hardly fix a
    // sideways direction.
    const bool usable = dir.Normalize() && std::fabs(Dot3(dir, view)) < 0.9995f;
    if (!usable)
    {
        const float w = up.w;
        up = std::fabs(view.z) < 0.9995f ? c_VECTOR(0, 0, 1, w) : c_VECTOR(0, 1, 0, w);
    }
    if (roll == 0.0f)
        return up;
    // Rodrigues: up cos r + (view x up) sin r + view (view . up)(1 - cos r).
    const float c = std::cos(roll), s = std::sin(roll), k = Dot3(view, up) * (1.0f - c);
    // The operand order sets the sense of the roll. Eye at the origin, look-at (1,0,0), up (0,0,1)
    // and roll pi/2 give c = 0, s = 1, k = 0, side (0,-1,0) and so the result (0,-1,0).
    const c_VECTOR side = Cross(view, up);
    return c_VECTOR(up.x * c + side.x * s + view.x * k, up.y * c + side.y * s + view.y * k,
                    up.z * c + side.z * s + view.z * k, up.w);
}

void c_CAMERA_OBJECT::Load(c_SCRIPT_PARSER* parser, int token)
{
    EnterTypeBlock(parser, token);
    parser->GetBool("IsCameraFree", &IsCameraFree, 0);
    if (!IsCameraFree)
        parser->GetInt("TargetUID", &TargetUID, 0);
    parser->GetVector("CameraPos", &position, 0);
    parser->GetFloat("CameraFOV", &FOV, 0);
    parser->GetFloat("CameraROLL", &roll, 0);
    parser->GetFloat("CameraNearPlane", &nearPlane, 0);
    parser->GetFloat("CameraFarPlane", &farPlane, 0);
    positionTrack = LoadTrack<c_SPLINE3D>(parser, TOKEN_TRACK_POSITION);
    targetTrack = LoadTrack<c_SPLINE3D>(parser, TOKEN_TRACK_TARGET);
    upTrack = LoadTrack<c_SPLINE3D>(parser, TOKEN_TRACK_UP);
    rollTrack = LoadTrack<c_SPLINE1D>(parser, TOKEN_TRACK_ROLL);
    fovTrack = LoadTrack<c_SPLINE1D>(parser, TOKEN_TRACK_FOV);
    nearTrack = LoadTrack<c_SPLINE1D>(parser, TOKEN_TRACK_NEAR);
    farTrack = LoadTrack<c_SPLINE1D>(parser, TOKEN_TRACK_FAR);
    parser->LeaveBlock();
}

void c_CAMERA_OBJECT::Update(float t)
{
    ResolveTarget(TargetUID, &target);
    UpdateLocal(t);
    SampleTrack(fovTrack, t, &FOV);
    SampleTrack(rollTrack, t, &roll);
    SampleTrack(nearTrack, t, &nearPlane);
    SampleTrack(farTrack, t, &farPlane);
}

void c_CAMERA_OBJECT::Transform(c_MATRIX* parentWorld, float t)
{
    UpdateWorld(parentWorld);
    TrackedPosition(positionTrack, t, &position);
    SampleTrack(targetTrack, t, &targetVector);
    SampleTrack(upTrack, t, &up);
}

void c_CAMERA_OBJECT::Render()
{
    if (hidden)
        return;
    // Radians to degrees: 360 / (2 pi) is about 57.3, so 0.785398 becomes 45.
    const float fovDegrees = FOV * 360.0f * 0.15915494309189535f;
    c_VECTOR lookAt, upVector;
    if (IsCameraFree)
    {
        const c_MATRIX m = Placed();
        c_VECTOR d;
        m.GetYAxis(&upVector, 1, 1);
        m.GetZAxis(&d, 1, 1);
        upVector.w = 0.0f;
        // Without a target track the view runs down the negative z axis: position (0,0,10) and
        // axis (0,0,1) give the point (0,0,9).
        lookAt = c_VECTOR(position.x - d.x, position.y - d.y, position.z - d.z, position.w - d.w);
        if (targetTrack)
            lookAt = c_VECTOR(position.x + targetVector.x, position.y + targetVector.y,
                              position.z + targetVector.z, position.w + targetVector.w);
        if (upTrack)
            upVector = up;
    }
    else
    {
        if (!target)
            ZV_FATAL("Targeted camera [%s] with NULL target !", Obj3DSName);
        target->GetPosition(&lookAt);
        upVector = c_VECTOR(0, 0, 1, 0);
    }
    // The roll goes into a local, so `up` stays unrolled and repeated renders do not add it up.
    c_VECTOR rolled = RolledUp(position, lookAt, upVector, roll);
    scene->Renderer()->SetCamera(&position, &lookAt, &rolled, fovDegrees, nearPlane, farPlane, 1.0f);
}
