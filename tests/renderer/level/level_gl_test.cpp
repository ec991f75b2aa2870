// Generated levels drawn on Mesa through their materials: the octree room and the terrain, each
// collected for a camera and drawn entity by entity as the render pool does (material pass,
// arrays, the entity's matrix under the view). Screenshots are written to the working folder.
#include "level_gen.h"
#include "renderer/level/octtree_node.h"
#include "renderer/level/roam_engine.h"
#include "PARSER/script_parser.h"
#include "tests/renderer/level/level_draw.h"
#include "tests/renderer/level/level_fixture.h"
#include "tests/renderer/materials/materials_gl_fixture.h"

#include <unistd.h>

namespace
{
const ::testing::Environment* const ostrel = ::testing::AddGlobalTestEnvironment(new OstrelEnvironment);
} // namespace

class LevelGlTest : public MaterialsGlTest
{
  protected:
    void SetUp() override
    {
        char here[4096];
        oldDir = getcwd(here, sizeof here) ? here : ".";
        ASSERT_EQ(0, chdir(levelDir.Path().c_str()));
        MaterialsGlTest::SetUp();
    }
    void TearDown() override
    {
        MaterialsGlTest::TearDown();
        EXPECT_EQ(0, chdir(oldDir.c_str()));
    }

    void Camera(const c_VECTOR& eye, const c_VECTOR& target)
    {
        LookAtMatrices(eye, target, &view, &projection);
        engine->CurrentView.Eye = eye;
        engine->CurrentView.View = view;
        engine->CurrentView.Clip.Multiply(&projection, &view);
    }

    void DrawQueued()
    {
        glClearColor(0.35f, 0.45f, 0.6f, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        DrawEntities(manager.get(), services.queued, view, projection);
    }

    // Pixels of the window that differ from the clear colour.
    static int Covered()
    {
        int n = 0;
        for (uint32_t p : zvgl::ReadPixels(0, 0, zvgl::WINDOW_SIZE, zvgl::WINDOW_SIZE))
            if (std::abs(Red(p) - 89) > 3 || std::abs(Green(p) - 115) > 3 || std::abs(Blue(p) - 153) > 3)
                ++n;
        return n;
    }

    TempDir levelDir;
    std::string oldDir;
    c_MATRIX view, projection;
};

TEST_F(LevelGlTest, GeneratedOcttreeLevelRenders)
{
    levelgen::s_OCTREE_LEVEL spec;
    spec.level = "gen/room";
    spec.leafTriangles = 128;
    levelgen::WriteOctreeLevel(".", spec);
    std::strcpy(engine->LevelDirectory, "gen/");
    auto root = std::make_unique<c_OCTTREE_NODE>(engine.get());
    {
        c_SCRIPT_PARSER parser("data/scenes/gen/room.oct", PARSER_READ, PARSER_BINARY);
        root->Load(&parser, "data/scenes/gen/room.oct");
    }
    Camera(c_VECTOR(0, -42, 18, 1), c_VECTOR(0, 0, 2, 1));
    root->Traverse();
    ASSERT_GT(services.queued.size(), 4u);
    DrawQueued();
    EXPECT_EQ(0, ZV_CHECK_GL());
    zvgl::SaveScreenshot(oldDir + "/octree_room.png");
    // The floor fills the lower half of the view; the sky colour stays above the horizon.
    EXPECT_GT(Covered(), zvgl::WINDOW_SIZE * zvgl::WINDOW_SIZE / 3);
    const uint32_t floor = Pixel(128, 20);
    EXPECT_GT(Red(floor), Blue(floor)); // the brown-beige checker, lit
    root.reset();
    EXPECT_EQ(0, manager->Count());
}

TEST_F(LevelGlTest, GeneratedTerrainRenders)
{
    levelgen::s_TERRAIN_LEVEL spec;
    spec.level = "gen/terrain";
    levelgen::WriteTerrainLevel(".", spec);
    std::strcpy(engine->LevelDirectory, "gen/");
    c_LINKED_LIST<c_ROAM_ENGINE>* list = LoadROAMScript(engine.get(), "data/scenes/gen/terrain.roam");
    c_ROAM_ENGINE* chunk = *list->begin();
    Camera(c_VECTOR(0, -110, 70, 1), c_VECTOR(0, 0, 10, 1));
    for (int frame = 0; frame < 8; ++frame)
    {
        services.queued.clear();
        chunk->Update();
    }
    ASSERT_GT(services.queued.size(), 16u);
    DrawQueued();
    EXPECT_EQ(0, ZV_CHECK_GL());
    zvgl::SaveScreenshot(oldDir + "/terrain.png");
    EXPECT_GT(Covered(), zvgl::WINDOW_SIZE * zvgl::WINDOW_SIZE / 3);
    const uint32_t ground = Pixel(128, 40);
    EXPECT_GT(Green(ground), Blue(ground)); // grass or rock, not the sky
    DeleteROAMList(list);
    EXPECT_EQ(0, manager->Count());
}
