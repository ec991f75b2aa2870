// The FMOD-shaped layer's output, software channels and samples. A channel remembers its volume
// and pan and the voice that plays on it; it is free when nothing plays there.
// Main thread only.
#include "fmod_local.h"

#include <algorithm>

c_FMOD_STATE zvFmod;

namespace
{
// The channel list is empty until FSOUND_Init succeeds, so every number is invalid before then.
bool ValidChannel(int channel)
{
    return channel >= 0 && channel < static_cast<int>(zvFmod.channels.size());
}

// Maps 128 to 0.0 and 255 to 1.0; 64 gives about -0.5. FSOUND_STEREOPAN is tested first because
// clamping would turn its -1 into 0, the far left.
float MixerPan(int pan)
{
    if (pan == FSOUND_STEREOPAN)
        return 0.0f;
    return static_cast<float>(std::clamp(pan, 0, 255) - 128) / 127.0f;
}

// Applies `set` to one channel or, for FSOUND_ALL, to all of them.
template <class F> signed char ForChannels(int channel, F set)
{
    if (!zvFmod.mixer)
        return 0;
    if (channel == FSOUND_ALL)
    {
        for (int i = 0; i < static_cast<int>(zvFmod.channels.size()); ++i)
            set(i);
        return 1;
    }
    if (!ValidChannel(channel))
        return 0;
    set(channel);
    return 1;
}
} // namespace

// A channel named explicitly is returned even when busy, so callers clear it before use. The
// search counts a channel as free when its voice is not playing, which includes one whose stream
// has been stopped but is still recorded there.
int zvFmodPickChannel(int channel)
{
    if (channel != FSOUND_FREE)
        return ValidChannel(channel) ? channel : -1;
    for (int i = 0; i < static_cast<int>(zvFmod.channels.size()); ++i)
        if (!zvFmod.mixer->IsPlaying(zvFmod.channels[static_cast<size_t>(i)].voice))
            return i;
    return -1;
}

// The index must already be valid. A stream's voice is only halted because the FSOUND_STREAM still
// uses it, whereas a sample voice belongs to this one playback and is freed.
void zvFmodClearChannel(int channel)
{
    c_FMOD_CHANNEL& c = zvFmod.channels[static_cast<size_t>(channel)];
    if (c.stream)
        zvFmod.mixer->Pause(c.voice);
    else if (c.voice)
        zvFmod.mixer->Free(c.voice);
    // Forgetting the voice keeps later volume and pan changes on this channel from reaching a
    // stream that has left it.
    c.voice = 0;
    c.stream = nullptr;
}

// Must be called again whenever the channel gets a new voice or its settings change, as the
// settings live in the channel record and not in the voice. Volume 51 gives 0.2.
void zvFmodApplyChannel(int channel)
{
    const c_FMOD_CHANNEL& c = zvFmod.channels[static_cast<size_t>(channel)];
    zvFmod.mixer->SetVolume(c.voice, static_cast<float>(c.volume) / 255.0f);
    zvFmod.mixer->SetPan(c.voice, MixerPan(c.pan));
}

float FSOUND_GetVersion(void)
{
    return FSOUND_VERSION;
}

signed char FSOUND_SetOutput(int output)
{
    // Nothing is stored: the answer only says whether the choice is the one available and the
    // output is not open yet.
    return !zvFmod.mixer && output == FSOUND_OUTPUT_DSOUND;
}

signed char FSOUND_SetDriver(int driver)
{
    return !zvFmod.mixer && driver == 0;
}

signed char FSOUND_SetMixer(int mixer)
{
    return !zvFmod.mixer && mixer == FSOUND_MIXER_QUALITY_AUTODETECT;
}

signed char FSOUND_Init(int mixrate, int maxsoftwarechannels, unsigned int flags)
{
    if (zvFmod.mixer || mixrate <= 0 || maxsoftwarechannels < 1 || maxsoftwarechannels > 256)
        return 0;
    zvFmod.mixer = zvMixer::Create(zvMixerDefaultPort());
    if (!zvFmod.mixer)
        return 0;
    // Every channel starts with no voice, volume 255 and FSOUND_STEREOPAN, whatever was set in an
    // earlier session.
    zvFmod.channels.assign(static_cast<size_t>(maxsoftwarechannels), c_FMOD_CHANNEL{});
    return 1;
}

