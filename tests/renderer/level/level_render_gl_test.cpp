// Generated levels through the whole render engine on Mesa: the level loaded by LoadLevel with
// c_LEVEL_FILES as its loader, one frame rendered by the render pool, the screenshot saved in the
// working folder and its content checked.
#include "engine_maps.h"
#include "level_gen.h"
#include "renderer/engine/render_engine.h"
#include "renderer/level/level_files.h"
#include "renderer/materials/materials_menager.h"
#include "renderer/library/render_engine_services.h"
#include "tests/renderer/driver/driver_fixture.h"
#include "support/temp_dir.h"

#include <filesystem>
#include <unistd.h>

namespace
{
int Red(uint32_t p)
{
    return int((p >> 16) & 255);
}
int Green(uint32_t p)
{
    return int((p >> 8) & 255);
}
int Blue(uint32_t p)
{
    return int(p & 255);
}
} // namespace

class LevelRenderTest : public DriverTest
{
  protected:
    void SetUp() override
    {
        DriverTest::SetUp();
        if (HasFatalFailure())
            return;
        char here[4096];
        oldDir = getcwd(here, sizeof here) ? here : ".";
        ASSERT_EQ(0, chdir(dir.Path().c_str()));
        const std::string maps = "data/textures/EngineStuff/";
        std::filesystem::create_directories(maps);
        ASSERT_TRUE(engine_maps::WriteGreyPng(maps + "qmRange256.png", 256, 1, engine_maps::RangeMap()));
        ASSERT_TRUE(engine_maps::WriteGreyPng(maps + "qmRadial512.png", 512, 512, engine_maps::RadialMap()));
        services.levelLoader = &files;
        engine = std::make_unique<c_RENDER_ENGINE>(&services);
    }
    void TearDown() override
    {
        engine.reset();
        if (!oldDir.empty())
        {
            EXPECT_EQ(0, chdir(oldDir.c_str()));
        }
        DriverTest::TearDown();
    }

    void Frame(const c_VECTOR& eye, const c_VECTOR& target)
    {
        const c_VECTOR up(0, 0, 1, 0);
        engine->SetCamera(&eye, &target, &up, 90.0f, 0.5f, 2000.0f, 1.0f);
        const c_VECTOR sky(0.35f, 0.45f, 0.6f, 1.0f);
        engine->SetClearColor(&sky);
        engine->SetClearColorState(1);
        for (unsigned t = 0; t < 6; ++t) // the terrain's frame variance settles over a few frames
            engine->Render(t * 20);
        EXPECT_EQ(0, ZV_CHECK_GL());
    }
    // Pixels of the window that differ from the sky.
    static int Covered()
    {
        int n = 0;
        for (uint32_t p : zvgl::ReadPixels(0, 0, zvgl::WINDOW_SIZE, zvgl::WINDOW_SIZE))
            if (std::abs(Red(p) - 89) > 3 || std::abs(Green(p) - 115) > 3 || std::abs(Blue(p) - 153) > 3)
                ++n;
        return n;
    }

    TempDir dir;
    std::string oldDir;
    c_LEVEL_FILES files;
    c_RENDER_ENGINE_SERVICES services;
    std::unique_ptr<c_RENDER_ENGINE> engine;
};

TEST_F(LevelRenderTest, GeneratedOcttreeRoomRendersThroughTheEngine)
{
    levelgen::s_OCTREE_LEVEL spec;
    spec.level = "gen/room";
    levelgen::WriteOctreeLevel(".", spec);
    engine->LoadLevel("gen/room");
    ASSERT_NE(0u, engine->GetCurrentOcttree());
    EXPECT_EQ(3, engine->Materials->Count());
    Frame(c_VECTOR(0, -42, 18, 1), c_VECTOR(0, 0, 2, 1));
    zvgl::SaveScreenshot(oldDir + "/engine_octree_room.png");
    EXPECT_GT(Covered(), zvgl::WINDOW_SIZE * zvgl::WINDOW_SIZE / 3);
    const uint32_t floor = zvgl::ReadPixels(128, 20, 1, 1)[0];
    EXPECT_GT(Red(floor), Blue(floor) + 20); // the beige and brown checker
    const uint32_t sky = zvgl::ReadPixels(128, 250, 1, 1)[0];
    EXPECT_EQ(153, Blue(sky));
}

TEST_F(LevelRenderTest, GeneratedTerrainRendersThroughTheEngine)
{
    levelgen::s_TERRAIN_LEVEL spec;
    spec.level = "gen/terrain";
    levelgen::WriteTerrainLevel(".", spec);
    engine->LoadLevel("gen/terrain");
    ASSERT_NE(nullptr, files.Chunks());
    EXPECT_EQ(2, engine->Materials->Count());
    Frame(c_VECTOR(0, -110, 70, 1), c_VECTOR(0, 0, 10, 1));
    zvgl::SaveScreenshot(oldDir + "/engine_terrain.png");
    EXPECT_GT(Covered(), zvgl::WINDOW_SIZE * zvgl::WINDOW_SIZE / 3);
    const uint32_t ground = zvgl::ReadPixels(128, 40, 1, 1)[0];
    EXPECT_GT(Green(ground), Blue(ground));
}
