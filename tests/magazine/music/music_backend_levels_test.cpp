#include "backend_fixture.h"

TYPED_TEST_SUITE(BackendTest, Backends);

TYPED_TEST(BackendTest, LevelIsZeroForSilenceAndOneForAFullScaleSquare)
{
    EXPECT_EQ(0.0f, this->backend->GetLevel()) << "nothing loaded";
    this->tree.Music("silence.wav", zvGenWav(44100, 2, std::vector<int16_t>(44100 * 2, 0)));
    this->backend->Play("silence.wav", 1);
    RenderSeconds(0.2);
    EXPECT_EQ(0.0f, this->backend->GetLevel());
    // Under FMOD the first stream plays on channel 0, which must count as a channel.
    this->tree.Music("square.wav", zvGenSquareWav(44100, 441.0, 1.0));
    this->backend->Play("square.wav", 1);
    RenderSeconds(0.2);
    EXPECT_NEAR(1.0f, this->backend->GetLevel(), 0.001f);
    this->backend->Pause();
    EXPECT_EQ(0.0f, this->backend->GetLevel());
}

TYPED_TEST(BackendTest, Mp3StreamMovesTheLevel)
{
    this->tree.Music("tone.mp3", this->tree.Mp3());
    this->backend->Play("tone.mp3", 1);
    RenderSeconds(0.5);
    EXPECT_GT(this->backend->GetLevel(), 0.5f);
}

TYPED_TEST(BackendTest, ModuleLevelIsZeroWhenNoChannelSoundsAndMovesWithTheTheme)
{
    this->tree.Music("silent.xm", zvGenOneVoiceModule(4, false));
    this->backend->Play("silent.xm", 1);
    RenderSeconds(0.5);
    EXPECT_EQ(0.0f, this->backend->GetLevel());
    this->backend->Play("orvel_theme.xm", 1);
    RenderSeconds(0.5);
    float level = this->backend->GetLevel();
    EXPECT_GT(level, 0.05f);
    EXPECT_LE(level, 1.0f);
}

// FMOD's song level is the sum over the song's channels divided by the channels that sound: one
// sounding channel reads the same in a module of one channel as in one of eight.
TEST(FmodLevels, SongLevelAveragesOverSoundingChannelsOnly)
{
    SoundTree tree;
    c_MUSIC_FMOD fmod;
    float level[2] = {};
    int channels[2] = {1, 8};
    for (int i = 0; i < 2; ++i)
    {
        std::string name = "one" + std::to_string(channels[i]) + ".xm";
        tree.Music(name, zvGenOneVoiceModule(channels[i], true));
        fmod.Play(name.c_str(), 1);
        RenderSeconds(0.3);
        level[i] = fmod.GetLevel();
    }
    EXPECT_GT(level[0], 0.2f);
    EXPECT_NEAR(level[0], level[1], level[0] * 0.05f);
}
