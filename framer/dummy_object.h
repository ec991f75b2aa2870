// c_DUMMY_OBJECT: a node with a controller that can publish its placed matrix to the renderer as
// a named c_DUMMY ("RendererDummy"). The root of every scene is one.
#pragma once

#include "framer/placed_object.h"

class c_DUMMY_OBJECT : public c_PLACED_OBJECT
{
  public:
    explicit c_DUMMY_OBJECT(c_FRAMER_SCENE* scene) : c_PLACED_OBJECT(scene) { ObjectType = OBJECT_DUMMY; }
    ~c_DUMMY_OBJECT() override;

    void Update(float t) override { UpdateLocal(t); }
    void Transform(c_MATRIX* parentWorld, float t) override { UpdateWorld(parentWorld); }
    void Render() override;
    void Load(c_SCRIPT_PARSER* parser, int token) override;
    void Unspawn() override;

    int RendererDummy = 0;
    int spawned = 0;
    c_DUMMY* dummy = nullptr;
    c_MATRIX dummyMatrix; // the renderer dummy points here
};
