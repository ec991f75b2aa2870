/*
 * Skins a mesh by giving the renderer one matrix per bone and, for each vertex, the list of bones
 * that move it. Load inverts the binding matrices and packs the dense weight tables into short
 * lists, Evaluate finds the bone objects once, and Apply combines their current matrices with the
 * binding ones and blends the submeshes in place. Evaluate has to run before the first Apply,
 * which is fatal otherwise. The bone number is the shared key: it indexes the bones, the palette
 * and the packed weights alike.
 */
#include "framer/iskin_modifier.h"

#include "framer/framer_scene.h"
#include "framer/mesh_object.h"
#include "hubrik.h"

#include <cmath>
#include <cstdio>
#include <new>

namespace
{
enum
{
    TOKEN_BONES = 0x0AFFFFF1,
    TOKEN_WEIGHTS = 0x0AFFFFF2
};

constexpr float WEIGHT_EPSILON = 0.0005f;

void BoneKey(char* out, size_t size, const char* prefix, int bone)
{
    std::snprintf(out, size, "%s%i", prefix, bone);
}
} // namespace

c_ISKIN_MODIFIER::~c_ISKIN_MODIFIER()
{
    // The storage came from the aligned operator new[], so it must go back through the matching
    // aligned delete; a plain delete[] would be undefined behaviour.
    if (blend)
        ::operator delete[](blend, std::align_val_t(16));
}

void c_ISKIN_MODIFIER::Load(c_SCRIPT_PARSER* parser, int token)
{
    if (!parser->EnterBlock(token) || !parser->EnterBlock(TOKEN_BONES))
        ZV_FATAL_NOMSG();
    parser->GetInt("NumOfBones", &NumOfBones, 1);
    if (NumOfBones < 1)
        ZV_FATAL_NOMSG();
    parser->GetMatrix("MeshRefMatrixWOOF", &meshRef, 1);
    meshRefInverse = meshRef;
    if (!meshRefInverse.Invert())
        ZV_FATAL("ISkin mesh reference matrix is singular !");
    // Bones are added as their keys are read: a count the file does not back allocates nothing.
    for (int k = 0; k < NumOfBones; ++k)
    {
        char key[64];
        s_BONE bone{0, 0, nullptr};
        BoneKey(key, sizeof key, "BoneID_", k);
        parser->GetInt(key, &bone.UniqueID, 1);
        if (bone.UniqueID == 0)
            ZV_FATAL_NOMSG();
        BoneKey(key, sizeof key, "BoneProp_", k);
        parser->GetInt(key, &bone.BoneProp, 1);
        c_MATRIX ref, inverse, m;
        BoneKey(key, sizeof key, "BoneRefMatrixNOOOF_", k);
        parser->GetMatrix(key, &ref, 1);
        inverse = ref;
        if (!inverse.Invert())
            ZV_FATAL("ISkin bone reference matrix is singular !");
        c_MATRIX comb;
        // The part of the palette product that does not change with time, computed once here so
        // that Apply needs only two multiplications per bone.
        comb.Multiply(&inverse, &meshRef);
        BoneKey(key, sizeof key, "BoneMatrix_", k);
        parser->GetMatrix(key, &m, 1);
        bones.push_back(bone);
        boneRef.push_back(ref);
        combined.push_back(comb);
        boneMatrix.push_back(m);
    }
    blend =
        static_cast<c_MATRIX*>(::operator new[](sizeof(c_MATRIX) * (size_t)NumOfBones, std::align_val_t(16)));
    // The allocation is raw memory, so each matrix is constructed in place before it is used.
    for (int k = 0; k < NumOfBones; ++k)
        new (&blend[k]) c_MATRIX();
    parser->LeaveBlock();
    if (!parser->EnterBlock(TOKEN_WEIGHTS))
        ZV_FATAL_NOMSG();
    parser->GetInt("NumOfSubMeshes", &NumOfSubMeshes, 1);
    if (NumOfSubMeshes < 1 || NumOfSubMeshes > MAX_SUBMESHES)
        ZV_FATAL_NOMSG();
    for (int s = 0; s < NumOfSubMeshes; ++s)
        LoadWeights(parser, s);
    parser->LeaveBlock();
    parser->LeaveBlock();
}

