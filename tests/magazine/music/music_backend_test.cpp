#include "backend_fixture.h"

#include "mixer_offline_port.h"
#include "support/log_capture.h"

TYPED_TEST_SUITE(BackendTest, Backends);

// The extension alone picks the loader: streams for .mp3 and .wav in any case, the module
// player for everything else. A module under a stream name fails to load, and plays under a
// module name; WAV and MP3 files play under their own names.
TYPED_TEST(BackendTest, ExtensionChoosesStreamOrModule)
{
    std::vector<uint8_t> xm = zvGenThemeModule(), wav = zvGenSquareWav(44100, 441.0, 1.0),
                         mp3 = this->tree.Mp3();
    struct Case
    {
        const char* name;
        const std::vector<uint8_t>* bytes;
        bool plays;
    } cases[] = {
        {"a.mp3", &mp3, true}, {"b.Mp3", &mp3, true}, {"c.wav", &wav, true}, {"d.WAV", &wav, true},
        {"e.mp3", &xm, false}, {"f.wav", &xm, false}, {"g.xm", &xm, true},   {"h.mod", &xm, true},
        {"i.it", &xm, true},   {"noext", &xm, true},  {"j.s3m", &xm, true},  {"k.xm", &wav, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        this->tree.Music(c.name, *c.bytes);
        if (c.plays)
        {
            this->backend->Play(c.name, 1);
            EXPECT_GT(Rms(RenderSeconds(0.3)), 0.05);
        }
        else
            EXPECT_FATAL(this->backend->Play(c.name, 1), this->CannotLoad(c.name));
    }
}

TYPED_TEST(BackendTest, Mo3GoesToTheModuleLoaderUnderBassAndIsRefusedUnderFmod)
{
    this->tree.Music("song.mo3", zvGenThemeModule());
    this->tree.Music("other.MO3", zvGenThemeModule());
    for (const char* name : {"song.mo3", "other.MO3"})
    {
        if (std::string(BackendName<TypeParam>::tag) == "FMOD")
            EXPECT_FATAL(this->backend->Play(name, 1), "Cannot play MO3 files using FMOD !");
        else
        {
            this->backend->Play(name, 1);
            EXPECT_GT(Rms(RenderSeconds(0.3)), 0.05);
        }
    }
}

TYPED_TEST(BackendTest, MissingOrTooLongFilesAreFatalNamingTheNameAsPassed)
{
    EXPECT_FATAL(this->backend->Play("nothere.xm", 1), this->CannotLoad("nothere.xm"));
    EXPECT_FATAL(this->backend->Play("nothere.mp3", 1), this->CannotLoad("nothere.mp3"));
    EXPECT_FATAL(this->backend->Play("data/sound/gone.wav", 0), this->CannotLoad("data/sound/gone.wav"));
    // 1013 characters fit alone but not behind "data/sound/": refused, never cut or overflowed.
    std::string name(1013, 'x');
    this->tree.Music("ok.wav", zvGenSquareWav(44100, 441.0, 0.2));
    EXPECT_FATAL(this->backend->Play(name.c_str(), 1), this->CannotLoad(name));
    std::string deep = "data/sound/" + std::string(1013, '/') + "ok.wav"; // 1030 characters
    EXPECT_FATAL(this->backend->Play(deep.c_str(), 0), this->CannotLoad(deep));
    this->backend->Play("data/sound/ok.wav", 0);
    EXPECT_GT(Rms(RenderSeconds(0.1)), 0.9);
}

// The log names the path opened: the name behind "data/sound/" with the prefix flag, the name
// itself without it.
TYPED_TEST(BackendTest, PlayLogsThePathItOpens)
{
    this->tree.Music("tone.wav", zvGenSquareWav(44100, 441.0, 0.2));
    LogCapture log;
    this->backend->Play("tone.wav", 1);
    this->backend->Play("data/sound/tone.wav", 0);
    const std::string line = std::string(BackendName<TypeParam>::tag) + "::Play [data/sound/tone.wav]";
    std::vector<std::string> plays;
    for (const std::string& l : log.Lines())
        if (l.find("::Play [") != std::string::npos)
            plays.push_back(l);
    EXPECT_EQ(std::vector<std::string>({line, line}), plays);
}

TYPED_TEST(BackendTest, FinishedIsSetAtTheFirstEndWhileTheStreamLoops)
{
    this->tree.Music("short.wav", zvGenSquareWav(44100, 100.0, 0.1));
    this->backend->Play("short.wav", 1);
    RenderSeconds(0.05);
    EXPECT_EQ(0, this->backend->IsFinished());
    RenderSeconds(0.1);
    EXPECT_EQ(1, this->backend->IsFinished());
    EXPECT_GT(Rms(RenderSeconds(0.3)), 0.9) << "the stream loops on";
    EXPECT_EQ(1, this->backend->IsFinished());
    this->backend->Resume();
    this->backend->Restart();
    EXPECT_EQ(1, this->backend->IsFinished()) << "only Play clears the flag";
    this->backend->Play("short.wav", 1);
    EXPECT_EQ(0, this->backend->IsFinished());
}

// The one-voice module is one pattern of 7.68 seconds.
TYPED_TEST(BackendTest, FinishedIsSetWhenAModuleEndsAndTheModuleGoesOn)
{
    this->tree.Music("one.xm", zvGenOneVoiceModule(2, true));
    this->backend->Play("one.xm", 1);
    RenderSeconds(7.5);
    EXPECT_EQ(0, this->backend->IsFinished());
    RenderSeconds(0.5);
    EXPECT_EQ(1, this->backend->IsFinished());
    EXPECT_GT(Rms(RenderSeconds(0.5)), 0.05);
}

TYPED_TEST(BackendTest, PauseAndResumeContinueAStreamFromTheSamePosition)
{
    this->tree.Music("pos.wav", zvGenPositionWav(44100, 2.0));
    this->backend->Play("pos.wav", 1);
    RenderFrames(10000);
    this->backend->Pause();
    EXPECT_EQ(0, Peak(RenderFrames(3000)));
    this->backend->Resume();
    std::vector<int16_t> out = RenderFrames(2);
    EXPECT_NEAR(10000 * 2 - 16384, out[0], 1); // frame 10000 of the file
    EXPECT_NEAR(10001 * 2 - 16384, out[2], 1);
    this->backend->Restart();
    EXPECT_NEAR(-16384, RenderFrames(1)[0], 1);
}

TYPED_TEST(BackendTest, PauseAndResumeContinueAModuleFromTheSamePosition)
{
    this->backend->Play("orvel_theme.xm", 1);
    RenderSeconds(1.0);
    std::vector<int16_t> straight = RenderSeconds(0.5);
    this->backend->Play("orvel_theme.xm", 1);
    RenderSeconds(1.0);
    this->backend->Pause();
    EXPECT_EQ(0, Peak(RenderSeconds(0.3)));
    this->backend->Resume();
    std::vector<int16_t> resumed = RenderSeconds(0.5);
    EXPECT_GT(Rms(straight), 0.05);
    EXPECT_EQ(straight, resumed);
}

TYPED_TEST(BackendTest, GameSamplesPlayAndOtherIndexesDoNothing)
{
    for (int i = 0; i < MUSIC_GAME_SAMPLE_COUNT; ++i)
    {
        this->backend->PlaySample(i);
        EXPECT_GT(Peak(RenderSeconds(0.05)), 1000) << i;
        RenderSeconds(1.0);
    }
    this->backend->PlaySample(-1);
    this->backend->PlaySample(9);
    EXPECT_EQ(0, Peak(RenderSeconds(0.1)));
}

TYPED_TEST(BackendTest, ASecondInstanceIsFatalWithoutMessage)
{
    EXPECT_FATAL(TypeParam second, "");
    EXPECT_EQ(1, zvOfflinePortIsOpen()) << "the first instance still plays";
}

TYPED_TEST(BackendTest, DestructionClosesTheOutputAndAllowsANewInstance)
{
    this->backend->Play("orvel_theme.xm", 1);
    this->backend.reset();
    EXPECT_EQ(0, zvOfflinePortIsOpen());
    this->backend = std::make_unique<TypeParam>();
    this->backend->Play("chimes.wav", 1);
    EXPECT_GT(Rms(RenderSeconds(0.5)), 0.01);
}

// Both back-ends drive the one sound output: while one holds it, the other cannot initialise.
TEST(BackendDeath, AnOutputAlreadyInUseEndsTheRunWithTheInitMessage)
{
    SoundTree tree;
    EXPECT_EXIT(
        {
            c_MUSIC_FMOD f;
            c_MUSIC_BASS b;
        },
        testing::ExitedWithCode(1), "Cannot init BASS !");
    EXPECT_EXIT(
        {
            c_MUSIC_BASS b;
            c_MUSIC_FMOD f;
        },
        testing::ExitedWithCode(1), "Cannot init FMOD !");
}

TEST(BackendDeath, AMissingGameSampleEndsTheRun)
{
    SoundTree tree;
    tree.Remove("data/sound/game/Win.wav");
    EXPECT_EXIT({ c_MUSIC_BASS b; }, testing::ExitedWithCode(1), "music_bass.cpp");
    EXPECT_EXIT({ c_MUSIC_FMOD f; }, testing::ExitedWithCode(1), "music_fmod.cpp");
}

// Game sample 8 replaced by one second of a constant value, so that playbacks add up exactly
// whatever their start. Five plays 0.1 s apart: BASS keeps four, the fifth taking over the
// oldest (so the last one still sounds after the first four would have ended); FMOD plays all
// five on channels of their own.
TYPED_TEST(BackendTest, TheFifthSimultaneousSampleTakesOverTheOldestUnderBass)
{
    this->backend.reset();
    std::vector<uint8_t> constant = zvGenWav(44100, 1, std::vector<int16_t>(44100, 4000));
    this->tree.Music("game/Win.wav", constant);
    this->backend = std::make_unique<TypeParam>();
    bool bass = std::string(BackendName<TypeParam>::tag) == "BASS";
    for (int i = 0; i < 5; ++i)
    {
        if (i > 0)
            RenderSeconds(0.1);
        this->backend->PlaySample(8);
    }
    EXPECT_EQ(bass ? 16000 : 20000, RenderSeconds(0.05).back());
    EXPECT_EQ(4000, RenderSeconds(0.9).back()) << "the fifth playback, started last, still sounds";
}
