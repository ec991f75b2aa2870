/*
 * Builds each scene as a tree of s_GEN_OBJECT and turns the finished root into bytes with
 * SceneBytes, which also takes the start and end time. The helpers return single objects or small
 * groups whose keys are written by a stored callback; the scene functions add controllers and move
 * children into the root. Callbacks capture by value, since they outlive the call that made them.
 * Ids and material names tie the pieces together, so ids must stay unique within a scene.
 */
#include "tools/scene_gen/framer_scenes.h"

#include "tools/scene_gen/scene_writer.h"

#include <cmath>
#include <cstdio>

namespace
{
const float PI = 3.14159265358979f;

// Block ids, kept far above the small numbers that serve as block ids too, such as modifier block
// 1 or sampled frames 0 to 2.
enum
{
    TOKEN_AMBIENT = 0x0FFFFFFD,
    TOKEN_ANGLE = 0x0FFFFFFC,
    TOKEN_MULTBASE = 0x0FFFFFFB,
    TOKEN_ROLL = 0x0FFFFFFA,
    TOKEN_FOV = 0x0FFFFFF9,
    TOKEN_NEAR = 0x0FFFFFF8,
    TOKEN_FAR = 0x0FFFFFF7,
    TOKEN_POSITION = 0x0FFFFFF6,
    TOKEN_TARGET = 0x0FFFFFF5,
    TOKEN_UP = 0x0FFFFFF4,
    TOKEN_STATIC = 0x0EFFFFFF,
    TOKEN_SAMPLED = 0x0EFFFFFE,
    TOKEN_FIRST = 0x0EFFFFF0,
    TOKEN_LAST = 0x0EFFFFF1
};

// The type numbers used here are 0 placeholder, 1 mesh, 2 light, 3 camera, 4 dummy, 5 camera
// target and 6 particles. The caller fills in keys, controller and children.
s_GEN_OBJECT Object(int type, int id, const std::string& name)
{
    s_GEN_OBJECT o;
    o.type = type;
    o.id = id;
    o.name = name;
    return o;
}

// Holds the object at one point and turns it about z. A rotation key is time, axis, angle: turns =
// 2 ends at 4 * PI, and whole turns make the last pose match the first.
std::unique_ptr<s_GEN_CONTROLLER> Spin(c_VECTOR at, float period, int turns = 1)
{
    auto c = std::make_unique<s_GEN_CONTROLLER>();
    c->position = {{0, at}};
    c->rotation = {{0, 0, 0, 1, 0}, {period, 0, 0, 1, 2 * PI * (float)turns}};
    return c;
}

s_GEN_OBJECT Dummy(int id, const std::string& name, bool renderer)
{
    s_GEN_OBJECT o = Object(4, id, name);
    if (renderer)
        o.keys = [](c_SCRIPT_WRITER& w) { w.AddBool("RendererDummy", 1); };
    return o;
}

// `look` is a direction (w is 0) with a single key, so it does not follow the eye. From (60, -60,
// 30) along (-60, 60, -30) the camera faces the origin, but at half time, from (-60, -60, 30), it
// looks past it.
s_GEN_OBJECT FreeCamera(int id, const std::string& name, c_VECTOR eye, c_VECTOR look, float last)
{
    s_GEN_OBJECT o = Object(3, id, name);
    o.keys = [=](c_SCRIPT_WRITER& w)
    {
        w.AddBool("IsCameraFree", 1);
        w.AddFloat("CameraFOV", PI / 3);
        w.AddFloat("CameraNearPlane", 1.0f);
        w.AddFloat("CameraFarPlane", 2000.0f);
        WriteTrack3D(w, TOKEN_POSITION, GEN_TCB,
                     {{0, eye}, {last / 2, c_VECTOR(-eye.x, eye.y, eye.z, 1)}, {last, eye}});
        WriteTrack3D(w, TOKEN_TARGET, GEN_LINEAR, {{0, look}});
        WriteTrack3D(w, TOKEN_UP, GEN_LINEAR, {{0, c_VECTOR(0, 0, 1, 0)}});
    };
    return o;
}

// A free camera swinging from eye to its mirror image in x and back over `last`, kept turned
// towards `centre`.
s_GEN_OBJECT SweepingCamera(int id, const std::string& name, c_VECTOR eye, c_VECTOR centre, float last)
{
    s_GEN_OBJECT o = Object(3, id, name);
    o.keys = [=](c_SCRIPT_WRITER& w)
    {
        const c_VECTOR mirror(-eye.x, eye.y, eye.z, 1);
        // The target track holds directions, so the aim is worked out for both ends of the swing.
        // Eye (100, -175, 85) and centre (0, 0, -20) give (-100, 175, -105), and (100, 175, -105)
        // at the mirror. Between keys the two tracks are interpolated separately.
        auto towards = [&](const c_VECTOR& from)
        { return c_VECTOR(centre.x - from.x, centre.y - from.y, centre.z - from.z, 0); };
        w.AddBool("IsCameraFree", 1);
        w.AddFloat("CameraFOV", PI / 3);
        w.AddFloat("CameraNearPlane", 1.0f);
        w.AddFloat("CameraFarPlane", 2000.0f);
        WriteTrack3D(w, TOKEN_POSITION, GEN_TCB, {{0, eye}, {last / 2, mirror}, {last, eye}});
        WriteTrack3D(w, TOKEN_TARGET, GEN_LINEAR,
                     {{0, towards(eye)}, {last / 2, towards(mirror)}, {last, towards(eye)}});
        WriteTrack3D(w, TOKEN_UP, GEN_LINEAR, {{0, c_VECTOR(0, 0, 1, 0)}});
    };
    return o;
}

s_GEN_OBJECT OmniLight(int id, const std::string& name, c_VECTOR pos, c_VECTOR colour,
                       const std::string& flare)
{
    s_GEN_OBJECT o = Object(2, id, name);
    o.keys = [=](c_SCRIPT_WRITER& w)
    {
        w.AddInt("type", 1);
        w.AddVector("ambient", colour);
        w.AddVector("position", pos);
        w.AddFloat("MultBase", 1.5f);
        if (!flare.empty())
        {
            w.AddString("FlareMatName", flare);
            w.AddFloat("FlareSize", 6.0f);
        }
    };
    return o;
}

s_GEN_OBJECT BoxMesh(int id, const std::string& name, float h, const std::string& material)
{
    s_GEN_OBJECT o = Object(1, id, name);
    o.keys = [=](c_SCRIPT_WRITER& w)
    { WriteGeometry(w, TOKEN_STATIC, {BoxSubmesh(c_VECTOR(0, 0, 0, 1), h, material)}, false); };
    return o;
}

s_GEN_OBJECT Particles(int id, const std::string& name, int count, const std::string& material,
                       c_VECTOR colour)
{
    s_GEN_OBJECT o = Object(6, id, name);
    o.keys = [=](c_SCRIPT_WRITER& w)
    {
        w.AddString("PSysMatName", material);
        w.AddInt("NumOfParts", count);
        w.AddFloat("PSize", 1.5f);
        w.AddFloat("LifeTime", 30.0f);
        w.AddFloat("LTVar", 10.0f);
        w.AddBool("Targeted", 1);
        w.AddFloat("Velocity", 0.8f);
        w.AddFloat("VVariance", 0.2f);
        w.AddFloat("VDX", 0.01f);
        w.AddFloat("DirVar", 0.3f);
        w.AddVector("BaseColor", colour);
        w.AddBool("ModAlpha", 1);
    };
    return o;
}

// The renderer dummy "Core" circling the scene's centre once a period: the attenuated-omni
// materials of the scenes' levels are lit by their distance to it.
s_GEN_OBJECT LightCore(int id, float period)
{
    // Core's id is 100 above its parent's, so a scene must keep both free: 7 and 107 in the
    // ambient scene, 4 and 104 in the outro.
    s_GEN_OBJECT orbit = Dummy(id, "CoreOrbit", false);
    orbit.controller = Spin(c_VECTOR(0, 0, 0, 1), period);
    // scene_levels.cpp writes this name as the materials' DummyName, so the two must agree. The
    // parent's turn carries Core round at radius 40.
    s_GEN_OBJECT core = Dummy(id + 100, "Core", true);
    core.controller = std::make_unique<s_GEN_CONTROLLER>();
    core.controller->position = {{0, c_VECTOR(40, 0, -5, 1)}};
    orbit.children.push_back(std::move(core));
    return orbit;
}

// A skinned box bound to two bones: the lower half follows bone 0, the upper half bone 1.
void SkinKeys(c_SCRIPT_WRITER& w, int bone0, int bone1, const std::string& material)
{
    const s_GEN_SUBMESH box = IndexedBox(c_VECTOR(0, 0, 0, 1), 5.0f, material);
    // Counts the skin in slot 0 and the block numbered 1 below, so it has to change with them.
    w.AddInt("NumOfModifiers", 2);
    WriteGeometry(w, TOKEN_STATIC, {box}, false);
    s_GEN_SKIN skin;
    skin.boneIDs = {bone0, bone1};
    skin.weights.emplace_back();
    for (const c_VECTOR& v : box.vertexes)
    {
        // Weights go in vertex by vertex, one per bone in the order of boneIDs, each pair adding
        // up to 1: z = -5 gives 1, 0 and z = 5 gives 0, 1.
        skin.weights[0].push_back(v.z < 0 ? 1.0f : 0.0f);
        skin.weights[0].push_back(v.z < 0 ? 0.0f : 1.0f);
    }
    WriteSkinModifier(w, 0, skin);
    w.EnterBlock(1);
    w.AddInt("ModifierID", 2);
    w.LeaveBlock();
}

// Morphed sampled geometry: a box growing from half-size 2 to 6 over frames at 10, 20, 30.
void MorphKeys(c_SCRIPT_WRITER& w, const std::string& material)
{
    w.AddBool("IsSampled", 1);
    w.EnterBlock(TOKEN_SAMPLED);
    w.AddInt("NumSampledFrames", 3);
    w.AddBool("IsMorphalble", 1);
    WriteGeometry(w, TOKEN_FIRST, {IndexedBox(c_VECTOR(0, 0, 0, 1), 2.0f, material)}, false);
    WriteGeometry(w, TOKEN_LAST, {IndexedBox(c_VECTOR(0, 0, 0, 1), 6.0f, material)}, false);
    // The half-sizes are 3, 4 and 5, between the first shape's 2 and the last one's 6.
    // NumSampledFrames must match this loop.
    for (int i = 0; i < 3; ++i)
        WriteGeometry(w, i, {IndexedBox(c_VECTOR(0, 0, 0, 1), 3.0f + (float)i, material)}, false);
    w.LeaveBlock();
}
} // namespace

