// The 3DS reader over scenes of the 3DS writer, and a table of broken chunks: every broken file
// is "Corrupted file" (or the code its Part names), never a crash or an endless walk.
#include "intro_data.h"
#include "kestra_3ds.h"
#include "kestra_fixtures.h"

#include <cmath>

namespace
{
// The smallest scene that still fills the editor and keyframer parts: one textured 2 x 4 x 6 box
// that slides in x from 1 to 11 over frames 0 to 100, and one camera. Most tests start here, and
// their numbers follow from these values. A test either writes the scene straight to bytes with
// TdsWrite, or takes its chunk tree, changes that and then writes it, and hands the bytes to
// Parse.
c_TDS_SCENE OneBox()
{
    c_TDS_SCENE s;
    s.endFrame = 100;
    s.materials = {{"Red", "red.png", {1, 0, 0}, 0.25f, true}};
    c_TDS_MESH box = TdsBox("Box01", 2, 4, 6);
    box.material = "Red";
    box.position.keys = {c_TDS_KEY{0, {1, 2, 3, 0}}, c_TDS_KEY{100, {11, 2, 3, 0}}};
    s.meshes.push_back(box);
    c_TDS_CAMERA cam;
    cam.name = "Camera01";
    cam.position = {0, 0, -20};
    cam.lens = 50;
    s.cameras.push_back(cam);
    return s;
}

// Returns the reader's code, 0 for success. Several tests pass the same scene twice, so a second
// read must not find what the first one left behind.
int Parse(const std::vector<uint8_t>& bytes, Scene3ds& scene)
{
    return Scene3dsParse(bytes.data(), bytes.size(), scene);
}

// The cast is unchecked: `kind` has to be the one that belongs to T, as OBJ_MESH does to Mesh3ds.
// An object that is not found stays a null pointer through the cast, so callers test it before
// use.
template <class T> T* Find(const Scene3ds& s, const char* name, int kind)
{
    return static_cast<T*>(s.FindByName(name, kind));
}

// The file of `s` with one chunk changed by `edit` (found by id, depth first).
std::vector<uint8_t> Broken(const c_TDS_SCENE& s, uint16_t id, void (*edit)(c_TDS_CHUNK&))
{
    c_TDS_CHUNK main = TdsMainChunk(s);
    // The pointers lead into the tree of `main`. They stay good because nothing is added to the
    // tree until `edit` runs, and the search ends right after that.
    std::vector<c_TDS_CHUNK*> stack{&main};
    while (!stack.empty())
    {
        c_TDS_CHUNK* c = stack.back();
        // The last chunk pushed is taken first, so siblings are visited from last to first. Where
        // an id repeats, as 0x4000 does for the box and the camera, only the last one is edited.
        // An id that does not occur leaves the file whole.
        stack.pop_back();
        if (c->id == id)
        {
            edit(*c);
            break;
        }
        for (c_TDS_CHUNK& child : c->children)
            stack.push_back(&child);
    }
    return main.Bytes();
}

// As many mesh nodes naming `name` as a scene keeps records: with the file's own, one too many.
void AddNodesBeyondTheBound(c_TDS_CHUNK& keyframer, const char* name)
{
    for (size_t i = 0; i < Scene3ds::MAX_RECORDS; ++i)
    {
        c_TDS_CHUNK node(0xB002);
        node.Add(std::move(c_TDS_CHUNK(0xB010).Str(name).U16(0).U16(0).U16(0xFFFF)));
        keyframer.Add(std::move(node));
    }
}

// Low byte first, the byte order of 3DS files. Both `at` and `at + 1` must lie inside `d`.
void Put16(std::vector<uint8_t>& d, size_t at, uint16_t v)
{
    d[at] = (uint8_t)v;
    d[at + 1] = (uint8_t)(v >> 8);
}
} // namespace

