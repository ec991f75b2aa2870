// The material passes on Mesa: every Begin / End pair leaves the neutral GL state (matrix mode
// GL_MODELVIEW included), and each type draws what it should: a textured quad, an unlit Phong
// colour, an environment-mapped sphere and the attenuated omni's falloff.
#include "materials_gl_fixture.h"
#include "renderer-shared/dummy.h"
#include "support/log_capture.h"
#include "support_gl/gl_state.h"

namespace
{
// Draws a sphere of radius r at the origin (normals outward), seen from +z.
void Sphere(float r, int slices)
{
    for (int j = 0; j < slices; ++j)
    {
        const float a0 = 3.14159265f * j / slices - 1.5707963f,
                    a1 = 3.14159265f * (j + 1) / slices - 1.5707963f;
        glBegin(GL_QUAD_STRIP);
        for (int i = 0; i <= slices; ++i)
        {
            const float b = 6.2831853f * i / slices;
            for (float a : {a0, a1})
            {
                const float x = std::cos(a) * std::cos(b), y = std::sin(a), z = std::cos(a) * std::sin(b);
                glNormal3f(x, y, z);
                glTexCoord2f(float(i) / slices, (a + 1.5707963f) / 3.14159265f);
                glVertex3f(r * x, r * y, r * z);
            }
        }
        glEnd();
    }
}
} // namespace

TEST_F(MaterialsGlTest, EveryBeginAndEndLeaveTheNeutralState)
{
    c_DUMMY* dummy = engine->AllocDummy();
    c_MATRIX at;
    dummy->SetName("Lamp");
    dummy->Matrix = &at;
    engine->SpawnDummy(dummy);
    const std::string mask = MemoryGrey(std::vector<unsigned char>(16 * 16, 255), 16, 16);
    auto textured = [&](const std::string& extra)
    {
        return [=, this](c_SCRIPT_WRITER& w)
        {
            w.AddString("BaseMap", white);
            if (extra == "alpha")
                w.AddString("BaseMapAlpha", mask);
            if (extra == "wire")
                w.AddBool("wireframe", 1), w.AddString("BlendMode", "BLEND_ADD");
        };
    };
    struct s_ROW
    {
        const char* name;
        c_MATERIAL_INTERFACE* m;
    };
    std::vector<s_ROW> rows = {
        {"phong", Material("p.mat", 1)},
        {"phong unlit add wire", Material("pw.mat", 1,
                                          [](c_SCRIPT_WRITER& w) {
                                              w.AddBool("LightAffected", 0), w.AddBool("wireframe", 1),
                                                  w.AddString("BlendMode", "BLEND_ADD");
                                          })},
        {"simple", Material("s.mat", 2, textured(""))},
        {"simple alpha map", Material("sa.mat", 2, textured("alpha"))},
        {"simple unlit add", Material("su.mat", 2,
                                      [&](c_SCRIPT_WRITER& w)
                                      {
                                          textured("wire")(w);
                                          w.AddBool("LightAffected", 0);
                                      })},
        {"env", Material("e.mat", 3,
                         [&](c_SCRIPT_WRITER& w)
                         {
                             textured("alpha")(w);
                             w.AddString("RefMap", white);
                         })},
        {"omni", Material("o.mat", 4,
                          [&](c_SCRIPT_WRITER& w)
                          {
                              textured("")(w);
                              w.AddString("DummyName", "Lamp");
                              w.AddFloat("FarAttenuation", 10.0f);
                          })},
        {"omni without dummy", Material("on.mat", 4,
                                        [&](c_SCRIPT_WRITER& w)
                                        {
                                            textured("alpha")(w);
                                            w.AddString("DummyName", "Nobody");
                                            w.AddFloat("FarAttenuation", 10.0f);
                                        })},
    };
    // The neutral state: GL's defaults but for the blend function and the alpha function.
    glAlphaFunc(GL_GREATER, 0.0f);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    const zvgl::GlState neutral = zvgl::CaptureState();
    auto expectNeutral = [&](const char* after)
    {
        EXPECT_EQ(std::vector<std::string>{}, zvgl::StateDifferences(neutral, zvgl::CaptureState())) << after;
        GLint control = 0;
        glGetIntegerv(GL_LIGHT_MODEL_COLOR_CONTROL, &control);
        EXPECT_EQ(GL_SINGLE_COLOR, control) << after;
        float shininess = -1;
        glGetMaterialfv(GL_FRONT, GL_SHININESS, &shininess);
        EXPECT_EQ(0.0f, shininess) << after;
    };
    LogCapture log;
    for (int lights = 0; lights < 2; ++lights)
    {
        engine->LightState = lights;
        engine->FogState = 1 - lights;
        for (const s_ROW& row : rows)
            for (int colours = 0; colours < 2; ++colours)
            {
                SCOPED_TRACE(std::string(row.name) + (lights ? " lit" : " unlit") +
                             (colours ? " colours" : ""));
                row.m->BeginPass(0, 0.0f, 0.5f + 0.5f * colours, colours, 1 - colours);
                GLint mode = 0;
                glGetIntegerv(GL_MATRIX_MODE, &mode);
                EXPECT_EQ(GL_MODELVIEW, mode) << "after BeginPass";
                row.m->EndPass(0);
                expectNeutral("after EndPass");
                row.m->BeginShadowPass(0, 0.0f, 1.0f, 0.01f);
                glGetIntegerv(GL_MATRIX_MODE, &mode);
                EXPECT_EQ(GL_MODELVIEW, mode) << "after BeginShadowPass";
                row.m->EndShadowPass(0);
                expectNeutral("after EndShadowPass");
                EXPECT_EQ(0, ZV_CHECK_GL());
            }
    }
    EXPECT_EQ(1, log.CountContaining("specified dummy not found [Nobody]")); // once per material
    engine->UnspawnDummy(dummy);
    engine->FreeDummy(dummy);
}