// The position in this list is the shot's index for both OutroScene and WriteOutro in
// scene_levels.cpp. WriteOutro splits the entry at its first slash, so each needs the form
// folder/file.
const char* const OUTRO_SCENES[7] = {"lezak1/lez1.zvf", "lezak2/lez2.zvf", "lezak3/lez3.zvf",
                                     "lezak4/lez4.zvf", "dno/dno.zvf",     "pois/pois.zvf",
                                     "end/end.zvf"};

std::string MinimalScene()
{
    s_GEN_OBJECT root = Dummy(MIN_ROOT, "Scene Root", false);

    s_GEN_OBJECT camera = Object(3, MIN_CAMERA, "Camera01");
    camera.keys = [](c_SCRIPT_WRITER& w)
    {
        w.AddInt("TargetUID", MIN_TARGET);
        // The fixed position and FOV repeat the first key of their tracks below, so both agree at
        // time 0; change them in pairs.
        w.AddVector("CameraPos", c_VECTOR(0, -100, 40, 1));
        w.AddFloat("CameraFOV", PI / 2);
        WriteTrack3D(
            w, TOKEN_POSITION, GEN_LINEAR,
            {{0, c_VECTOR(0, -100, 40, 1)}, {50, c_VECTOR(100, 0, 40, 1)}, {100, c_VECTOR(0, -100, 40, 1)}});
        WriteTrack1D(w, TOKEN_ROLL, GEN_LINEAR, {{0, 0}, {100, 0.2f}});
        WriteTrack1D(w, TOKEN_FOV, GEN_TCB, {{0, PI / 2}, {100, PI / 3}});
        WriteTrack1D(w, TOKEN_NEAR, GEN_LINEAR, {{0, 1}});
        WriteTrack1D(w, TOKEN_FAR, GEN_LINEAR, {{0, 1000}});
    };
    root.children.push_back(std::move(camera));

    s_GEN_OBJECT target = Object(5, MIN_TARGET, "Camera01.Target");
    target.keys = [](c_SCRIPT_WRITER& w)
    {
        w.AddVector("BaseTPos", c_VECTOR(0, 0, 0, 1));
        WriteTrack3D(w, TOKEN_POSITION, GEN_TCB,
                     {{0, c_VECTOR(0, 0, 0, 1)}, {50, c_VECTOR(0, 0, 10, 1)}, {100, c_VECTOR(0, 0, 0, 1)}});
    };
    root.children.push_back(std::move(target));

    root.children.push_back(
        FreeCamera(MIN_FREE_CAMERA, "Camera02", c_VECTOR(60, -60, 30, 1), c_VECTOR(-60, 60, -30, 0), 100));

    s_GEN_OBJECT spot = Object(2, MIN_LIGHT, "Spot01");
    spot.keys = [](c_SCRIPT_WRITER& w)
    {
        w.AddInt("TargetUID", MIN_TARGET);
        w.AddInt("type", 2);
        // Fixed angle, ambient, position and MultBase equal their tracks' keys at time 0. The
        // angle runs from 60 to 90, on another scale than the camera's PI-based FOV.
        w.AddFloat("angle", 60.0f);
        w.AddVector("ambient", c_VECTOR(1, 0.5f, 0, 1));
        w.AddVector("position", c_VECTOR(0, 0, 80, 1));
        w.AddFloat("MultBase", 3.0f);
        w.AddBool("IsShadowEmiter", 1);
        w.AddInt("LShadowMapSize", 300);
        w.AddFloat("LShadowMapFPlane", 500.0f);
        w.AddFloat("LShadowMapNPlane", 2.0f);
        w.AddFloat("LShadowMapZBias", -2.0f);
        w.AddString("FlareMatName", "flare.mat");
        w.AddFloat("FlareSize", 8.0f);
        w.AddString("PrjBTex0", "spot.png");
        w.AddString("PrjATex0", "spot_a.png");
        w.AddFloat("PrjBAlpha", 0.75f);
        w.AddBool("PrjLightOriented", 1);
        w.AddFloat("PrjNearPlane", 1.0f);
        w.AddFloat("PrjFarPlane", 400.0f);
        w.AddInt("PrjBlendMode", 2);
        WriteTrack3D(w, TOKEN_AMBIENT, GEN_LINEAR,
                     {{0, c_VECTOR(1, 0.5f, 0, 1)}, {100, c_VECTOR(0, 0.5f, 1, 1)}});
        WriteTrack1D(w, TOKEN_ANGLE, GEN_LINEAR, {{0, 60}, {100, 90}});
        WriteTrack1D(w, TOKEN_MULTBASE, GEN_LINEAR, {{0, 3}, {100, 1}});
        WriteTrack3D(
            w, TOKEN_POSITION, GEN_TCB,
            {{0, c_VECTOR(0, 0, 80, 1)}, {50, c_VECTOR(20, 0, 80, 1)}, {100, c_VECTOR(0, 0, 80, 1)}});
        // A direction again: at time 0 it leads from (0, 0, 80) to the origin, and it still points
        // straight down when the light is at x = 20.
        WriteTrack3D(w, TOKEN_TARGET, GEN_LINEAR, {{0, c_VECTOR(0, 0, -80, 0)}});
    };
    root.children.push_back(std::move(spot));

    s_GEN_OBJECT box = BoxMesh(MIN_BOX, "Box01", 10.0f, "box.mat");
    box.controller = std::make_unique<s_GEN_CONTROLLER>();
    box.controller->position = {
        {0, c_VECTOR(-30, 0, 0, 1)}, {50, c_VECTOR(30, 0, 0, 1)}, {100, c_VECTOR(-30, 0, 0, 1)}};
    // Two full turns in 100. Position and scale also return to their first keys at 100, so the
    // motion closes.
    box.controller->rotation = {{0, 0, 0, 1, 0}, {100, 0, 0, 1, 4 * PI}};
    box.controller->scale = {
        {0, c_VECTOR(1, 1, 1, 1)}, {50, c_VECTOR(2, 1, 1, 1)}, {100, c_VECTOR(1, 1, 1, 1)}};
    box.controller->scaleAxis = {{0, 1, 0, 0, 0.3f}};
    box.controller->offsets = true;
    box.controller->offPos = c_VECTOR(0, 0, 5, 0);
    root.children.push_back(std::move(box));

    s_GEN_OBJECT skin = Object(1, MIN_SKIN, "Skin01");
    skin.keys = [](c_SCRIPT_WRITER& w) { SkinKeys(w, MIN_BONE0, MIN_BONE1, "skin.mat"); };
    root.children.push_back(std::move(skin));

    s_GEN_OBJECT bone0 = Dummy(MIN_BONE0, "Bone01", true);
    s_GEN_OBJECT bone1 = Dummy(MIN_BONE1, "Bone02", false);
    bone1.controller = std::make_unique<s_GEN_CONTROLLER>();
    bone1.controller->position = {
        {0, c_VECTOR(0, 0, 0, 1)}, {50, c_VECTOR(0, 0, 8, 1)}, {100, c_VECTOR(0, 0, 0, 1)}};
    bone1.controller->inter = GEN_LINEAR;
    // Bone02 must be attached before its parent is moved into the root. As a child it follows
    // Bone01, while its own track lifts the upper half of Skin01 by 8 at time 50.
    bone0.children.push_back(std::move(bone1));
    root.children.push_back(std::move(bone0));

    s_GEN_OBJECT morph = Object(1, MIN_MORPH, "Morph01");
    morph.keys = [](c_SCRIPT_WRITER& w) { MorphKeys(w, "morph.mat"); };
    root.children.push_back(std::move(morph));

    s_GEN_OBJECT sparks = Particles(MIN_PARTICLES, "Sparks", 64, "spark.mat", c_VECTOR(1, 0.8f, 0.3f, 1));
    sparks.controller = Spin(c_VECTOR(0, 30, 0, 1), 100);
    root.children.push_back(std::move(sparks));

    s_GEN_OBJECT helper = Object(0, MIN_PLACEHOLDER, "Helper01");
    helper.controller = Spin(c_VECTOR(0, 0, 20, 1), 50);
    root.children.push_back(std::move(helper));

    root.children.push_back(
        OmniLight(MIN_OMNI, "Omni01", c_VECTOR(0, -40, 60, 1), c_VECTOR(0.8f, 0.8f, 1, 1), ""));
    return SceneBytes(0.0f, 100.0f, root);
}

