// The generated minimal scene played through the real libVantel on a GL context: the library is
// created through its exports, the scene loaded and rendered at three times, deleted before the
// library is destroyed. Box01 (red) slides from x -30 at time 0 to +30 at 50 and back at 100,
// while Camera01 swings from (0, -100, 40) to (100, 0, 40) and back.
// Screenshots: scene_t0.png, scene_t50.png, scene_t100.png.
#include "framer/solvik.h"
#include "renderer/library/vantel.h"

#include "support/ostrel_run.h"
#include "support_gl/engine_pictures.h"
#include "support_gl/gl_window.h"

#include "tools/scene_gen/framer_scenes.h"
#include "level_gen.h"
#include "tools/script_writer/script_writer.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>

namespace fs = std::filesystem;

namespace
{
void WriteMaterial(const std::string& path, const std::function<void(c_SCRIPT_WRITER&)>& keys)
{
    c_SCRIPT_WRITER w;
    keys(w);
    fs::create_directories(fs::path(path).parent_path());
    w.WriteText(path);
}

void Phong(const std::string& path, const c_VECTOR& colour)
{
    WriteMaterial(path,
                  [&](c_SCRIPT_WRITER& w)
                  {
                      w.AddInt("TypeID", 1);
                      w.AddVector("diffuse", colour);
                      w.AddVector("ambient", colour);
                      w.AddBool("UseCTable", 0);
                  });
}

// The scene, its materials and its pictures in the test's working folder.
void PrepareSceneData()
{
    const std::string textures = "data/textures/";
    zvgl::CopyEnginePictures();
    for (const s_SCENE_FILE& file : SampleScenes())
        if (file.path == "minimal/minimal.framer")
        {
            fs::create_directories("data/scenes/minimal");
            std::ofstream("data/scenes/" + file.path, std::ios::binary) << file.bytes;
        }
    Phong("data/scenes/minimal/box.mat", c_VECTOR(1, 0, 0, 1));
    Phong("data/scenes/minimal/skin.mat", c_VECTOR(0, 0, 1, 1));
    Phong("data/scenes/minimal/morph.mat", c_VECTOR(0, 0, 1, 1));
    Phong("data/scenes/minimal/spark.mat", c_VECTOR(0, 0, 1, 1));
    levelgen::WritePng(textures + "flare.png", 32, 32, levelgen::Checker(32, 32, 0xFFFFFF00, 0xFFFFFF00));
    levelgen::WritePng(textures + "spot.png", 32, 32, levelgen::Checker(32, 8, 0xFFFFFFFF, 0xFF808080));
    levelgen::WritePng(textures + "spot_a.png", 32, 32, levelgen::Checker(32, 32, 0xFFFFFFFF, 0xFFFFFFFF));
    WriteMaterial("data/scenes/minimal/flare.mat",
                  [&](c_SCRIPT_WRITER& w)
                  {
                      w.AddInt("TypeID", 2);
                      w.AddString("BaseMap", "flare.png");
                  });
}

// Pixels of the red box in the left and the right half of the frame.
struct c_HALVES
{
    int left = 0, right = 0;
};
c_HALVES RedPixels()
{
    const std::vector<uint32_t> p = zvgl::ReadPixels(0, 0, zvgl::WINDOW_SIZE, zvgl::WINDOW_SIZE);
    c_HALVES h;
    for (int y = 0; y < zvgl::WINDOW_SIZE; ++y)
        for (int x = 0; x < zvgl::WINDOW_SIZE; ++x)
        {
            const uint32_t c = p[size_t(y * zvgl::WINDOW_SIZE + x)];
            const int r = int((c >> 16) & 0xFF), g = int((c >> 8) & 0xFF), b = int(c & 0xFF);
            if (r > 60 && r > g + 15 && r > b + 15) // the lit red box, pink in the spot's light
                (x < zvgl::WINDOW_SIZE / 2 ? h.left : h.right) += 1;
        }
    return h;
}

using SceneThroughVantel = GlTest;

TEST_F(SceneThroughVantel, MinimalSceneAtThreeTimes)
{
    PrepareSceneData();
    char level[] = "none";
    Vantel_Create(zvgl::WINDOW_SIZE, zvgl::WINDOW_SIZE, level);
    c_VECTOR black(0, 0, 0, 1);
    Vantel_SetClearColor(&black);
    Vantel_SetClearColorState(1);
    char name[] = "minimal/minimal";
    const unsigned long scene = glSolvik_LoadScene(name);
    ASSERT_NE(0u, scene);

    std::vector<uint32_t> frames[3];
    c_HALVES red[3];
    const float times[3] = {0.0f, 50.0f, 100.0f};
    for (int i = 0; i < 3; ++i)
    {
        glSolvik_Render(scene, times[i]);
        Vantel_Render((unsigned long)(times[i] * 10));
        frames[i] = zvgl::ReadPixels(0, 0, zvgl::WINDOW_SIZE, zvgl::WINDOW_SIZE);
        red[i] = RedPixels();
        zvgl::SaveScreenshot("scene_t" + std::to_string(int(times[i])) + ".png");
    }
    // At 0 the box lies left of the camera's target, seen from the front.
    EXPECT_GT(red[0].left, 50);
    EXPECT_GT(red[0].left, 4 * red[0].right);
    EXPECT_NE(frames[0], frames[1]);
    // At 50 the box, twice as long, stands between the camera and its target, across the middle.
    EXPECT_GT(red[1].left + red[1].right, 2 * red[0].left);
    EXPECT_GT(red[1].right, 50);
    // The scene loops over 0..100: the last time shows the first again.
    EXPECT_GT(red[2].left, 4 * red[2].right);
    EXPECT_NEAR(red[0].left, red[2].left, red[0].left / 10 + 5);

    glSolvik_DeleteScene(scene);
    glSolvik_AllocRaport();
    Vantel_Destroy();
}
} // namespace
