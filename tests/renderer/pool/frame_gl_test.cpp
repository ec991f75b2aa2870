// The render engine's frame on Mesa: a lit mesh against the same mesh lit by plain GL, shadows of
// a spot emitter (aimed aside and straight down) and of an omni emitter falling where the
// geometry puts them, a projector's colour in every blend mode, the clamped shadow buffer, and
// every stage leaving the GL state it found.
#include "scene_fixture.h"

#include <GL/glu.h>

#include <cmath>

namespace
{
void ExpectColour(const Rgb& expected, const Rgb& actual, float tolerance, const std::string& what)
{
    EXPECT_NEAR(expected.r, actual.r, tolerance) << what;
    EXPECT_NEAR(expected.g, actual.g, tolerance) << what;
    EXPECT_NEAR(expected.b, actual.b, tolerance) << what;
}

float Brightness(const Rgb& c)
{
    return c.r + c.g + c.b;
}

c_SHADOW_EMITER* Emitter(c_RENDER_ENGINE* engine, int type, c_VECTOR position, c_VECTOR aim)
{
    c_SHADOW_EMITER* e = engine->AllocShadowEmiter();
    e->Type = type;
    e->SizeCode = 3;
    e->Position = position;
    e->Direction = aim;
    e->Angle = 90.0f;
    // The stored ranges are depths of the emitter's projection in 8 bits: a near plane close to the
    // scene keeps them apart (the omni type always uses 1).
    e->Near = type == SH_TYPE_SPOT ? 4.0f : 1.0f;
    e->Far = 30.0f;
    e->ZBias = 0.01f;
    e->UpdateFlag = 1;
    engine->SpawnShadowEmiter(e);
    return e;
}
} // namespace

// The engine's lit grid against the same triangles lit by GL directly with the same light and
// material, region by region.
TEST_F(SceneTest, LitMeshMatchesPlainGlLightingRegionByRegion)
{
    const unsigned red = Phong("red", c_VECTOR(1.0f, 0.25f, 0.25f, 1));
    c_ENTITY* ground = Ground(red, 8.0f);
    Omni(c_VECTOR(2, 1, 6, 1));
    TopCamera(20.0f);
    Frame();
    Screenshot("lit_mesh.png");
    std::vector<Rgb> engineRegions;
    for (int ry = 0; ry < 4; ++ry)
        for (int rx = 0; rx < 4; ++rx)
            engineRegions.push_back(Mean(rx * 64 + 8, ry * 64 + 8, 48, 48));

    // The reference: immediate-mode triangles, GL_LIGHT0 at the same place, the same material.
    c_GLDRIVER::RestoreBaseState();
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glMatrixMode(GL_PROJECTION);
    glLoadMatrixf(engine->Camera.Projection.m);
    glMatrixMode(GL_MODELVIEW);
    glLoadMatrixf(engine->Camera.View.m);
    const GLfloat position[4] = {2, 1, 6, 1}, white[4] = {1, 1, 1, 1}, black[4] = {0, 0, 0, 1},
                  diffuse[4] = {1.0f, 0.25f, 0.25f, 1}, ambient[4] = {0.33f, 0.33f, 0.33f, 1};
    glLightfv(GL_LIGHT0, GL_POSITION, position);
    glLightfv(GL_LIGHT0, GL_DIFFUSE, white);
    glLightfv(GL_LIGHT0, GL_AMBIENT, black);
    glLightfv(GL_LIGHT0, GL_SPECULAR, black);
    glLightModelfv(GL_LIGHT_MODEL_AMBIENT, ambient);
    glLightModeli(GL_LIGHT_MODEL_LOCAL_VIEWER, 1);
    glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT, black);
    glMaterialfv(GL_FRONT_AND_BACK, GL_DIFFUSE, diffuse);
    glMaterialfv(GL_FRONT_AND_BACK, GL_SPECULAR, black);
    glEnable(GL_LIGHTING);
    glEnable(GL_LIGHT0);
    const c_MESH* mesh = ground->Mesh;
    glBegin(GL_TRIANGLES);
    for (int i = 0; i < mesh->NumOfFaces; ++i)
    {
        const float* v = mesh->VertexesTab + 4 * mesh->FacesTab[i];
        glNormal3f(0, 0, 1);
        glVertex3f(v[0], v[1], v[2]);
    }
    glEnd();
    glFinish();
    Screenshot("lit_mesh_reference.png");
    for (int ry = 0, k = 0; ry < 4; ++ry)
        for (int rx = 0; rx < 4; ++rx, ++k)
            ExpectColour(Mean(rx * 64 + 8, ry * 64 + 8, 48, 48), engineRegions[k], 3.0f,
                         "region " + std::to_string(rx) + "," + std::to_string(ry));
    // The light lies over (2, 1): that region is brighter than the far corner, and red dominates.
    const Rgb near = engineRegions[2 * 4 + 2], far = engineRegions[0];
    EXPECT_GT(near.r, far.r + 20);
    EXPECT_GT(near.r, 2 * near.g);
}

