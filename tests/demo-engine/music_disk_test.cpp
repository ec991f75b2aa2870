// The music position against what really came out: the engine plays a stream from its data pack
// into SDL's disk audio driver, whose file holds every frame a device would have played.
#include "kestra_fixtures.h"
#include "sound_gen.h"

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>

namespace
{
constexpr int64_t kFrameBytes = 4;                   // 16-bit stereo
constexpr int64_t kAhead = 2 * 4096;                 // frames the mixer may have made and SDL not written yet
constexpr auto kPatience = std::chrono::seconds(60); // only a run that hangs takes this long

int64_t FileBytes(const std::string& path)
{
    std::error_code error;
    const uintmax_t size = std::filesystem::file_size(path, error);
    return error ? 0 : (int64_t)size;
}

// The music position bracketed by the output file's size before and after it is read.
struct c_READING
{
    int64_t writtenBefore, position, writtenAfter;
};

class KestraMusicDisk : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        raw = out.File("sdl.raw");
        setenv("SDL_AUDIODRIVER", "disk", 1);
        setenv("SDL_DISKAUDIOFILE", raw.c_str(), 1);
        // Ten seconds: the stream never loops while the test listens.
        folder.WritePack(std::vector<c_PACK_FILE>{{"music.wav", zvGenSquareWav(44100, 220.0, 10.0)}});
        ASSERT_EQ(1, KESTRA_InitializeKestra(KESTRA_INIT_MUSIC | KESTRA_INIT_PACK));
    }
    void TearDown() override
    {
        KESTRA_DeInitializeKestra();
        unsetenv("SDL_DISKAUDIOFILE");
        unsetenv("SDL_AUDIODRIVER");
    }
    c_READING Read() const
    {
        c_READING r;
        r.writtenBefore = FileBytes(raw);
        r.position = KESTRA_GetMusicPosition();
        r.writtenAfter = FileBytes(raw);
        return r;
    }
    // Waits until SDL has written `bytes` more than it had; false when it never does.
    bool WaitForOutput(int64_t bytes) const
    {
        const int64_t wanted = FileBytes(raw) + bytes;
        const auto start = std::chrono::steady_clock::now();
        while (FileBytes(raw) < wanted)
        {
            if (std::chrono::steady_clock::now() - start > kPatience)
                return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return true;
    }

    TempDir out;
    std::string raw;
    InTempFolder folder;
    MessageRecorder recorder;
};
} // namespace

TEST_F(KestraMusicDisk, ThePositionAdvancesWithTheOutputAndStopsWithTheMusic)
{
    ASSERT_EQ(1, KESTRA_LoadMusicFile(const_cast<char*>("music.wav")));
    ASSERT_EQ(1, KESTRA_PlayMusic());
    ASSERT_TRUE(WaitForOutput(44100 * kFrameBytes / 4)) << "SDL's disk driver writes nothing";
    const c_READING a = Read();
    ASSERT_TRUE(WaitForOutput(44100 * kFrameBytes / 2));
    const c_READING b = Read();
    // What was mixed between the readings is what was written between them, give or take what
    // the mixer had made and SDL not yet written at each reading.
    const int64_t played = (b.position - a.position) / kFrameBytes;
    EXPECT_GE(played, (b.writtenBefore - a.writtenAfter) / kFrameBytes - kAhead);
    EXPECT_LE(played, (b.writtenAfter - a.writtenBefore) / kFrameBytes + kAhead);
    EXPECT_GE(played, 44100 / 2 - kAhead) << "half a second went out";
    // Never ahead of the output by more than what is in flight.
    EXPECT_LE(b.position / kFrameBytes, b.writtenAfter / kFrameBytes + kAhead);

    KESTRA_StopMusic();
    const int64_t stopped = KESTRA_GetMusicPosition();
    ASSERT_TRUE(WaitForOutput(44100 * kFrameBytes / 4)) << "the output goes on in silence";
    EXPECT_EQ(stopped, KESTRA_GetMusicPosition());
    KESTRA_SetMusicPosition(3 * 44100 * kFrameBytes);
    EXPECT_EQ(3 * 44100 * kFrameBytes, KESTRA_GetMusicPosition());
    ASSERT_EQ(1, KESTRA_PlayMusic());
    ASSERT_TRUE(WaitForOutput(44100 * kFrameBytes / 4));
    EXPECT_GT(KESTRA_GetMusicPosition(), 3 * 44100 * kFrameBytes) << "on from where it was set";
    EXPECT_TRUE(recorder.texts.empty());
}
