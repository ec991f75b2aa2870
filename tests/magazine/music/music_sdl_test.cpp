// End to end through SDL audio: the music engine with the BASS back-end plays into SDL's disk
// driver, whose output file holds what a device would have played (16-bit stereo, 44,100 Hz).
// Both back-ends; auto-advance moves from a known WAV to the theme module when SDL's audio thread reports the
// WAV's end.
#include "magazine/music/music_engine.h"
#include "magazine/music/program_clock.h"

#include "mixer.h"
#include "sound_tree.h"
#include "support/log_capture.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstring>
#include <cstdlib>
#include <filesystem>
#include <thread>

namespace
{
constexpr size_t kWindowFrames = 44100;              // the theme is compared over one second
constexpr uintmax_t kFrameBytes = 4;                 // 16-bit stereo
constexpr uintmax_t kQueuedBytes = 8192 * 4;         // more than SDL's output buffer holds
constexpr auto kPatience = std::chrono::seconds(60); // only a run that hangs takes this long

// Sets an environment variable for the life of the object.
class ScopedEnv
{
  public:
    ScopedEnv(const char* n, const std::string& value) : name(n)
    {
        if (const char* old = std::getenv(n))
            previous = old;
        had = std::getenv(n) != nullptr;
        setenv(n, value.c_str(), 1);
    }
    ~ScopedEnv()
    {
        if (had)
            setenv(name, previous.c_str(), 1);
        else
            unsetenv(name);
    }

  private:
    const char* name;
    std::string previous;
    bool had = false;
};

// A port of this test only, to render the theme as the mixer makes it, for comparison.
struct ManualPort
{
    static zvPortPull pull;
    static void* user;
    static int Open(int, zvPortPull p, void* u)
    {
        pull = p;
        user = u;
        return 1;
    }
    static void Close() { pull = nullptr; }
    static const char* Error() { return ""; }
};
zvPortPull ManualPort::pull = nullptr;
void* ManualPort::user = nullptr;
const zvMixerPort kManualPort = {"manual", ManualPort::Open, ManualPort::Close, ManualPort::Error};

// The theme as the mixer renders it with a back-end's settings.
std::vector<int16_t> ThemeAsMixed(const char* path, int frames, int separation, float volume)
{
    std::unique_ptr<zvMixer> mixer = zvMixer::Create(&kManualPort);
    uint32_t v = mixer->OpenModule(path);
    mixer->SetModuleSeparation(v, separation);
    mixer->SetVolume(v, volume);
    mixer->Play(v, 1);
    std::vector<int16_t> out(static_cast<size_t>(frames) * 2);
    ManualPort::pull(ManualPort::user, out.data(), frames);
    return out;
}

// Index of the first stereo frame at or after `frame` with a non-zero sample; the frame count when none.
size_t FirstSoundingFrame(const std::vector<int16_t>& pcm, size_t frame)
{
    while (2 * frame + 1 < pcm.size() && pcm[2 * frame] == 0 && pcm[2 * frame + 1] == 0)
        ++frame;
    return frame;
}

uintmax_t FileBytes(const std::string& path)
{
    std::error_code error;
    uintmax_t size = std::filesystem::file_size(path, error);
    return error ? 0 : size;
}

std::vector<int16_t> ReadPcm(const std::string& path)
{
    std::string bytes = ReadFileBytes(path);
    std::vector<int16_t> pcm(bytes.size() / 2);
    std::memcpy(pcm.data(), bytes.data(), pcm.size() * 2);
    return pcm;
}
} // namespace

class MusicSdl : public testing::TestWithParam<int>
{
};

INSTANTIATE_TEST_SUITE_P(Backends, MusicSdl, testing::Values(1, 0),
                         [](const testing::TestParamInfo<int>& info)
                         { return std::string(info.param ? "Bass" : "Fmod"); });

