/*
 * Plays generated XM modules through the mixer and checks channel levels, loop ends, order
 * changes, stereo separation and the refusal of broken files. Each test opens a module from the
 * fixture's temporary folder, sets it up by its id, then renders a span of audio. What the test
 * expects next depends on how much audio has been rendered since Play.
 */
#include "mixer_fixture.h"

TEST_F(MixerTest, ThemeModulePlaysItsFourChannels)
{
    uint32_t v = mixer->OpenModule(File("theme.xm", zvGenThemeModule()).c_str());
    ASSERT_NE(0u, v);
    EXPECT_EQ(4, mixer->ModuleChannels(v));
    mixer->Play(v, 1);
    std::vector<int16_t> out = RenderSeconds(2.0);
    EXPECT_GT(Rms(out), 0.05);
    float l = 0, r = 0;
    mixer->Levels(v, &l, &r);
    EXPECT_GT(l, 0.05f);
    // Three of the four channels are enough, so one may be silent at the moment the levels are
    // read.
    int sounding = 0;
    for (int ch = 0; ch < 4; ++ch)
    {
        mixer->ModuleChannelLevels(v, ch, &l, &r);
        sounding += l > 0.0f || r > 0.0f;
    }
    EXPECT_GE(sounding, 3);
    EXPECT_EQ(0, mixer->ModuleChannelLevels(v, 4, &l, &r));
}

// The one-voice module is one pattern of 64 rows at speed 6 and 125 BPM: 7.68 seconds.
TEST_F(MixerTest, LoopingModuleReportsEachEndAndGoesOn)
{
    uint32_t v = mixer->OpenModule(File("one.xm", zvGenOneVoiceModule(4, true)).c_str());
    int ends = 0;
    mixer->SetLoop(v, 1);
    mixer->SetEndCallback(v, CountEnd, &ends, 0);
    mixer->Play(v, 1);
    // The ends fall at 7.68 s and 15.36 s. The checks stand at 7.5, 8.0 and 16.0 s rendered, so
    // they see 0, 1 and 2 ends.
    RenderSeconds(7.5);
    EXPECT_EQ(0, ends);
    RenderSeconds(0.5);
    EXPECT_EQ(1, ends);
    std::vector<int16_t> after = RenderSeconds(1.0);
    EXPECT_GT(Rms(after), 0.05) << "the module started over";
    RenderSeconds(7.0);
    EXPECT_EQ(2, ends);
}

TEST_F(MixerTest, ModuleWithoutLoopStopsAtItsEnd)
{
    uint32_t v = mixer->OpenModule(File("one.xm", zvGenOneVoiceModule(2, true)).c_str());
    mixer->Play(v, 1);
    RenderSeconds(8.0);
    EXPECT_EQ(0, mixer->IsPlaying(v));
    EXPECT_EQ(1, mixer->SetModuleOrder(v, 0));
    EXPECT_EQ(0, mixer->SetModuleOrder(v, 1)) << "the module has one order";
    mixer->Play(v, 0);
    EXPECT_GT(Rms(RenderSeconds(0.5)), 0.05);
}

TEST_F(MixerTest, ModuleStereoSeparationNarrowsThePicture)
{
    // Channel 0 of an XM is panned by the player's default; at 0 % both sides are equal.
    uint32_t v = mixer->OpenModule(File("one.xm", zvGenOneVoiceModule(2, true)).c_str());
    mixer->SetModuleSeparation(v, 0);
    mixer->Play(v, 1);
    std::vector<int16_t> out = RenderSeconds(0.5);
    for (size_t i = 0; i < out.size(); i += 2)
        ASSERT_NEAR(out[i], out[i + 1], 1) << "frame " << i / 2;
}

TEST_F(MixerTest, BrokenModulesAreRefused)
{
    std::vector<uint8_t> xm = zvGenThemeModule();
    EXPECT_EQ(0u, mixer->OpenModule(File("empty.xm", {}).c_str()));
    EXPECT_EQ(0u, mixer->OpenModule(File("noise.xm", std::vector<uint8_t>(5000, 0x5A)).c_str()));
    // Keeps the true start of a module but only its first 60 bytes, unlike the noise file, which
    // is wrong from its first byte.
    xm.resize(60);
    EXPECT_EQ(0u, mixer->OpenModule(File("cut.xm", xm).c_str()));
    EXPECT_EQ(0u, mixer->OpenModule(dir.File("missing.xm").c_str()));
}