TEST(Kestra3dsReader, ReadsMeshesMaterialsCamerasAndTheKeyframer)
{
    Scene3ds scene;
    ASSERT_EQ(0, Parse(TdsWrite(OneBox()), scene));
    EXPECT_EQ(0, scene.startFrame);
    EXPECT_EQ(100, scene.endFrame);
    auto* box = Find<Mesh3ds>(scene, "Box01", OBJ_MESH);
    ASSERT_NE(nullptr, box);
    // A corner is stored once for each side that meets there: 6 sides of 4 vertices make 24, and 6
    // sides of 2 triangles make 12 faces.
    EXPECT_EQ(24u, box->vertices.size());
    EXPECT_EQ(12u, box->faces.size());
    EXPECT_FLOAT_EQ(-1, box->boxMin.x);
    EXPECT_FLOAT_EQ(-2, box->boxMin.y) << "y is the file's z: the height of 4 stays on y";
    EXPECT_FLOAT_EQ(3, box->boxMax.z);
    Material3ds* mat = box->DrawMaterial();
    ASSERT_NE(nullptr, mat);
    EXPECT_EQ("Red", mat->name);
    EXPECT_EQ("red.png", mat->texture.file);
    EXPECT_FLOAT_EQ(0.25f, mat->transparency);
    EXPECT_TRUE(mat->flags & MAT_ADDITIVE);
    EXPECT_FLOAT_EQ(1, mat->diffuse.x);
    auto* cam = Find<Camera3ds>(scene, "Camera01", OBJ_CAMERA);
    ASSERT_NE(nullptr, cam);
    EXPECT_FLOAT_EQ(46, cam->fov);
    EXPECT_FLOAT_EQ(-20, cam->position.z);
    // An assert, because the lines below index the first three nodes.
    ASSERT_EQ(3u, scene.nodes.size()); // the box, the camera and its target
    EXPECT_EQ(NODE_OBJECT, scene.nodes[0]->kind);
    EXPECT_EQ(NODE_CAMERA, scene.nodes[1]->kind);
    EXPECT_EQ(NODE_CAMERA_TARGET, scene.nodes[2]->kind);
    ASSERT_TRUE(scene.nodes[0]->position);
    EXPECT_EQ(2u, scene.nodes[0]->position->keys.size());
    // The load updated the scene at frame 0: the box sits at its first key.
    EXPECT_FLOAT_EQ(1, box->position.x);
    // Half-way between the keys at frames 0 and 100: x = 1 + (11 - 1) / 2 = 6.
    ASSERT_EQ(0, SceneSetFrame(scene, 50));
    ASSERT_EQ(0, SceneUpdate(scene, nullptr));
    EXPECT_FLOAT_EQ(6, box->position.x);
    EXPECT_FLOAT_EQ(6 - 1, box->vertices[0].viewPosition.x + 0) << "vertex 0 at x -1 moved by 6";
}

TEST(Kestra3dsReader, ReadsTheIntroScenesWithEveryObjectTheIntroNames)
{
    for (const c_TDS_SCENE& s : {zvIntroScene(), zvIntroRScene()})
    {
        Scene3ds scene;
        ASSERT_EQ(0, Parse(TdsWrite(s), scene));
        for (const c_TDS_MESH& m : s.meshes)
        {
            auto* mesh = Find<Mesh3ds>(scene, m.name.c_str(), OBJ_MESH);
            ASSERT_NE(nullptr, mesh) << m.name;
            EXPECT_EQ(m.vertices.size(), mesh->vertices.size()) << m.name;
            ASSERT_NE(nullptr, mesh->DrawMaterial()) << m.name;
        }
        for (const c_TDS_CAMERA& c : s.cameras)
            EXPECT_NE(nullptr, scene.FindByName(c.name.c_str(), OBJ_CAMERA)) << c.name;
        // A mesh or a light has one node, while a camera has two, one for itself and one for its
        // target.
        EXPECT_EQ(s.meshes.size() + 2 * s.cameras.size() + s.lights.size(), scene.nodes.size());
    }
}

