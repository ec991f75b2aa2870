// The sample's "Orvel.cfg" at the tree's root is what sample_setup writes, byte for byte, and
// reads back as the defaults with the panel ambient scene on.
#include "sample_setup.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <cstring>

TEST(SampleSetup, CommittedFileIsWhatTheGeneratorWritesAndTurnsOnlyTheBackdropOn)
{
    const std::string committed = std::string(ZV_SOURCE_DIR) + "/" + SETUP_FILE_NAME;
    TempDir dir;
    const std::string written = dir.File(SETUP_FILE_NAME);
    ASSERT_EQ(1, SaveSetup(zvSampleSetup(), written.c_str()));
    EXPECT_TRUE(ReadFileBytes(committed) == ReadFileBytes(written)) << "run sample_setup on the tree";

    c_PROGRAM_SETUP read, expected;
    SetupDefaults(&read);
    LoadSetup(&read, committed.c_str());
    SetupDefaults(&expected);
    expected.Setup.UseAmbientScene = 1;
    EXPECT_EQ(0, std::memcmp(&expected.Setup, &read.Setup, sizeof read.Setup));
    EXPECT_STREQ(SETUP_DEFAULT_AMBIENT, read.AmbientScript);
    EXPECT_STREQ("", read.CustomModule);
    EXPECT_EQ(0, read.Setup.SoundSupport);
    EXPECT_EQ(0, read.Setup.PlayIntroOutro);
}
