// The keys of each material type: defaults, what each key sets, required keys, bad values, the
// solidity rule and the per-pass queries.
#include "materials_fixture.h"
#include "renderer/driver/texmap.h"
#include "renderer/materials/material_simple_attenuated_omni.h"
#include "renderer/materials/material_simple_env.h"
#include "support/log_capture.h"
#include "support/expect_vector.h"

// Writes small material scripts into a temporary folder, loads them through the manager and
// compares the resulting fields, pass queries or fatal texts with expected values. Script first
// runs a lambda that adds keys, then writes the file and returns its path, and Load reads that
// path. The type number picks the class: 1 is Phong, 2 textured, 3 environment-mapped and 4 the
// attenuated omni. The last three also need a BaseMap, which Textured supplies. Names put into the
// fake services' withAlpha and missing sets steer what a texture load reports, so they must be
// inserted before the material is loaded.
TEST_F(MaterialsTest, PhongDefaultsAndKeys)
{
    // Script returns a temporary string that lives until the end of the full expression. Its
    // c_str() therefore holds for the whole Load call, but must not be kept in a pointer beyond
    // it.
    c_MATERIAL_INTERFACE* d = manager->Load(Script("d.mat", 1).c_str(), 0);
    EXPECT_EQ(1, d->TypeID);
    // Five flags of 0 or 1 checked at once: all set gives 5 - 4 = 1, and a single cleared flag
    // gives 0.
    EXPECT_EQ(1, d->CastShadow + d->ReceiveShadow + d->ViewPortRender + d->LightAffected + d->UseCTable - 4);
    ExpectVector(d->Diffuse, 1, 1, 1, 1);
    ExpectVector(d->Emission, 0, 0, 0, 1);
    EXPECT_EQ(BLEND_BLND, d->BlendMode);
    EXPECT_STREQ("", d->Get3DSMaxName());

    // diffuse is written before alpha: keys are looked up by name, alpha still reaches it.
    c_MATERIAL_INTERFACE* m =
        manager->Load(Script("m.mat", 1,
                             [](c_SCRIPT_WRITER& w)
                             {
                                 w.AddVector("diffuse", c_VECTOR(1, 0, 0, 1));
                                 w.AddFloat("alpha", 0.5f);
                                 // The fourth component is written as 0 on purpose: emission keeps
                                 // 1 there whatever the script says, as the check below shows.
                                 w.AddVector("emission", c_VECTOR(0.1f, 0.2f, 0.3f, 0.0f));
                                 w.AddBool("CastShadow", 0);
                                 w.AddBool("LightAffected", 0);
                                 w.AddBool("UseCTable", 0);
                                 w.AddBool("Force2Side", 1);
                                 w.AddString("3DSMAX_Name", "Wall #1");
                                 w.AddString("BlendMode", "BLEND_ADD");
                                 // GL accepts a shininess of at most 128, so this value is out of
                                 // its range; the script must load all the same.
                                 w.AddFloat("shininess", 300.0f);
                             })
                          .c_str(),
                      0);
    ExpectVector(m->Diffuse, 1, 0, 0, 0.5f);
    // Ambient has no key in this script, so its colour stays at the default white while alpha
    // still replaces its fourth component.
    ExpectVector(m->Ambient, 1, 1, 1, 0.5f);
    ExpectVector(m->Emission, 0.1f, 0.2f, 0.3f, 1.0f);
    EXPECT_EQ(0, m->CastShadow);
    EXPECT_EQ(BLEND_ADD, m->BlendMode);
    EXPECT_EQ(1, m->IsTwoSided());
    EXPECT_STREQ("Wall #1", m->Get3DSMaxName());
    // m clears both LightAffected and UseCTable and needs neither normals nor colours; d keeps the
    // defaults and needs both.
    EXPECT_EQ(0, m->PassUsesNormals(0));
    EXPECT_EQ(0, m->PassUsesColors(0));
    EXPECT_EQ(1, d->PassUsesNormals(0));
    EXPECT_EQ(1, d->PassUsesColors(0));
}