TEST_F(MaterialsGlTest, SimpleDrawsItsTextureAndTheUnlitFactorOnlyScalesAlpha)
{
    const unsigned red = 0xFFFF0000u, blue = 0xFF0000FFu;
    std::vector<unsigned> checker(64 * 64);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x)
            checker[size_t(y) * 64 + x] = ((x / 32 + y / 32) & 1) ? blue : red;
    const std::string picture = MemoryPicture(checker, 64, 64);
    c_MATERIAL_INTERFACE* m = Material("s.mat", 2,
                                       [&](c_SCRIPT_WRITER& w)
                                       {
                                           w.AddString("BaseMap", picture);
                                           w.AddBool("LightAffected", 0);
                                       });
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    m->BeginPass(0, 0.0f, 1.0f, 0, 1);
    Quad(-1, -1, 1, 1);
    m->EndPass(0);
    // Texel rows go up with t: the lower-left quarter is texel (0, 0), red.
    EXPECT_EQ(red, Pixel(64, 64) | 0xFF000000u);
    EXPECT_EQ(blue, Pixel(192, 64) | 0xFF000000u);
    EXPECT_EQ(red, Pixel(192, 192) | 0xFF000000u);

    // alphaFactor 0.25 over white: the colour is the texture's, blended at a quarter.
    glClearColor(1, 1, 1, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    m->BeginPass(0, 0.0f, 0.25f, 0, 1);
    Quad(-1, -1, 1, 1);
    m->EndPass(0);
    const uint32_t p = Pixel(64, 64);
    EXPECT_NEAR(255, Red(p), 2);
    EXPECT_NEAR(191, Green(p), 3);
    zvgl::SaveScreenshot("simple_quad.png");
}

