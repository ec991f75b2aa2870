// Play positions: frames mixed since a voice was placed, for streams, looping streams, samples and
// modules (whose order and row come from the player).
#include "mixer_fixture.h"

TEST_F(MixerTest, StreamPositionCountsTheFramesMixedSinceItWasPlaced)
{
    uint32_t v = mixer->OpenStream(File("pos.wav", zvGenPositionWav(44100, 2.0)).c_str());
    EXPECT_EQ(0, mixer->PositionFrames(v)) << "opened at its start";
    RenderFrames(3000);
    EXPECT_EQ(0, mixer->PositionFrames(v)) << "not playing: nothing mixed";
    mixer->Play(v, 1);
    RenderFrames(10000);
    EXPECT_EQ(10000, mixer->PositionFrames(v));
    mixer->Pause(v);
    RenderFrames(3000);
    EXPECT_EQ(10000, mixer->PositionFrames(v)) << "paused";
    ASSERT_EQ(1, mixer->SetPositionSeconds(v, 0.5));
    EXPECT_EQ(22050, mixer->PositionFrames(v));
    mixer->Play(v, 0);
    std::vector<int16_t> out = RenderFrames(1000);
    EXPECT_EQ(23050, mixer->PositionFrames(v));
    EXPECT_NEAR(22050 % 16384 * 2 - 16384, out[0], 1) << "the position is where the output is";
    mixer->Play(v, 1);
    EXPECT_EQ(0, mixer->PositionFrames(v)) << "started over";
    EXPECT_EQ(-1, mixer->PositionFrames(v + 100));
}

TEST_F(MixerTest, LoopingStreamAndSamplePositionsStartOverAtTheirEnd)
{
    uint32_t stream = mixer->OpenStream(File("short.wav", zvGenSquareWav(44100, 441.0, 0.1)).c_str());
    mixer->SetLoop(stream, 1);
    mixer->Play(stream, 1);
    RenderFrames(10000); // 4410 frames long: twice through and 1180 into the third time
    EXPECT_EQ(1180, mixer->PositionFrames(stream));
    uint32_t sample =
        mixer->LoadSample(File("beep.wav", zvGenSquareWav(44100, 441.0, 0.1)).c_str(), 1, ZV_MIX_BUSY_REFUSE);
    uint32_t playback = mixer->PlaySample(sample, 1.0f, 0.0f);
    RenderFrames(1000);
    EXPECT_EQ(1000, mixer->PositionFrames(playback));
}

// The one-voice module: 64 rows of 0.12 s in one order.
TEST_F(MixerTest, ModulePositionIsTheOrderAndRowThePlayerReached)
{
    uint32_t v = mixer->OpenModule(File("one.xm", zvGenOneVoiceModule(2, true)).c_str());
    int order = -1, row = -1;
    ASSERT_EQ(1, mixer->ModulePosition(v, &order, &row));
    EXPECT_EQ(0, order);
    EXPECT_EQ(0, row);
    mixer->Play(v, 1);
    RenderFrames(55566); // 10.5 rows
    mixer->ModulePosition(v, &order, &row);
    EXPECT_EQ(0, order);
    EXPECT_EQ(10, row);
    EXPECT_EQ(55566, mixer->PositionFrames(v));
    ASSERT_EQ(1, mixer->SetModuleOrder(v, 0));
    mixer->ModulePosition(v, &order, &row);
    EXPECT_EQ(0, row);
    EXPECT_EQ(0, mixer->PositionFrames(v));
    uint32_t stream = mixer->OpenStream(File("pos.wav", zvGenPositionWav(44100, 1.0)).c_str());
    EXPECT_EQ(0, mixer->ModulePosition(stream, &order, &row)) << "not a module";
}

// A file at another rate is resampled to the output's: its position counts output frames, and a
// position set in seconds is that time of the file.
TEST_F(MixerTest, ResampledStreamPositionIsInOutputFrames)
{
    uint32_t v = mixer->OpenStream(File("half.wav", zvGenPositionWav(22050, 2.0)).c_str());
    mixer->Play(v, 1);
    RenderFrames(10000);
    EXPECT_EQ(10000, mixer->PositionFrames(v));
    ASSERT_EQ(1, mixer->SetPositionSeconds(v, 1.0));
    EXPECT_EQ(44100, mixer->PositionFrames(v));
    std::vector<int16_t> out = RenderFrames(100);
    EXPECT_EQ(44200, mixer->PositionFrames(v));
    EXPECT_NEAR(22050 % 16384 * 2 - 16384, out[0], 8) << "one second into the file";
}