TEST_F(SceneTest, SpotShadowFallsWhereTheBoxHidesTheLight)
{
    const unsigned white = Phong("white", c_VECTOR(1, 1, 1, 1));
    Ground(white, 8.0f);
    Box(white, c_VECTOR(-0.5f, -0.5f, 1.5f, 1), c_VECTOR(0.5f, 0.5f, 2.5f, 1));
    Omni(c_VECTOR(-5, 0, 10, 1));
    TopCamera(20.0f);
    Frame();
    const c_VECTOR shadowed(1.5f, 0, 0, 1), beside(1.5f, 1.6f, 0, 1), behind(-2.0f, 0, 0, 1);
    const Rgb lit[3] = {ColourAt(shadowed), ColourAt(beside), ColourAt(behind)};

    Emitter(engine.get(), SH_TYPE_SPOT, c_VECTOR(-5, 0, 10, 1), c_VECTOR(0, 0, 0, 1));
    Frame(1016);
    Screenshot("spot_shadow.png");
    const Rgb inShadow = ColourAt(shadowed);
    EXPECT_NEAR(0.5f, Brightness(inShadow) / Brightness(lit[0]), 0.05f) << "halved under the box";
    ExpectColour(lit[1], ColourAt(beside), 3.0f, "lit beside the shadow");
    ExpectColour(lit[2], ColourAt(behind), 3.0f, "lit on the light's side");
}

TEST_F(SceneTest, SpotAimedStraightDownCastsARing)
{
    const unsigned white = Phong("white", c_VECTOR(1, 1, 1, 1));
    Ground(white, 8.0f);
    Box(white, c_VECTOR(-0.5f, -0.5f, 5.0f, 1), c_VECTOR(0.5f, 0.5f, 5.2f, 1));
    Omni(c_VECTOR(0, 0, 10, 1));
    TopCamera(20.0f);
    Frame();
    const c_VECTOR ring(0.85f, 0, 0, 1), outside(1.6f, 0, 0, 1);
    const Rgb litRing = ColourAt(ring, 1), litOutside = ColourAt(outside, 1);
    Emitter(engine.get(), SH_TYPE_SPOT, c_VECTOR(0, 0, 10, 1), c_VECTOR(0, 0, 0, 1));
    Frame(1016);
    Screenshot("spot_straight_down.png");
    EXPECT_NEAR(0.5f, Brightness(ColourAt(ring, 1)) / Brightness(litRing), 0.05f);
    ExpectColour(litOutside, ColourAt(outside, 1), 3.0f, "outside the shadow");
}

TEST_F(SceneTest, OmniShadowFallsAroundThePlateBelowIt)
{
    const unsigned white = Phong("white", c_VECTOR(1, 1, 1, 1));
    Ground(white, 8.0f);
    Box(white, c_VECTOR(-0.5f, -0.5f, 3.0f, 1), c_VECTOR(0.5f, 0.5f, 3.2f, 1));
    Omni(c_VECTOR(0, 0, 6, 1));
    TopCamera(20.0f);
    Frame();
    const c_VECTOR ring(0.85f, 0.0f, 0, 1), ringY(0.0f, -0.85f, 0, 1), outside(1.8f, 0, 0, 1),
        farAway(6.5f, 6.5f, 0, 1);
    const Rgb lit[4] = {ColourAt(ring, 1), ColourAt(ringY, 1), ColourAt(outside, 1), ColourAt(farAway, 1)};
    Emitter(engine.get(), SH_TYPE_OMNI, c_VECTOR(0, 0, 6, 1), c_VECTOR(0, 0, 0, 1));
    Frame(1016);
    Screenshot("omni_shadow.png");
    EXPECT_NEAR(0.5f, Brightness(ColourAt(ring, 1)) / Brightness(lit[0]), 0.05f);
    EXPECT_NEAR(0.5f, Brightness(ColourAt(ringY, 1)) / Brightness(lit[1]), 0.05f);
    ExpectColour(lit[2], ColourAt(outside, 1), 3.0f, "outside the shadow");
    ExpectColour(lit[3], ColourAt(farAway, 1), 3.0f, "seen by a side face of the cube");
}

