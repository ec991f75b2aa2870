/*
 * Opens generated WAV files and the MP3 fixture as streams and checks what comes out of the mixer:
 * loudness, pitch, length, loops, pausing, seeking and failure on bad files. A stream is opened,
 * set up by its id, started with Play and then rendered. The second argument of Play decides where
 * it starts: 1 goes back to the beginning, 0 goes on from the current position. Position tests use
 * a file whose sample values tell the frame number, so one rendered frame shows where the stream
 * stands.
 */
#include "mixer_fixture.h"

#include <cstring>

namespace
{
// Zero crossings of the left channel from positive to negative.
int FallingCrossings(const std::vector<int16_t>& pcm)
{
    // The samples are interleaved, so steps of two stay on the left channel. Zero counts as not
    // positive: a fall from positive through zero to negative is counted once, at the zero.
    int n = 0;
    for (size_t i = 2; i < pcm.size(); i += 2)
        if (pcm[i - 2] > 0 && pcm[i] <= 0)
            ++n;
    return n;
}
} // namespace

TEST_F(MixerTest, FullScaleSquareStreamPlaysAtFullScaleAndFullLevel)
{
    uint32_t v = mixer->OpenStream(File("square.wav", zvGenSquareWav(44100, 441.0, 1.0)).c_str());
    ASSERT_NE(0u, v);
    // The -1 is a value no level can have, so a call that leaves the variables alone would show
    // up.
    float l = -1, r = -1;
    EXPECT_EQ(1, mixer->Levels(v, &l, &r));
    EXPECT_EQ(0.0f, l) << "a stream that does not play has level 0";
    ASSERT_EQ(1, mixer->Play(v, 1));
    std::vector<int16_t> out = RenderSeconds(0.5);
    EXPECT_EQ(32767, Peak(out));
    EXPECT_NEAR(1.0, Rms(out), 0.01);
    mixer->Levels(v, &l, &r);
    EXPECT_NEAR(1.0f, l, 0.001f);
    EXPECT_NEAR(1.0f, r, 0.001f);
}

// Being silent is not the same as having ended: the file holds one second of zeros and only 0.2 s
// are rendered, so the stream still plays with level 0.
TEST_F(MixerTest, SilentStreamHasLevelZeroWhilePlaying)
{
    uint32_t v = mixer->OpenStream(
        File("silence.wav", zvGenWav(44100, 2, std::vector<int16_t>(44100 * 2, 0))).c_str());
    ASSERT_EQ(1, mixer->Play(v, 1));
    RenderSeconds(0.2);
    float l = -1, r = -1;
    mixer->Levels(v, &l, &r);
    EXPECT_EQ(1, mixer->IsPlaying(v));
    EXPECT_EQ(0.0f, l);
    EXPECT_EQ(0.0f, r);
}

// Files at other rates come out at 44,100 Hz with their pitch and length kept.
TEST_F(MixerTest, StreamsAtOtherRatesAreResampled)
{
    for (int rate : {8000, 11025, 22050, 32000, 48000, 96000})
    {
        SCOPED_TRACE(rate);
        uint32_t v = mixer->OpenStream(File("rate.wav", zvGenSquareWav(rate, 200.0, 1.0)).c_str());
        ASSERT_NE(0u, v);
        mixer->Play(v, 1);
        std::vector<int16_t> out = RenderSeconds(1.2);
        // The count alone would miss a 22,050 Hz file played without resampling, since its 200
        // periods would simply pass in half a second. The position of the last sounding frame
        // catches that.
        EXPECT_NEAR(200, FallingCrossings(out), 2);
        // One second of sound, then silence: the stream ended where its file ends.
        size_t last = 0;
        for (size_t i = 0; i < out.size(); i += 2)
            if (out[i] != 0)
                last = i / 2;
        EXPECT_NEAR(44100.0, static_cast<double>(last), 44100 * 0.01);
        EXPECT_EQ(0, mixer->IsPlaying(v));
        mixer->Free(v);
    }
}

TEST_F(MixerTest, LoopingStreamCallsItsEndCallbackAtEveryEndOrOnlyOnce)
{
    struct Case
    {
        int once;
        int expected;
    } cases[] = {{0, 10}, {1, 1}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.once);
        uint32_t v = mixer->OpenStream(File("tenth.wav", zvGenSquareWav(44100, 100.0, 0.1)).c_str());
        int ends = 0;
        mixer->SetLoop(v, 1);
        mixer->SetEndCallback(v, CountEnd, &ends, c.once);
        mixer->Play(v, 1);
        // Ten passes of 0.1 s end within 1.05 s and the eleventh is half done, so no end lies
        // close to where the rendering stops.
        std::vector<int16_t> out = RenderSeconds(1.05);
        EXPECT_EQ(c.expected, ends);
        EXPECT_EQ(1, mixer->IsPlaying(v)) << "a looping stream goes on after its end";
        EXPECT_NEAR(1.0, Rms(out, -1, 44100), 0.01) << "the loop leaves no gap";
        mixer->Free(v);
    }
}