TEST_P(MusicSdl, KnownWavAndThemeComeOutOfTheDiskDriverAtTheirLevels)
{
    int useBass = GetParam();
    SoundTree tree;
    tree.Music("square.wav", zvGenSquareWav(44100, 441.0, 0.5));
    tree.Script(MusicList({"square.wav", "orvel_theme.xm"}));
    TempDir out;
    std::string raw = out.File("sdl.raw");
    ScopedEnv driver("SDL_AUDIODRIVER", "disk");
    ScopedEnv file("SDL_DISKAUDIOFILE", raw);
    {
        c_MUSIC_ENGINE engine(1, useBass);
        engine.SetAutoAdvance(1);
        engine.PlayIndex(0);
        // The waits below only bound a run that goes wrong; what is compared does not depend on
        // how soon the loop sees the WAV's end or how fast SDL's thread writes.
        auto start = std::chrono::steady_clock::now();
        while (std::string(engine.GetCurrentName()) == "square.wav" &&
               std::chrono::steady_clock::now() - start < kPatience)
        {
            engine.Update(0);
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        ASSERT_STREQ("orvel_theme.xm", engine.GetCurrentName()) << "the WAV's end reached the frame loop";
        // The theme starts after what SDL had written or queued when the loop switched; wait for
        // that and its one-second window to reach the file.
        const uintmax_t wanted = FileBytes(raw) + kQueuedBytes + kWindowFrames * kFrameBytes;
        start = std::chrono::steady_clock::now();
        while (FileBytes(raw) < wanted && std::chrono::steady_clock::now() - start < kPatience)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    std::vector<int16_t> pcm = ReadPcm(raw);
    ASSERT_GT(pcm.size(), 2u * 44100) << "SDL wrote less than a second";

    // The WAV: from its first frame on, the full-scale square exactly, at least once through.
    size_t first = 0;
    while (first < pcm.size() && pcm[first] == 0)
        ++first;
    first -= first % 2;
    size_t wavEnd = first;
    while (wavEnd < pcm.size() && (pcm[wavEnd] == 32767 || pcm[wavEnd] == -32767))
        ++wavEnd;
    EXPECT_GE((wavEnd - first) / 2, 22050u) << "half a second of the known WAV";

    // Then the theme from its first sounding frame (the silence between the WAV's end and the
    // loop's switch is as long as the scheduling made it), at the level the mixer gives it offline
    // from its own first sounding frame.
    size_t themeStart = FirstSoundingFrame(pcm, wavEnd / 2) * 2;
    ASSERT_GE(pcm.size(), themeStart + 2 * kWindowFrames) << "one second of the theme in the file";
    std::vector<int16_t> theme(pcm.begin() + static_cast<long>(themeStart),
                               pcm.begin() + static_cast<long>(themeStart + 2 * kWindowFrames));
    // FMOD plays songs at 15 % stereo separation and master volume 255 of 256.
    std::vector<int16_t> mixed =
        useBass ? ThemeAsMixed("data/sound/orvel_theme.xm", 2 * kWindowFrames, 100, 1.0f)
                : ThemeAsMixed("data/sound/orvel_theme.xm", 2 * kWindowFrames, 15, 255.0f / 256.0f);
    size_t mixedStart = FirstSoundingFrame(mixed, 0) * 2;
    ASSERT_GE(mixed.size(), mixedStart + 2 * kWindowFrames);
    std::vector<int16_t> expected(mixed.begin() + static_cast<long>(mixedStart),
                                  mixed.begin() + static_cast<long>(mixedStart + 2 * kWindowFrames));
    EXPECT_GT(Rms(expected), 0.05);
    EXPECT_NEAR(Rms(expected), Rms(theme), Rms(expected) * 0.01);
}

// Without a sound device the magazine goes on silent and says why in one line: SDL cannot open
// the audio driver asked for, and the engine takes the silent back-end in place of ending the run.
TEST_P(MusicSdl, WithoutASoundDeviceTheMusicGoesOnSilentAndSaysWhy)
{
    SoundTree tree;
    tree.Script(MusicList({"orvel_theme.xm"}));
    ScopedEnv driver("SDL_AUDIODRIVER", "no_such_driver");
    static uint32_t now = 0;
    const zvProgramClockSource previous = zvSetProgramClockSource([] { return now; });
    LogCapture log;
    {
        c_MUSIC_ENGINE engine(1, GetParam());
        ASSERT_EQ(1, log.CountContaining("WARNING::Sound is on, but no sound device opens ("));
        EXPECT_EQ(1, log.CountContaining("no_such_driver")) << "SDL's reason is in the line";
        engine.PlayIndex(0);
        engine.PlayGameSample(3);
        EXPECT_STREQ("orvel_theme.xm", engine.GetCurrentName());
        now = 1571; // the silent back-end's level follows |sin(ms / 1000)|
        EXPECT_NEAR(std::fabs(std::sin(1.571)), engine.GetLevel(), 1e-6);
    }
    zvSetProgramClockSource(previous);
}