// A blend mode name has to match in full. Wrong case, a trailing space or a bare prefix stops the
// load and does not fall back to the default BLEND_BLND.
TEST_F(MaterialsTest, BlendModesMatchExactly)
{
    const struct
    {
        const char* text;
        int mode; // 0: fatal
    } rows[] = {{"BLEND_ADD", BLEND_ADD}, {"BLEND_MULL", BLEND_MULL}, {"BLEND_BLND", BLEND_BLND},
                {"blend_add", 0},         {"BLEND_ADD ", 0},          {"BLEND", 0}};
    // Numbers the scripts b0.mat to b5.mat, so that each row has a file of its own.
    int n = 0;
    for (const auto& row : rows)
    {
        const std::string path = Script("b" + std::to_string(n++) + ".mat", 1,
                                        [&](c_SCRIPT_WRITER& w) { w.AddString("BlendMode", row.text); });
        // Zero can mark the fatal rows only while no BLEND_ constant is itself 0; such a mode
        // would land in the wrong branch.
        if (row.mode)
            EXPECT_EQ(row.mode, manager->Load(path.c_str(), 0)->BlendMode) << row.text;
        else
            EXPECT_FATAL(manager->Load(path.c_str(), 0),
                         "For material script [" + path + "] -- unknown blend mode [" + row.text + "]");
    }
}

// A material is solid only if its own alpha and the clamped factor are both 1 and it uses the
// normal blend. A factor of 1.7 clamps to 1 and counts as solid, 0.999 does not, and -2 clamps to
// 0. An additive material is never solid, even at factor 5.
TEST_F(MaterialsTest, IsSolidClampsTheFactorAndNeedsAlphaOneAndBlend)
{
    c_MATERIAL_INTERFACE* blnd = manager->Load(Script("s.mat", 1).c_str(), 0);
    c_MATERIAL_INTERFACE* add = manager->Load(
        Script("add.mat", 1, [](c_SCRIPT_WRITER& w) { w.AddString("BlendMode", "BLEND_ADD"); }).c_str(), 0);
    c_MATERIAL_INTERFACE* half = manager->Load(
        Script("half.mat", 1, [](c_SCRIPT_WRITER& w) { w.AddFloat("alpha", 0.5f); }).c_str(), 0);
    const struct
    {
        c_MATERIAL_INTERFACE* m;
        float alphaFactor;
        int solid;
    } rows[] = {{blnd, 1.0f, 1}, {blnd, 1.7f, 1}, {blnd, 0.999f, 0}, {blnd, -2.0f, 0},
                {add, 1.0f, 0},  {add, 5.0f, 0},  {half, 1.0f, 0}};
    for (const auto& row : rows)
        EXPECT_EQ(row.solid, row.m->IsSolid(0.0f, row.alphaFactor))
            << row.m->FileName << " " << row.alphaFactor;
}

// Both materials have a single pass, so index 0 is the only valid one. The queries, BeginPass and
// EndShadowPass each reject an index past the end or below zero instead of answering 0.
TEST_F(MaterialsTest, PassIndicesOtherThanZeroAreFatal)
{
    c_MATERIAL_INTERFACE* m = manager->Load(Script("p.mat", 1).c_str(), 0);
    c_MATERIAL_INTERFACE* s = manager->Load(Script("s.mat", 2, Textured).c_str(), 0);
    for (c_MATERIAL_INTERFACE* x : {m, s})
    {
        EXPECT_FATAL(x->PassUsesMapping(1), "");
        EXPECT_FATAL(x->PassUsesColors(-1), "");
        EXPECT_FATAL(x->ShadowPassUsesMapping(1), "");
        EXPECT_FATAL(x->BeginPass(1, 0, 1, 0, 1), "");
        EXPECT_FATAL(x->EndShadowPass(2), "");
        EXPECT_EQ(1, x->GetNumOfPasses());
        EXPECT_EQ(1, x->GetNumOfShadowPasses());
        EXPECT_EQ(0, x->GetSortPriority());
        EXPECT_EQ(0, x->PassUsesMapping2(0));
        // The sum is 0 only if all three answers are 0: a shadow pass of these materials needs no
        // colours, normals or second mapping.
        EXPECT_EQ(0, x->ShadowPassUsesColors(0) + x->ShadowPassUsesNormals(0) + x->ShadowPassUsesMapping2(0));
    }
}