TEST(Kestra3dsReader, HierarchyAndHiddenFlagComeFromTheNodes)
{
    c_TDS_SCENE s = OneBox();
    c_TDS_MESH child = TdsBox("Child", 1, 1, 1);
    child.material = "Red";
    // An index into s.meshes, so the parent is Box01. The file's nodes carry the link, and the
    // reader turns it into the object id checked below.
    child.parent = 0;
    child.hidden = true;
    child.position.keys = {c_TDS_KEY{0, {0, 5, 0, 0}}};
    s.meshes.push_back(child);
    Scene3ds scene;
    ASSERT_EQ(0, Parse(TdsWrite(s), scene));
    auto* c = Find<Mesh3ds>(scene, "Child", OBJ_MESH);
    ASSERT_NE(nullptr, c);
    EXPECT_TRUE(c->flags & MESH_HIDDEN) << "a node marked hidden starts hidden";
    EXPECT_EQ(Find<Mesh3ds>(scene, "Box01", OBJ_MESH)->id, c->parentId);
    // The flag is cleared first, so that the matrix checks below are made on a mesh that is shown.
    c->flags &= (uint8_t)~MESH_HIDDEN;
    ASSERT_EQ(0, SceneUpdate(scene, nullptr));
    // Column 3 of the matrix holds the translation. The parent stands at its first key (1, 2, 3)
    // and the child is offset by (0, 5, 0), which gives x = 1 + 0 and y = 2 + 5.
    EXPECT_FLOAT_EQ(1, c->matrix.m[0][3]) << "the child follows its parent's x of 1";
    EXPECT_FLOAT_EQ(7, c->matrix.m[1][3]) << "2 + 5";
}

TEST(Kestra3dsReader, NodesOnlyNameObjectsOfTheirKind)
{
    // A mesh named like a camera: a camera node that names it finds no camera.
    c_TDS_SCENE s = OneBox();
    // Mesh and camera share one name, so only the kind passed to FindByName tells them apart.
    s.meshes[0].name = "Camera02";
    s.cameras[0].name = "Camera02";
    Scene3ds scene;
    ASSERT_EQ(0, Parse(TdsWrite(s), scene));
    EXPECT_EQ(OBJ_MESH, scene.FindByName("Camera02", OBJ_MESH)->kind);
    EXPECT_EQ(OBJ_CAMERA, scene.FindByName("Camera02", OBJ_CAMERA)->kind);
    // With the camera gone, the mesh is the only object left that has this name.
    s.cameras.clear();
    c_TDS_CHUNK main = TdsMainChunk(s);
    // Hand a camera node to the keyframer that names only the mesh.
    c_TDS_CHUNK node(0xB003);
    node.Add(std::move(c_TDS_CHUNK(0xB010).Str("Camera02").U16(0).U16(0).U16(0xFFFF)));
    main.children.back().Add(std::move(node));
    // This reads into the scene that still held a camera named Camera02 from the first read. The
    // error therefore also shows that old objects are not searched.
    EXPECT_EQ(S3DS_NOT_FOUND, Parse(main.Bytes(), scene));
    EXPECT_STREQ("Scene System: Internal error", Scene3dsErrorText(S3DS_NOT_FOUND));
}

