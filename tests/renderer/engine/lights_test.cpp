// Light ranges against values worked out by hand, and the static light file of a level.
#include "engine_fixture.h"
#include "tests/PARSER/parser_fixture.h"
#include "support/temp_dir.h"

TEST_F(EngineTest, LightRangesMatchTheHandComputedAttenuationDistances)
{
    struct Case
    {
        int type;
        float c, l, q;
        float range;
    } cases[] = {
        {LT_TYPE_OMNI, 1, 0, 0, 1e8f},        // no attenuation: unlimited
        {LT_TYPE_OMNI, 0, 1, 0, 10000},       // 1 / d = 0.01 at d = 100
        {LT_TYPE_SPOT, 0, 0, 1, 100},         // 1 / d² = 0.01 at d = 10
        {LT_TYPE_OMNI, 200, 1, 0, 1e8f},      // already below 0.01 at d = 0: d = -100
        {LT_TYPE_DIRECTIONAL, 0, 1, 0, 1e8f}, // directional lights are never limited
        {LT_TYPE_SPOT90, 0, 1, 0.2f, 400},    // 0.002 d² + 0.01 d - 1 = 0: d = 20
        {LT_TYPE_OMNI, 0, 0.0001f, 0, 1e8f},  // d = 1e6: d² is not below 1e8
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.type << " " << c.c << " " << c.l << " " << c.q);
        c_LIGHT light;
        light.Type = c.type;
        light.ConstAtt = c.c;
        light.LinAtt = c.l;
        light.QuadAtt = c.q;
        EXPECT_NEAR(c.range, c_RENDER_ENGINE::ComputeLightRange(&light), c.range * 1e-4f);
    }
}

TEST_F(EngineTest, OnlyUpdatedSpawnedLightsGetANewRange)
{
    c_LIGHT* light = engine->AllocLight();
    light->ConstAtt = 0;
    light->LinAtt = 1;
    engine->SpawnLight(light);
    engine->UpdateLights();
    EXPECT_NEAR(10000.0f, light->Range, 0.1f);
    light->QuadAtt = 1; // changed without setting the flag
    engine->UpdateLights();
    EXPECT_NEAR(10000.0f, light->Range, 0.1f);
    light->UpdateFlag = 1;
    engine->UpdateLights();
    EXPECT_LT(light->Range, 10000.0f);
    engine->FreeLight(light);
}

namespace
{
std::string LightEntry(int token, int internalType, const std::string& keys)
{
    return Block(token, Key("InternalType", "INT", std::to_string(internalType)) + keys);
}
} // namespace

TEST_F(EngineTest, StaticLightFileSpawnsItsLightEntries)
{
    TempDir dir;
    LogCapture log;
    const std::string path = dir.Write(
        "level.ent",
        TextScript(Key("TotalNumOfEntries", "INT", "4") +
                   LightEntry(0, 2,
                              Key("3DSMAX_Name", "STRING", "Omni01") + Key("position", "VECTOR", "1 2 3 1") +
                                  Key("direction", "VECTOR", "9 9 9 9") +
                                  Key("diffuse", "VECTOR", "1 0.5 0 1") + Key("linAtt", "FLOAT", "1") +
                                  Key("constAtt", "FLOAT", "0")) +
                   LightEntry(1, 5, Key("type", "INT", "0")) + // not a light: never read
                   LightEntry(2, 2,
                              Key("type", "INT", "2") + Key("direction", "VECTOR", "0 0 -1 0") +
                                  Key("angle", "FLOAT", "30") + Key("exponent", "FLOAT", "2")) +
                   LightEntry(3, 2, "")));
    services.progress.clear();
    engine->LoadStaticLights(path.c_str());
    ASSERT_EQ(3, engine->GetLightsCount());
    c_LIGHT* omni = engine->GetNthLight(0);
    EXPECT_EQ(LT_TYPE_OMNI, omni->Type);
    EXPECT_FLOAT_EQ(3.0f, omni->Position.z);
    EXPECT_FLOAT_EQ(0.0f, omni->Direction.x); // read for spots only
    EXPECT_FLOAT_EQ(0.5f, omni->GetDiffuse().y);
    EXPECT_FLOAT_EQ(180.0f, omni->Angle);
    c_LIGHT* spot = engine->GetNthLight(1);
    EXPECT_EQ(LT_TYPE_SPOT, spot->Type);
    EXPECT_FLOAT_EQ(-1.0f, spot->GetDirection().z);
    EXPECT_FLOAT_EQ(30.0f, spot->Angle);
    EXPECT_FLOAT_EQ(2.0f, spot->Exponent);
    c_LIGHT* plain = engine->GetNthLight(2);
    EXPECT_FLOAT_EQ(1.0f, plain->ConstAtt);
    EXPECT_TRUE(log.Has("Added static light with 3dsName [Omni01]"));
    EXPECT_EQ((std::vector<std::string>{"Loading static lights from [" + path + "].", "Done."}),
              services.progress);
    engine->UpdateLights();
    EXPECT_NEAR(10000.0f, omni->Range, 0.1f);
}