TEST_F(MaterialsTest, SimpleTextureRecordAndSolidity)
{
    // static_cast checks nothing at run time, so the type number in the script has to agree with
    // the class named here.
    auto* opaque = static_cast<c_MATERIAL_TEXTURED*>(manager->Load(Script("o.mat", 2, Textured).c_str(), 0));
    // ASSERT ends the test here if there is no texture, before the next line dereferences it.
    ASSERT_TRUE(opaque->BaseMap);
    const c_TEXMAP& t = *opaque->BaseMap;
    EXPECT_STREQ("base.png", t.baseName);
    EXPECT_EQ(1, t.mipmap + t.linear + t.repeat + t.compress - 3);
    EXPECT_EQ(0, t.blackIsTransparent);
    EXPECT_EQ(GL_BGRA, t.format);
    EXPECT_EQ(1, opaque->IsSolid(0, 1));
    EXPECT_EQ(0, opaque->BaseHasAlpha());
    // Without holes in the texture the shadow pass can skip the texture coordinates, though the
    // normal pass still needs them.
    EXPECT_EQ(0, opaque->ShadowPassUsesMapping(0));
    EXPECT_EQ(1, opaque->PassUsesMapping(0));

    // alpha 0.5 is baked into the texture (solidity 2) and kept: the material is blended.
    auto* half = static_cast<c_MATERIAL_TEXTURED*>(manager->Load(Script("h.mat", 2,
                                                                        [](c_SCRIPT_WRITER& w)
                                                                        {
                                                                            Textured(w);
                                                                            w.AddFloat("alpha", 0.5f);
                                                                        })
                                                                     .c_str(),
                                                                 0));
    EXPECT_FLOAT_EQ(0.5f, half->BaseMap->alphaFactor);
    EXPECT_FLOAT_EQ(0.5f, half->Alpha);
    EXPECT_EQ(0, half->IsSolid(0, 1));

    // Holes follow the texture's real alpha: an alpha map, the black rule, or the picture's own.
    services.withAlpha.insert("leaves.png");
    // The fake cache reports base.png as solid, so in the first two rows the answer has to come
    // from the keys themselves. Only leaves.png gets a blended solidity, through withAlpha.
    const struct
    {
        const char* name;
        // A std::function lets lambdas and the fixture's static Textured share one column.
        std::function<void(c_SCRIPT_WRITER&)> keys;
        int hasAlpha;
    } rows[] = {
        {"map.mat", [](c_SCRIPT_WRITER& w) { Textured(w), w.AddString("BaseMapAlpha", "mask.png"); }, 1},
        {"black.mat", [](c_SCRIPT_WRITER& w) { Textured(w), w.AddBool("AlphaTested", 1); }, 1},
        {"own.mat", [](c_SCRIPT_WRITER& w) { w.AddString("BaseMap", "leaves.png"); }, 1},
        {"none.mat", Textured, 0},
    };
    for (const auto& row : rows)
    {
        auto* m = static_cast<c_MATERIAL_TEXTURED*>(manager->Load(Script(row.name, 2, row.keys).c_str(), 0));
        EXPECT_EQ(row.hasAlpha, m->BaseHasAlpha()) << row.name;
        EXPECT_EQ(row.hasAlpha, m->ShadowPassUsesMapping(0)) << row.name;
    }
    // Finds the material loaded in the loop by its path, which must be the same dir.File name that
    // Script wrote.
    auto* black =
        static_cast<c_MATERIAL_TEXTURED*>(manager->FilenameToMatInterface(dir.File("black.mat").c_str()));
    EXPECT_EQ(1, black->BaseMap->blackIsTransparent);
}

TEST_F(MaterialsTest, TexturedRequiredKeysAndLoadFailures)
{
    const std::string noBase = Script("nb.mat", 2);
    EXPECT_FATAL(manager->Load(noBase.c_str(), 0), "Required key not found ! [BaseMap]");
    const std::string noRef = Script("nr.mat", 3, Textured);
    EXPECT_FATAL(manager->Load(noRef.c_str(), 0), "Required key not found ! [RefMap]");
    // Both omni keys are absent here and the message names DummyName, so that key is checked
    // before FarAttenuation. The next script adds DummyName to reach the second check.
    const std::string noDummy = Script("nd.mat", 4, Textured);
    EXPECT_FATAL(manager->Load(noDummy.c_str(), 0), "Required key not found ! [DummyName]");
    const std::string noFar = Script("nf.mat", 4,
                                     [](c_SCRIPT_WRITER& w)
                                     {
                                         Textured(w);
                                         w.AddString("DummyName", "Lamp");
                                     });
    EXPECT_FATAL(manager->Load(noFar.c_str(), 0), "Required key not found ! [FarAttenuation]");

    // From here on the fake's LoadTexmap returns 0 for this picture, which makes the preload fail.
    services.missing.insert("gone.png");
    const std::string base = Script("gb.mat", 3,
                                    [](c_SCRIPT_WRITER& w)
                                    {
                                        w.AddString("BaseMap", "gone.png");
                                        w.AddString("RefMap", "env.png");
                                    });
    LogCapture log;
    EXPECT_FATAL(manager->Load(base.c_str(), 0), "Cannot preload texture for material [" + base + "] !");
    // The line names the picture too, not only the material that asked for it.
    EXPECT_EQ(1, log.CountContaining("Cannot preload texture for material [" + base +
                                     "] ! Missing file [data/textures/gone.png] !"));
    // The base picture loads this time and only the environment map fails, so the message must say
    // envmap.
    const std::string env = Script("ge.mat", 3,
                                   [](c_SCRIPT_WRITER& w)
                                   {
                                       Textured(w);
                                       w.AddString("RefMap", "gone.png");
                                   });
    EXPECT_FATAL(manager->Load(env.c_str(), 0), "Cannot preload texture envmap for material [" + env + "] !");
    EXPECT_EQ(1, log.CountContaining("Cannot preload texture envmap for material [" + env +
                                     "] ! Missing file [data/textures/gone.png] !"));
    // None of the six failed loads may leave a half-built material registered in the manager.
    EXPECT_EQ(0, manager->Count());
}

