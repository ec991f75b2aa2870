/*
 * Checks the BASS-style calls for the device, streams, syncs and tracker music against sound that
 * is rendered offline. The fixture opens the default device before a test and frees it afterwards.
 * A playing test writes a generated file into its temporary folder, creates a handle from it,
 * starts it and renders a stretch of time, and only then reads levels or callback counts. The end
 * callback reports through globals that the tests share.
 */
#include "bass_layer.h"
#include "sound_gen.h"
#include "support/offline_render.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

namespace
{
class BassLayer : public testing::Test
{
  protected:
    // A fatal assertion here makes gtest skip the test body, so no test runs on a device that
    // failed to open.
    void SetUp() override { ASSERT_EQ(1, BASS_Init(-1, 44100, 0, nullptr)); }
    void TearDown() override { BASS_Free(); }
    std::string File(const std::string& name, const std::vector<uint8_t>& bytes)
    {
        return WriteBytes(dir.File(name), bytes);
    }
    TempDir dir;
};

// A plain callback function cannot hold state, so the count lives here and outlasts a test; a test
// that counts sets it to 0 first.
int syncCalls = 0;
uint32_t syncChannel = 0;
void OnSync(HSYNC, uint32_t channel, uint32_t, uint32_t user)
{
    syncCalls += static_cast<int>(user);
    syncChannel = channel;
}
} // namespace

TEST_F(BassLayer, InitTwiceFailsAndFreeCloses)
{
    EXPECT_EQ(0, BASS_Init(-1, 44100, 0, nullptr));
    EXPECT_EQ(1, BASS_Start());
    EXPECT_EQ(1, zvOfflinePortIsOpen());
    BASS_Free();
    EXPECT_EQ(0, zvOfflinePortIsOpen());
    EXPECT_EQ(0, BASS_SetVolume(100));
    // The device is closed at this point, so the refusal comes from the device number and not from
    // a second init.
    EXPECT_EQ(0, BASS_Init(5, 44100, 0, nullptr)) << "only the default device";
    // Opening works again after a free, and it leaves TearDown an open device to free.
    EXPECT_EQ(1, BASS_Init(-1, 44100, 0, nullptr));
}

TEST_F(BassLayer, LevelPacksLeftAndRightPeaksOf128)
{
    HSTREAM s = BASS_StreamCreateFile(0, File("sq.wav", zvGenSquareWav(44100, 441.0, 1.0)).c_str(), 0, 0, 0);
    ASSERT_NE(0u, s);
    EXPECT_EQ(0u, BASS_ChannelGetLevel(s)) << "not playing yet";
    ASSERT_EQ(1, BASS_StreamPlay(s, 1, 0));
    RenderSeconds(0.1);
    // The left peak sits in the low 16 bits and the right in the high 16. A full-scale square wave
    // gives 128 on both sides, so the value is 128 + 128 * 65536 = 8388736.
    EXPECT_EQ(128u | (128u << 16), BASS_ChannelGetLevel(s));
    BASS_ChannelPause(s);
    EXPECT_EQ(0u, BASS_ChannelGetLevel(s));
    // A handle that was not given out reads as silence.
    EXPECT_EQ(0u, BASS_ChannelGetLevel(s + 1000));
}

TEST_F(BassLayer, OneTimeEndSyncRunsOnceWhileTheStreamLoops)
{
    syncCalls = 0;
    HSTREAM s = BASS_StreamCreateFile(0, File("t.wav", zvGenSquareWav(44100, 100.0, 0.1)).c_str(), 0, 0,
                                      BASS_SAMPLE_LOOP);
    ASSERT_NE(0u, BASS_ChannelSetSync(s, BASS_SYNC_END | BASS_SYNC_ONETIME, 0, OnSync, 1));
    BASS_StreamPlay(s, 1, 0);
    // The 0.1 s file passes its end at 0.1, 0.2, 0.3, 0.4 and 0.5 s. A sync that stayed in place
    // would have run five times.
    RenderSeconds(0.55);
    EXPECT_EQ(1, syncCalls);
    EXPECT_EQ(s, syncChannel);
    EXPECT_EQ(128u | (128u << 16), BASS_ChannelGetLevel(s)) << "still playing";
    EXPECT_EQ(0u, BASS_ChannelSetSync(s, 7, 0, OnSync, 1)) << "only end syncs";
}

// syncCalls adds the user value, so the sum tells which of the two syncs ran.
TEST_F(BassLayer, ALaterSyncOnAChannelReplacesTheEarlierOne)
{
    syncCalls = 0;
    HSTREAM s = BASS_StreamCreateFile(0, File("t.wav", zvGenSquareWav(44100, 100.0, 0.1)).c_str(), 0, 0,
                                      BASS_SAMPLE_LOOP);
    ASSERT_NE(0u, BASS_ChannelSetSync(s, BASS_SYNC_END, 0, OnSync, 1));
    ASSERT_NE(0u, BASS_ChannelSetSync(s, BASS_SYNC_END | BASS_SYNC_ONETIME, 0, OnSync, 100));
    BASS_StreamPlay(s, 1, 0);
    // Five ends pass here. Had the first sync stayed as well, the sum would be 105; had the second
    // lost its one-time flag, 500.
    RenderSeconds(0.55);
    EXPECT_EQ(100, syncCalls) << "only the second sync, once";
}

TEST_F(BassLayer, MusicPlaysFromTheOrderAskedAndFreesItsHandle)
{
    HMUSIC m = BASS_MusicLoad(0, File("theme.xm", zvGenThemeModule()).c_str(), 0, 0,
                              BASS_MUSIC_RAMPS | BASS_MUSIC_LOOP);
    ASSERT_NE(0u, m);
    EXPECT_EQ(1, BASS_MusicPlayEx(m, 0, -1, 1));
    EXPECT_GT(Rms(RenderSeconds(1.0)), 0.05);
    EXPECT_NE(0u, BASS_ChannelGetLevel(m));
    // Orders count from 0, so 3 is the last one that can be asked for.
    EXPECT_EQ(0, BASS_MusicPlayEx(m, 9, -1, 1)) << "the theme has four orders";
    EXPECT_EQ(1, BASS_MusicFree(m));
    // The first free ended the handle, so a second one reports failure.
    EXPECT_EQ(0, BASS_MusicFree(m));
    EXPECT_EQ(0u, BASS_MusicLoad(1, "x", 0, 0, 0)) << "from memory is not offered";
}