TEST_F(MixerTest, StreamWithoutLoopStopsAtItsEndWithLevelZero)
{
    uint32_t v = mixer->OpenStream(File("tenth.wav", zvGenSquareWav(44100, 100.0, 0.1)).c_str());
    int ends = 0;
    mixer->SetEndCallback(v, CountEnd, &ends, 0);
    mixer->Play(v, 1);
    // Renders well past the 0.1 s of the file; the single callback shows that a stopped stream
    // does not report its end again.
    RenderSeconds(0.5);
    EXPECT_EQ(1, ends);
    EXPECT_EQ(0, mixer->IsPlaying(v));
    float l = -1, r = -1;
    EXPECT_EQ(1, mixer->Levels(v, &l, &r));
    EXPECT_EQ(0.0f, l);
    // Playing an ended stream starts it again.
    mixer->Play(v, 0);
    EXPECT_GT(Rms(RenderSeconds(0.05)), 0.9);
}

TEST_F(MixerTest, PauseKeepsThePositionAndPlayFromStartGoesBack)
{
    uint32_t v = mixer->OpenStream(File("pos.wav", zvGenPositionWav(44100, 2.0)).c_str());
    mixer->Play(v, 1);
    RenderFrames(10000);
    mixer->Pause(v);
    EXPECT_EQ(0, Peak(RenderFrames(3000))) << "a paused stream is silent";
    // Goes on from frame 10000, where the file holds 3616. Had the 3000 paused frames used up the
    // file, the first sample would be 9616.
    mixer->Play(v, 0);
    std::vector<int16_t> out = RenderFrames(2);
    // Frame 10000 of the file holds 10000 * 2 - 16384.
    EXPECT_NEAR(10000 * 2 - 16384, out[0], 1);
    // Index 2 is the left sample of the second frame.
    EXPECT_NEAR(10001 * 2 - 16384, out[2], 1);
    mixer->Play(v, 1);
    out = RenderFrames(1);
    EXPECT_NEAR(-16384, out[0], 1);
}

TEST_F(MixerTest, VolumePanAndMasterVolumeScaleTheOutputAndTheLevel)
{
    uint32_t v = mixer->OpenStream(File("square.wav", zvGenSquareWav(44100, 441.0, 1.0)).c_str());
    mixer->SetVolume(v, 0.5f);
    mixer->SetPan(v, 1.0f); // right only
    mixer->Play(v, 1);
    std::vector<int16_t> out = RenderSeconds(0.1);
    // Channel 0 is left and 1 is right. Volume 0.5 with pan 1 leaves nothing on the left and 0.5
    // on the right; the master volume then halves the output to 0.25 but not the level.
    EXPECT_NEAR(0.0, Rms(out, 0), 0.001);
    EXPECT_NEAR(0.5, Rms(out, 1), 0.01);
    float l = -1, r = -1;
    mixer->Levels(v, &l, &r);
    EXPECT_NEAR(0.0f, l, 0.001f);
    EXPECT_NEAR(0.5f, r, 0.01f);
    mixer->SetMasterVolume(0.5f);
    out = RenderSeconds(0.1);
    EXPECT_NEAR(0.25, Rms(out, 1), 0.01);
    mixer->Levels(v, &l, &r);
    EXPECT_NEAR(0.5f, r, 0.01f) << "levels are measured before the master volume";
}

TEST_F(MixerTest, Mp3StreamDecodesAtItsLengthAndSeeks)
{
    uint32_t v = mixer->OpenStream(ZV_GENERATED_MP3);
    ASSERT_NE(0u, v);
    mixer->Play(v, 1);
    std::vector<int16_t> out = RenderSeconds(2.5);
    EXPECT_GT(Rms(out, 0, 4410), 0.3);
    // Two seconds of tone (the encoder pads a little), then silence.
    EXPECT_GT(Rms(std::vector<int16_t>(out.begin() + 2 * 44100, out.begin() + 2 * 88200 - 4000)), 0.3);
    // Frame 95000 lies about 2.15 s in, which leaves room for the encoder's padding after the two
    // seconds of tone.
    EXPECT_EQ(0, Peak(std::vector<int16_t>(out.begin() + 2 * 95000, out.end())));
    EXPECT_EQ(0, mixer->IsPlaying(v));
    EXPECT_EQ(1, mixer->SetPositionSeconds(v, 1.0));
    mixer->Play(v, 0);
    // Had the ended stream started over instead of going on from the seek, it would still be
    // playing after 1.2 s.
    out = RenderSeconds(1.2);
    EXPECT_EQ(0, mixer->IsPlaying(v)) << "one second was left after the seek";
}

