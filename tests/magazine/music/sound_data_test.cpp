// The shipped sound data is what the generator writes, byte for byte, and the shipped music list
// plays every one of its tracks through both back-ends.
#include "magazine/music/music_engine.h"

#include "mp3_writer.h"
#include "sound_gen.h"
#include "sound_tree.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

TEST(SoundData, ShippedFilesAreWhatTheGeneratorWrites)
{
    std::vector<c_GEN_FILE> files = zvGenShippedFiles();
    ASSERT_EQ(15u, files.size()); // the music list, five tracks and nine game samples
    for (const c_GEN_FILE& f : files)
    {
        std::string shipped = ReadFileBytes(std::string(ZV_SOURCE_DIR) + "/" + f.path);
        EXPECT_TRUE(shipped == std::string(f.bytes.begin(), f.bytes.end()))
            << f.path << ": run sound_gen on the tree";
    }
}

class ShippedList : public testing::TestWithParam<int>
{
};

INSTANTIATE_TEST_SUITE_P(Backends, ShippedList, testing::Values(1, 0),
                         [](const testing::TestParamInfo<int>& info)
                         { return std::string(info.param ? "Bass" : "Fmod"); });

// The engine reads the shipped list (five tracks: the last index clamps to the outro's module)
// and every track sounds; the MP3 comes out as the tune it was made from.
TEST_P(ShippedList, EveryTrackPlaysAndTheMp3IsItsTune)
{
    SoundTree tree;
    // The shipped file, which the test above holds to what the generator writes.
    const std::string mp3 = ReadFileBytes(std::string(ZV_SOURCE_DIR) + "/data/sound/greensleeves.mp3");
    tree.Music("greensleeves.mp3", std::vector<uint8_t>(mp3.begin(), mp3.end()));
    c_MUSIC_ENGINE engine(1, GetParam());
    const char* names[] = {"orvel_theme.xm", "greensleeves.mp3", "round.xm", "chimes.wav", "outro.xm"};
    for (int i = 0; i < 5; ++i)
    {
        SCOPED_TRACE(names[i]);
        engine.PlayIndex(i);
        EXPECT_STREQ(names[i], engine.GetCurrentName());
        EXPECT_GT(Rms(RenderSeconds(1.0)), 0.03);
    }
    engine.PlayIndex(99);
    EXPECT_STREQ("outro.xm", engine.GetCurrentName());

    engine.PlayIndex(1);
    const std::vector<int16_t> out = RenderSeconds(3.0);
    const std::vector<int16_t> tune = zvGenGreensleevesPcm();
    double sxy = 0.0, sxx = 0.0, syy = 0.0;
    for (size_t i = 0; i + kMp3DecoderDelay < out.size() / 2; ++i)
    {
        double x = tune[i], y = out[2 * (i + kMp3DecoderDelay)];
        sxy += x * y;
        sxx += x * x;
        syy += y * y;
        EXPECT_EQ(out[2 * i], out[2 * i + 1]) << "the mono track is centred";
    }
    EXPECT_GT(sxy / std::sqrt(sxx * syy), 0.999);
}
