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

    void Frame(const c_VECTOR& eye, const c_VECTOR& target, const c_VECTOR& up = c_VECTOR(0, 0, 1, 0))
    {
        engine->SetCamera(&eye, &target, &up, 90.0f, 0.5f, 2000.0f, 1.0f);
        const c_VECTOR sky(0.35f, 0.45f, 0.6f, 1.0f);
        engine->SetClearColor(&sky);
        engine->SetClearColorState(1);
        for (unsigned t = 0; t < 6; ++t) // the terrain's frame variance settles over a few frames
            engine->Render(t * 20);
        EXPECT_EQ(0, ZV_CHECK_GL());
    }
    static bool IsSky(uint32_t p)
    {
        return std::abs(Red(p) - 89) <= 3 && std::abs(Green(p) - 115) <= 3 && std::abs(Blue(p) - 153) <= 3;
    }
    // Pixels of the window that differ from the sky.
    static int Covered()
    {
        int n = 0;
        for (uint32_t p : zvgl::ReadPixels(0, 0, zvgl::WINDOW_SIZE, zvgl::WINDOW_SIZE))
            n += !IsSky(p);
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

// A terrain of 64 x 64 patches seen whole from above its centre: more patches than one chunk draws.
// Those that lie nearest are drawn, a whole disc around the point below the eye (not the hills
// that rise nearer to it), and the farthest (the corners) are left out, as the warning says.
TEST_F(LevelRenderTest, ATerrainOfMorePatchesThanEntriesDrawsTheNearest)
{
    levelgen::s_TERRAIN_LEVEL spec;
    spec.level = "gen/wide";
    spec.patches = 64; // 4096 patches of 4 samples
    levelgen::WriteTerrainLevel(".", spec);
    engine->LoadLevel("gen/wide");
    Frame(c_VECTOR(0, 0, 300, 1), c_VECTOR(0, 0, 0, 1), c_VECTOR(0, 1, 0, 0));
    zvgl::SaveScreenshot(oldDir + "/engine_terrain_nearest.png");
    EXPECT_EQ(1, log.CountContaining("WARNING::c_ROAM_ENGINE::Update -- [4096] patches in view"));
    const std::vector<uint32_t> p = zvgl::ReadPixels(0, 0, zvgl::WINDOW_SIZE, zvgl::WINDOW_SIZE);
    const auto at = [&](int x, int y) { return p[size_t(y) * zvgl::WINDOW_SIZE + size_t(x)]; };
    const int c = zvgl::WINDOW_SIZE / 2, corner = 128 * zvgl::WINDOW_SIZE / 2 / 300 - 4; // terrain corners
    int holes = 0; // the ground within 20 pixels of the point below the eye is all drawn
    for (int y = c - 20; y <= c + 20; ++y)
        for (int x = c - 20; x <= c + 20; ++x)
            holes += (x - c) * (x - c) + (y - c) * (y - c) <= 400 && IsSky(at(x, y));
    EXPECT_EQ(0, holes) << "the ground below the eye";
    for (int sx : {-1, 1})
        for (int sy : {-1, 1})
            EXPECT_TRUE(IsSky(at(c + sx * corner, c + sy * corner))) << "corner " << sx << " " << sy;
    double sumX = 0, sumY = 0;
    int covered = 0;
    for (int y = 0; y < zvgl::WINDOW_SIZE; ++y)
        for (int x = 0; x < zvgl::WINDOW_SIZE; ++x)
            if (!IsSky(at(x, y)))
                sumX += x, sumY += y, ++covered;
    ASSERT_GT(covered, 0);
    EXPECT_NEAR(c, sumX / covered, 3.0) << "the drawn ground is centred below the eye";
    EXPECT_NEAR(c, sumY / covered, 3.0) << "the drawn ground is centred below the eye";
}