// Each case damages one thing in a good file and names the code the reader must return. Damage to
// chunk headers is done on the bytes at fixed offsets; damage to a chunk's content goes through
// Broken, which finds the chunk by id.
TEST(Kestra3dsReader, BrokenChunksAreReportedNeverWalkedForever)
{
    c_TDS_SCENE s = OneBox();
    std::vector<uint8_t> good = TdsWrite(s);
    struct Case
    {
        const char* what;
        std::vector<uint8_t> file;
        int code;
    };
    std::vector<Case> cases;
    auto version = good;
    // The editor chunk starts at byte 16. Its 6-byte header ends at 22, the header of its first
    // child ends at 28, and the version is the first data byte after that.
    version[28] = 1;
    cases.push_back({"version byte 1", version, S3DS_BAD_VERSION});
    cases.push_back({"shorter than the version byte", std::vector<uint8_t>(good.begin(), good.begin() + 20),
                     S3DS_CORRUPTED});
    // A chunk's length counts its own 6-byte header. A walk that trusted a length of 0 would step
    // forward by nothing and meet the same chunk again without end.
    auto zero = good;
    Put16(zero, 18, 0);
    zero[20] = zero[21] = 0; // the editor chunk's length: 0
    cases.push_back({"chunk length 0", zero, S3DS_CORRUPTED});
    // One less than the header alone, so the size left for data would be 5 - 6 = -1.
    auto five = good;
    five[18] = 5;
    five[19] = five[20] = five[21] = 0;
    cases.push_back({"chunk length 5", five, S3DS_CORRUPTED});
    auto past = good;
    past[18] = past[19] = 0xFF; // the editor chunk runs past the main chunk
    cases.push_back({"chunk past its parent", past, S3DS_CORRUPTED});
    // The lengths in the headers still count the 7 missing bytes.
    cases.push_back(
        {"cut inside a chunk", std::vector<uint8_t>(good.begin(), good.end() - 7), S3DS_CORRUPTED});
    // Bytes 0 and 1 are the face count, so byte 2 is the low byte of the first face's first index.
    // Index 200 is far past the last vertex, 23.
    cases.push_back({"face index past the vertices",
                     Broken(s, 0x4120, [](c_TDS_CHUNK& c) { c.data[2] = 200; }), S3DS_CORRUPTED});
    // Byte 1 is the high byte of the count: 12 faces become 0x400C, or 16396.
    cases.push_back({"face count past the chunk", Broken(s, 0x4120, [](c_TDS_CHUNK& c) { c.data[1] = 0x40; }),
                     S3DS_CORRUPTED});
    // 24 vertices become 0x1018, or 4120, at 12 bytes each.
    cases.push_back({"vertex count past the chunk",
                     Broken(s, 0x4110, [](c_TDS_CHUNK& c) { c.data[1] = 0x10; }), S3DS_CORRUPTED});
    // The chunk ends with a list of 16-bit face indices, so the second byte from the end is the
    // low byte of the last one. The box has faces 0 to 11.
    cases.push_back({"material group face past the faces",
                     Broken(s, 0x4130, [](c_TDS_CHUNK& c) { c.data[c.data.size() - 2] = 99; }),
                     S3DS_CORRUPTED});
    // The chunk begins with the material's name, so "Red" turns into "Xed", which no material has.
    cases.push_back({"material group naming no material",
                     Broken(s, 0x4130, [](c_TDS_CHUNK& c) { c.data[0] = 'X'; }), S3DS_NOT_FOUND});
    // One more than the 24 vertices of the box.
    cases.push_back({"mapping count past the vertices",
                     Broken(s, 0x4140, [](c_TDS_CHUNK& c) { c.data[0] = 25; }), S3DS_CORRUPTED});
    cases.push_back({"name without terminator",
                     Broken(s, 0x4000,
                            [](c_TDS_CHUNK& c)
                            {
                                c.data.assign(c.data.size(), 'A');
                                // The children follow the name in the file and could supply the
                                // zero byte that ends it, so they have to go too.
                                c.children.clear();
                            }),
                     S3DS_CORRUPTED});
    // The count comes after a 16-bit and two 32-bit fields, at 2 + 4 + 4 = 10. With 0xFF in its
    // low byte it claims at least 255 keys.
    cases.push_back({"key count past the track", Broken(s, 0xB020, [](c_TDS_CHUNK& c) { c.data[10] = 0xFF; }),
                     S3DS_CORRUPTED});
    // The list itself is well formed with its one vertex. Only its place, directly in the editor
    // chunk, is wrong.
    cases.push_back(
        {"vertices outside a mesh",
         Broken(s, 0x3D3D, [](c_TDS_CHUNK& c) { c.Add(std::move(c_TDS_CHUNK(0x4110).U16(1).Vec(0, 0, 0))); }),
         S3DS_CORRUPTED});
    // The empty list would take away the vertices that the faces already read refer to.
    cases.push_back({"a second, shorter vertex list after the faces",
                     Broken(s, 0x4100, [](c_TDS_CHUNK& c) { c.Add(std::move(c_TDS_CHUNK(0x4110).U16(0))); }),
                     S3DS_CORRUPTED});
    cases.push_back({"more sets of local axes in one mesh than a mesh applies",
                     Broken(s, 0x4100,
                            [](c_TDS_CHUNK& c)
                            {
                                for (int set = 0; set < 5; ++set)
                                {
                                    c_TDS_CHUNK axes(0x4160);
                                    for (int i = 0; i < 12; ++i)
                                        axes.F32(i % 4 == 0 ? 1.f : 0.f);
                                    c.Add(std::move(axes));
                                }
                            }),
                     S3DS_CORRUPTED});
    // Records the file does not hold in full: a 6-byte chunk makes a material of hundreds.
    cases.push_back({"more materials than a scene keeps",
                     Broken(s, 0x3D3D,
                            [](c_TDS_CHUNK& c)
                            {
                                for (size_t i = 0; i < Scene3ds::MAX_RECORDS; ++i)
                                    c.Add(c_TDS_CHUNK(0xAFFF));
                            }),
                     S3DS_NO_MEMORY});
    cases.push_back({"more dummy objects than a scene keeps",
                     Broken(s, 0xB000, [](c_TDS_CHUNK& c) { AddNodesBeyondTheBound(c, "$$$DUMMY"); }),
                     S3DS_NO_MEMORY});
    // Unlike the dummies above, these nodes all name the one existing box, so nodes pile up but
    // objects do not.
    cases.push_back({"more nodes than a scene keeps",
                     Broken(s, 0xB000, [](c_TDS_CHUNK& c) { AddNodesBeyondTheBound(c, "Box01"); }),
                     S3DS_NO_MEMORY});
    cases.push_back({"more keys than a scene keeps",
                     Broken(s, 0xB002,
                            [](c_TDS_CHUNK& c)
                            {
                                // Hide keys, the shortest: 6 bytes each, all tracks of one slot.
                                c_TDS_CHUNK hide(0xB029);
                                hide.U16(0).U32(0).U32(0).U32(0xFFFF);
                                for (int i = 0; i < 0xFFFF; ++i)
                                    hide.U16(0).U32(0);
                                // `keys` counts the keys added before this pass, so the loop stops
                                // only once the total is over MAX_KEYS. Each track goes to the
                                // same slot of one node, so the bound has to count every key read
                                // and not just those of the track that is kept.
                                for (size_t keys = 0; keys <= Scene3ds::MAX_KEYS; keys += 0xFFFF)
                                    c.Add(hide);
                            }),
                     S3DS_NO_MEMORY});
    for (const Case& c : cases)
    {
        // A fresh scene for each case, so that no failed read can affect the next one.
        Scene3ds scene;
        EXPECT_EQ(c.code, Parse(c.file, scene)) << c.what;
    }
    EXPECT_STREQ("Scene System: Not enough memory", Scene3dsErrorText(S3DS_NO_MEMORY));
    EXPECT_STREQ("Scene System: Corrupted file", Scene3dsErrorText(S3DS_CORRUPTED));
    EXPECT_STREQ("Scene System: Unsupported version", Scene3dsErrorText(S3DS_BAD_VERSION));
}