std::string AmbientScene()
{
    // A slow swing round a ring of turning boxes under two lights, with drifting sparks: 20 s at
    // 33 frames per second of scene time.
    const float last = 660.0f;
    s_GEN_OBJECT root = Dummy(1, "Ambient Root", false);
    root.children.push_back(
        SweepingCamera(2, "Camera01", c_VECTOR(100, -175, 85, 1), c_VECTOR(0, 0, -20, 1), last));
    s_GEN_OBJECT ring = Dummy(3, "Ring", false);
    ring.controller = Spin(c_VECTOR(0, 0, 0, 1), last);
    for (int i = 0; i < 8; ++i)
    {
        // Places box i on a circle of radius 90: i = 2 gives PI / 2 and the point (0, 90). The
        // parent ring's slow turn carries the boxes round.
        const float a = 2 * PI * (float)i / 8;
        // Ids 10 to 17 stay clear of the fixed ids 1 to 7 and of Core's 107. WriteAmbient writes
        // the two panel materials.
        s_GEN_OBJECT box =
            BoxMesh(10 + i, "Box" + std::to_string(i), 8.0f, i % 2 ? "panel_a.mat" : "panel_b.mat");
        box.controller = Spin(c_VECTOR(90 * std::cos(a), 90 * std::sin(a), 0, 1), last / 4, 1);
        ring.children.push_back(std::move(box));
    }
    root.children.push_back(std::move(ring));
    root.children.push_back(
        OmniLight(4, "Omni01", c_VECTOR(0, 0, 120, 1), c_VECTOR(0.6f, 0.7f, 1, 1), "flare.mat"));
    root.children.push_back(
        OmniLight(5, "Omni02", c_VECTOR(0, -150, -40, 1), c_VECTOR(1, 0.6f, 0.3f, 1), ""));
    s_GEN_OBJECT sparks = Particles(6, "Dust", 128, "dust.mat", c_VECTOR(0.7f, 0.8f, 1, 0.6f));
    root.children.push_back(std::move(sparks));
    root.children.push_back(LightCore(7, last / 2));
    return SceneBytes(0.0f, last, root);
}

