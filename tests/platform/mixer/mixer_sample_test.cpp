/*
 * Loads generated WAV files as samples and checks the playbacks started from them: how many may
 * run at once, what happens when all are busy, looping, freeing and the exact mixed output.
 * LoadSample gives a sample id and PlaySample a separate voice id for each playback. Loop,
 * callback, level and playing calls take the voice id, and FreeSample takes the sample id. The
 * last test works out every expected output value itself and compares without tolerance.
 */
#include "mixer_fixture.h"

// The sample lasts one second and the five playbacks start 100 frames apart, so none has ended by
// itself when the fifth asks for a place. With a limit of four, the fifth must replace voices[0],
// and the other four ids go on playing.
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
    // The sample lasts 0.1 s, so 0.2 s of rendering brings both playbacks past their end.
    RenderSeconds(0.2);
    EXPECT_NE(0u, mixer->PlaySample(s, 1.0f, 0.0f)) << "ended playbacks free their place";
    EXPECT_EQ(0, mixer->Exists(a));
}

TEST_F(MixerTest, SampleIsDecodedWholeAtTheMixRate)
{
    // Half a second at 11,025 Hz becomes 22,050 frames at 44,100 Hz. The 0.6 s rendered leave
    // silence after it, so the last left sample that is not zero marks the length.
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
    // A freed sample id starts nothing: PlaySample gives 0, as it does when a playback is refused.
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
    // Ends fall every 0.1 s. Stopping at 0.55 s, in the middle of the sixth pass, keeps the count
    // of five clear of rounding at a loop point.
    std::vector<int16_t> out = RenderSeconds(0.55);
    EXPECT_EQ(5, ends);
    EXPECT_NEAR(1.0, Rms(out), 0.01) << "no gap at the loop points";
    mixer->Free(v);
    EXPECT_EQ(0, Peak(RenderSeconds(0.05)));
}

TEST_F(MixerTest, FilesWithoutFramesEndAtOnceEvenWhenLooping)
{
    // One rate is the output's and the other needs resampling. A loop over no frames yields
    // nothing however often it starts over, so the voice has to end although looping is on.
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

// Every output sample is lrint(sum of voices * master * 32768) clamped to 16 bits, whatever the
// block it falls in: two voices of a ramp through every 16-bit value (odd volumes and pans, so
// products fall between integers and sums pass full scale), checked frame by frame. The levels
// are the peaks of the last four quarters of ZV_MIX_LEVEL_FRAMES frames and of the one filling.
TEST_F(MixerTest, MixIsConvertedAndMeasuredLikeOneFrameAtATime)
{
    std::vector<int16_t> ramp;
    // 7919 is odd and so shares no factor with 65536: the products modulo 65536 take each value
    // exactly once, which gives the right channel the full range too.
    for (int i = 0; i < 65536; ++i)
    {
        ramp.push_back((int16_t)(i - 32768));                  // left: every value in turn
        ramp.push_back((int16_t)((i * 7919) % 65536 - 32768)); // right: the same values in another order
    }
    const uint32_t a =
        mixer->LoadSample(File("ramp.wav", zvGenWav(ZV_MIX_RATE, 2, ramp)).c_str(), 2, ZV_MIX_BUSY_REFUSE);
    ASSERT_NE(0u, a);
    const float volumeA = 0.7f, panA = 0.3f, volumeB = 0.9f, panB = -0.6f, master = 0.83f;
    mixer->SetMasterVolume(master);
    const uint32_t va = mixer->PlaySample(a, volumeA, panA);
    const uint32_t vb = mixer->PlaySample(a, volumeB, panB);
    ASSERT_NE(0u, va);
    ASSERT_NE(0u, vb);

    // The checks below index the ramp by output frame, so this count must stay within its 65536
    // frames.
    const int frames = 3 * ZV_MIX_LEVEL_FRAMES + 123; // ends inside a quarter
    std::vector<int16_t> out(2 * (size_t)frames);
    for (int done = 0; done < frames;)
    {
        const int n = std::min(frames - done, 333); // pulls that end anywhere in a block
        ASSERT_EQ(1, zvOfflinePortPull(out.data() + 2 * done, n));
        done += n;
    }
    // Pan only lowers the side it turns away from. Voice A (0.7, pan 0.3) gets 0.49 left and 0.7
    // right; voice B (0.9, pan -0.6) gets 0.9 left and 0.36 right.
    auto gains = [](float volume, float pan, float* l, float* r)
    {
        *l = volume * (pan > 0.0f ? 1.0f - pan : 1.0f);
        *r = volume * (pan < 0.0f ? 1.0f + pan : 1.0f);
    };
    float al, ar, bl, br;
    gains(volumeA, panA, &al, &ar);
    gains(volumeB, panB, &bl, &br);
    int wrong = 0;
    for (int f = 0; f < frames && wrong < 5; ++f)
        for (int c = 0; c < 2; ++c)
        {
            const float x = (float)ramp[2 * (size_t)f + (size_t)c] / 32768.0f;
            // The voices are added as floats in the order they were started, because another order
            // could round differently and the comparison is exact. A left input of -32768 gives
            // -1.39, times 0.83 about -1.154, which is clamped to -32768.
            const float mixed = 0.0f + x * (c == 0 ? al : ar) + x * (c == 0 ? bl : br);
            const long expected = std::clamp(std::lrint(mixed * master * 32768.0f), -32768L, 32767L);
            if (out[2 * (size_t)f + (size_t)c] != expected)
            {
                ADD_FAILURE() << "frame " << f << " channel " << c << ": " << out[2 * (size_t)f + (size_t)c]
                              << " != " << expected;
                ++wrong;
            }
        }

    // Voice A's levels: the quarter filling holds the last 123 frames, the four before it the rest.
    const int quarter = ZV_MIX_LEVEL_FRAMES / 4;
    // Leaves out all but the last four full quarters and the 123 frames after them; older peaks
    // must no longer count.
    const int from = std::max(0, frames - 123 - 4 * quarter);
    float peakL = 0.0f, peakR = 0.0f;
    for (int f = from; f < frames; ++f)
    {
        peakL = std::max(peakL, std::fabs((float)ramp[2 * (size_t)f] / 32768.0f * al));
        peakR = std::max(peakR, std::fabs((float)ramp[2 * (size_t)f + 1] / 32768.0f * ar));
    }
    float l = -1.0f, r = -1.0f;
    ASSERT_EQ(1, mixer->Levels(va, &l, &r));
    // Levels are taken after the voice's volume and pan but before the master volume, and are
    // capped at 1.
    EXPECT_EQ(std::min(peakL, 1.0f), l);
    EXPECT_EQ(std::min(peakR, 1.0f), r);
}