// A mesh's chunk with one more vertex list of N vertices after its faces.
template <uint16_t N> void AddListOf(c_TDS_CHUNK& mesh)
{
    c_TDS_CHUNK list(0x4110);
    list.U16(N);
    for (uint16_t i = 0; i < N; ++i)
        list.Vec(i, 1, 2);
    mesh.Add(std::move(list));
}

// The faces of the box use its vertices 0 to 23: a later list must still hold vertex 23.
TEST(Kestra3dsReader, ALaterVertexListHoldsEveryVertexTheFacesUse)
{
    const c_TDS_SCENE s = OneBox();
    Scene3ds good;
    ASSERT_EQ(0, Parse(TdsWrite(s), good));
    ASSERT_EQ(24u, Find<Mesh3ds>(good, "Box01", OBJ_MESH)->vertices.size());
    const struct
    {
        const char* what;
        void (*edit)(c_TDS_CHUNK&);
        int code;
        // Looked at only when `code` is 0; the failing case leaves it at 0.
        size_t vertices;
    } cases[] = {{"one vertex short", AddListOf<23>, S3DS_CORRUPTED, 0},
                 {"exactly the vertices the faces use", AddListOf<24>, 0, 24},
                 {"one vertex more", AddListOf<25>, 0, 25}};
    for (const auto& c : cases)
    {
        Scene3ds scene;
        ASSERT_EQ(c.code, Parse(Broken(s, 0x4100, c.edit), scene)) << c.what;
        if (c.code == 0)
        {
            EXPECT_EQ(c.vertices, Find<Mesh3ds>(scene, "Box01", OBJ_MESH)->vertices.size()) << c.what;
        }
    }
}

