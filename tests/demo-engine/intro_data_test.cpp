// The shipped intro data is what the generator writes, byte for byte.
#include "intro_data.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

TEST(IntroData, ShippedFilesAreWhatTheGeneratorWrites)
{
    std::vector<c_GEN_FILE> files = zvIntroShippedFiles();
    ASSERT_EQ(15u, files.size()); // two scenes, twelve pack files and the pack
    for (const c_GEN_FILE& f : files)
    {
        std::string shipped = ReadFileBytes(std::string(ZV_SOURCE_DIR) + "/" + f.path);
        EXPECT_TRUE(shipped == std::string(f.bytes.begin(), f.bytes.end()))
            << f.path << ": run intro_gen on the tree";
    }
}
