// Lights: the renderer records' fields from the keys (angles, colours, shadow size codes,
// projector names), the refused values, and the flare whose material could not be had.
#include "framer/light_object.h"
#include "framer_fixture.h"
#include "support/expect_vector.h"

namespace
{
using Light = FramerTest;

TEST_F(Light, AnglesAndColours)
{
    struct Case
    {
        float angle, lightAngle, shadowAngle, projectorAngle;
    };
    // Half the written angle is used, held to limits that differ by record: up to 180 for the
    // light and 90 for the shadow and projector, with 0 as the lower limit except for the
    // projector, which stops at 0.0005. So 360 gives 180, 90 and 90, while 60 gives 30 in all
    // three.
    const Case cases[] = {{360, 180, 90, 90}, {60, 30, 30, 30}, {-10, 0, 0, 0.0005f}, {0, 0, 0, 0.0005f}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.angle);
        WriteScene("angle", SceneOf(One(Obj(OBJECT_LIGHT, 2, "L",
                                            [&](c_SCRIPT_WRITER& w)
                                            {
                                                w.AddInt("type", 2);
                                                w.AddFloat("angle", c.angle);
                                                // This colour ends up in the diffuse and specular
                                                // fields; the record's own Ambient is expected to
                                                // stay 0.
                                                w.AddVector("ambient", c_VECTOR(1, 0.5f, 0, 0.2f));
                                                w.AddFloat("MultBase", 3);
                                                // The shadow key and the projector picture below
                                                // make the one light object carry three renderer
                                                // records, which are checked side by side.
                                                w.AddBool("IsShadowEmiter", 1);
                                                w.AddString("PrjBTex0", "p.png");
                                            }))));
        c_FRAMER_SCENE scene(&fake);
        scene.Load("angle");
        scene.Render(0);
        auto* light = As<c_LIGHT_OBJECT>(scene, 2);
        EXPECT_FLOAT_EQ(c.lightAngle, light->light->Angle);
        EXPECT_FLOAT_EQ(c.shadowAngle, light->shadow->Angle);
        EXPECT_FLOAT_EQ(c.projectorAngle, light->projector->Angle);
        // Diffuse is the colour times MultBase, held to 1: 1 * 3 and 0.5 * 3 both end at 1, and 0
        // stays 0. Its w is 1 whatever the file says (0.2 here). Specular is a quarter of the
        // colour before the multiplier: 0.25, 0.125, 0.
        const c_VECTOR d = light->light->Diffuse, s = light->light->Specular;
        ExpectVector(d, 1, 1, 0, 1);
        EXPECT_FLOAT_EQ(0.25f, s.x);
        EXPECT_FLOAT_EQ(0.125f, s.y);
        EXPECT_FLOAT_EQ(0, s.z);
        EXPECT_EQ(0.0f, light->light->Ambient.x);
        EXPECT_EQ(PR_TYPE_SPOT, light->projector->Type);
        EXPECT_STREQ("p.png", light->projector->BaseNames[0]);
        EXPECT_EQ(SH_TYPE_SPOT, light->shadow->Type);
        // No target: the spot aims down its own z axis.
        EXPECT_FLOAT_EQ(-1, light->light->Direction.z);
    }
}

TEST_F(Light, ShadowSizeCodesAndPlanes)
{
    // The size is rounded up to the next of 64, 128, 256, 512 and 1024, which have the codes 1 to
    // 5. So 300 does not fit 256 and gets code 4, and 100 gets code 2.
    const struct
    {
        int texels, code;
    } sizes[] = {{64, 1}, {100, 2}, {256, 3}, {300, 4}, {1000, 5}};
    for (const auto& s : sizes)
    {
        WriteScene("shadow", SceneOf(One(Obj(OBJECT_LIGHT, 2, "L",
                                             [&](c_SCRIPT_WRITER& w)
                                             {
                                                 w.AddBool("IsShadowEmiter", 1);
                                                 w.AddBool("NoLightObject", 1);
                                                 w.AddInt("LShadowMapSize", s.texels);
                                                 w.AddFloat("LShadowMapNPlane", 0.5f);
                                                 // The bias is written in thousandths: 2 reaches the
                                                 // record as 0.002.
                                                 w.AddFloat("LShadowMapZBias", 2);
                                             }))));
        c_FRAMER_SCENE scene(&fake);
        scene.Load("shadow");
        // There is no Render here: the shadow record is complete as soon as the scene is loaded.
        auto* light = As<c_LIGHT_OBJECT>(scene, 2);
        EXPECT_EQ(s.code, light->shadow->SizeCode);
        EXPECT_EQ(SH_TYPE_OMNI, light->shadow->Type);
        EXPECT_FLOAT_EQ(0.5f, light->shadow->Near);
        EXPECT_FLOAT_EQ(0.002f, light->shadow->ZBias);
        EXPECT_EQ(nullptr, light->light); // casts shadows without lighting
    }
    struct Bad
    {
        std::function<void(c_SCRIPT_WRITER&)> keys;
        std::string message;
    };
    // Each case writes one plane and leaves the other at its default. A near plane of zero, a
    // negative one and one of 2000 are refused, as is a far plane of 1. The messages print six
    // decimals, so the numbers must be spelled that way here.
    const Bad bad[] = {
        {[](c_SCRIPT_WRITER& w) { w.AddFloat("LShadowMapFPlane", 1.0f); },
         "Invalid value for ShadowEmiter Far plane [1.000000] !"},
        {[](c_SCRIPT_WRITER& w) { w.AddFloat("LShadowMapNPlane", 0.0f); },
         "Invalid value for ShadowEmiter Near plane [0.000000] !"},
        {[](c_SCRIPT_WRITER& w) { w.AddFloat("LShadowMapNPlane", -1.0f); },
         "Invalid value for ShadowEmiter Near plane [-1.000000] !"},
        {[](c_SCRIPT_WRITER& w) { w.AddFloat("LShadowMapNPlane", 2000.0f); },
         "Invalid value for ShadowEmiter Near plane [2000.000000] !"},
    };
    for (const Bad& b : bad)
    {
        WriteScene("bad_shadow", SceneOf(One(Obj(OBJECT_LIGHT, 2, "L",
                                                 [&](c_SCRIPT_WRITER& w)
                                                 {
                                                     w.AddBool("IsShadowEmiter", 1);
                                                     b.keys(w);
                                                 }))));
        // The scene is built outside the trap, and the fixture's Load is not used, so that the
        // loading alone is expected to fail.
        c_FRAMER_SCENE scene(&fake);
        EXPECT_FATAL(scene.Load("bad_shadow"), b.message);
    }
}

