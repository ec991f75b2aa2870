// Skinning: vertexes follow their bones' world matrices, weights below the tolerance drop out,
// reference matrices bind the rest shape, and the checks of the weight blocks.
#include "framer/iskin_modifier.h"
#include "framer/mesh_object.h"
#include "framer_fixture.h"

namespace
{
using Skin = FramerTest;

struct SkinSetup
{
    std::vector<float> weights; // per vertex, one per bone; empty: the box's halves
    int weightVertexes = -1;    // "NumOfMeshVerts"; -1: as many as the weights cover
    int submeshes = 1;          // "NumOfSubMeshes"
    int bone1 = 3;
    c_MATRIX boneRef;
    int listVertexes = 0; // > 0: the box as a list without indices, cut to that many vertexes
    int extraWeights = 0; // vertexes of weights written past "NumOfMeshVerts"
};

s_GEN_OBJECT SkinnedBox(const SkinSetup& setup)
{
    s_GEN_SUBMESH box = IndexedBox(c_VECTOR(0, 0, 0, 1), 5, "s.mat");
    if (setup.listVertexes > 0)
    {
        box = BoxSubmesh(c_VECTOR(0, 0, 0, 1), 5, "s.mat");
        box.vertexes.resize((size_t)setup.listVertexes);
        box.normals.resize((size_t)setup.listVertexes);
        box.mappings.resize((size_t)setup.listVertexes);
    }
    s_GEN_SKIN skin;
    skin.boneIDs = {4, setup.bone1};
    skin.boneRefs = {c_MATRIX(), setup.boneRef};
    std::vector<float> weights = setup.weights;
    if (weights.empty())
        for (const c_VECTOR& p : box.vertexes)
        {
            weights.push_back(p.z < 0 ? 1.0f : 0.0f);
            weights.push_back(p.z < 0 ? 0.0f : 1.0f);
        }
    const int vertexes = setup.weightVertexes < 0 ? (int)box.vertexes.size() : setup.weightVertexes;
    weights.resize(2 * (size_t)vertexes, 0.0f);
    if (setup.extraWeights > 0)
    {
        skin.vertexCounts.assign((size_t)setup.submeshes, vertexes);
        weights.resize(2 * (size_t)(vertexes + setup.extraWeights), 0.5f);
    }
    skin.weights.assign((size_t)setup.submeshes, weights);
    return Obj(OBJECT_MESH, 2, "Skinned",
               [=](c_SCRIPT_WRITER& w)
               {
                   w.AddInt("NumOfModifiers", 1);
                   WriteGeometry(w, 0x0EFFFFFF, {box}, false);
                   WriteSkinModifier(w, 0, skin);
               });
}

// Bone 4 stays at the origin; bone 3 rises by z = t / 10.
std::vector<s_GEN_OBJECT> Bones()
{
    std::vector<s_GEN_OBJECT> bones;
    bones.push_back(Obj(OBJECT_DUMMY, 4, "Still"));
    s_GEN_OBJECT up = Obj(OBJECT_DUMMY, 3, "Up");
    up.controller = std::make_unique<s_GEN_CONTROLLER>();
    up.controller->inter = GEN_LINEAR;
    up.controller->position = {{0, c_VECTOR(0, 0, 0, 1)}, {100, c_VECTOR(0, 0, 10, 1)}};
    bones.push_back(std::move(up));
    return bones;
}

std::string SceneWithSkin(const SkinSetup& setup)
{
    std::vector<s_GEN_OBJECT> objects;
    objects.push_back(SkinnedBox(setup));
    for (s_GEN_OBJECT& b : Bones())
        objects.push_back(std::move(b));
    return SceneOf(std::move(objects));
}

TEST_F(Skin, VertexesFollowTheirBones)
{
    SkinSetup longer; // a weight table longer than its vertex count is read for the count
    longer.extraWeights = 5;
    for (const SkinSetup& setup : {SkinSetup{}, longer})
    {
        SCOPED_TRACE(setup.extraWeights ? "weights past the count" : "weights for every vertex");
        auto scene = Load("skin", SceneWithSkin(setup));
        scene->Render(80);
        c_MESH* m = As<c_MESH_OBJECT>(*scene, 2)->entitySet.entities[0]->Mesh;
        // Vertex 0 (5, -5, -5) belongs to the still bone; vertex 2 (5, 5, 5) rises by 8.
        EXPECT_NEAR(-5.0f, m->GetVertex(0).z, 1e-4f);
        EXPECT_NEAR(13.0f, m->GetVertex(2).z, 1e-4f);
        scene->Render(20); // restored from the reference before every blend: not cumulative
        EXPECT_NEAR(7.0f, m->GetVertex(2).z, 1e-4f);
        EXPECT_NEAR(5.0f, As<c_MESH_OBJECT>(*scene, 2)->staticSet.entities[0]->Mesh->GetVertex(2).z, 1e-6f);
    }
}

// A list cut to whole triangles keeps the weights of the vertexes it kept.
TEST_F(Skin, WeightsOfAListCutToWholeTrianglesAreReadForTheVertexesKept)
{
    SkinSetup setup;
    setup.listVertexes = 35;
    auto scene = Load("cut", SceneWithSkin(setup));
    scene->Render(80);
    c_MESH* m = As<c_MESH_OBJECT>(*scene, 2)->entitySet.entities[0]->Mesh;
    ASSERT_EQ(33, m->NumOfVertexes);
    const c_MESH* rest = As<c_MESH_OBJECT>(*scene, 2)->staticSet.entities[0]->Mesh;
    for (int i = 0; i < 33; ++i)
    {
        const float z = rest->GetVertex(i).z;
        EXPECT_NEAR(z < 0 ? z : z + 8.0f, m->GetVertex(i).z, 1e-4f) << i;
    }
}

TEST_F(Skin, ReferenceMatricesBindTheRestShape)
{
    SkinSetup setup;
    setup.boneRef.m[14] = 4; // bound where the bone is at time 40
    auto scene = Load("bound", SceneWithSkin(setup));
    scene->Render(40);
    c_MESH* m = As<c_MESH_OBJECT>(*scene, 2)->entitySet.entities[0]->Mesh;
    EXPECT_NEAR(5.0f, m->GetVertex(2).z, 1e-4f);
}

TEST_F(Skin, SmallWeightsDropOut)
{
    SkinSetup setup;
    setup.weights = {0.0004f, 1.0f, 0.5f, 0.5f};
    auto scene = Load("weights", SceneWithSkin(setup));
    auto* skin = dynamic_cast<c_ISKIN_MODIFIER*>(As<c_MESH_OBJECT>(*scene, 2)->modifiers[0].get());
    ASSERT_NE(nullptr, skin);
    const auto& w = skin->weights[0];
    EXPECT_EQ(1, w.counts[0]);
    EXPECT_EQ(1, w.boneIndices[0][0]);
    EXPECT_EQ(1.0f, w.values[0][0]);
    EXPECT_EQ(2, w.counts[1]);
    EXPECT_EQ(0, w.counts[2]); // all weights 0: left as restored
}

TEST_F(Skin, BrokenSkins)
{
    SkinSetup shortWeights, twoSubmeshes, noBone;
    shortWeights.weightVertexes = 20;
    twoSubmeshes.submeshes = 2;
    noBone.bone1 = 99;
    WriteScene("short", SceneWithSkin(shortWeights));
    c_FRAMER_SCENE a(&fake);
    EXPECT_FATAL(a.Load("short"), "Scene [data/scenes/short.framer] object [Skinned]: skin weights of "
                                  "submesh 0 cover 20 vertexes of 24 !");
    auto b = Load("two", SceneWithSkin(twoSubmeshes));
    EXPECT_FATAL(b->Render(1), ""); // the submesh counts differ: found at the first rebuild
    b->root->busy = 0;
    auto c = Load("nobone", SceneWithSkin(noBone));
    EXPECT_FATAL(c->Render(1), "Cannot locate bone [1] for ID [63] !");
    c->root->busy = 0;
    SkinSetup singular;
    singular.boneRef.m[0] = 0;
    WriteScene("singular", SceneWithSkin(singular));
    c_FRAMER_SCENE d(&fake);
    EXPECT_FATAL(d.Load("singular"), "ISkin bone reference matrix is singular !");
}
} // namespace
