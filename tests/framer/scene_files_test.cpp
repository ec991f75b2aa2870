// The committed sample scenes are exactly what the generator writes today.
#include "support/temp_dir.h"
#include "tools/scene_gen/framer_scenes.h"

#include <gtest/gtest.h>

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
} // namespace