TEST(Kestra3dsReader, UnknownChunksAreSkippedAtAnyDepthAndAFileWithoutObjectsIsNotLoaded)
{
    c_TDS_SCENE s = OneBox();
    c_TDS_CHUNK main = TdsMainChunk(s);
    // One unknown chunk sits deep inside the editor part and the other directly under the main
    // chunk. The fixed indices rely on the order in which the writer lays out its chunks.
    main.children[1].children[3].Add(std::move(c_TDS_CHUNK(0x7777).U32(1).U32(2)));
    main.Add(std::move(c_TDS_CHUNK(0x1234).Str("junk")));
    Scene3ds scene;
    EXPECT_EQ(0, Parse(main.Bytes(), scene));
    // A well-formed file without any object is told apart from a broken one by its own code, and a
    // missing file by a third.
    c_TDS_SCENE empty;
    EXPECT_EQ(S3DS_NOT_LOADED, Parse(TdsWrite(empty), scene));
    EXPECT_EQ(S3DS_FILE_NOT_FOUND, Scene3dsLoad("no/such/file.3ds", scene));
}

TEST(Kestra3dsReader, RotationKeysSumTheirAnglesAndChainTheirQuaternions)
{
    c_TDS_SCENE s = OneBox();
    const float half = 1.5707964f;
    // Each key holds an angle and then an axis, here a quarter turn about y. The file gives each
    // turn relative to the key before it, so the second key stands at 90 + 90 = 180 degrees.
    s.meshes[0].rotation.keys = {c_TDS_KEY{0, {half, 0, 1, 0}}, c_TDS_KEY{50, {half, 0, 1, 0}}};
    Scene3ds scene;
    ASSERT_EQ(0, Parse(TdsWrite(s), scene));
    const KfTrack& r = *scene.nodes[0]->rotation;
    ASSERT_EQ(2u, r.keys.size());
    EXPECT_FLOAT_EQ(half, r.keys[0].value[0]);
    EXPECT_FLOAT_EQ(2 * half, r.keys[1].value[0]);
    // The w of a turn is the cosine of half its angle: cos 45 degrees, about 0.707, for the first
    // key and cos 90 degrees = 0 for the second.
    EXPECT_NEAR(std::cos(half / 2), r.keys[0].absQuat.w, 1e-6);
    EXPECT_NEAR(0, r.keys[1].absQuat.w, 1e-6) << "two quarter turns make a half turn";
    // A quaternion and its negative are the same turn, so the sign of y is left open.
    EXPECT_NEAR(1, std::fabs(r.keys[1].absQuat.y), 1e-6);
}

TEST(Kestra3dsReader, MorphsStopAtTheVertexCountTheMeshesShare)
{
    c_TDS_SCENE s = OneBox();
    c_TDS_MESH small = TdsRing("Small", 1, 2, 2); // 8 vertices against the box's 24
    small.material = "Red";
    s.meshes.push_back(small);
    s.meshes[0].morph.keys = {c_TDS_KEY{0, {}}, c_TDS_KEY{100, {}}};
    // One target for each morph key: Small at frame 0 and the box itself at frame 100. Frame 50 is
    // therefore a factor of 0.5 between them.
    s.meshes[0].morphTargets = {"Small", "Box01"};
    Scene3ds scene;
    ASSERT_EQ(0, Parse(TdsWrite(s), scene));
    auto* box = Find<Mesh3ds>(scene, "Box01", OBJ_MESH);
    auto* target = Find<Mesh3ds>(scene, "Small", OBJ_MESH);
    ASSERT_EQ(0, SceneSetFrame(scene, 50));
    ASSERT_EQ(0, SceneUpdate(scene, nullptr));
    ASSERT_TRUE(box->flags & MESH_MORPHING);
    EXPECT_EQ(target->id, box->morphFrom);
    EXPECT_EQ(box->id, box->morphTo);
    EXPECT_NEAR(0.5f, box->morphFactor, 1e-5);
    // Vertex 0 lies half-way between the ring's and the box's; vertex 20 has no partner and
    // keeps its own place (moved with the box to x + 6).
    c_VEC3 a = target->vertices[0].position, b = box->vertices[0].position;
    EXPECT_NEAR((a.x + b.x) / 2 + 6, box->vertices[0].viewPosition.x, 1e-4);
    EXPECT_NEAR(box->vertices[20].position.x + 6, box->vertices[20].viewPosition.x, 1e-4);
}