TEST_F(Light, RefusedFlareAndProjectorValues)
{
    const struct
    {
        std::function<void(c_SCRIPT_WRITER&)> keys;
        std::string message;
    } cases[] = {
        {[](c_SCRIPT_WRITER& w)
         {
             w.AddString("FlareMatName", "f.mat");
             // The size is checked because a flare material is named; zero is refused.
             w.AddFloat("FlareSize", 0);
         },
         "Invalid flare size [0.000000] !"},
        {[](c_SCRIPT_WRITER& w)
         {
             w.AddString("PrjBTex0", "p.png");
             // The far plane is not written, and the message shows its default of 1024. Here 0.5
             // is refused although it lies below the far plane, so the near plane has a lower
             // limit of its own.
             w.AddFloat("PrjNearPlane", 0.5f);
         },
         "Bad Near/Far projector plane vals [0.500000 1024.000000]"},
        {[](c_SCRIPT_WRITER& w)
         {
             w.AddString("PrjBTex0", "p.png");
             // Equal planes are refused too: the near one has to be strictly smaller.
             w.AddFloat("PrjNearPlane", 5);
             w.AddFloat("PrjFarPlane", 5);
         },
         "Bad Near/Far projector plane vals [5.000000 5.000000]"},
    };
    for (const auto& c : cases)
    {
        WriteScene("bad_light", SceneOf(One(Obj(OBJECT_LIGHT, 2, "L", c.keys))));
        c_FRAMER_SCENE scene(&fake);
        EXPECT_FATAL(scene.Load("bad_light"), c.message);
    }
}

TEST_F(Light, OmniProjectorTakesSixPictures)
{
    auto scene = Load(
        "omni", SceneOf(One(Obj(OBJECT_LIGHT, 2, "L",
                                [](c_SCRIPT_WRITER& w)
                                {
                                    w.AddInt("type", 1);
                                    // The names carry their slot number, so reading b5 and a3 back
                                    // shows that the pictures keep their places and that base and
                                    // alpha names are not swapped.
                                    for (int i = 0; i < 6; ++i)
                                    {
                                        w.AddString("PrjBTex" + std::to_string(i), "b" + std::to_string(i));
                                        w.AddString("PrjATex" + std::to_string(i), "a" + std::to_string(i));
                                    }
                                    // Both this and the blend mode below are out of range on
                                    // purpose: the factor 7 is cut to 1, and mode 9 reaches the
                                    // record as 1.
                                    w.AddFloat("PrjBAlpha", 7);
                                    w.AddInt("PrjBlendMode", 9);
                                    w.AddBool("ProjectorOmni", 1);
                                }))));
    scene->Render(0);
    auto* light = As<c_LIGHT_OBJECT>(*scene, 2);
    EXPECT_EQ(PR_TYPE_OMNI, light->projector->Type);
    EXPECT_STREQ("b5", light->projector->BaseNames[5]);
    EXPECT_STREQ("a3", light->projector->AlphaNames[3]);
    EXPECT_EQ(1.0f, light->projector->AlphaFactor);
    EXPECT_EQ(1, light->projector->BlendMode);
    // No key in the file asks for this; it is expected on an omni projector all the same.
    EXPECT_EQ(1, light->projector->RangeAttenuated);
    const c_VECTOR d = light->light->Direction;
    EXPECT_EQ(0.0f, d.x + d.y + d.z + d.w); // an omni light aims nowhere
}

TEST_F(Light, FlareWithoutItsMaterialReleasesNothing)
{
    // The file names just gone.mat; the renderer is asked for it with the scene folder in front,
    // so that is the name to list here.
    fake.missingMaterials = {"data/scenes/gone.mat"};
    auto scene = Load("flare", SceneOf(One(Obj(OBJECT_LIGHT, 2, "L",
                                               [](c_SCRIPT_WRITER& w)
                                               {
                                                   w.AddString("FlareMatName", "gone.mat");
                                                   w.AddFloat("FlareSize", 2);
                                               }))));
    // Loading goes on with the material handle at 0, where a mesh whose material is missing stops
    // with a fatal error.
    EXPECT_EQ(0u, As<c_LIGHT_OBJECT>(*scene, 2)->flare->Material);
    scene->Render(0);
    // Forgets the calls made so far, so the check below sees just those made while the scene is
    // destroyed. A handle of 0 must not be passed to DeleteMaterial, and what was created must
    // still be released.
    fake.ClearCalls();
    scene.reset();
    EXPECT_TRUE(fake.CallsStartingWith("DeleteMaterial").empty());
    EXPECT_EQ(0, fake.LiveTotal());
}
} // namespace