TEST_F(SceneTest, ShadowBufferLargerThanTheWindowIsClamped)
{
    const unsigned white = Phong("white", c_VECTOR(1, 1, 1, 1));
    Ground(white, 8.0f);
    c_SHADOW_EMITER* e = Emitter(engine.get(), SH_TYPE_SPOT, c_VECTOR(0, 0, 10, 1), c_VECTOR(0, 0, 0, 1));
    e->SizeCode = 5;
    TopCamera(20.0f);
    Frame();
    Frame(1016);
    EXPECT_EQ(1, log.CountContaining("HW_LIMITATION::Shadow buffer of [1024] texels does not fit the window "
                                     "[256x256], using [256] !"));
}

TEST_F(SceneTest, ProjectorColoursByBlendMode)
{
    const unsigned grey = Phong("grey", c_VECTOR(0, 0, 0, 1), c_VECTOR(0.4f, 0.4f, 0.4f, 1));
    Ground(grey, 4.0f);                                              // inside the frustum
    Box(grey, c_VECTOR(5, 5, -0.1f, 1), c_VECTOR(7.5f, 7.5f, 0, 1)); // a tile wholly outside it
    TopCamera(20.0f);
    std::vector<unsigned int> texels(8 * 8, 0xFFFF8000u); // orange
    char picture[ZV_NAME_SIZE];
    ASSERT_NE(0, zvOstrelMakeMemName(texels.data(), 8, 8, 4, picture, sizeof picture));
    c_PROJECTOR* p = engine->AllocProjector();
    p->Type = PR_TYPE_SPOT;
    p->Position = c_VECTOR(0, 0, 10, 1);
    p->Direction = c_VECTOR(0, 0, 0, 1);
    p->Angle = 40.0f;
    p->Near = 1.0f;
    p->Far = 30.0f;
    p->AlphaFactor = 0.5f;
    zvCopyName(p->BaseNames[0], picture, ZV_NAME_SIZE);
    p->UpdateFlag = 1;
    engine->SpawnProjector(p);
    struct Case
    {
        int mode;
        Rgb centre;
    } cases[] = {
        {1, {0.7f * 255, 0.45f * 255, 0.2f * 255}},
        {2, {0.5f * 255, 0.45f * 255, 0.4f * 255}},
        {3, {0.7f * 255, 0.45f * 255, 0.2f * 255}}, // not implemented: drawn as mode 1
        {4, {0.4f * 255, 0.2f * 255, 0}},
        {7, {255, 0.5f * 255, 0}}, // the base state's blend function (one, zero)
    };
    const Rgb ground{0.4f * 255, 0.4f * 255, 0.4f * 255};
    for (const Case& c : cases)
    {
        p->BlendMode = c.mode;
        Frame();
        Screenshot("projector_mode_" + std::to_string(c.mode) + ".png");
        ExpectColour(c.centre, ColourAt(c_VECTOR(0, 0, 0, 1)), 4.0f, "mode " + std::to_string(c.mode));
        ExpectColour(ground, ColourAt(c_VECTOR(6.2f, 6.2f, 0, 1)), 2.0f, "outside the frustum");
    }
    EXPECT_EQ(1,
              log.CountContaining("WARNING::Projector blend mode 3 is not implemented, drawn as mode 1 !"));
    engine->FreeProjector(p);
}

