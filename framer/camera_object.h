// c_CAMERA_OBJECT: turns its animated state into the renderer's camera when rendered and not
// hidden. A free camera's orientation comes from its matrix or its tracks; a targeted one looks at
// another object of the scene (found by UniqueID at the first Update). Roll turns the up vector
// about the view direction.
#pragma once

#include "SPLINESLIB/spline1d.h"
#include "SPLINESLIB/spline3d.h"
#include "framer/placed_object.h"

#include <memory>

// `up` turned by `roll` radians about the direction from `eye` to `lookAt`. An up vector along the
// view direction is replaced first (world z, or world y when the view runs along z).
c_VECTOR RolledUp(const c_VECTOR& eye, const c_VECTOR& lookAt, c_VECTOR up, float roll);

class c_CAMERA_OBJECT : public c_PLACED_OBJECT
{
  public:
    explicit c_CAMERA_OBJECT(c_FRAMER_SCENE* scene) : c_PLACED_OBJECT(scene) { ObjectType = OBJECT_CAMERA; }

    void Update(float t) override;
    void Transform(c_MATRIX* parentWorld, float t) override;
    void Render() override;
    void Load(c_SCRIPT_PARSER* parser, int token) override;
    void Unspawn() override {}
    c_VECTOR* GetPosition(c_VECTOR* out) override
    {
        *out = position;
        return out;
    }

    int IsCameraFree = 0;
    int TargetUID = 0;
    c_ANY_OBJECT* target = nullptr;
    c_VECTOR position = c_VECTOR(0, 0, 0, 0);
    c_VECTOR targetVector = c_VECTOR(0, 1, 0, 0); // look offset, used while its track exists
    c_VECTOR up = c_VECTOR(0, 0, 1, 0);           // used while its track exists
    float FOV = 0.785398f;                        // radians
    float roll = 0.0f;                            // radians
    float nearPlane = 1.0f;
    float farPlane = 1024.0f;
    std::unique_ptr<c_SPLINE3D> positionTrack, targetTrack, upTrack;
    std::unique_ptr<c_SPLINE1D> fovTrack, rollTrack, nearTrack, farTrack;
};
