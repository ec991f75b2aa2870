/*
 * Checks the FMOD-style calls for start-up choices, channel allocation, levels, stream callbacks,
 * song channels and seeking, against sound that is rendered offline. The fixture opens the output
 * with 40 channels and closes it after the test. Tests load generated files, play them, render a
 * stretch of time and then read levels, counts or samples. Time matters to them: a channel is free
 * again, or a song finished, only once enough sound has been rendered.
 */
#include "fmod_layer.h"
#include "sound_gen.h"
#include "support/offline_render.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

namespace
{
class FmodLayer : public testing::Test
{
  protected:
    void SetUp() override { ASSERT_EQ(1, FSOUND_Init(44100, 40, 0)); }
    void TearDown() override { FSOUND_Close(); }
    std::string File(const std::string& name, const std::vector<uint8_t>& bytes)
    {
        return WriteBytes(dir.File(name), bytes);
    }
    TempDir dir;
};

// Shared with the callback and kept between tests, so the test that counts resets it. The callback
// adds its param, which is 1 there, so the sum is the number of ends.
int ends = 0;
signed char OnEnd(FSOUND_STREAM*, void*, int, int param)
{
    ends += param;
    return 1;
}
} // namespace

TEST_F(FmodLayer, ChoicesBeforeInitAreTheOnesOffered)
{
    // The fixture has already opened the output, and these choices are accepted only while it is
    // closed.
    FSOUND_Close();
    EXPECT_EQ(1, FSOUND_SetOutput(FSOUND_OUTPUT_DSOUND));
    EXPECT_EQ(0, FSOUND_SetOutput(7));
    EXPECT_EQ(1, FSOUND_SetDriver(0));
    EXPECT_EQ(1, FSOUND_SetMixer(FSOUND_MIXER_QUALITY_AUTODETECT));
    // Also leaves the output open for the calls below and for TearDown.
    EXPECT_EQ(1, FSOUND_Init(44100, 40, 0));
    EXPECT_EQ(0, FSOUND_Init(44100, 40, 0));
    EXPECT_EQ(0, FSOUND_SetOutput(FSOUND_OUTPUT_DSOUND)) << "too late after init";
}

TEST_F(FmodLayer, StreamsAndSamplesTakeFreeChannelsFromZero)
{
    FSOUND_STREAM* s =
        FSOUND_Stream_OpenFile(File("sq.wav", zvGenSquareWav(44100, 441.0, 1.0)).c_str(), 0x132, 0);
    ASSERT_NE(nullptr, s);
    EXPECT_EQ(0, FSOUND_Stream_Play(FSOUND_FREE, s));
    FSOUND_SAMPLE* a = FSOUND_Sample_Load(
        FSOUND_UNMANAGED, File("a.wav", zvGenSquareWav(22050, 300, 0.2)).c_str(), 0x130, 0, 0);
    ASSERT_NE(nullptr, a);
    EXPECT_EQ(1, FSOUND_PlaySound(FSOUND_FREE, a));
    // The same sample may sound on several channels at once; a second play takes the next free one
    // instead of restarting the first.
    EXPECT_EQ(2, FSOUND_PlaySound(FSOUND_FREE, a));
    RenderSeconds(0.05);
    float l = 0, r = 0;
    EXPECT_EQ(1, FSOUND_GetCurrentLevels(0, &l, &r));
    EXPECT_NEAR(1.0f, l, 0.001f);
    // Volume runs to 255, so 128 scales the full-scale level of 1.0 to 128 / 255, about 0.502.
    FSOUND_SetVolume(FSOUND_ALL, 128);
    FSOUND_SetPan(0, 0); // hard left
    RenderSeconds(0.05);
    FSOUND_GetCurrentLevels(0, &l, &r);
    // Panning hard left silences the right side and leaves the left at its volume, with no extra
    // gain or loss.
    EXPECT_NEAR(128.0f / 255.0f, l, 0.01f);
    EXPECT_NEAR(0.0f, r, 0.001f);
    // Makes 0.4 s rendered in all: both plays of the 0.2 s sample are over, while the 1 s stream
    // still holds channel 0. The lowest free channel is therefore 1.
    RenderSeconds(0.3);
    EXPECT_EQ(1, FSOUND_PlaySound(FSOUND_FREE, a)) << "ended samples free their channels";
    // Init asked for 40 channels, numbered 0 to 39, so 40 is the first number out of range.
    EXPECT_EQ(-1, FSOUND_PlaySound(40, a));
    EXPECT_EQ(0, FSOUND_GetCurrentLevels(40, &l, &r));
}