// Each stage run alone from the base state with the camera's view leaves that state behind.
TEST_F(SceneTest, EveryStageLeavesTheStateItFound)
{
    const unsigned white = Phong("white", c_VECTOR(1, 1, 1, 1));
    const unsigned glass = Phong("glass", c_VECTOR(0.5f, 0.5f, 1, 0.5f));
    Ground(white, 8.0f);
    Box(white, c_VECTOR(-0.5f, -0.5f, 3, 1), c_VECTOR(0.5f, 0.5f, 3.2f, 1));
    c_ENTITY* see = Box(glass, c_VECTOR(2, 2, 0, 1), c_VECTOR(3, 3, 1, 1));
    see->AlphaFactor = 0.5f;
    Omni(c_VECTOR(0, 0, 6, 1));
    Emitter(engine.get(), SH_TYPE_SPOT, c_VECTOR(-3, 0, 10, 1), c_VECTOR(0, 0, 0, 1));
    Emitter(engine.get(), SH_TYPE_OMNI, c_VECTOR(0, 0, 6, 1), c_VECTOR(0, 0, 0, 1));
    std::vector<unsigned int> texels(8 * 8, 0xFFFFFFFFu);
    char picture[ZV_NAME_SIZE];
    ASSERT_NE(0, zvOstrelMakeMemName(texels.data(), 8, 8, 4, picture, sizeof picture));
    c_PROJECTOR* projector = engine->AllocProjector();
    projector->Type = PR_TYPE_SPOT;
    projector->Position = c_VECTOR(0, 0, 10, 1);
    projector->Angle = 30.0f;
    projector->BlendMode = 4;
    zvCopyName(projector->BaseNames[0], picture, ZV_NAME_SIZE);
    projector->UpdateFlag = 1;
    engine->SpawnProjector(projector);
    TopCamera(20.0f);
    Frame();

    // The neutral state between stages: the driver's base state with the depth test and the
    // blending function every pass leaves.
    auto fromBase = [&]
    {
        c_GLDRIVER::RestoreBaseState();
        driver->ApplyViewport();
        engine->ApplyCurrentView();
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LEQUAL);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        return zvgl::CaptureState();
    };
    struct Stage
    {
        int stage;
        const char* name;
        std::function<void()> run;
    } stages[] = {
        {RENDER_STAGE_SOLID, "solid", [&] { engine->RenderPool->DrawStage(); }},
        {RENDER_STAGE_SHADOW_APPLY, "shadow apply", [&] { engine->ApplyShadows(); }},
        {RENDER_STAGE_PROJECTORS, "projectors", [&] { engine->ApplyProjectors(); }},
        {RENDER_STAGE_BLENDED, "blended", [&] { engine->RenderPool->DrawStage(); }},
    };
    for (const Stage& s : stages)
    {
        const zvgl::GlState before = fromBase();
        engine->RenderStage = s.stage;
        s.run();
        EXPECT_EQ(std::vector<std::string>{}, zvgl::StateDifferences(before, zvgl::CaptureState())) << s.name;
    }
    // Stage 3 draws other views: all but the view matrices must come back.
    zvgl::GlState before = fromBase();
    engine->RenderStage = RENDER_STAGE_SHADOW_BUFFERS;
    engine->RenderShadowBuffers();
    zvgl::GlState after = zvgl::CaptureState();
    before.erase("modelview");
    before.erase("projection");
    EXPECT_EQ(std::vector<std::string>{}, zvgl::StateDifferences(before, after)) << "shadow buffers";
    engine->FreeProjector(projector);
}

// GLU is the oracle of the two builders: the same parameters give the same matrices.
TEST_F(SceneTest, BuildersMatchGlu)
{
    struct Case
    {
        float fov, aspect, near, far;
        float eye[3], target[3], up[3];
    } cases[] = {
        {45, 1, 1, 1024, {0, 0, 0}, {1, 0, 0}, {0, 0, 1}},
        {90, 1.333f, 0.5f, 100, {3, -2, 7}, {0, 0, 0}, {0, 0, 1}},
        {30, 0.75f, 2, 50, {-1, 4, 2}, {5, 1, -3}, {0, 1, 0}},
        {170, 2, 0.1f, 10, {0, 0, 10}, {0, 0, 0}, {0, 1, 0}},
    };
    for (const Case& c : cases)
    {
        c_MATRIX mine;
        GLfloat glu[16];
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        gluPerspective(c.fov, c.aspect, c.near, c.far);
        glGetFloatv(GL_PROJECTION_MATRIX, glu);
        MakePerspectiveMatrix(&mine, c.fov, c.aspect, c.near, c.far);
        for (int i = 0; i < 16; ++i)
            EXPECT_NEAR(glu[i], mine.m[i], 1e-4f * (1.0f + std::fabs(glu[i])))
                << "perspective " << c.fov << " " << i;
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        gluLookAt(c.eye[0], c.eye[1], c.eye[2], c.target[0], c.target[1], c.target[2], c.up[0], c.up[1],
                  c.up[2]);
        glGetFloatv(GL_MODELVIEW_MATRIX, glu);
        MakeLookAtMatrix(&mine, c.eye[0], c.eye[1], c.eye[2], c.target[0], c.target[1], c.target[2], c.up[0],
                         c.up[1], c.up[2]);
        for (int i = 0; i < 16; ++i)
            EXPECT_NEAR(glu[i], mine.m[i], 1e-4f * (1.0f + std::fabs(glu[i])))
                << "look-at " << c.fov << " " << i;
    }
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
}