// A time that falls exactly on a frame lands on that frame: 1882 / 11025 s times 11025 is
// 1881.99999..., 0.7 s times 44100 is 30869.99999...; a seek rounds to the nearest frame.
TEST_F(MixerTest, SeekLandsOnTheNearestFrame)
{
    // The last two cases lie 0.4 and 0.6 of a frame past frame 2205, so one must round down and
    // the other up. Cutting off the fraction would give 2205 for both.
    struct Case
    {
        int rate;
        double seconds;
        int frame;
    } cases[] = {{11025, 1882.0 / 11025, 1882},
                 {44100, 700 / 1000.0, 30870},
                 {44100, 0.5, 22050},
                 {22050, 0.1 + 0.4 / 22050, 2205},
                 {22050, 0.1 + 0.6 / 22050, 2206}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.frame);
        uint32_t v = mixer->OpenStream(File("pos.wav", zvGenPositionWav(c.rate, 2.0)).c_str());
        ASSERT_EQ(1, mixer->SetPositionSeconds(v, c.seconds));
        mixer->Play(v, 0);
        // Neighbouring frames differ by 2 in this file, so the exact comparison tells a seek that
        // is one frame off. Frame 2206 holds -11972 and frame 2205 holds -11974.
        std::vector<int16_t> out = RenderFrames(1);
        // Frame i of the file holds (i % 16384) * 2 - 16384; a resampled stream starts on it exactly.
        EXPECT_EQ(c.frame % 16384 * 2 - 16384, out[0]);
        mixer->Free(v);
    }
}

TEST_F(MixerTest, TruncatedAndBrokenFilesEndOrFailWithoutHarm)
{
    std::vector<uint8_t> mp3 = zvGenWav(44100, 1, {}); // replaced below
    {
        std::ifstream in(ZV_GENERATED_MP3, std::ios::binary);
        mp3.assign(std::istreambuf_iterator<char>(in), {});
    }
    ASSERT_GT(mp3.size(), 1000u);
    mp3.resize(mp3.size() / 2);
    // Garbage in the middle of the half that is left.
    for (size_t i = mp3.size() / 2; i < mp3.size() / 2 + 400; ++i)
        mp3[i] = static_cast<uint8_t>(i * 7);
    // Opening succeeds because the start of the file is intact; the damage is only met while
    // decoding. The stream must still come to an end and report it once.
    uint32_t v = mixer->OpenStream(File("half.mp3", mp3).c_str());
    ASSERT_NE(0u, v);
    int ends = 0;
    mixer->SetEndCallback(v, CountEnd, &ends, 0);
    mixer->Play(v, 1);
    RenderSeconds(2.0);
    EXPECT_EQ(0, mixer->IsPlaying(v)) << "the damaged stream ends";
    EXPECT_EQ(1, ends);

    // Files that cannot be opened at all give id 0: wrong content under a .wav name, a missing
    // file and a name of 1500 characters.
    EXPECT_EQ(0u, mixer->OpenStream(File("noise.wav", std::vector<uint8_t>(300, 0x41)).c_str()));
    EXPECT_EQ(0u, mixer->OpenStream(dir.File("missing.wav").c_str()));
    EXPECT_EQ(0u, mixer->OpenStream(std::string(1500, 'a').c_str()));
}

TEST_F(MixerTest, UnknownIdsAreNotThere)
{
    uint32_t v = mixer->OpenStream(File("square.wav", zvGenSquareWav(44100, 441.0, 0.1)).c_str());
    mixer->Free(v);
    float l = -1, r = -1;
    // Tries the id that stands for failure, one that has been freed and one not handed out yet.
    // Levels fails for them but still sets the level to 0, as l started at -1.
    for (uint32_t id : {0u, v, v + 100})
    {
        EXPECT_EQ(0, mixer->Exists(id));
        EXPECT_EQ(0, mixer->Play(id, 1));
        EXPECT_EQ(0, mixer->Levels(id, &l, &r));
        EXPECT_EQ(0.0f, l);
    }
    uint32_t w = mixer->OpenStream(File("square.wav", zvGenSquareWav(44100, 441.0, 0.1)).c_str());
    // A caller that keeps the id of a freed voice therefore cannot reach a later voice by mistake.
    EXPECT_GT(w, v) << "ids are never reused";
}