std::string OutroScene(int index)
{
    // Seven short shots of 3 s at 33 frames per second: a camera sweeping past a column of
    // boxes whose count, colour and spin change from shot to shot.
    const float last = 99.0f;
    // Dividing by 7 keeps hue below 1: the light's colour goes from (1, 0.5, 0) in shot 0 towards
    // blue in shot 6.
    const float hue = (float)index / 7.0f;
    s_GEN_OBJECT root = Dummy(1, "Outro Root", false);
    root.children.push_back(SweepingCamera(2, "Camera01", c_VECTOR(60.0f + 10 * (float)index, -130, 25, 1),
                                           c_VECTOR(0, 0, -10, 1), last));
    const int boxes = 3 + index;
    for (int i = 0; i < boxes; ++i)
    {
        s_GEN_OBJECT box = BoxMesh(10 + i, "Column" + std::to_string(i), 6.0f, "outro.mat");
        // Box i sits at z = -40 + 16 * i, so the 9 boxes of shot 6 reach z = 88. Turns cycle
        // through 1, 2 and 3: shot 1 starts 2, 3, 1, 2.
        box.controller = Spin(c_VECTOR(0, 0, -40.0f + 16.0f * (float)i, 1), last, 1 + (i + index) % 3);
        root.children.push_back(std::move(box));
    }
    root.children.push_back(
        OmniLight(3, "Omni01", c_VECTOR(0, -60, 80, 1), c_VECTOR(1 - hue, 0.5f, hue, 1), "flare.mat"));
    root.children.push_back(LightCore(4, last));
    return SceneBytes(0.0f, last, root);
}