TEST_F(EngineTest, BadStaticLightEntriesStopTheLoad)
{
    TempDir dir;
    struct Case
    {
        const char* what;
        std::string body;
        const char* message;
    } cases[] = {
        {"type 0", Key("TotalNumOfEntries", "INT", "1") + LightEntry(0, 2, Key("type", "INT", "0")),
         "Unknown light type !"},
        {"type 5", Key("TotalNumOfEntries", "INT", "1") + LightEntry(0, 2, Key("type", "INT", "5")),
         "Unknown light type !"},
        {"missing block", Key("TotalNumOfEntries", "INT", "2") + LightEntry(0, 2, ""), ""},
        {"no entry count", LightEntry(0, 2, ""), "Required key not found ! [TotalNumOfEntries]"},
        {"no internal type", Key("TotalNumOfEntries", "INT", "1") + Block(0, ""),
         "Required key not found ! [InternalType]"},
        {"light style",
         Key("TotalNumOfEntries", "INT", "1") + LightEntry(0, 2, Key("exStyleScript", "STRING", "x")),
         nullptr},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        const std::string path = dir.Write(std::string(c.what) + ".ent", TextScript(c.body));
        try
        {
            engine->LoadStaticLights(path.c_str());
            ADD_FAILURE() << "no fatal error";
        }
        catch (const ZvFatal& e)
        {
            if (c.message) // "": no message of its own, so the fatal path names the file
                EXPECT_EQ(*c.message ? std::string(c.message) : "While reading [" + path + "] !", e.what());
            else
                EXPECT_NE(std::string(), e.what()); // a missing style script fails as the parser says
        }
        // Lights read before the failure are still spawned; teardown removes them.
        engine->RemoveAllLights();
        EXPECT_EQ(0, engine->lightAllocator->AllocatedCount() - (c.message ? 0 : 1));
        engine->lightAllocator->ForEachAllocated([&](c_LIGHT* l) { engine->FreeLight(l); });
    }
    // The entry's modelling-package name is logged before its type is judged, so the log says
    // which light of the level is bad.
    LogCapture log;
    const std::string named = dir.Write(
        "named.ent",
        TextScript(Key("TotalNumOfEntries", "INT", "1") +
                   LightEntry(0, 2, Key("3DSMAX_Name", "STRING", "lamp07") + Key("type", "INT", "9"))));
    EXPECT_FATAL(engine->LoadStaticLights(named.c_str()), "Unknown light type !");
    EXPECT_TRUE(log.Has("Added static light with 3dsName [lamp07]"));
    EXPECT_EQ(0, engine->lightAllocator->AllocatedCount());
    engine->LoadStaticLights(dir.File("missing.ent").c_str()); // no file, no lights, no message
    EXPECT_EQ(0, engine->GetLightsCount());
}
