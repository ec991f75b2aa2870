/*
 * Keeps the target's position field current; Transform updates the world matrix first because the
 * fallback without a track reads it.
 */
#include "framer/target_object.h"

void c_TARGET_OBJECT::Load(c_SCRIPT_PARSER* parser, int token)
{
    EnterTypeBlock(parser, token);
    parser->GetVector("BaseTPos", &position, 0);
    positionTrack = LoadTrack<c_SPLINE3D>(parser, TOKEN_TRACK_POSITION);
    parser->LeaveBlock();
}

void c_TARGET_OBJECT::Transform(c_MATRIX* parentWorld, float t)
{
    UpdateWorld(parentWorld);
    TrackedPosition(positionTrack, t, &position);
}