std::string BigScene(int objects, int vertexes)
{
    // Half the objects are meshes, the rest dummies (bones and groups). Meshes share the vertexes
    // in whole triangles; every fifth one is skinned over two dummies.
    const int meshes = objects / 2;
    // Rounded down to whole triangles: 100 objects and 10000 vertexes give 50 meshes of 198
    // vertexes, 9900 in all. `objects` must be at least 3, since this division needs a mesh and
    // the bone lookup below needs a dummy.
    const int perMesh = (vertexes / meshes) / 3 * 3;
    s_GEN_OBJECT root = Dummy(1, "Big Root", false);
    int id = 2;
    std::vector<int> bones;
    // The root takes one of the objects, so 100 leave 49 dummies; the camera comes on top.
    for (int d = 0; d < objects - 1 - meshes; ++d)
    {
        s_GEN_OBJECT dummy = Dummy(id, "Dummy" + std::to_string(d), false);
        dummy.controller = Spin(c_VECTOR((float)d, 0, 0, 1), 100);
        bones.push_back(id++);
        root.children.push_back(std::move(dummy));
    }
    for (int m = 0; m < meshes; ++m)
    {
        s_GEN_OBJECT mesh = Object(1, id++, "Mesh" + std::to_string(m));
        // A strip of triangles whose shared corners repeat, so welding has work to do.
        s_GEN_SUBMESH s;
        s.material = "big.mat";
        for (int v = 0; v < perMesh; ++v)
        {
            // Triangle t of mesh m has corners (t, m), (t + 1, m) and (t, m + 1). Vertex 4 and
            // vertex 6 both land on (2, m), with equal mappings.
            const int tri = v / 3, corner = v % 3;
            const float x = (float)(tri + (corner == 1)), y = (float)(corner == 2) + (float)m;
            s.vertexes.push_back(c_VECTOR(x, y, 0, 1));
            s.mappings.push_back(c_VECTOR(x * 0.1f, y * 0.1f, 0, 1));
        }
        const bool skinned = m % 5 == 0 && bones.size() >= 2;
        const int b0 = bones[(size_t)m % bones.size()], b1 = bones[(size_t)(m + 1) % bones.size()];
        // The callback keeps its own copy of `s`, which goes out of scope before SceneBytes gets
        // the tree.
        mesh.keys = [=](c_SCRIPT_WRITER& w)
        {
            if (!skinned)
            {
                WriteGeometry(w, TOKEN_STATIC, {s}, false);
                return;
            }
            w.AddInt("NumOfModifiers", 1);
            WriteGeometry(w, TOKEN_STATIC, {s}, false);
            s_GEN_SKIN skin;
            skin.boneIDs = {b0, b1};
            skin.weights.emplace_back();
            for (size_t v = 0; v < s.vertexes.size(); ++v)
            {
                // The blend repeats every 7 vertexes in sixths: vertex 3 gives 0.5 and 0.5, vertex
                // 6 gives 1 and 0. Each pair adds up to 1.
                const float a = (float)(v % 7) / 6.0f;
                skin.weights[0].push_back(a);
                skin.weights[0].push_back(1 - a);
            }
            WriteSkinModifier(w, 0, skin);
        };
        root.children.push_back(std::move(mesh));
    }
    // `id` is now the first unused one. With x = 0 the eye is its own mirror image, so this camera
    // stands still.
    root.children.push_back(
        FreeCamera(id, "Camera01", c_VECTOR(0, -100, 50, 1), c_VECTOR(0, 100, -50, 0), 100));
    return SceneBytes(0.0f, 100.0f, root);
}

// BigScene is not among these. scene_gen joins the relative paths to its folder and creates the
// subfolders.
std::vector<s_SCENE_FILE> SampleScenes()
{
    std::vector<s_SCENE_FILE> files;
    files.push_back({"minimal/minimal.framer", MinimalScene()});
    files.push_back({"ambient/ambient.zvf.framer", AmbientScene()});
    for (int i = 0; i < 7; ++i)
        files.push_back({std::string(OUTRO_SCENES[i]) + ".framer", OutroScene(i)});
    return files;
}
