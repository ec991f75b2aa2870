// The committed sample scenes, and their levels, materials and settings files, are exactly what
// the generators write today.
#include "support/temp_dir.h"
#include "tools/scene_gen/framer_scenes.h"
#include "tools/scene_gen/scene_levels.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>

namespace
{
TEST(SceneFiles, CommittedScenesMatchTheGenerator)
{
    const std::vector<s_SCENE_FILE> files = SampleScenes(), again = SampleScenes();
    ASSERT_EQ(9u, files.size());
    for (size_t i = 0; i < files.size(); ++i)
    {
        SCOPED_TRACE(files[i].path);
        EXPECT_EQ(files[i].bytes, again[i].bytes); // deterministic
        EXPECT_EQ(files[i].bytes,
                  ReadFileBytes(std::string(ZV_SOURCE_DIR) + "/data/scenes/" + files[i].path));
    }
    EXPECT_NE(OutroScene(3), OutroScene(4));
}

TEST(SceneFiles, CommittedLevelsAndSettingsMatchTheGenerator)
{
    namespace fs = std::filesystem;
    TempDir dir;
    WriteSceneLevels(dir.Path());
    const fs::path written = fs::path(dir.Path()) / "data/scenes",
                   tree = fs::path(ZV_SOURCE_DIR) / "data/scenes";
    std::set<std::string> extensions;
    int files = 0;
    for (const fs::directory_entry& e : fs::recursive_directory_iterator(written))
    {
        if (!e.is_regular_file())
            continue;
        const std::string relative = fs::relative(e.path(), written).string();
        SCOPED_TRACE(relative);
        EXPECT_EQ(ReadFileBytes(e.path().string()), ReadFileBytes((tree / relative).string()))
            << "run scene_levels on the tree";
        extensions.insert(e.path().extension().string());
        ++files;
    }
    // Per scene its octree, settings and materials; the ambient scene's terrain with its height
    // field and material index.
    EXPECT_EQ((std::set<std::string>{".cprops", ".hf", ".mat", ".midx", ".oct", ".roam"}), extensions);
    EXPECT_EQ(16 + 7 * 8, files);
    // A second run writes the same bytes.
    TempDir again;
    WriteSceneLevels(again.Path());
    EXPECT_EQ(ReadFileBytes(dir.File("data/scenes/ambient/ambient.zvf.oct")),
              ReadFileBytes(again.File("data/scenes/ambient/ambient.zvf.oct")));
}
} // namespace