TEST_F(MaterialsGlTest, UnlitPhongDrawsItsDiffuseColourAndAlpha)
{
    c_MATERIAL_INTERFACE* m = Material("p.mat", 1,
                                       [](c_SCRIPT_WRITER& w)
                                       {
                                           w.AddBool("LightAffected", 0);
                                           w.AddVector("diffuse", c_VECTOR(0.2f, 0.6f, 1.0f, 1));
                                       });
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    m->BeginPass(0, 0.0f, 1.0f, 0, 1);
    Quad(-1, -1, 0, 1);
    m->EndPass(0);
    m->BeginPass(0, 0.0f, 0.5f, 0, 1); // half over black
    Quad(0, -1, 1, 1);
    m->EndPass(0);
    const uint32_t full = Pixel(64, 128), half = Pixel(192, 128);
    EXPECT_NEAR(51, Red(full), 2);
    EXPECT_NEAR(153, Green(full), 2);
    EXPECT_NEAR(255, Blue(full), 2);
    EXPECT_NEAR(26, Red(half), 2);
    EXPECT_NEAR(77, Green(half), 2);
    EXPECT_NEAR(128, Blue(half), 2);
    zvgl::SaveScreenshot("phong_unlit.png");
}

TEST_F(MaterialsGlTest, EnvironmentMapFollowsTheNormals)
{
    // Environment: red grows along s, green along t; the base is white.
    std::vector<unsigned> env(64 * 64);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x)
            env[size_t(y) * 64 + x] = 0xFF000000u | unsigned(x * 4) << 16 | unsigned(y * 4) << 8;
    const std::string picture = MemoryPicture(env, 64, 64);
    c_MATERIAL_INTERFACE* m = Material("e.mat", 3,
                                       [&](c_SCRIPT_WRITER& w)
                                       {
                                           w.AddString("BaseMap", white);
                                           w.AddString("RefMap", picture);
                                           w.AddBool("LightAffected", 0);
                                       });
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glMatrixMode(GL_PROJECTION);
    glOrtho(-1, 1, -1, 1, 1, 10);
    glMatrixMode(GL_MODELVIEW);
    glTranslatef(0, 0, -5); // sphere mapping reflects the direction from the eye
    m->BeginPass(0, 0.0f, 1.0f, 0, 1);
    Sphere(0.9f, 48);
    m->EndPass(0);
    glDisable(GL_DEPTH_TEST);
    SetIdentityView();
    zvgl::SaveScreenshot("env_sphere.png");
    // Sphere mapping: the centre faces the viewer, (s, t) = (0.5, 0.5); the right edge's normal
    // points along +x, s near 1; the top's along +y, t near 1.
    const uint32_t centre = Pixel(128, 128), right = Pixel(236, 128), top = Pixel(128, 236);
    EXPECT_NEAR(128, Red(centre), 12);
    EXPECT_NEAR(128, Green(centre), 12);
    EXPECT_GT(Red(right), 200);
    EXPECT_NEAR(128, Green(right), 20);
    EXPECT_GT(Green(top), 200);
    EXPECT_EQ(0u, Pixel(2, 2) & 0xFFFFFFu); // outside the sphere
}