// The shadow pass draws into the frame buffer first: the frame must not show its white where
// nothing else is drawn, nor keep its depth for the scene.
TEST_F(SceneTest, ShadowPassLeavesNeitherColourNorDepthToTheFrame)
{
    const unsigned white = Phong("white", c_VECTOR(1, 1, 1, 1));
    const unsigned glass = Phong("glass", c_VECTOR(1, 1, 1, 1), c_VECTOR(0, 0, 0, 1));
    Box(white, c_VECTOR(-0.5f, -0.5f, 3, 1), c_VECTOR(0.5f, 0.5f, 3.2f, 1));
    c_ENTITY* blended = Ground(glass, 8.0f, 0.0f, 4);
    blended->AlphaFactor = 0.5f;
    Omni(c_VECTOR(0, 0, 10, 1));
    c_SHADOW_EMITER* e = Emitter(engine.get(), SH_TYPE_OMNI, c_VECTOR(0, 0, 6, 1), c_VECTOR(0, 0, 0, 1));
    e->Near = 5.0f;
    TopCamera(20.0f);
    glClearColor(0, 0, 0, 0);
    Frame();
    Frame(1016);
    Screenshot("after_shadow_pass.png");
    // Outside the ground nothing is drawn: black, not the shadow pass's white.
    const Rgb corner = Mean(0, 0, 4, 4);
    EXPECT_LT(Brightness(corner), 3.0f);
    // The blended ground is drawn everywhere (no stale depth from the casters' views hides it).
    EXPECT_GT(Brightness(ColourAt(c_VECTOR(5, -5, 0, 1))), 30.0f);
    EXPECT_EQ(1, log.CountContaining("WARNING::Near shadow emiter plane is ignored for omni lights !"))
        << "once per emitter, not per face and frame";
}

namespace
{
c_PROJECTOR* OrangeProjector(c_RENDER_ENGINE* engine, c_VECTOR position, float far, int rangeAttenuated)
{
    static std::vector<unsigned int> texels(8 * 8, 0xFFFF8000u);
    c_PROJECTOR* p = engine->AllocProjector();
    p->Type = PR_TYPE_SPOT;
    p->Position = position;
    p->Direction = c_VECTOR(position.x, position.y, position.z - 10, 1);
    p->Angle = 40.0f;
    p->Near = 1.0f;
    p->Far = far;
    p->BlendMode = 1;
    p->RangeAttenuated = rangeAttenuated;
    EXPECT_NE(0, zvOstrelMakeMemName(texels.data(), 8, 8, 4, p->BaseNames[0], ZV_NAME_SIZE));
    p->UpdateFlag = 1;
    engine->SpawnProjector(p);
    return p;
}
} // namespace

// A box reaching above a projector aimed down: its top lies behind the projector and keeps its
// colour (the projective mapping would mirror the picture onto it).
TEST_F(SceneTest, ProjectorDoesNotReachBehindItself)
{
    const unsigned grey = Phong("grey", c_VECTOR(0, 0, 0, 1), c_VECTOR(0.4f, 0.4f, 0.4f, 1));
    Ground(grey, 8.0f);
    Box(grey, c_VECTOR(-0.8f, -0.8f, 0, 1), c_VECTOR(0.8f, 0.8f, 8, 1));
    TopCamera(20.0f);
    c_PROJECTOR* p = OrangeProjector(engine.get(), c_VECTOR(0, 0, 5, 1), 30.0f, 0);
    Frame();
    Screenshot("projector_behind.png");
    ExpectColour({102, 102, 102}, ColourAt(c_VECTOR(0, 0, 8, 1)), 2.0f, "the box top behind the projector");
    ExpectColour({255, 128, 0}, ColourAt(c_VECTOR(2.5f, 0, 0, 1)), 4.0f, "the ground before it");
    engine->FreeProjector(p);
}

