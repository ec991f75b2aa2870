// The FMOD back-end. Depends on the FMOD-shaped layer (platform/fmod) and Hubrik.
#include "music_fmod.h"

#include "music_paths.h"

#include "hubrik.h"

#include <algorithm>
#include <atomic>

namespace
{
bool instance = false;        // a second back-end of this kind is fatal
// Serves streams only; the end of a module is asked from the library in IsFinished.
std::atomic<int> finished{0}; // written by the stream end callback on the audio thread
static_assert(std::atomic<int>::is_always_lock_free);

constexpr float kVersion = 3.61f;
constexpr unsigned kSampleMode = FSOUND_16BITS | FSOUND_MONO | FSOUND_SIGNED;                      // 0x130
constexpr unsigned kStreamMode = FSOUND_16BITS | FSOUND_MONO | FSOUND_SIGNED | FSOUND_LOOP_NORMAL; // 0x132
} // namespace

// Output, driver and mixer are chosen before FSOUND_Init, which starts with those choices; the
// samples need the started library and so come last.
c_MUSIC_FMOD::c_MUSIC_FMOD() : song(nullptr), stream(nullptr), channel(0), samples{}
{
    if (instance)
        ZV_FATAL_NOMSG();
    instance = true;
    finished.store(0);
    float version = FSOUND_GetVersion();
    // The exact comparison works because both sides are float; against the double 3.61 even the
    // right version would differ.
    if (version != kVersion)
        ZV_FATAL("You are using wrong FMOD.DLL version [%f] -- requested is [%f] !",
                 static_cast<double>(version), static_cast<double>(kVersion));
    FSOUND_SetOutput(FSOUND_OUTPUT_DSOUND);
    FSOUND_SetDriver(0);
    FSOUND_SetMixer(FSOUND_MIXER_QUALITY_AUTODETECT);
    if (!FSOUND_Init(44100, 40, 0))
        ZV_FATAL("Cannot init FMOD !");
    LoadSamples();
}

// The stream, song and samples are released while the library still runs; FSOUND_Close must stay
// last.
c_MUSIC_FMOD::~c_MUSIC_FMOD()
{
    instance = false;
    if (stream)
    {
        FSOUND_Stream_Stop(stream);
        FSOUND_Stream_Close(stream);
    }
    if (song)
    {
        FMUSIC_StopSong(song);
        FMUSIC_FreeSong(song);
    }
    FreeSamples();
    FSOUND_Close();
}

// Runs on the audio thread, so it touches nothing but the atomic flag.
signed char c_MUSIC_FMOD::EndCallback(FSOUND_STREAM*, void*, int, int)
{
    finished.store(1);
    return 1;
}

void c_MUSIC_FMOD::LoadSamples()
{
    for (int i = 0; i < MUSIC_GAME_SAMPLE_COUNT; ++i)
    {
        // FSOUND_UNMANAGED keeps the sample out of FMOD's own sample management, so FreeSamples
        // has to free each one.
        samples[i] = FSOUND_Sample_Load(FSOUND_UNMANAGED, MUSIC_GAME_SAMPLES[i], kSampleMode, 0, 0);
        if (!samples[i])
            ZV_FATAL_NOMSG();
    }
}

void c_MUSIC_FMOD::FreeSamples()
{
    for (FSOUND_SAMPLE*& s : samples)
        if (s)
        {
            FSOUND_Sample_Free(s);
            s = nullptr;
        }
}

void c_MUSIC_FMOD::Stop()
{
    if (stream)
    {
        FSOUND_Stream_Stop(stream);
        FSOUND_Stream_Close(stream);
        stream = nullptr;
        // Marks that no channel is held; 0 would not do, being a valid channel number.
        channel = -1;
    }
    if (song)
    {
        FMUSIC_StopSong(song);
        FMUSIC_FreeSong(song);
        song = nullptr;
    }
}

