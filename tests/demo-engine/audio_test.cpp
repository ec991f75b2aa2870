// Music and sound effects from the data pack, heard through the mixer's offline port: what the
// mixer renders tells whether a piece or an effect plays.
#include "kestra_fixtures.h"
#include "kestra_local.h"
#include "mixer_offline_port.h"
#include "sound_gen.h"

#include <cstdlib>

namespace
{
// Peak of the next `frames` frames of output.
int Peak(int frames)
{
    // Output is interleaved stereo, two samples a frame: 4410 frames need 8820 samples.
    std::vector<int16_t> out((size_t)frames * 2);
    // A failed pull gives -1 rather than 0, so a check for silence cannot pass on it.
    if (!zvOfflinePortPull(out.data(), frames))
        return -1;
    int peak = 0;
    // Widened to int before abs, since -32768 has no positive counterpart in 16 bits.
    for (int16_t s : out)
        peak = std::max(peak, std::abs((int)s));
    return peak;
}

// Nothing here waits on real time: playback moves on only as Peak pulls frames, so at 44100 frames
// a second Peak(4410) is both a measurement and a step of 100 ms.
class KestraAudio : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        // The pack has to be in the working folder before the engine starts with KESTRA_INIT_PACK.
        folder.WritePack(std::vector<c_PACK_FILE>{{"music.xm", zvGenRoundModule()},
                                                  {"music.wav", zvGenSquareWav(44100, 220.0, 0.5)},
                                                  {"beep.wav", zvGenSquareWav(22050, 440.0, 0.05)},
                                                  {"empty.xm", {}},
                                                  {"junk.xm", Bytes("not a module at all")}});
        ASSERT_EQ(1, KESTRA_InitializeKestra(KESTRA_INIT_MUSIC | KESTRA_INIT_PACK | KESTRA_INIT_SOUND));
    }
    void TearDown() override { KESTRA_DeInitializeKestra(); }
    // Both members are built before SetUp and destroyed after TearDown, so the recorder also
    // catches messages from starting and shutting down.
    InTempFolder folder;
    MessageRecorder recorder;
};
} // namespace

TEST_F(KestraAudio, AModuleAndAWavStreamPlayLoopingFromThePack)
{
    EXPECT_EQ(1, KESTRA_PlayMusic()) << "nothing loaded: nothing to play, and no failure";
    EXPECT_EQ(0, Peak(4410));
    for (const char* name : {"music.xm", "music.wav"})
    {
        ASSERT_EQ(1, KESTRA_LoadMusicFile(const_cast<char*>(name))) << name;
        ASSERT_EQ(1, KESTRA_PlayMusic()) << name;
        EXPECT_GT(Peak(44100), 1000) << name;
        // The WAV lasts 22050 frames, so this second pull starts after two full rounds.
        EXPECT_GT(Peak(44100), 1000) << name << " loops past its end";
        KESTRA_StopMusic();
        EXPECT_EQ(0, Peak(4410)) << name;
    }
    // The low half is 44100, frame 11025 of the WAV loaded last, which lies inside its 88200
    // bytes.
    KESTRA_SetMusicPosition(0x100000000LL + 11025 * 4);
    EXPECT_EQ(11025 * 4, KESTRA_GetMusicPosition()) << "only the low 32 bits count";
    EXPECT_TRUE(recorder.texts.empty());
}

