// The BASS back-end. Depends on the BASS-shaped layer (platform/bass) and Hubrik.
#include "music_bass.h"

#include "music_paths.h"

#include "hubrik.h"

#include <algorithm>
#include <atomic>

namespace
{
// Set by the constructor and cleared by the destructor, so back-ends may follow one another but
// never overlap.
bool instance = false;        // a second back-end of this kind is fatal
// Kept at file scope because EndSync is static and is registered with user value 0, so it has no
// object to write to.
std::atomic<int> finished{0}; // written by the end sync on the audio thread
// Guarantees that the audio thread never waits on a lock held by the main thread when it stores
// the flag.
static_assert(std::atomic<int>::is_always_lock_free);

constexpr uint32_t kMusicFlags = BASS_MUSIC_RAMPS | BASS_MUSIC_LOOP; // 6
constexpr uint32_t kEndOnce = BASS_SYNC_END | BASS_SYNC_ONETIME;
} // namespace

c_MUSIC_BASS::c_MUSIC_BASS() : window(nullptr), music(0), stream(0), musicFlags(0), samples{}
{
    if (instance)
        ZV_FATAL_NOMSG();
    instance = true;
    finished.store(0);
    uint32_t version = BASS_GetVersion();
    // The low word is the major number and the high word the minor: 0x20001 is 1 and 2, hence 1.2.
    if (version != 0x20001)
        ZV_FATAL("BASS version 1.2 was not loaded [%X] !", version);
    musicFlags = kMusicFlags;
    if (!BASS_Init(-1, 44100, 0, window))
        ZV_FATAL("Cannot init BASS !");
    if (!BASS_Start())
        ZV_FATAL("Cannot start BASS !");
    // Samples come last, since loading them needs the initialised output.
    LoadSamples();
}

c_MUSIC_BASS::~c_MUSIC_BASS()
{
    instance = false;
    // The last volume set is 1; the loop ends at v = 0, before the unsigned counter could wrap.
    for (uint32_t v = 100; v >= 1; --v) // steps the volume down; nothing waits between the steps
        BASS_SetVolume(v);
    FreeSamples();
    BASS_Free();
}

void c_MUSIC_BASS::EndSync(HSYNC, uint32_t, uint32_t, uint32_t)
{
    finished.store(1);
}

void c_MUSIC_BASS::LoadSamples()
{
    for (int i = 0; i < MUSIC_GAME_SAMPLE_COUNT; ++i)
    {
        // At most 4 copies of one sample sound at once; a further one replaces the copy that has
        // played longest.
        samples[i] = BASS_SampleLoad(0, MUSIC_GAME_SAMPLES[i], 0, 0, 4, BASS_SAMPLE_OVER_POS);
        if (!samples[i])
            ZV_FATAL_NOMSG();
    }
}

void c_MUSIC_BASS::FreeSamples()
{
    for (HSAMPLE& s : samples)
        if (s)
        {
            BASS_SampleFree(s);
            s = 0;
        }
}

// Zeroing each handle matters as much as freeing it: Pause, Resume, Restart and GetLevel take a
// nonzero handle as a loaded track.
void c_MUSIC_BASS::Stop()
{
    if (music)
    {
        BASS_ChannelStop(music);
        BASS_MusicFree(music);
        music = 0;
    }
    if (stream)
    {
        BASS_ChannelStop(stream);
        BASS_StreamFree(stream);
        stream = 0;
    }
}

void c_MUSIC_BASS::Play(const char* name, int prefixFlag)
{
    char path[ZV_NAME_SIZE];
    if (!MusicBuildPath(path, name, prefixFlag))
        ZV_FATAL("Cannot load [%s][BASS] !", name); // too long for a path: refused, never cut
    ZV_LOG("BASS::Play [%s]", path);
    Pause();
    Stop();
    // Cleared before the new sync exists, so the old track's end cannot make the engine advance
    // again and an early end of the new one is not erased.
    finished.store(0);
    if (MusicIsStream(path))
    {
        stream = BASS_StreamCreateFile(0, path, 0, 0, BASS_SAMPLE_LOOP);
        if (!stream)
            ZV_FATAL("Cannot load [%s][BASS] !", name);
        BASS_ChannelSetSync(stream, kEndOnce, 0, EndSync, 0);
        BASS_StreamPlay(stream, 1, 0);
    }
    else
    {
        music = BASS_MusicLoad(0, path, 0, 0, musicFlags);
        if (!music)
            ZV_FATAL("Cannot load [%s][BASS] !", name);
        BASS_ChannelSetSync(music, kEndOnce, 0, EndSync, 0);
        BASS_MusicPlayEx(music, 0, -1, 1);
    }
    BASS_SetVolume(100);
}

void c_MUSIC_BASS::Pause()
{
    if (music)
        BASS_ChannelPause(music);
    if (stream)
        BASS_ChannelPause(stream);
}

void c_MUSIC_BASS::Resume()
{
    if (music)
        BASS_ChannelResume(music);
    if (stream)
        BASS_ChannelResume(stream);
}

void c_MUSIC_BASS::Restart()
{
    if (music)
        BASS_MusicPlayEx(music, 0, -1, 1);
    if (stream)
        BASS_StreamPlay(stream, 1, 0);
}

int c_MUSIC_BASS::IsFinished()
{
    return finished.load();
}

float c_MUSIC_BASS::GetLevel()
{
    uint32_t v = 0;
    if (music)
        v = BASS_ChannelGetLevel(music);
    if (stream)
        v = BASS_ChannelGetLevel(stream);
    // The low word is the left peak, the high word the right, and the factor is 1/256: 0x00400080
    // gives (128 + 64) / 256 = 0.75.
    float level = static_cast<float>((v & 0xFFFF) + (v >> 16)) * 0.00390625f;
    return std::clamp(level, 0.0f, 1.0f);
}

void c_MUSIC_BASS::PlaySample(int index)
{
    // An index outside the table is ignored. The -1 arguments and pan -101, outside the range
    // -100..100, keep the sample's own defaults.
    if (index >= 0 && index < MUSIC_GAME_SAMPLE_COUNT)
        BASS_SamplePlayEx(samples[index], 0, -1, -1, -101, -1);
}