void FSOUND_Close(void)
{
    zvFmod.mixer.reset(); // output stops before the records the audio thread may touch go
    zvFmod.channels.clear();
    zvFmod.samples.clear();
    zvFmod.streams.clear();
    zvFmod.songs.clear();
}

FSOUND_SAMPLE* FSOUND_Sample_Load(int index, const char* name, unsigned int mode, int offset, int length)
{
    if (!zvFmod.mixer || (index != FSOUND_FREE && index != FSOUND_UNMANAGED) || offset || length)
        return nullptr;
    // The playback limit equals the number of channels, so one sample can sound on all of them at
    // once. Refusing when busy keeps the mixer from taking over a voice that another channel still
    // refers to.
    uint32_t id =
        zvFmod.mixer->LoadSample(name, static_cast<int>(zvFmod.channels.size()), ZV_MIX_BUSY_REFUSE);
    if (!id)
        return nullptr;
    zvFmod.samples.push_back(
        std::make_unique<FSOUND_SAMPLE>(FSOUND_SAMPLE{id, (mode & FSOUND_LOOP_NORMAL) != 0}));
    return zvFmod.samples.back().get();
}

void FSOUND_Sample_Free(FSOUND_SAMPLE* sample)
{
    // The search comes before any read of `sample`, so NULL or an already freed pointer is
    // ignored.
    if (!zvFmodFind(zvFmod.samples, sample))
        return;
    zvFmod.mixer->FreeSample(sample->id); // its playbacks end; their channels fall free
    std::erase_if(zvFmod.samples,
                  [sample](const std::unique_ptr<FSOUND_SAMPLE>& s) { return s.get() == sample; });
}

int FSOUND_PlaySound(int channel, FSOUND_SAMPLE* sample)
{
    if (!zvFmod.mixer || !sample)
        return -1;
    int ch = zvFmodPickChannel(channel);
    if (ch < 0)
        return -1;
    // The old playback is ended first so that its place counts as free again. With one channel,
    // replaying the same sample would otherwise meet the limit of one playback and be refused.
    zvFmodClearChannel(ch);
    uint32_t voice = zvFmod.mixer->PlaySample(sample->id, 1.0f, 0.0f);
    if (!voice)
        return -1;
    // The voice starts at full volume and centre; the channel's own settings follow once the voice
    // is recorded, because zvFmodApplyChannel looks it up there.
    zvFmod.mixer->SetLoop(voice, sample->loop ? 1 : 0);
    zvFmod.channels[static_cast<size_t>(ch)].voice = voice;
    zvFmodApplyChannel(ch);
    return ch;
}

signed char FSOUND_SetVolume(int channel, int volume)
{
    return ForChannels(channel,
                       [volume](int ch)
                       {
                           // Stored before applying, since zvFmodApplyChannel reads the record. An
                           // idle channel keeps the value for its next voice.
                           zvFmod.channels[static_cast<size_t>(ch)].volume = std::clamp(volume, 0, 255);
                           zvFmodApplyChannel(ch);
                       });
}

signed char FSOUND_SetVolumeAbsolute(int channel, int volume)
{
    return FSOUND_SetVolume(channel, volume);
}

signed char FSOUND_SetPan(int channel, int pan)
{
    return ForChannels(channel,
                       [pan](int ch)
                       {
                           // FSOUND_STEREOPAN is kept as it is, because clamping -1 would store 0.
                           zvFmod.channels[static_cast<size_t>(ch)].pan =
                               pan == FSOUND_STEREOPAN ? pan : std::clamp(pan, 0, 255);
                           zvFmodApplyChannel(ch);
                       });
}

signed char FSOUND_GetCurrentLevels(int channel, float* left, float* right)
{
    *left = *right = 0.0f;
    if (!zvFmod.mixer)
        return 0;
    // Software channels number at most 256 and real module channels start at 1000, so the two
    // ranges cannot overlap. A valid channel returns 1 even when nothing plays on it.
    if (ValidChannel(channel))
    {
        zvFmod.mixer->Levels(zvFmod.channels[static_cast<size_t>(channel)].voice, left, right);
        return 1;
    }
    return zvFmodSongLevels(channel, left, right) ? 1 : 0;
}