// The position is where the output has got to: bytes of 16-bit stereo for a stream (the WAV is
// half a second long), from the position set last; order and row for a module.
TEST_F(KestraAudio, MusicPositionFollowsTheOutputAndRoundTrips)
{
    ASSERT_EQ(1, KESTRA_LoadMusicFile(const_cast<char*>("music.wav")));
    EXPECT_EQ(0, KESTRA_GetMusicPosition());
    ASSERT_EQ(1, KESTRA_PlayMusic());
    Peak(10000);
    EXPECT_EQ(40000, KESTRA_GetMusicPosition());
    KESTRA_StopMusic();
    // Were these frames counted, the position would be 60000.
    Peak(5000);
    EXPECT_EQ(40000, KESTRA_GetMusicPosition()) << "stopped";
    KESTRA_SetMusicPosition(44100);
    EXPECT_EQ(44100, KESTRA_GetMusicPosition());
    ASSERT_EQ(1, KESTRA_PlayMusic());
    Peak(1000);
    EXPECT_EQ(48100, KESTRA_GetMusicPosition());
    // 22050 frames are 88200 bytes, the whole file: 48100 + 88200 wraps back to 48100.
    Peak(22050);
    EXPECT_EQ(48100, KESTRA_GetMusicPosition()) << "half a second on: once round the loop";
    // 88204 is one frame beyond the file's 88200 bytes.
    KESTRA_SetMusicPosition(22051 * 4);
    EXPECT_EQ(48100, KESTRA_GetMusicPosition()) << "past the end: not moved";

    ASSERT_EQ(1, KESTRA_LoadMusicFile(const_cast<char*>("music.xm")));
    ASSERT_EQ(1, KESTRA_PlayMusic());
    Peak(44100);
    // The order sits in the low 16 bits and the row above them: row 5 of order 0 would read 5 <<
    // 16 = 327680.
    const int64_t reached = KESTRA_GetMusicPosition();
    EXPECT_EQ(0, reached & 0xFFFF) << "still in order 0";
    EXPECT_GT(reached >> 16, 0) << "rows into it";
    KESTRA_SetMusicPosition(0);
    EXPECT_EQ(0, KESTRA_GetMusicPosition());
    EXPECT_TRUE(recorder.texts.empty());
}

TEST_F(KestraAudio, MusicThatIsMissingEmptyOrNoMusicIsReported)
{
    EXPECT_EQ(0, KESTRA_LoadMusicFile(const_cast<char*>("none.xm")));
    EXPECT_EQ(0, KESTRA_LoadMusicFile(const_cast<char*>("empty.xm")));
    EXPECT_EQ(0, KESTRA_LoadMusicFile(const_cast<char*>("junk.xm")));
    // Stops the test here on a wrong count, as the lines below index the texts.
    ASSERT_EQ(3u, recorder.texts.size());
    EXPECT_EQ("File System: Can`t find file: none.xm", recorder.texts[0]);
    EXPECT_EQ("Sound System: Can't load the music file", recorder.texts[1]);
    EXPECT_EQ("Sound System: Can't load the music file", recorder.texts[2]);
}

TEST_F(KestraAudio, SoundsLoadOncePlayLoopingAndStopByName)
{
    ASSERT_EQ(1, KESTRA_LoadSound(const_cast<char*>("beep.wav")));
    // A repeated load succeeds too, and the single message counted at the end shows that it
    // reports nothing.
    ASSERT_EQ(1, KESTRA_LoadSound(const_cast<char*>("beep.wav")));
    KESTRA_PlaySound(const_cast<char*>("beep.wav"), false);
    EXPECT_GT(Peak(2205), 1000);
    EXPECT_EQ(0, Peak(44100)) << "once: silent after its 50 ms";
    KESTRA_PlaySound(const_cast<char*>("beep.wav"), true);
    Peak(44100);
    EXPECT_GT(Peak(4410), 1000) << "looping: still sounding after a second";
    KESTRA_StopSound(const_cast<char*>("beep.wav"));
    EXPECT_EQ(0, Peak(4410));
    // A name that was never loaded is ignored without a message, both here and in the stop.
    KESTRA_PlaySound(const_cast<char*>("never.wav"), false);
    KESTRA_StopSound(const_cast<char*>("never.wav"));
    EXPECT_EQ(0, KESTRA_LoadSound(const_cast<char*>("junk.xm")));
    ASSERT_EQ(1u, recorder.texts.size());
    // Position 0 means the text starts this way; whatever follows is left open.
    EXPECT_EQ(0u, recorder.texts[0].find("Sound System: DMUS_E_UNSUPPORTED_STREAM"));
}

TEST_F(KestraAudio, ShuttingDownTwiceReleasesTheOutputOnce)
{
    ASSERT_EQ(1, KESTRA_LoadSound(const_cast<char*>("beep.wav")));
    ASSERT_EQ(1, KESTRA_LoadMusicFile(const_cast<char*>("music.xm")));
    KESTRA_DeInitializeKestra();
    EXPECT_FALSE(zvOfflinePortIsOpen()) << "music and sounds both let the mixer go";
    // TearDown shuts down once more after this, so the call has to stand repeating.
    KESTRA_DeInitializeKestra();
    KESTRA_PlaySound(const_cast<char*>("beep.wav"), false);
    // The music loaded above is gone, so this succeeds as it does with nothing loaded.
    EXPECT_EQ(1, KESTRA_PlayMusic());
}