// The range-attenuated projection divides by 1 - (z - Position.z) / Far: it ends before the plane
// where that reaches zero instead of flipping the picture above it.
TEST_F(SceneTest, RangeAttenuatedProjectionStopsAtItsFarPlane)
{
    const unsigned grey = Phong("grey", c_VECTOR(0, 0, 0, 1), c_VECTOR(0.4f, 0.4f, 0.4f, 1));
    Ground(grey, 8.0f);
    Box(grey, c_VECTOR(1, 1, 3.5f, 1), c_VECTOR(2, 2, 4, 1)); // top at z = 4, beyond -2 + 5
    TopCamera(20.0f);
    c_PROJECTOR* p = OrangeProjector(engine.get(), c_VECTOR(0, 0, -2, 1), 5.0f, 1);
    Frame();
    Screenshot("projector_range_attenuated.png");
    ExpectColour({255, 128, 0}, ColourAt(c_VECTOR(0, 0, 0, 1)), 4.0f, "the ground");
    ExpectColour({102, 102, 102}, ColourAt(c_VECTOR(1.5f, 1.5f, 4, 1)), 2.0f, "beyond Position.z + Far");
    engine->FreeProjector(p);
}

// An unlit Phong material draws its diffuse colour and alpha through the pool: the colour set by
// its pass stands for every entity drawn under that pass (not the white of an unused colour
// array), with and without the mesh's colour table in use.
TEST_F(SceneTest, UnlitPhongDrawsItsDiffuseColourThroughThePool)
{
    auto unlit = [&](const std::string& name, int useCTable)
    {
        c_SCRIPT_WRITER w;
        w.AddInt("TypeID", 1);
        w.AddBool("LightAffected", 0);
        w.AddBool("UseCTable", useCTable);
        w.AddVector("diffuse", c_VECTOR(0.2f, 0.6f, 1.0f, 1));
        const std::string path = dir.File(name + ".mat");
        w.WriteText(path);
        materials.push_back(engine->LoadMaterial(path.c_str(), 0));
        return materials.back();
    };
    const unsigned table = unlit("unlit_table", 1), plain = unlit("unlit_plain", 0);
    // Two tiles of one material and factor: one pass, two entities.
    Ground(table, 1.0f, 0.0f, 2)->Matrix.m[12] = -3.0f;
    Ground(table, 1.0f, 0.0f, 2);
    Ground(plain, 1.0f, 0.0f, 2)->Matrix.m[12] = 3.0f;
    c_ENTITY* half = Ground(table, 1.0f, 0.0f, 2);
    half->Matrix.m[13] = -3.0f;
    half->AlphaFactor = 0.5f;
    for (c_ENTITY* e : entities)
        e->UpdateFlag = 1;
    TopCamera(20.0f);
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT);
    Frame();
    Screenshot("unlit_phong_pool.png");
    const Rgb diffuse{0.2f * 255, 0.6f * 255, 255};
    ExpectColour(diffuse, ColourAt(c_VECTOR(-3, 0, 0, 1)), 2.0f, "first entity of the pass");
    ExpectColour(diffuse, ColourAt(c_VECTOR(0, 0, 0, 1)), 2.0f, "second entity of the pass");
    ExpectColour(diffuse, ColourAt(c_VECTOR(3, 0, 0, 1)), 2.0f, "without the colour table");
    ExpectColour({0.1f * 255, 0.3f * 255, 0.5f * 255}, ColourAt(c_VECTOR(0, -3, 0, 1)), 2.0f,
                 "half over black");
}

