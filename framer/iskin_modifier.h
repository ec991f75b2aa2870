// c_ISKIN_MODIFIER: matrix-palette skinning. Each vertex of each submesh is blended between the
// world matrices of bone objects of the scene, relative to the mesh's and the bones' placements
// at binding time; the renderer does the blend. Bones are looked up at the first evaluation,
// when the whole tree exists.
#pragma once

#include "framer/general_modifier.h"
#include "shared/math_matrix.h"

#include <vector>

class c_ISKIN_MODIFIER : public c_GENERAL_MODIFIER
{
  public:
    using c_GENERAL_MODIFIER::c_GENERAL_MODIFIER;
    ~c_ISKIN_MODIFIER() override;

    void Load(c_SCRIPT_PARSER* parser, int token) override;
    void Evaluate(float t) override;
    void Apply(c_ANY_OBJECT* meshObject, float t) override;
    // Each weight block must cover exactly its submesh's vertexes.
    void CheckMesh(const c_MESH_OBJECT& mesh) override;

    struct s_WEIGHTS // one submesh: per vertex, the bones that move it
    {
        int vertexCount = 0;
        std::vector<int> counts;
        std::vector<float*> values;
        std::vector<int*> boneIndices;
        std::vector<float> valueStore; // what values and boneIndices point into
        std::vector<int> indexStore;
    };
    struct s_BONE
    {
        int UniqueID;
        int BoneProp; // no effect
        c_ANY_OBJECT* object;
    };

    int resolved = 0;
    int NumOfBones = 0;
    int NumOfSubMeshes = 0;
    s_WEIGHTS weights[16];
    std::vector<s_BONE> bones;
    c_MATRIX* blend = nullptr; // NumOfBones, 16-byte aligned, handed to the renderer
    c_MATRIX meshRef, meshRefInverse;
    std::vector<c_MATRIX> boneRef, boneMatrix, combined; // boneMatrix: kept, no effect

  private:
    void LoadWeights(c_SCRIPT_PARSER* parser, int submesh);
};
