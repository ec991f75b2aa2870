// c_TARGET_OBJECT: a point that cameras and lights look at. It draws nothing.
#pragma once

#include "SPLINESLIB/spline3d.h"
#include "framer/placed_object.h"

#include <memory>

class c_TARGET_OBJECT : public c_PLACED_OBJECT
{
  public:
    explicit c_TARGET_OBJECT(c_FRAMER_SCENE* scene) : c_PLACED_OBJECT(scene) { ObjectType = OBJECT_TARGET; }

    void Update(float t) override { UpdateLocal(t); }
    void Transform(c_MATRIX* parentWorld, float t) override;
    void Render() override {}
    void Load(c_SCRIPT_PARSER* parser, int token) override;
    void Unspawn() override {}
    // The position field: the track's value, or the placed matrix's translation.
    c_VECTOR* GetPosition(c_VECTOR* out) override
    {
        *out = position;
        return out;
    }

    c_VECTOR position = c_VECTOR(0, 0, 0, 0); // "BaseTPos"
    std::unique_ptr<c_SPLINE3D> positionTrack;
};
