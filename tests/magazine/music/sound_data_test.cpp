// The shipped sound data is what the generator writes, byte for byte.
#include "sound_gen.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

TEST(SoundData, ShippedFilesAreWhatTheGeneratorWrites)
{
    std::vector<c_GEN_FILE> files = zvGenShippedFiles();
    ASSERT_EQ(13u, files.size()); // the music list, three tracks and nine game samples
    for (const c_GEN_FILE& f : files)
    {
        std::string shipped = ReadFileBytes(std::string(ZV_SOURCE_ROOT) + "/" + f.path);
        EXPECT_TRUE(shipped == std::string(f.bytes.begin(), f.bytes.end()))
            << f.path << ": run sound_gen on the tree";
    }
}