void c_ISKIN_MODIFIER::LoadWeights(c_SCRIPT_PARSER* parser, int submesh)
{
    if (!parser->EnterBlock(submesh))
        ZV_FATAL_NOMSG();
    int v = 0;
    parser->GetInt("NumOfMeshVerts", &v, 1);
    // A submesh without weights keeps vertexCount at 0, which CheckMesh and Apply both take as
    // "not skinned".
    if (v < 1)
    {
        parser->LeaveBlock();
        return;
    }
    int size = 0;
    parser->GetDataSize("WeightData", &size, 1);
    // A longer table is read for the count.
    const long long needed = 4LL * NumOfBones * v;
    // With 2 bones and 100 vertexes 800 bytes are needed. The test comes before the table is
    // allocated, so a vertex count the data does not back costs no memory, and it keeps `needed`
    // within the int passed to GetData.
    if ((long long)size < needed)
        ZV_FATAL("ISkin weights of submesh [%i] hold [%i] bytes for [%i] vertexes of [%i] bones !", submesh,
                 size, v, NumOfBones);
    std::vector<float> table((size_t)NumOfBones * (size_t)v);
    parser->GetData("WeightData", table.data(), (int)needed, 1);
    s_WEIGHTS& w = weights[submesh];
    w.vertexCount = v;
    w.counts.assign((size_t)v, 0);
    // The table has one row per vertex and one column per bone. With 3 bones, a row of 0.7, 0, 0.3
    // gives a count of 2, the values 0.7 and 0.3, and the bone indices 0 and 2.
    for (int i = 0; i < v; ++i)
        for (int k = 0; k < NumOfBones; ++k)
            if (std::fabs(table[(size_t)i * NumOfBones + k]) > WEIGHT_EPSILON)
            {
                ++w.counts[i];
                w.valueStore.push_back(table[(size_t)i * NumOfBones + k]);
                w.indexStore.push_back(k);
            }
    // The per-vertex lists point into the two stores, which no longer grow.
    w.values.assign((size_t)v, nullptr);
    w.boneIndices.assign((size_t)v, nullptr);
    size_t at = 0;
    for (int i = 0; i < v; ++i)
    {
        // Counts of 2, 0, 1 put the lists at offsets 0 and 2, with null for the middle vertex. The
        // test also matters for trailing vertexes without weights, where `at` equals the store's
        // size and there is no element to point to.
        if (w.counts[i] > 0)
        {
            w.values[i] = &w.valueStore[at];
            w.boneIndices[i] = &w.indexStore[at];
        }
        at += (size_t)w.counts[i];
    }
    parser->LeaveBlock();
}

void c_ISKIN_MODIFIER::CheckMesh(const c_MESH_OBJECT& mesh)
{
    // Stops at the shorter of the two counts; Apply is where a differing number of submeshes is
    // fatal.
    for (int s = 0; s < NumOfSubMeshes && s < mesh.staticSet.count; ++s)
    {
        const c_ENTITY* e = mesh.staticSet.entities[s];
        const int meshVertexes = e ? e->Mesh->NumOfVertexes : 0;
        // Weights for more vertexes than the mesh kept (a list cut to whole triangles) are read for
        // the vertexes it has; fewer would leave vertexes without any.
        if (weights[s].vertexCount != 0 && weights[s].vertexCount < meshVertexes)
            scene->BadInput(mesh.Obj3DSName, "skin weights of submesh %i cover %i vertexes of %i", s,
                            weights[s].vertexCount, meshVertexes);
    }
}

void c_ISKIN_MODIFIER::Evaluate(float t)
{
    // The time plays no part: the pointers found on the first call are kept, so the bone objects
    // must stay in the tree as long as this modifier is applied.
    if (resolved)
        return;
    resolved = 1;
    for (int k = 0; k < NumOfBones; ++k)
    {
        bones[k].object = scene->FindByUniqueID(bones[k].UniqueID);
        if (!bones[k].object)
            ZV_FATAL("Cannot locate bone [%i] for ID [%X] !", k, (unsigned)bones[k].UniqueID);
    }
}

void c_ISKIN_MODIFIER::Apply(c_ANY_OBJECT* meshObject, float t)
{
    if (!resolved)
        ZV_FATAL_NOMSG();
    // The cast below is valid only for mesh objects.
    if (meshObject->ObjectType != OBJECT_MESH)
        return;
    s_SUBMESH_SET& set = static_cast<c_MESH_OBJECT*>(meshObject)->entitySet;
    if (set.count == 0)
        return;
    if (set.count != NumOfSubMeshes)
        ZV_FATAL_NOMSG();
    for (int k = 0; k < NumOfBones; ++k)
    {
        const c_MATRIX* W = bones[k].object->GetMatrix(0);
        // Identity leaves the vertexes where they are, as if this bone still stood at its binding
        // placement.
        if (!W)
        {
            blend[k].Identity();
            continue;
        }
        c_MATRIX m;
        m.Multiply(&meshRefInverse, W);
        // If the bone still has its binding matrix, W cancels against the inverse in `combined`,
        // the mesh matrix cancels against its own inverse, and the result is the identity up to
        // rounding.
        blend[k].Multiply(&m, &combined[k]);
    }
    for (int s = 0; s < NumOfSubMeshes; ++s)
    {
        c_ENTITY* e = set.entities[s];
        s_WEIGHTS& w = weights[s];
        // A missing entity is accepted only when the script gave no weights for it; otherwise the
        // submeshes of the script and the mesh do not line up.
        if (!e)
        {
            if (w.vertexCount > 0)
                ZV_FATAL_NOMSG();
            continue;
        }
        if (w.vertexCount == 0)
            continue;
        scene->Renderer()->MeshVertexBlending(e->Mesh, blend, NumOfBones, w.counts.data(), w.values.data(),
                                              w.boneIndices.data());
    }
}