// The old track is released before the new one is opened, so at most one of `stream` and `song` is
// set afterwards. The other methods rely on this when they test the two in turn.
void c_MUSIC_FMOD::Play(const char* name, int prefixFlag)
{
    char path[ZV_NAME_SIZE];
    if (!MusicBuildPath(path, name, prefixFlag))
        ZV_FATAL("Cannot load [%s][FMOD] !", name); // too long for a path: refused, never cut
    ZV_LOG("FMOD::Play [%s]", path);
    Pause();
    Stop();
    if (MusicIsStream(path))
    {
        finished.store(0);
        stream = FSOUND_Stream_OpenFile(path, kStreamMode, 0);
        if (!stream)
            ZV_FATAL("Cannot load [%s][FMOD] !", name);
        // FMOD picks a free channel; its number is kept because panning, the level and later
        // replays all need it.
        channel = FSOUND_Stream_Play(FSOUND_FREE, stream);
        if (channel == -1)
            ZV_FATAL("Cannot play [%s][FMOD] !", name);
        FSOUND_SetPan(channel, FSOUND_STEREOPAN);
        FSOUND_Stream_SetEndCallback(stream, EndCallback, 0);
    }
    else
    {
        // Tested before loading, so that this format gets its own message instead of the general
        // load failure.
        if (MusicHasExtension(path, ".MO3"))
            ZV_FATAL("Cannot play MO3 files using FMOD !");
        finished.store(0);
        song = FMUSIC_LoadSong(path);
        if (!song)
            ZV_FATAL("Cannot load [%s][FMOD] !", name);
        FMUSIC_PlaySong(song);
        FMUSIC_SetPanSeperation(song, 0.15f);
        FMUSIC_SetMasterVolume(song, 255);
    }
    FSOUND_SetVolume(FSOUND_ALL, 255);
}

// Stops the sound but keeps the handles and the channel number, which Resume needs to play the
// same track.
void c_MUSIC_FMOD::Pause()
{
    if (song)
        FMUSIC_StopSong(song);
    if (stream)
        FSOUND_Stream_Stop(stream);
}

void c_MUSIC_FMOD::Resume()
{
    if (song)
        FMUSIC_PlaySong(song);
    // Replays on the stored channel, so GetLevel goes on reading the right one.
    if (stream)
        FSOUND_Stream_Play(channel, stream);
}

// Each kind is stopped, set back to its start (order 0 or time 0) and played again; without the
// middle step nothing would ask for the beginning.
void c_MUSIC_FMOD::Restart()
{
    if (song)
    {
        FMUSIC_StopSong(song);
        FMUSIC_SetOrder(song, 0);
        FMUSIC_PlaySong(song);
    }
    if (stream)
    {
        FSOUND_Stream_Stop(stream);
        FSOUND_Stream_SetTime(stream, 0);
        FSOUND_Stream_Play(channel, stream);
    }
}

// A song reports its own state, a stream uses the callback's flag. With nothing loaded the answer
// is 0, so auto-advance does not move before a first track plays.
int c_MUSIC_FMOD::IsFinished()
{
    if (song)
        return static_cast<int>(FMUSIC_IsFinished(song));
    if (stream)
        return finished.load();
    return 0;
}

// A stream's level is the mean of its two sides: 0.6 and 0.2 give 0.4. A song's is the mean over
// its sounding channels only: of four channels with levels 0.5, 0.3, 0 and 0, the result is 0.8 /
// 2 = 0.4, so silent channels do not pull it down.
float c_MUSIC_FMOD::GetLevel()
{
    float level = 0.0f, left = 0.0f, right = 0.0f;
    // Stream channels count from 0; only -1 means that the stream has none.
    if (stream && channel != -1)
    {
        FSOUND_GetCurrentLevels(channel, &left, &right);
        level = (left + right) * 0.5f;
    }
    int n = song ? FMUSIC_GetNumChannels(song) : 0;
    if (n > 0)
    {
        int sounding = 0;
        for (int i = 0; i < n; ++i)
        {
            FSOUND_GetCurrentLevels(FMUSIC_GetRealChannel(song, i), &left, &right);
            level += (left + right) * 0.5f;
            if (left > 0.0f || right > 0.0f)
                ++sounding;
        }
        // With every channel silent the sum is already 0, and the test avoids dividing by zero.
        if (sounding > 0)
            level /= static_cast<float>(sounding);
    }
    return std::clamp(level, 0.0f, 1.0f);
}

void c_MUSIC_FMOD::PlaySample(int index)
{
    FSOUND_SetVolume(FSOUND_FREE, 255);
    FSOUND_SetVolumeAbsolute(FSOUND_FREE, 255);
    // An index outside the table plays nothing; inside it the sample is set, as LoadSamples ends
    // the run on a failed load.
    if (index >= 0 && index < MUSIC_GAME_SAMPLE_COUNT)
        FSOUND_PlaySound(FSOUND_FREE, samples[index]);
}