TEST_F(MaterialsGlTest, AttenuatedOmniDarkensWithDistanceFromItsDummy)
{
    c_DUMMY* dummy = engine->AllocDummy();
    c_MATRIX at; // the dummy at (0.5, 0, 0)
    at.m[12] = 0.5f;
    dummy->SetName("Lamp");
    dummy->Matrix = &at;
    engine->SpawnDummy(dummy);
    c_MATERIAL_INTERFACE* m = Material("o.mat", 4,
                                       [&](c_SCRIPT_WRITER& w)
                                       {
                                           w.AddString("BaseMap", white);
                                           w.AddBool("LightAffected", 0);
                                           w.AddString("DummyName", "Lamp");
                                           w.AddFloat("FarAttenuation", 0.5f);
                                       });
    glClearColor(0, 0, 1, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    m->BeginPass(0, 0.0f, 1.0f, 0, 1);
    Quad(-1, -1, 1, 1);
    m->EndPass(0);
    zvgl::SaveScreenshot("omni_falloff.png");
    // NDC x = 0.5 is pixel 192: full light there, half at a quarter radius... none a radius away.
    EXPECT_GT(Red(Pixel(192, 128)), 240);
    EXPECT_NEAR(128, Red(Pixel(160, 128)), 20);                  // 0.25 from the dummy: half the radius
    EXPECT_LT(Red(Pixel(100, 128)), 16);                         // beyond the radius
    EXPECT_NEAR(Red(Pixel(192, 160)), Red(Pixel(160, 128)), 20); // round: the same along y

    // The same material with its dummy gone draws unattenuated and warns once.
    engine->UnspawnDummy(dummy);
    LogCapture log;
    for (int i = 0; i < 2; ++i)
    {
        m->BeginPass(0, 0.0f, 1.0f, 0, 1);
        Quad(-1, -1, 1, 1);
        m->EndPass(0);
    }
    EXPECT_GT(Red(Pixel(20, 20)), 250);
    EXPECT_EQ(1, log.CountContaining("specified dummy not found [Lamp]"));
    // A dummy without its matrix is a fault of its owner.
    dummy->Matrix = nullptr;
    engine->SpawnDummy(dummy);
    FatalTrap trap;
    EXPECT_FATAL(m->BeginPass(0, 0.0f, 1.0f, 0, 1), "Specified dummy has no matrix [Lamp] !");
    m->EndPass(0);
    engine->UnspawnDummy(dummy);
    engine->FreeDummy(dummy);
}

TEST_F(MaterialsGlTest, LitOmniKeepsTheEntityAlpha)
{
    c_DUMMY* dummy = engine->AllocDummy();
    c_MATRIX at;
    dummy->SetName("Lamp");
    dummy->Matrix = &at;
    engine->SpawnDummy(dummy);
    c_MATERIAL_INTERFACE* m =
        Material("o.mat", 4,
                 [&](c_SCRIPT_WRITER& w)
                 {
                     w.AddString("BaseMap", white);
                     w.AddVector("emission", c_VECTOR(1, 1, 1, 1)); // lit to white whatever the light
                     w.AddString("DummyName", "Lamp");
                     w.AddFloat("FarAttenuation", 100.0f);
                 });
    engine->LightState = 1;
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    m->BeginPass(0, 0.0f, 0.5f, 0, 1);
    Quad(-1, -1, 1, 1);
    m->EndPass(0);
    EXPECT_NEAR(128, Red(Pixel(128, 128)), 6); // white at alpha 0.5 over black
    engine->UnspawnDummy(dummy);
    engine->FreeDummy(dummy);
}

// A shadow pass stores the range value itself, over the white the shadow buffer is cleared to:
// blending it by the intensity map's own alpha would store I² + (1 - I), which does not rise with
// the depth. Identity view: a quad at depth 0 with bias 0 reads the ramp's middle texel.
TEST_F(MaterialsGlTest, ShadowPassStoresTheRangeValueUnblended)
{
    const std::string mask = MemoryGrey(std::vector<unsigned char>(16 * 16, 255), 16, 16);
    struct s_ROW
    {
        const char* name;
        c_MATERIAL_INTERFACE* m;
    } rows[] = {
        {"phong", Material("sp.mat", 1)},
        {"simple", Material("ss.mat", 2, [&](c_SCRIPT_WRITER& w) { w.AddString("BaseMap", white); })},
        {"simple with alpha map", Material("sa.mat", 2,
                                           [&](c_SCRIPT_WRITER& w)
                                           {
                                               w.AddString("BaseMap", white);
                                               w.AddString("BaseMapAlpha", mask);
                                           })},
    };
    engine->CurrentView.Clip = c_MATRIX();
    for (const s_ROW& row : rows)
    {
        SCOPED_TRACE(row.name);
        glClearColor(1, 1, 1, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        row.m->BeginShadowPass(0, 0.0f, 1.0f, 0.0f);
        Quad(-1, -1, 1, 1);
        row.m->EndShadowPass(0);
        const uint32_t p = Pixel(128, 128);
        EXPECT_NEAR(128, Red(p), 3);
        EXPECT_NEAR(128, Green(p), 3);
        EXPECT_NEAR(128, Blue(p), 3);
    }
}
