// Loading scene files into the object tree: the generated minimal scene, the loader's log lines,
// search by id, the frame range and active camera, and a table of broken files.
#include "framer/camera_object.h"
#include "framer/dummy_object.h"
#include "framer/light_object.h"
#include "framer/mesh_object.h"
#include "framer_fixture.h"

namespace
{
using SceneLoad = FramerTest;

// Checks the loaded tree against the ids, kinds and names the generator wrote, then the effects of
// the load itself: the active camera, hidden cameras, nested bones and welded vertexes.
TEST_F(SceneLoad, MinimalSceneBuildsTheWholeTree)
{
    // Has to exist before the load, since the lines it is asked for are written while the objects
    // are read.
    LogCapture log;
    auto scene = Load("minimal/minimal", MinimalScene());
    // The directory is the part of the scene's name before the file, with its closing slash.
    EXPECT_STREQ("minimal/", scene->directory);
    EXPECT_EQ(0.0f, scene->FirstFrame);
    EXPECT_EQ(100.0f, scene->LastFrame);
    EXPECT_STREQ("Camera01", scene->activeCamera);
    const struct
    {
        int id, type;
        const char* name;
    } expected[] = {
        {MIN_ROOT, OBJECT_DUMMY, "Scene Root"},
        {MIN_CAMERA, OBJECT_CAMERA, "Camera01"},
        {MIN_TARGET, OBJECT_TARGET, "Camera01.Target"},
        {MIN_FREE_CAMERA, OBJECT_CAMERA, "Camera02"},
        {MIN_LIGHT, OBJECT_LIGHT, "Spot01"},
        {MIN_BOX, OBJECT_MESH, "Box01"},
        {MIN_SKIN, OBJECT_MESH, "Skin01"},
        {MIN_BONE0, OBJECT_DUMMY, "Bone01"},
        {MIN_BONE1, OBJECT_DUMMY, "Bone02"},
        {MIN_MORPH, OBJECT_MESH, "Morph01"},
        {MIN_PARTICLES, OBJECT_PARTICLE_SYSTEM, "Sparks"},
        {MIN_PLACEHOLDER, OBJECT_UNKNOWN, "Helper01"},
        {MIN_OMNI, OBJECT_LIGHT, "Omni01"},
    };
    for (const auto& e : expected)
    {
        c_ANY_OBJECT* o = scene->FindByUniqueID(e.id);
        // ASSERT rather than EXPECT, because the next lines dereference the object and a missing
        // id gives null.
        ASSERT_NE(nullptr, o) << e.name;
        EXPECT_EQ(e.type, o->ObjectType) << e.name;
        EXPECT_STREQ(e.name, o->Obj3DSName);
        EXPECT_TRUE(log.Has("Loading [" + std::string(e.name) + "]")) << e.name;
        EXPECT_TRUE(log.Has("Finished [" + std::string(e.name) + "]")) << e.name;
    }
    // An id that no object has gives null; only id 0 is a fatal error, as a later test shows.
    EXPECT_EQ(nullptr, scene->FindByUniqueID(99));
    // The second camera is hidden by the activation of "Camera01"; the bone is a child of a bone.
    EXPECT_EQ(1, scene->FindByUniqueID(MIN_FREE_CAMERA)->hidden);
    EXPECT_EQ(0, scene->FindByUniqueID(MIN_CAMERA)->hidden);
    EXPECT_EQ(1, scene->FindByUniqueID(MIN_BONE0)->children->Count());
    // Welding: the box of 36 corner vertexes keeps 24 distinct ones.
    c_MESH* box = As<c_MESH_OBJECT>(*scene, MIN_BOX)->entitySet.entities[0]->Mesh;
    // A box has 8 positions but keeps 24 vertexes, four for each of its six sides, so corners that
    // share only a position are not merged. NumOfFaces counts indices, not triangles: 12 triangles
    // of 3 make 36.
    EXPECT_EQ(24, box->NumOfVertexes);
    EXPECT_EQ(36, box->NumOfFaces);
}

TEST_F(SceneLoad, EveryGeneratedSampleSceneLoadsAndPlays)
{
    for (const s_SCENE_FILE& f : SampleScenes())
    {
        SCOPED_TRACE(f.path);
        // Load adds the extension itself, so it is cut from the generator's path first.
        const std::string name = f.path.substr(0, f.path.size() - std::string(".framer").size());
        auto scene = Load(name, f.bytes);
        EXPECT_STREQ("Camera01", scene->activeCamera);
        // Cleared after the load so that the count below covers the renders alone: three times,
        // three cameras set, also at 1000.
        fake.cameras.clear();
        for (float t : {0.0f, 37.5f, 1000.0f})
            scene->Render(t);
        EXPECT_EQ(3u, fake.cameras.size());
        scene.reset();
        EXPECT_EQ(0, fake.LiveTotal());
        EXPECT_EQ(0, fake.MaterialRefTotal());
    }
}

TEST_F(SceneLoad, FirstOfEqualIdsInPreOrderWins)
{
    // "Deep" is a child of the first object and "Later" is that object's sibling. Pre-order goes
    // down into the parent before it moves on and finds "Deep"; a search level by level would
    // return "Later".
    s_GEN_OBJECT parent = Obj(OBJECT_DUMMY, 5, "Parent");
    parent.children.push_back(Obj(OBJECT_DUMMY, 7, "Deep"));
    std::vector<s_GEN_OBJECT> objects;
    objects.push_back(std::move(parent));
    objects.push_back(Obj(OBJECT_DUMMY, 7, "Later"));
    auto scene = Load("ids", SceneOf(std::move(objects)));
    EXPECT_STREQ("Deep", scene->FindByUniqueID(7)->Obj3DSName);
    EXPECT_FATAL(scene->FindByUniqueID(0), "");
}

TEST_F(SceneLoad, TraversalsRefuseABusyScene)
{
    auto scene = Load("busy", SceneOf({}));
    // Sets by hand the mark of a traversal in progress. Hiding, unspawning and switching the
    // camera each walk the tree, and each must refuse to start inside another walk.
    scene->root->busy = 1;
    EXPECT_FATAL(scene->HideByName("Root"), "");
    EXPECT_FATAL(scene->UnspawnAll(), "");
    EXPECT_FATAL(scene->SetActiveCamera("Camera01"), "");
    // Put back so that the scene is destroyed in its ordinary state, not as if a walk were still
    // running.
    scene->root->busy = 0;
}

TEST_F(SceneLoad, PathsAreBoundedAndNamed)
{
    // With the 12 characters of "data/scenes/" the path has 1032 before any extension. The message
    // shows it with that directory but without the extension.
    const std::string longName(1020, 'a');
    c_FRAMER_SCENE scene(&fake);
    EXPECT_FATAL(scene.Load(longName.c_str()), "Path too long [data/scenes/" + longName + "] !");
}

// Broken files: each ends the load with its message (empty: a fatal error without one).
struct BrokenCase
{
    const char* name;
    // A function, so that each file is built only when its case runs.
    std::function<std::string()> bytes;
    std::string message;
};

// Wraps the keys in a mesh called "Bad", the name that the expected messages of the table contain.
// Cases with another object or name can only expect the general message.
s_GEN_OBJECT MeshWith(std::function<void(c_SCRIPT_WRITER&)> keys)
{
    return Obj(OBJECT_MESH, 2, "Bad", std::move(keys));
}

void Submesh(c_SCRIPT_WRITER& w, s_GEN_SUBMESH s)
{
    WriteGeometry(w, 0x0EFFFFFF, {s}, false);
}

// A static submesh with one modifier block of that id.
std::function<void(c_SCRIPT_WRITER&)> BoxWithModifier(const s_GEN_SUBMESH& box, int modifierID)
{
    // Captures by copy because the returned function runs later, when the scene is written, and
    // the parameters are gone by then.
    return [=](c_SCRIPT_WRITER& w)
    {
        w.AddInt("NumOfModifiers", 1);
        Submesh(w, box);
        w.EnterBlock(0);
        w.AddInt("ModifierID", modifierID);
        w.LeaveBlock();
    };
}

// A track whose key count is above its DATA value loads: the keys past the value are zero (at
// time 0), and the object moves between them and the file's one key.
TEST_F(SceneLoad, ATrackWithFewerKeysThanItsCountLoads)
{
    auto scene = Load("shortkeys",
                      SceneOf(One(Obj(OBJECT_DUMMY, 2, "Moved",
                                      [](c_SCRIPT_WRITER& w)
                                      {
                                          const s_SPLINE3D_KEY key{10, 0, 0, 0, 0, 0, c_VECTOR(2, 4, 6, 1)};
                                          w.EnterBlock(0x0FFFFFFE);
                                          w.EnterBlock(0x0FFFFF0F);
                                          w.AddInt("SplineType", 3);
                                          w.AddInt("InterType", 4);
                                          w.AddInt("NumOfKeys", 3);
                                          // Holds one key where NumOfKeys promised three; this
                                          // difference is what the test is about.
                                          w.AddData("Keys3D", &key, sizeof key);
                                          w.LeaveBlock();
                                          w.LeaveBlock();
                                      }))));
    // The pointer is taken once and read after both renders, so each render has to write its
    // result into the same matrix.
    c_MATRIX* m = scene->FindByUniqueID(2)->GetMatrix(1);
    scene->Render(5);
    // Time 5 is halfway between the zero keys at 0 and the file's key at 10, so the position is
    // half of (2, 4, 6): x = 1 and z = 3. At 20, past the last key, the object rests at the full
    // value, y = 4.
    EXPECT_FLOAT_EQ(1, m->m[12]);
    EXPECT_FLOAT_EQ(3, m->m[14]);
    scene->Render(20);
    EXPECT_FLOAT_EQ(4, m->m[13]);
}

TEST_F(SceneLoad, TableOfBrokenScenes)
{
    // Two kinds of message: faults found by a specific check name the scene, the object and the
    // numbers; the others end with the general message that only names the file.
    const std::string where = "Scene [data/scenes/broken.framer] object [Bad]: ";
    const std::string reading = "While reading [data/scenes/broken.framer] !"; // no message of its own
    const s_GEN_SUBMESH box = IndexedBox(c_VECTOR(0, 0, 0, 1), 1, "m.mat");
    // Each row breaks one thing in an otherwise ordinary scene, so the message can be traced to
    // it. The first row uses 10 and 10: equal frames are refused as well as falling ones.
    const BrokenCase cases[] = {
        {"frames not increasing", [] { return SceneOf({}, 10, 10); }, reading},
        {"child of kind 7", [] { return SceneOf(One(Obj(7, 2, "Seven"))); }, reading},
        {"unique id 0", [] { return SceneOf(One(Obj(OBJECT_DUMMY, 0, "Zero"))); }, reading},
        {"light type 5",
         []
         { return SceneOf(One(Obj(OBJECT_LIGHT, 2, "L", [](c_SCRIPT_WRITER& w) { w.AddInt("type", 5); }))); },
         reading},
        {"face index past the vertexes",
         [&]
         {
             s_GEN_SUBMESH s = box;
             // The box has 24 vertexes, numbered 0 to 23, so 24 is the smallest index that is out
             // of range.
             s.faces[4] = 24;
             return SceneOf(One(MeshWith([=](c_SCRIPT_WRITER& w) { Submesh(w, s); })));
         },
         where + "index 4 names vertex 24 of 24 !"},
        {"vertex table short",
         [&]
         {
             s_GEN_SUBMESH s = box;
             // One normal of 16 bytes is missing: 24 need 384 bytes, and 23 give 368.
             s.normals.pop_back();
             return SceneOf(One(MeshWith([=](c_SCRIPT_WRITER& w) { Submesh(w, s); })));
         },
         where + "[Normals] holds 368 bytes where its counts need 384 !"},
        {"morph sets of different sizes",
         [&]
         {
             return SceneOf(One(MeshWith(
                 [=](c_SCRIPT_WRITER& w)
                 {
                     w.AddBool("IsSampled", 1);
                     w.EnterBlock(0x0EFFFFFE);
                     w.AddInt("NumSampledFrames", 1);
                     w.AddBool("IsMorphalble", 1);
                     WriteGeometry(w, 0x0EFFFFF0, {box}, false);
                     WriteGeometry(w, 0x0EFFFFF1, {box}, false);
                     // The first two sets are indexed boxes and this one is built by BoxSubmesh,
                     // so its shape differs. Sets are counted from zero, which makes the third one
                     // number 2 in the message.
                     WriteGeometry(w, 0, {BoxSubmesh(c_VECTOR(0, 0, 0, 1), 1, "m.mat")}, false);
                     w.LeaveBlock();
                 })));
         },
         where + "submesh 0 of morph set 2 differs in shape from the first set !"},
        {"16 submeshes",
         [&]
         {
             return SceneOf(One(MeshWith(
                 [=](c_SCRIPT_WRITER& w)
                 {
                     w.AddBool("IsMultimaterial", 1);
                     WriteGeometry(w, 0x0EFFFFFF, std::vector<s_GEN_SUBMESH>(16, box), true);
                 })));
         },
         reading},
        {"optimized without indices",
         [&]
         {
             s_GEN_SUBMESH s = box;
             // The vertexes stay and only the indices go, so the index count is the one thing left
             // to complain about.
             s.faces.clear();
             return SceneOf(One(MeshWith([=](c_SCRIPT_WRITER& w) { Submesh(w, s); })));
         },
         where + "index count 0 is not positive !"},
        {"modifier 9", [&] { return SceneOf(One(MeshWith(BoxWithModifier(box, 9)))); }, reading},
        {"unfinished UVW map", [&] { return SceneOf(One(MeshWith(BoxWithModifier(box, 3)))); }, "!::TODO::!"},
        {"particles below one",
         []
         {
             return SceneOf(One(Obj(OBJECT_PARTICLE_SYSTEM, 2, "P",
                                    [](c_SCRIPT_WRITER& w)
                                    {
                                        w.AddString("PSysMatName", "p.mat");
                                        w.AddInt("NumOfParts", 0);
                                        w.AddFloat("PSize", 1);
                                        w.AddFloat("LifeTime", 1);
                                    })));
         },
         reading},
    };
    for (const BrokenCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Each case overwrites the same file, which is why one path serves all the messages.
        WriteScene("broken", c.bytes());
        // A new scene for each case, so that nothing a failed load left behind reaches the next
        // one.
        c_FRAMER_SCENE scene(&fake);
        EXPECT_FATAL(scene.Load("broken"), c.message);
    }
}

TEST_F(SceneLoad, RootMustBeADummy)
{
    // Written by hand because SceneOf takes only the objects below a root it supplies itself, and
    // here the root's own kind is wrong.
    c_SCRIPT_WRITER w;
    w.AddFloat("FirstFrame", 0);
    w.AddFloat("LastFrame", 10);
    w.AddInt("ObjectType", OBJECT_MESH);
    WriteScene("mesh_root", w.Binary());
    c_FRAMER_SCENE scene(&fake);
    EXPECT_FATAL(scene.Load("mesh_root"), "While reading [data/scenes/mesh_root.framer] !");
    // An empty name is refused too, with a fatal error that carries no message.
    EXPECT_FATAL(scene.Load(""), "");
}
} // namespace