TEST(Kestra3dsReader, NamesFoundAfterInstanceRenamesAndDroppedWithAFailedKeyframer)
{
    c_TDS_SCENE s = OneBox();
    s.meshes.push_back(TdsBox("Box02", 1, 1, 1));
    c_TDS_CHUNK main = TdsMainChunk(s);
    // A reference into main.children. Chunks may be added to the keyframer itself below, but
    // adding one to `main` could move it and leave the reference dangling.
    c_TDS_CHUNK& keyframer = main.children.back();
    // The first node renames the box it animates: later nodes and the scene's callers know it
    // by its instance name only.
    keyframer.children[2].Add(std::move(c_TDS_CHUNK(0xB011).Str("Box02")));
    Scene3ds scene;
    ASSERT_EQ(0, Parse(main.Bytes(), scene));
    auto* renamed = Find<Mesh3ds>(scene, "Box02", OBJ_MESH);
    ASSERT_NE(nullptr, renamed);
    EXPECT_FLOAT_EQ(3, renamed->boxMax.z)
        << "two meshes are named Box02: the first is the renamed 2 x 4 x 6 box";
    // The old name must be gone from the lookup as well, not just joined by the new one.
    EXPECT_EQ(nullptr, scene.FindByName("Box01", OBJ_MESH));
    EXPECT_EQ(renamed, scene.FindById(renamed->id));

    // A dummy node, then a node naming no object: the pass fails and its dummy goes with it.
    c_TDS_CHUNK dummy(0xB002);
    // Gives the dummy node the id 7, which the lookups after the failed read use.
    dummy.Add(std::move(c_TDS_CHUNK(0xB030).U16(7)));
    dummy.Add(std::move(c_TDS_CHUNK(0xB010).Str("$$$DUMMY").U16(0).U16(0).U16(0xFFFF)));
    keyframer.Add(std::move(dummy));
    c_TDS_CHUNK missing(0xB002);
    missing.Add(std::move(c_TDS_CHUNK(0xB010).Str("NoSuchMesh").U16(0).U16(0).U16(0xFFFF)));
    keyframer.Add(std::move(missing));
    ASSERT_EQ(S3DS_NOT_FOUND, Parse(main.Bytes(), scene));
    EXPECT_EQ(nullptr, scene.FindByName("$$$DUMMY", OBJ_MESH));
    // The dummy's object is looked for under its node id plus 1024, and the node itself under 7.
    // Neither may outlive the failed pass.
    EXPECT_EQ(nullptr, scene.FindById(7 + 1024));
    EXPECT_EQ(nullptr, scene.NodeById(7));
    EXPECT_NE(nullptr, scene.FindByName("Camera01", OBJ_CAMERA)) << "the objects of the first pass stay";
}

// The box widens vertex 0's position by every vertex: a NaN in vertex 0 gives way to the next
// number and a later NaN is passed over. (The local axes spread a NaN to all three components.)
TEST(Kestra3dsReader, MeshBoxesPassOverNaNVertices)
{
    const float nan = std::nanf("");
    c_TDS_SCENE s = OneBox();
    c_TDS_MESH odd;
    odd.name = "Odd";
    // Only vertices 1 and 3 consist of numbers, so the box must span (1, -4, -1) to (3, 5, 2). The
    // NaNs stand first and third to test both the starting value and a later step.
    odd.vertices = {{nan, 0, 0}, {1, -4, 2}, {nan, nan, nan}, {3, 5, -1}};
    odd.faces = {{0, 1, 2}, {1, 2, 3}};
    s.meshes.push_back(odd);
    Scene3ds scene;
    ASSERT_EQ(0, Parse(TdsWrite(s), scene));
    auto* mesh = Find<Mesh3ds>(scene, "Odd", OBJ_MESH);
    ASSERT_NE(nullptr, mesh);
    // Exact comparison is fine here: small whole numbers have exact float values.
    EXPECT_EQ(1.0f, mesh->boxMin.x);
    EXPECT_EQ(-4.0f, mesh->boxMin.y);
    EXPECT_EQ(-1.0f, mesh->boxMin.z);
    EXPECT_EQ(3.0f, mesh->boxMax.x);
    EXPECT_EQ(5.0f, mesh->boxMax.y);
    EXPECT_EQ(2.0f, mesh->boxMax.z);
}
