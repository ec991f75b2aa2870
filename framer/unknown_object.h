// c_UNKNOWN_OBJECT: a placeholder for a node of a kind the framer does not play; it keeps its
// place in the hierarchy and its transform, and draws nothing.
#pragma once

#include "framer/placed_object.h"

class c_UNKNOWN_OBJECT : public c_PLACED_OBJECT
{
  public:
    explicit c_UNKNOWN_OBJECT(c_FRAMER_SCENE* scene) : c_PLACED_OBJECT(scene) { ObjectType = OBJECT_UNKNOWN; }

    void Update(float t) override { UpdateLocal(t); }
    void Transform(c_MATRIX* parentWorld, float t) override { UpdateWorld(parentWorld); }
    void Render() override {}
    void Load(c_SCRIPT_PARSER* parser, int token) override
    {
        EnterTypeBlock(parser, token);
        parser->LeaveBlock();
    }
    void Unspawn() override {}
};