namespace
{
TEST_F(SceneLoad, WithoutCamera01EveryCameraIsHidden)
{
    // The root is built by hand and passed to SceneBytes because the test needs a name and a key
    // on the root itself.
    s_GEN_OBJECT root;
    root.type = OBJECT_DUMMY;
    root.id = 1;
    root.name = "Whole Scene";
    root.keys = [](c_SCRIPT_WRITER& w) { w.AddBool("RendererDummy", 1); };
    root.children.push_back(
        Obj(OBJECT_CAMERA, 2, "Camera02", [](c_SCRIPT_WRITER& w) { w.AddBool("IsCameraFree", 1); }));
    auto scene = Load("other_camera", SceneBytes(0, 10, root));
    // With no "Camera01" to activate, the active name stays empty and the only camera is hidden,
    // so the render below sets none. A scene without that name plays without a camera instead of
    // falling back to another one.
    EXPECT_STREQ("", scene->activeCamera);
    EXPECT_EQ(1, scene->FindByUniqueID(2)->hidden);
    scene->Render(1);
    EXPECT_TRUE(fake.cameras.empty());
    // The root published as one named renderer dummy.
    c_DUMMY* d = fake.Record<c_DUMMY>("d1");
    ASSERT_NE(nullptr, d);
    EXPECT_STREQ("Whole Scene", d->Name);
    // The record carries the root's unique id and name from the file, so the renderer's side can
    // tell which object a dummy belongs to.
    EXPECT_EQ(1u, d->ID);
    EXPECT_TRUE(fake.IsSpawned(d));
}
} // namespace