TEST_F(FmodLayer, StreamEndCallbackRunsAtEveryEndOfALoopingStream)
{
    ends = 0;
    FSOUND_STREAM* s =
        FSOUND_Stream_OpenFile(File("t.wav", zvGenSquareWav(44100, 100, 0.1)).c_str(), 0x132, 0);
    FSOUND_Stream_SetEndCallback(s, OnEnd, 1);
    FSOUND_Stream_Play(FSOUND_FREE, s);
    // Ends fall at 0.1, 0.2, 0.3, 0.4 and 0.5 s. Stopping midway between two ends keeps the count
    // clear of rounding at the edges.
    RenderSeconds(0.55);
    EXPECT_EQ(5, ends);
}

TEST_F(FmodLayer, SongRealChannelsReportTheirOwnLevels)
{
    FMUSIC_MODULE* song = FMUSIC_LoadSong(File("one.xm", zvGenOneVoiceModule(4, true)).c_str());
    ASSERT_NE(nullptr, song);
    ASSERT_EQ(4, FMUSIC_GetNumChannels(song));
    EXPECT_EQ(FMUSIC_CHANNEL_BASE, FMUSIC_GetRealChannel(song, 0));
    EXPECT_EQ(FMUSIC_CHANNEL_BASE + 3, FMUSIC_GetRealChannel(song, 3));
    EXPECT_EQ(-1, FMUSIC_GetRealChannel(song, 4));
    FMUSIC_PlaySong(song);
    RenderSeconds(0.2);
    float l = 0, r = 0;
    EXPECT_EQ(1, FSOUND_GetCurrentLevels(FMUSIC_GetRealChannel(song, 0), &l, &r));
    EXPECT_GT(l + r, 0.1f);
    // Only the first channel of this module has a voice, so its neighbour must read exactly zero;
    // a level taken from the whole song would show here.
    FSOUND_GetCurrentLevels(FMUSIC_GetRealChannel(song, 1), &l, &r);
    EXPECT_EQ(0.0f, l + r);
    FMUSIC_MODULE* other = FMUSIC_LoadSong(File("two.xm", zvGenOneVoiceModule(2, true)).c_str());
    // The first song is still loaded and holds BASE to BASE + 3, so the next song's channels start
    // at BASE + 4.
    EXPECT_EQ(FMUSIC_CHANNEL_BASE + 4, FMUSIC_GetRealChannel(other, 0)) << "real channels are never shared";
    EXPECT_EQ(0, FMUSIC_IsFinished(song));
    // With the 0.2 s above this makes 7.8 s, enough for the song to reach its end once. The
    // finished state then stays set although the song loops and is still heard.
    RenderSeconds(7.6);
    EXPECT_EQ(1, FMUSIC_IsFinished(song));
    EXPECT_GT(Rms(RenderSeconds(0.5)), 0.05) << "the song goes on from its start";
    // Setting an order clears the finished state.
    EXPECT_EQ(1, FMUSIC_SetOrder(song, 0));
    EXPECT_EQ(0, FMUSIC_IsFinished(song));
}

// 700 ms at 44,100 Hz is frame 30870 exactly, though 0.7 x 44100 computes as 30869.99999...
TEST_F(FmodLayer, StreamSetTimeLandsOnTheNearestFrame)
{
    FSOUND_STREAM* s =
        FSOUND_Stream_OpenFile(File("pos.wav", zvGenPositionWav(44100, 1.0)).c_str(), 0x132, 0);
    ASSERT_NE(nullptr, s);
    ASSERT_EQ(1, FSOUND_Stream_SetTime(s, 700));
    FSOUND_Stream_Play(FSOUND_FREE, s);
    // One frame is enough, as its value tells its position: 30870 % 16384 = 14486, and 14486 * 2 -
    // 16384 = 12588. Landing one frame early would give 12586.
    std::vector<int16_t> out = RenderFrames(1);
    // Frame i of the file holds (i % 16384) * 2 - 16384.
    EXPECT_EQ(30870 % 16384 * 2 - 16384, out[0]);
}