// The textured types cast spot shadows through their own shadow pass (the range value stored
// unblended), with and without the alpha map that cuts holes.
TEST_F(SceneTest, TexturedCasterShadowsLikeAPhongOne)
{
    static const std::vector<unsigned int> texels(8 * 8, 0xFFFFFFFFu);
    static const std::vector<unsigned char> mask(8 * 8, 255);
    char picture[ZV_NAME_SIZE], alpha[ZV_NAME_SIZE];
    ASSERT_NE(0, zvOstrelMakeMemName(texels.data(), 8, 8, 4, picture, sizeof picture));
    ASSERT_NE(0, zvOstrelMakeMemName(mask.data(), 8, 8, 1, alpha, sizeof alpha));
    auto simple = [&](const std::string& name, const char* alphaMap)
    {
        c_SCRIPT_WRITER w;
        w.AddInt("TypeID", 2);
        w.AddString("BaseMap", picture);
        if (alphaMap)
            w.AddString("BaseMapAlpha", alphaMap);
        const std::string path = dir.File(name + ".mat");
        w.WriteText(path);
        materials.push_back(engine->LoadMaterial(path.c_str(), 0));
        return materials.back();
    };
    const unsigned white = Phong("white", c_VECTOR(1, 1, 1, 1));
    Ground(white, 8.0f);
    Box(simple("plain", nullptr), c_VECTOR(-0.5f, -2.5f, 1.5f, 1), c_VECTOR(0.5f, -1.5f, 2.5f, 1));
    Box(simple("holes", alpha), c_VECTOR(-0.5f, 1.5f, 1.5f, 1), c_VECTOR(0.5f, 2.5f, 2.5f, 1));
    Omni(c_VECTOR(-5, 0, 10, 1));
    TopCamera(20.0f);
    Frame();
    const c_VECTOR plainShadow(1.5f, -2.0f, 0, 1), holesShadow(1.5f, 2.0f, 0, 1), between(1.5f, 0, 0, 1);
    const Rgb lit[3] = {ColourAt(plainShadow), ColourAt(holesShadow), ColourAt(between)};
    Emitter(engine.get(), SH_TYPE_SPOT, c_VECTOR(-5, 0, 10, 1), c_VECTOR(0, 0, 0, 1));
    Frame(1016);
    Screenshot("textured_spot_shadow.png");
    EXPECT_NEAR(0.5f, Brightness(ColourAt(plainShadow)) / Brightness(lit[0]), 0.05f) << "plain caster";
    EXPECT_NEAR(0.5f, Brightness(ColourAt(holesShadow)) / Brightness(lit[1]), 0.05f) << "alpha-mapped caster";
    ExpectColour(lit[2], ColourAt(between), 3.0f, "lit between the shadows");
}

// A frame with no solid entry still clears depth: its blended entries are tested against this
// frame's geometry only, never against a solid box that stood in front of them the frame before.
// The frame after the box must equal the same frame drawn on cleared buffers, pixel for pixel.
TEST_F(SceneTest, AFrameWithoutSolidEntriesIsNotHiddenByTheLastFramesDepth)
{
    auto unlit = [&](const std::string& name, c_VECTOR colour)
    {
        c_SCRIPT_WRITER w;
        w.AddInt("TypeID", 1);
        w.AddBool("LightAffected", 0);
        w.AddBool("CastShadow", 0);
        w.AddVector("diffuse", colour);
        const std::string path = dir.File(name + ".mat");
        w.WriteText(path);
        materials.push_back(engine->LoadMaterial(path.c_str(), 0));
        return materials.back();
    };
    const c_VECTOR black(0, 0, 0, 0);
    engine->SetClearColor(&black);
    engine->SetClearColorState(1);
    TopCamera(20.0f);
    c_ENTITY* box = Box(unlit("red", c_VECTOR(1, 0, 0, 1)), c_VECTOR(-2, -2, 2, 1), c_VECTOR(2, 2, 3, 1));
    Frame(1000);
    ExpectColour({255, 0, 0}, ColourAt(c_VECTOR(0, 0, 3, 1)), 2.0f, "the solid box");

    engine->UnspawnEntity(box);
    c_ENTITY* glass = Ground(unlit("blue", c_VECTOR(0, 0, 1, 1)), 4.0f, 0.0f, 4);
    glass->AlphaFactor = 0.5f; // blended: the frame has no solid entry
    glass->UpdateFlag = 1;
    Frame(1020);
    const std::vector<uint32_t> after = zvgl::ReadPixels(0, 0, zvgl::WINDOW_SIZE, zvgl::WINDOW_SIZE);
    Screenshot("blended_after_solid.png");
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    Frame(1040);
    EXPECT_EQ(zvgl::ReadPixels(0, 0, zvgl::WINDOW_SIZE, zvgl::WINDOW_SIZE), after)
        << "the previous frame's depth hid part of this one";
    ExpectColour({0, 0, 127.5f}, ColourAt(c_VECTOR(0, 0, 0, 1)), 2.0f, "half blue where the box stood");
}