TEST_F(MaterialsTest, AlphaMatrixWarnsUnlessIdentity)
{
    c_MATRIX shifted;
    // A default c_MATRIX is the identity, and element 12 is its x translation, so this shifts the
    // texture by half its width.
    shifted.m[12] = 0.5f;
    LogCapture log;
    manager->Load(Script("i.mat", 2,
                         [](c_SCRIPT_WRITER& w)
                         {
                             Textured(w);
                             w.AddMatrix("BaseMapAlpUVMAT", c_MATRIX());
                         })
                      .c_str(),
                  0);
    // Must be checked before the second load, because the same capture collects the warning
    // expected there.
    EXPECT_EQ(0, log.CountContaining("cannot utilize"));
    const std::string path = Script("t.mat", 2,
                                    [&](c_SCRIPT_WRITER& w)
                                    {
                                        Textured(w);
                                        w.AddMatrix("BaseMapAlpUVMAT", shifted);
                                        // The same shift on the base map is allowed and kept; the
                                        // warning concerns the alpha matrix alone, and the load
                                        // still succeeds.
                                        w.AddMatrix("BaseMapUVMAT", shifted);
                                    });
    auto* m = static_cast<c_MATERIAL_TEXTURED*>(manager->Load(path.c_str(), 0));
    EXPECT_TRUE(log.Has("WARNING::SimpleMaterial [" + path + "] -- cannot utilize alpha channel matrix !"));
    EXPECT_FLOAT_EQ(0.5f, m->BaseMapMatrix.m[12]);
}

TEST_F(MaterialsTest, EnvironmentAndOmniKeys)
{
    c_MATRIX scaled;
    scaled.m[0] = 2.0f;
    auto* env =
        static_cast<c_MATERIAL_SIMPLE_ENV*>(manager->Load(Script("e.mat", 3,
                                                                 [&](c_SCRIPT_WRITER& w)
                                                                 {
                                                                     Textured(w);
                                                                     w.AddString("RefMap", "env.png");
                                                                     w.AddMatrix("RefMapUVMAT", scaled);
                                                                     // Turns lighting off so that the need for normals
                                                                     // checked below can come only from the environment
                                                                     // map.
                                                                     w.AddBool("LightAffected", 0);
                                                                 })
                                                              .c_str(),
                                                          0));
    ASSERT_TRUE(env->RefMap);
    EXPECT_STREQ("env.png", env->RefMap->baseName);
    EXPECT_FLOAT_EQ(1.0f, env->RefMap->alphaFactor);
    EXPECT_FLOAT_EQ(2.0f, env->RefMapMatrix.m[0]);
    EXPECT_EQ(1, env->PassUsesNormals(0)); // sphere mapping needs them even unlit

    // The two sides of the smallest accepted radius: 0.0005 loads and 0.0004 is fatal.
    for (float far : {0.0005f, 0.0004f})
    {
        // std::to_string prints six decimals, giving o0.000500.mat and o0.000400.mat, so the two
        // names stay distinct.
        const std::string path = Script("o" + std::to_string(far) + ".mat", 4,
                                        [&](c_SCRIPT_WRITER& w)
                                        {
                                            Textured(w);
                                            w.AddString("DummyName", "Lamp01");
                                            w.AddFloat("FarAttenuation", far);
                                        });
        // The f suffix matters: both sides are then the same float and the first value compares
        // equal. Against a double literal, rounding could send it to the fatal branch.
        if (far >= 0.0005f)
        {
            auto* omni = static_cast<c_MATERIAL_SIMPLE_ATTENUATED_OMNI*>(manager->Load(path.c_str(), 0));
            EXPECT_STREQ("Lamp01", omni->DummyName);
            EXPECT_FLOAT_EQ(far, omni->FarAttenuation);
        }
        else
            EXPECT_FATAL(manager->Load(path.c_str(), 0), "While reading [" + path + "] !");
    }
}
