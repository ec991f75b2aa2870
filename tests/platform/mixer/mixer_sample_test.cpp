#include "mixer_fixture.h"

TEST_F(MixerTest, SampleTakesOverItsLongestRunningPlaybackWhenAllAreBusy)
{
    uint32_t s = mixer->LoadSample(File("s.wav", zvGenSquareWav(22050, 300.0, 1.0)).c_str(), 4,
                                   ZV_MIX_BUSY_TAKE_LONGEST);
    ASSERT_NE(0u, s);
    std::vector<uint32_t> voices;
    for (int i = 0; i < 5; ++i)
    {
        voices.push_back(mixer->PlaySample(s, 0.1f, 0.0f));
        ASSERT_NE(0u, voices.back());
        RenderFrames(100);
    }
    EXPECT_EQ(0, mixer->Exists(voices[0])) << "the oldest playback was taken over";
    for (int i = 1; i < 5; ++i)
        EXPECT_EQ(1, mixer->IsPlaying(voices[static_cast<size_t>(i)])) << i;
}

TEST_F(MixerTest, SampleRefusesAPlaybackBeyondItsLimitUntilOneEnds)
{
    uint32_t s =
        mixer->LoadSample(File("s.wav", zvGenSquareWav(44100, 300.0, 0.1)).c_str(), 2, ZV_MIX_BUSY_REFUSE);
    uint32_t a = mixer->PlaySample(s, 1.0f, 0.0f), b = mixer->PlaySample(s, 1.0f, 0.0f);
    EXPECT_NE(0u, a);
    EXPECT_NE(0u, b);
    EXPECT_EQ(0u, mixer->PlaySample(s, 1.0f, 0.0f));
    RenderSeconds(0.2);
    EXPECT_NE(0u, mixer->PlaySample(s, 1.0f, 0.0f)) << "ended playbacks free their place";
    EXPECT_EQ(0, mixer->Exists(a));
}

TEST_F(MixerTest, SampleIsDecodedWholeAtTheMixRate)
{
    uint32_t s =
        mixer->LoadSample(File("s.wav", zvGenSquareWav(11025, 300.0, 0.5)).c_str(), 1, ZV_MIX_BUSY_REFUSE);
    uint32_t v = mixer->PlaySample(s, 1.0f, 0.0f);
    std::vector<int16_t> out = RenderSeconds(0.6);
    size_t last = 0;
    for (size_t i = 0; i < out.size(); i += 2)
        if (out[i] != 0)
            last = i / 2;
    EXPECT_NEAR(22050.0, static_cast<double>(last), 100.0);
    EXPECT_EQ(0, mixer->IsPlaying(v));
    mixer->FreeSample(s);
    EXPECT_EQ(0u, mixer->PlaySample(s, 1.0f, 0.0f));
    EXPECT_EQ(0u, mixer->LoadSample(dir.File("missing.wav").c_str(), 1, ZV_MIX_BUSY_REFUSE));
}

TEST_F(MixerTest, LoopingSamplePlaybackGoesOnUntilFreed)
{
    uint32_t s =
        mixer->LoadSample(File("s.wav", zvGenSquareWav(44100, 100.0, 0.1)).c_str(), 1, ZV_MIX_BUSY_REFUSE);
    uint32_t v = mixer->PlaySample(s, 1.0f, 0.0f);
    int ends = 0;
    mixer->SetLoop(v, 1);
    mixer->SetEndCallback(v, CountEnd, &ends, 0);
    std::vector<int16_t> out = RenderSeconds(0.55);
    EXPECT_EQ(5, ends);
    EXPECT_NEAR(1.0, Rms(out), 0.01) << "no gap at the loop points";
    mixer->Free(v);
    EXPECT_EQ(0, Peak(RenderSeconds(0.05)));
}

TEST_F(MixerTest, FilesWithoutFramesEndAtOnceEvenWhenLooping)
{
    for (int rate : {44100, 22050})
    {
        SCOPED_TRACE(rate);
        std::string path = File("empty.wav", zvGenWav(rate, 1, {}));
        uint32_t sample = mixer->LoadSample(path.c_str(), 1, ZV_MIX_BUSY_REFUSE);
        ASSERT_NE(0u, sample);
        uint32_t playback = mixer->PlaySample(sample, 1.0f, 0.0f);
        mixer->SetLoop(playback, 1);
        uint32_t stream = mixer->OpenStream(path.c_str());
        mixer->SetLoop(stream, 1);
        mixer->Play(stream, 1);
        EXPECT_EQ(0, Peak(RenderFrames(1000)));
        EXPECT_EQ(0, mixer->IsPlaying(playback));
        EXPECT_EQ(0, mixer->IsPlaying(stream));
        mixer->Free(stream);
        mixer->FreeSample(sample);
    }
}
