// c_MOVCTRL: the animated position, rotation and scale of an object's node, from which its local
// matrix is built each frame, and the fixed object offset (the geometry relative to its node)
// applied on top of the world matrix wherever renderer objects are placed. Owned by its object.
#pragma once

#include "PARSER/script_parser.h"
#include "SPLINESLIB/spline3d.h"
#include "SPLINESLIB/spline4d.h"
#include "shared/math_matrix.h"

#include <memory>

// Rotation matrix of quaternion q (normalised first), in the convention of the exported rotation
// keys: the transpose of the textbook matrix, column-major.
c_MATRIX QuatMatrix(c_VECTOR q);

class c_MOVCTRL
{
  public:
    // Reads block `token` of the parser's current block (its tracks and offset keys), leaves it
    // and evaluates at time 0. A missing block is fatal.
    void Load(c_SCRIPT_PARSER* parser, int token);
    // Updates the node's position, scale and rotation for t (cached within 0.0005).
    void Evaluate(float t);
    // T(position) x R(rotation) x S(scale) at t.
    c_MATRIX NodeMatrix(float t);
    // world x the object offset (built on first use).
    c_MATRIX OffsetMatrix(const c_MATRIX* world);

    std::unique_ptr<c_SPLINE3D> positionTrack, scaleTrack;
    std::unique_ptr<c_SPLINE4D> scaleAxisTrack, rotationTrack; // the scale axis has no effect
    c_VECTOR ObjOffPos = c_VECTOR(0, 0, 0, 0);
    c_VECTOR ObjOffRot = c_VECTOR(0, 0, 0, 1);
    c_VECTOR ObjOffSclVal = c_VECTOR(1, 1, 1, 1);
    c_VECTOR ObjOffSclQt = c_VECTOR(0, 0, 0, 1); // read; no effect
    c_MATRIX offset;
    int offsetBuilt = 0;
    float lastTime = -1.0f;
    c_VECTOR position = c_VECTOR(0, 0, 0, 0);
    c_VECTOR scale = c_VECTOR(1, 1, 1, 1);
    c_VECTOR scaleAxis = c_VECTOR(0, 0, 0, 1);
    c_VECTOR rotation = c_VECTOR(0, 0, 0, 1);
    c_MATRIX rotationMatrix;
};

// value = the track's value at t, when there is a track.
template <class TRACK, class VALUE>
void SampleTrack(const std::unique_ptr<TRACK>& track, float t, VALUE* value)
{
    if (track)
        *value = track->GetKey(t);
}

// Loads an optional track: created, loaded from block `token` and finalized when the current
// block has it; NULL otherwise.
template <class TRACK> std::unique_ptr<TRACK> LoadTrack(c_SCRIPT_PARSER* parser, int token)
{
    if (!parser->HasBlock(token))
        return nullptr;
    auto track = std::make_unique<TRACK>();
    track->Load(parser, token);
    track->Finalize();
    return track;
}
