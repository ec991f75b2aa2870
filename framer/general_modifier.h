// c_GENERAL_MODIFIER: a deformation of a mesh object's static geometry, re-applied over the
// restored reference shape whenever the mesh rebuilds its geometry. Created by "ModifierID" from
// the numbered blocks of the mesh's type block; owned by the mesh.
#pragma once

#include "PARSER/script_parser.h"

#include <memory>

class c_ANY_OBJECT;
class c_FRAMER_SCENE;
class c_MESH_OBJECT;

class c_GENERAL_MODIFIER
{
  public:
    explicit c_GENERAL_MODIFIER(c_FRAMER_SCENE* owner); // a NULL scene is fatal
    virtual ~c_GENERAL_MODIFIER() = default;

    virtual void Load(c_SCRIPT_PARSER* parser, int token) = 0;
    virtual void Evaluate(float t) = 0;
    virtual void Apply(c_ANY_OBJECT* meshObject, float t) = 0;
    // Checks the modifier's data against the mesh it was loaded with (fatal when they disagree).
    virtual void CheckMesh(const c_MESH_OBJECT& mesh) {}

    // Evaluate when t moved by more than 0.0005 since the last evaluation, or on the first call.
    void EvaluateIfChanged(float t);

    c_FRAMER_SCENE* scene;
    float lastTime = 0.0f;
    int dirty = 1;
};

// Reads "ModifierID" from block `index` of the current block and creates and loads that kind:
// 1 skin, 2 nothing, 3 UVW map. Any other id is fatal.
std::unique_ptr<c_GENERAL_MODIFIER> CreateModifier(c_FRAMER_SCENE* scene, c_SCRIPT_PARSER* parser, int index);
